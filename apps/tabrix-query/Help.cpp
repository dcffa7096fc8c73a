/*
 * Holds the command line's user-facing texts as constant strings, with no logic of its own. They
 * describe behaviour decided elsewhere: option names and refused combinations come from
 * parseOptions, the join and stack rules from the merge code, the CSV layout from writeCsv. A
 * change there needs matching words here, in both languages of the long help. Including Help.h is
 * required, not just tidy: a const pointer at namespace scope has internal linkage unless an
 * earlier declaration says extern, so without the header other sources could not link to these
 * names.
 */
#include "Help.h"

namespace tabrix::query {

// Adjacent literals are joined into one string, so each printed line needs its own \n, and a
// literal without one runs on into the next. The join line does this: its first piece ends in
// "--sheet " with the blank kept, and the next begins with 工作簿. Square brackets mark what may be
// left out and | a choice, in line with parseMerge: join insists on --key and on two --sheet, and
// refuses --report beside --all or --outer. --format and --sql are not listed; the last line
// points to --help for them.
const char *const kUsage = "用法 / Usage:\n"
                           "  tabrix-query --tables 工作簿\n"
                           "  tabrix-query [--types] [--out 文件] [--] '语句'\n"
                           "  tabrix-query join --key 共有字段 [--all | --outer | --report] [--loose-keys] --sheet "
                           "工作簿 表名 [--fields 字段,...] --sheet ... [...]\n"
                           "  tabrix-query stack [--fields 字段,...] [--source] --sheet 工作簿 表名 --sheet ... [...]\n"
                           "详见 / See: tabrix-query --help\n";

const char *const kHelp =
    R"(tabrix-query：在命令行上查询与合并 Excel 工作簿（.xls、.xlsx），与 Tabrix 用同一套代码。

用法：
  tabrix-query --tables 工作簿
      列出工作簿的表名，每行一个（工作表名后加 $，如 工资表$）。
  tabrix-query [--types] [--out 文件] [--] '语句'
      执行一条查询语句。语句为 - 时从标准输入读取。选项可写在语句之前或之后；
      -- 之后的参数都不当作选项（语句以 -- 开头时用）。
  tabrix-query join --key 共有字段 [--all | --outer | --report] [--loose-keys] --sheet 工作簿 表名 [--fields 字段,...] --sheet ... [...]
      横向合并：按共有字段把几个工作表左右连接起来，与“横向合并”页相同。
      各 --sheet 按给出的顺序编号 T0、T1、…；没有 --fields 的表勾选全部字段，
      有 --fields 的表只勾选这些字段（按工作表中的顺序列出）。
      共有字段照页面上的用法使用：“姓名#x”按 姓名 连接。
        不加选项  同“④显示生成结果”：各表都有该共有字段值的行，列出勾选的字段；
        --all     同“显示所有表头数据”：各表的全部字段；
        --outer   同“加显表1而表2无的数据”：另加只在一个表中出现的行（只用于两个表）。
        --report  同“匹配报告”：每个不是在各表中都恰好出现一次的共有字段值一行：
                  该值、各表中的次数（按 --sheet 的顺序）和“情况”；加 --sql 时打印各表的计数语句。
      --loose-keys  同“匹配时忽略空格、全角半角和大小写”：比较共有字段值时忽略空白、
                  全角半角与大小写（显示的值不变）。
      某个表中有重复的共有字段值时，结果照常输出，并在标准错误上给出提示。
  tabrix-query stack [--fields 字段,...] [--source] --sheet 工作簿 表名 --sheet ... [...]
      规则表头纵向合并：把几个工作表上下相接（union all），与“规则表头合并”相同。
      没有 --fields 时用第一个表的表头及其顺序，且各表字段数目须一致；
      --fields 指定要合并的字段及其顺序，各表都须有这些字段。
      --source 同“加来源列”：结果的第一列“来源”为每行所在的工作表名（不带 $）；
      工作表来自多个工作簿时前面加工作簿文件名，如“月度销售.xlsx 一月”。

选项：
  --sheet 工作簿 表名  参与合并的工作表；表名即 --tables 列出的名称（带 $）。
  --fields 字段,...    字段名以逗号分隔，不加空格；字段名中的逗号写成两个逗号
                       （--fields 金额,,元,姓名 即“金额,元”和“姓名”两个字段）。
  --format 2003|2007   语句中的格式标记：2003 为“Excel 8.0”（默认，与窗口启动时相同），
                       2007 为“Excel 12.0”。工作簿按其内容读取，与此无关。
  --sql                只打印将要执行的语句（与页面生成的完全相同），不执行。
  --out 文件           把结果写成工作簿（按扩展名 .xls 或 .xlsx），不输出 CSV：
                       第一行为字段名，数字为数字，日期为日期；先写临时文件再改名，
                       失败时不留下任何文件，原有文件保持不变。.xls 最多 65536 行。
  --types              CSV 的第二行为字段类型（ftFloat、ftWideString、…）；
                       也用于 join 和 stack。
  --help               显示本说明。

输出：不加 --out 时以 CSV（UTF-8，CRLF 换行）输出到标准输出：第一行为字段名；
数字以能精确读回的最短形式输出（整数完整输出，如 200000；很大或很小的数用指数形式），
日期时间为 YYYY-MM-DD HH:MM:SS。标准错误为终端且耗时超过一秒时，显示进度行。
退出状态：0 成功；1 语句、工作簿或输出文件出错（原因见标准错误）；2 用法错误。

示例：
  tabrix-query --tables 工资表.xls
  tabrix-query 'select [部门], count([工号]) from [Excel 8.0;database=工资表.xls].[工资表$] group by [部门]'
  # 每月合并：按姓名连接工资、考勤、社保三张表，写成一个工作簿
  tabrix-query join --key 姓名 --sheet 工资表.xls 工资表$ --sheet 考勤表.xls 考勤表$ \
      --sheet 社保表.xls 社保表$ --out 全年.xlsx
  tabrix-query join --key 姓名 --outer --sheet 工资表.xls 工资表$ --fields 姓名,应发工资 \
      --sheet 考勤表.xls 考勤表$ --fields 出勤天数
  tabrix-query stack --sheet 月度销售.xlsx 一月$ --sheet 月度销售.xlsx 二月$ --out 销售.xlsx
  tabrix-query stack --fields 销售员,金额 --format 2007 --sql --sheet 月度销售.xlsx 一月$ --sheet 月度销售.xlsx 二月$

----------------------------------------------------------------------------

tabrix-query: query and merge Excel workbooks (.xls, .xlsx) from the command line,
with the same code as Tabrix.

Usage:
  tabrix-query --tables WORKBOOK
      Lists the workbook's tables, one a line (the sheet name followed by $).
  tabrix-query [--types] [--out FILE] [--] 'STATEMENT'
      Runs one statement. A STATEMENT of - is read from standard input. Options
      may come before or after the statement; after -- no argument is an option
      (for a statement that starts with --).
  tabrix-query join --key FIELD [--all | --outer | --report] [--loose-keys] --sheet WORKBOOK TABLE [--fields F1,F2,...] --sheet ... [...]
      Horizontal merge: joins the worksheets side by side on a common field, as
      the horizontal-merge page does. The sheets are numbered T0, T1, ... in the
      order given; a sheet without --fields takes part with all its fields ticked,
      one with --fields with those only (listed in the worksheet's order). The
      common field is used as the page uses it: "姓名#x" joins on 姓名.
        no option  as "④显示生成结果": the ticked fields of the rows whose common
                   field matches in every sheet;
        --all      as "显示所有表头数据": every field of every sheet;
        --outer    as "加显表1而表2无的数据": also the rows found in one sheet only
                   (exactly two sheets).
        --report   as "匹配报告": one row per key not found exactly once in every
                   sheet: the key, its count in each sheet (in --sheet order), 情况;
                   with --sql, the counting statement of each sheet.
      --loose-keys as "匹配时忽略空格、全角半角和大小写": keys compared ignoring blanks,
                   full-width/half-width and letter case (shown values unchanged).
      Repeated keys in a sheet are named in a warning on standard error; the
      result is written as usual.
  tabrix-query stack [--fields F1,F2,...] [--source] --sheet WORKBOOK TABLE --sheet ... [...]
      Regular-header vertical merge: stacks the worksheets (union all), as
      "规则表头合并" does. Without --fields, the first sheet's header in its
      order, and every sheet must have as many fields; --fields names the fields
      and their order, and every sheet must have them. --source, as "加来源列",
      adds the first column "来源": each row's worksheet name without its $,
      after the workbook's file name when the sheets come from several
      workbooks ("月度销售.xlsx 一月").

Options:
  --sheet WORKBOOK TABLE  a worksheet taking part; TABLE as --tables lists it (with $).
  --fields F1,F2,...      field names separated by commas, without blanks; a comma
                          inside a name is written twice (--fields 金额,,元,姓名
                          names "金额,元" and "姓名").
  --format 2003|2007      the format token in the statements: 2003 gives "Excel 8.0"
                          (the default, as the window starts), 2007 "Excel 12.0".
                          Workbooks are read by their content either way.
  --sql                   prints the statement that would run (exactly as the page
                          builds it) instead of running it.
  --out FILE              writes the result as a workbook (.xls or .xlsx by the
                          extension) instead of CSV: field names as the header row,
                          numbers as numbers, dates as dates; written to a temporary
                          file and renamed, so a failure leaves nothing behind and an
                          existing file untouched. .xls holds at most 65536 rows.
  --types                 a second CSV line with the field types (also for join
                          and stack).
  --help                  shows this text.

Output: without --out, CSV (UTF-8, CR LF) on standard output with the field
names first; numbers in the shortest form that reads back exactly (whole numbers
in full, e.g. 200000; an exponent only for very large or small numbers);
date-times as YYYY-MM-DD HH:MM:SS. A progress line appears on standard error
for work longer than a second when standard error is a terminal.
Exit status: 0 success; 1 the statement, a workbook or the output failed (the
reason on standard error); 2 usage error.

Examples:
  tabrix-query --tables payroll.xls
  # The monthly merge: payroll, attendance and insurance joined by name into one workbook
  tabrix-query join --key 姓名 --sheet 工资表.xls 工资表$ --sheet 考勤表.xls 考勤表$ \
      --sheet 社保表.xls 社保表$ --out 全年.xlsx
  tabrix-query stack --sheet 月度销售.xlsx 一月$ --sheet 月度销售.xlsx 二月$ --out sales.xlsx
)";

} // namespace tabrix::query
