// tabrix-query: lists a workbook's tables or runs one statement over
// worksheets and prints the result as CSV.
//
//   tabrix-query --tables FILE
//   tabrix-query [--types] STATEMENT      (STATEMENT "-" reads it from standard input)
//
// Exit status: 0 on success, 1 when the statement or the file fails (the
// message on standard error), 2 on a usage error.

#include "CsvOutput.h"

#include "sheets/Connection.h"
#include "sheets/ConnectionString.h"
#include "sheets/Engine.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {
constexpr const char *kUsage =
    "用法：\n"
    "  tabrix-query --tables 文件           列出工作簿的表名（Sheet1$ ...），每行一个\n"
    "  tabrix-query [--types] '语句'        执行一条语句，以 CSV 输出结果\n"
    "                                        （--types：第二行为字段类型；语句为 - 时从标准输入读取）\n";

int usageError(const std::string &problem)
{
    std::cerr << "tabrix-query：" << problem << "\n" << kUsage;
    return 2;
}

int listTables(const std::string &path)
{
    tabrix::sheets::Connection connection;
    connection.setConnectionString(
        tabrix::sheets::connectionString(path, tabrix::sheets::formatForPath(path)));
    connection.open();
    std::string out;
    for (const std::string &name : connection.tableNames())
        out += name + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int runStatement(std::string statement, bool withTypes)
{
    if (statement == "-")
        statement.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    const auto result = tabrix::sheets::Engine::shared()->run(statement);
    if (!tabrix::query::writeCsv(stdout, *result, withTypes)) {
        std::cerr << "无法写出结果。\n";
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        if (!args.empty() && args[0] == "--tables") {
            if (args.size() != 2)
                return usageError("--tables 需要一个工作簿文件。");
            return listTables(args[1]);
        }
        bool withTypes = false;
        size_t i = 0;
        if (i < args.size() && args[i] == "--types") {
            withTypes = true;
            ++i;
        }
        if (i < args.size() && args[i] == "--")
            ++i;
        else if (i < args.size() && args[i].size() > 2 && args[i].rfind("--", 0) == 0
                 && args[i].find_first_of(" \t\n") == std::string::npos)
            return usageError("不认识的选项“" + args[i] + "”。");
        if (args.size() - i != 1)
            return usageError(args.size() == i ? "缺少语句。" : "只能给出一条语句。");
        return runStatement(args[i], withTypes);
    } catch (const tabrix::sheets::QueryError &e) {
        std::cerr << e.what() << "\n";
    } catch (const std::bad_alloc &) {
        std::cerr << "内存不足。\n";
    } catch (const std::exception &e) {
        std::cerr << e.what() << "\n";
    }
    return 1;
}
