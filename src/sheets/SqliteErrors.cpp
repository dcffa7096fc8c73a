#include "sheets/SqliteErrors.h"

#include "sheets/AsciiCase.h"

#include <algorithm>
#include <optional>

namespace tabrix::sheets {

namespace {
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The middle of `text` when it starts with `prefix` and ends with `suffix`.
std::optional<std::string> between(std::string_view text, std::string_view prefix, std::string_view suffix)
{
    if (text.size() < prefix.size() + suffix.size() || !startsWith(text, prefix)
        || text.substr(text.size() - suffix.size()) != suffix)
        return std::nullopt;
    return std::string(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

// "T0.工号" -> "工号" when T0 is one of the statement's aliases.
std::string fieldName(std::string_view reference, const std::vector<std::string> &aliases)
{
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
    if (startsWith(message, "no such column: "))
        return "找不到字段“" + fieldName(message.substr(16), aliases) + "”。";
    if (startsWith(message, "no such table: "))
        return "找不到表“" + text.substr(15) + "”。";
    if (startsWith(message, "ambiguous column name: "))
        return "字段“" + fieldName(message.substr(23), aliases) + "”不明确：几个表中都有这个字段，请写明表的别名。";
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
    return "执行语句时出错：" + text;
}

} // namespace tabrix::sheets
