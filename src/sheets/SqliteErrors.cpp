/*
 * Turns an error text of SQLite into a Chinese sentence for the user. translateSqliteError() tries
 * its patterns from top to bottom and returns at the first one that fits; a text that fits none
 * gets a general sentence. Where the message names something, the helpers cut that name out:
 * between() takes what lies between a fixed start and end, and fieldName() drops a table alias. No
 * state is kept between calls.
 */
#include "sheets/SqliteErrors.h"

#include "sheets/AsciiCase.h"

#include <algorithm>
#include <optional>

namespace tabrix::sheets {

namespace {
bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr() shortens a count that runs past the end, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The middle of `text` when it starts with `prefix` and ends with `suffix`.
std::optional<std::string> between(std::string_view text, std::string_view prefix, std::string_view suffix)
{
    // The length is tested first so that start and end cannot share characters: `unrecognized
    // token: "` has 21 characters and fits both prefix and suffix, but 22 are needed. Without this
    // test the length computed below would wrap around.
    if (text.size() < prefix.size() + suffix.size() || !startsWith(text, prefix)
        || text.substr(text.size() - suffix.size()) != suffix)
        return std::nullopt;
    return std::string(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

// "T0.工号" -> "工号" when T0 is one of the statement's aliases.
std::string fieldName(std::string_view reference, const std::vector<std::string> &aliases)
{
    // Only the first dot counts: with the alias T0, "T0.a.b" gives "a.b". A prefix that is no
    // alias stays, as it may belong to the field's own name.
    const size_t dot = reference.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view prefix = reference.substr(0, dot);
        for (const std::string &alias : aliases)
            if (equalsIgnoringAsciiCase(prefix, alias))
                return std::string(reference.substr(dot + 1));
    }
    return std::string(reference);
}
} // namespace

std::string translateSqliteError(std::string_view message, const std::vector<std::string> &aliases)
{
    const std::string text(message);
    // The number in substr() is the length of the prefix tested just before it (16 here), so the
    // two must change together.
    if (startsWith(message, "no such column: "))
        return "找不到字段“" + fieldName(message.substr(16), aliases) + "”。";
    if (startsWith(message, "no such table: "))
        return "找不到表“" + text.substr(15) + "”。";
    if (startsWith(message, "ambiguous column name: "))
        return "字段“" + fieldName(message.substr(23), aliases) + "”不明确：几个表中都有这个字段，请写明表的别名。";
    // Searched for anywhere, because SQLite names the set operator in front of these words.
    if (message.find("do not have the same number of result columns") != std::string_view::npos)
        return "联合查询中各个 SELECT 语句的列数不一致。";
    if (auto near = between(message, "near \"", "\": syntax error"))
        return "语句语法错误：“" + *near + "”附近有错误。";
    if (message == "incomplete input")
        return "语句语法错误：语句不完整。";
    if (auto token = between(message, "unrecognized token: \"", "\""))
        return "语句语法错误：无法识别“" + *token + "”。";
    if (startsWith(message, "not authorized") || message.find("is prohibited") != std::string_view::npos
        || message.find("may not be modified") != std::string_view::npos)
        return "不允许执行此操作。";
    if (startsWith(message, "no such function: "))
        return "不支持函数“" + text.substr(18) + "”。";
    if (auto function = between(message, "wrong number of arguments to function ", "()"))
        return "函数“" + *function + "”的参数个数不正确。";
    if (startsWith(message, "sub-select returns "))
        return "子查询返回的列数与所需的不一致。";
    if (startsWith(message, "too many terms in compound SELECT"))
        return "联合查询中的 SELECT 语句太多。";
    // The limit is the word after the prefix: in "at most 64 tables in a join" the next blank is
    // at 10, so the two characters from 8 are taken, "64".
    if (startsWith(message, "at most ") && message.find("tables in a join") != std::string_view::npos)
        return "一次连接的表太多：" + text.substr(8, text.find(' ', 8) - 8) + " 个表是上限。";
    if (startsWith(message, "too many columns"))
        return "结果的列数太多。";
    if (message == "interrupted")
        return "查询已中止。";
    if (message == "out of memory")
        return "内存不足，无法完成查询。";
    if (message == "string or blob too big")
        return "查询中的文本过长。";
    if (message == "datatype mismatch")
        return "数据类型不匹配。";
    if (message == "integer overflow")
        return "整数运算溢出。";
    if (message == "malformed JSON")
        return "JSON 文本格式错误。";
    // What follows the first ": " is shown, so "misuse of aggregate: SUM()" adds "SUM()"; without
    // a colon a general hint stands there.
    if (startsWith(message, "misuse of aggregate")
        || message.find("aggregate functions are not allowed") != std::string_view::npos)
        return "聚合函数用法错误："
               + (message.find(": ") != std::string_view::npos ? text.substr(text.find(": ") + 2) + "。"
                                                               : std::string("此处不能用聚合函数。"));
    if (message.find("ORDER BY term out of range") != std::string_view::npos
        || message.find("GROUP BY term out of range") != std::string_view::npos)
        return "ORDER BY 或 GROUP BY 的列号超出结果的列数。";
    if (message == "a GROUP BY clause is required before HAVING")
        return "HAVING 之前须有 GROUP BY。";
    if (startsWith(message, "Expression tree is too large") || message == "parser stack overflow")
        return "语句嵌套太深或表达式太复杂。";
    if (message == "LIKE or GLOB pattern too complex")
        return "LIKE 或 GLOB 的模式太复杂。";
    if (startsWith(message, "vtable constructor failed") || startsWith(message, "no worksheet table")
        || startsWith(message, "worksheet table needs"))
        return "无法读取语句中的工作表。";
    if (message == "database or disk is full")
        return "磁盘空间不足，无法完成查询。";
    if (message.find("unable to open") != std::string_view::npos)
        return "无法打开查询所需的临时文件。";
    // Any other text of the database engine is English: it is not shown.
    return "执行语句时出错：数据库引擎无法执行此语句。";
}

} // namespace tabrix::sheets
