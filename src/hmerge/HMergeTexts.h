/*
 * Supplies the Chinese wording shown to users as ready QString and QStringList constants. Longer
 * texts are lists with one element per line, so a line break is moved by editing the elements, not
 * by adding newline characters. The constants are inline, so the sources that include them share a
 * single object for each.
 */
#pragma once
// The fixed texts of the page "横向合并", exactly as users know them.

#include <QString>
#include <QStringList>

namespace tabrix::hmerge::texts {

inline const QString kPageMemo = QStringLiteral("横向合并是把各工作表按一个相同的字段(姓名,工号)等横向连接起来!");

// usageText, line by line.
inline const QStringList kUsage = {
    QStringLiteral("【使用说明:】"),
    QStringLiteral("横向合并本版本不再限制同时只能进行两表"),
    QStringLiteral("合并,只要是有共同的字段都可以进行横向连"),
    QStringLiteral("接。但是如果同进行超过两个表的横向合并,"),
    QStringLiteral("那么结果中有些数据在表1有而表2无的数据"),
    QStringLiteral("就无法在结果中显示出来。如果您想观察合"),
    QStringLiteral("并结果中既能看到表1中有而表2中无的或者"),
    QStringLiteral("说表2有而表1中无的数据,那么您最好同时进"),
    QStringLiteral("行两个表字段进行合并！"),
    QStringLiteral("【横向合并解释】"),
    QStringLiteral("在企事业单位中,Excel是使用最广泛的,由于"),
    QStringLiteral("单位内容核算分工不同部门也不同,比如说财"),
    QStringLiteral("务部门有份工资表(内含:姓名,性别,基本工"),
    QStringLiteral("资,奖金等),考勤部门收集打卡数据可得到考"),
    QStringLiteral("勤扣款表(内含:姓名,年月,考勤扣款),核算社"),
    QStringLiteral("保医保部门有份表(内含:姓名,医保扣款,社保"),
    QStringLiteral("扣款)等,一份完整的工资表是需要把这里三份"),
    QStringLiteral("表中的信息都列出来,那么最终可用于核算的"),
    QStringLiteral("信息应当包括(姓名,性别,基本工资,奖金,年"),
    QStringLiteral("月,考勤扣款,医保扣款,社保扣款),当最终进"),
    QStringLiteral("行核算时实际情况是员工多达五六百人的时候"),
    QStringLiteral("需要很长时间进行核对还会出错。横向合并就"),
    QStringLiteral("是把上面这些表通过三个表都有的一个字段"),
    QStringLiteral("(姓名)把一个人的完全工资信息连串起来。软"),
    QStringLiteral("件运行速度快,高精准.看不明白这里说明请看"),
    QStringLiteral("动画演示教程!"),
};

// formatExplanation: what "生成数值专用格式" does.
inline const QStringList kFormatExplanation = {
    QStringLiteral("说明:数值专用格式是指本软件能自动识别哪些"),
    QStringLiteral("数据是数值型,如果勾选此项那么在生成数据的"),
    QStringLiteral("时候会自动将数值型进行汇总,加上货币符号,但"),
    QStringLiteral("生成速度较慢。如果取消勾选,生成速度较快,汇"),
    QStringLiteral("总也可以事后自行在Excel中进行！"),
};

// The example 姓名 is one field name; of a text holding "#", commonFieldName() keeps the part before
// the first one.
inline const QString kCommonFieldHint = QStringLiteral("输入一个诸表都有的字段(如姓名)!");
// Names the differences that KeyMatch::Loose ignores (blanks, full-width or half-width, letter
// case), so wording and comparison have to change together.
inline const QString kLooseKeys = QStringLiteral("匹配时忽略空格、全角半角和大小写");
inline const QString kMatchReport = QStringLiteral("匹配报告");
inline const QString kMatchReportHint = QStringLiteral("列出在某个表中没有或重复出现的共用字段值!");
// Quotes the caption of the button for step ① literally, so renaming that button means changing
// this text too.
inline const QString kReportNeedsTwo = QStringLiteral("匹配报告至少需要两个表,请先按\"①取选中表表头\"!");
// %1 the worksheet, %2 the common field, %3 its fields.
inline const QString kKeyFieldNotInSheet = QStringLiteral("工作表 %1 中没有共用字段“%2”。它的字段有：%3");
inline const QString kCommonFieldMissing = QStringLiteral("共用字段必须指定!");

} // namespace tabrix::hmerge::texts
