#pragma once
// The command line of tabrix-query, read into plain data. Every problem with
// it is a UsageError (exit status 2) carrying the user's text.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabrix::query {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Command { Help, Tables, Statement, Join, Stack };

// The three ways to run a join, as the merge page's buttons offer them.
enum class JoinVariant {
    Matched,   // "④显示生成结果": the ticked fields of the matched rows
    AllFields, // "显示所有表头数据": every field of every worksheet
    Outer,     // "加显表1而表2无的数据": also the rows without a partner (two worksheets)
};

struct SheetOption {
    std::string workbookPath;
    std::string tableName; // with its "$", as --tables lists it
    // The fields to tick (join); nothing: all of them.
    std::optional<std::vector<std::string>> fields;
};

struct Options {
    Command command = Command::Help;
    std::string tablesPath;           // --tables
    std::string statement;            // a plain statement ("-": standard input)
    bool withTypes = false;           // --types
    std::string outPath;              // --out; empty: CSV on standard output
    bool printSql = false;            // --sql
    std::string format = "Excel 8.0"; // --format 2003|2007
    std::string key;                  // --key, the common-field text as typed ("#" included)
    JoinVariant variant = JoinVariant::Matched;
    bool matchReport = false; // join --report
    bool looseKeys = false;   // join --loose-keys
    std::vector<SheetOption> sheets;
    std::optional<std::vector<std::string>> stackFields; // stack --fields
    bool stackSource = false;                            // stack --source: the first column "来源"
};

// Reads the arguments after the program's name. Throws UsageError.
Options parseOptions(const std::vector<std::string> &args);

// "a,b,c" -> {"a", "b", "c"}; ",," stands for a comma inside a name
// ("金额,,元,b" -> {"金额,元", "b"}); a name may not be empty.
std::vector<std::string> splitFieldList(const std::string &text, const std::string &option);

} // namespace tabrix::query
