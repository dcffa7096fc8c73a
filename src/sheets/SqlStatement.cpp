/*
 * Splits the text of one query into tokens, in which a worksheet written as
 * [FORMAT;database=PATH].[NAME] is a single token, and writes it back in SQLite's form. Lexing
 * comes first and fills the tokens and the references; two passes over the tokens then note the
 * alias of a reference and the place of "top N". After construction the other methods just read
 * that state: some recognise simple statement shapes, one produces the new text. References are
 * numbered in the order they stand in the text, and that number links a token, its alias, its
 * table name and a column's sheet.
 */
#include "sheets/SqlStatement.h"

#include "sheets/AsciiCase.h"
#include "sheets/QueryError.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tabrix::sheets {

namespace {
// Compares with fixed ASCII characters, so the answer does not depend on the locale and no byte of
// a multi-byte character counts as a blank.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The characters of a word: as the database reads names (any byte of a
// multi-byte character included) and numbers.
bool isWordChar(char c)
{
    // The cast is needed because char may be signed: a byte such as 0xE5 would then be negative
    // and fail the test against 0x80. The dot is not a word character, so 1.5 becomes three
    // tokens, which toSqlite() writes out side by side again.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
           || u >= 0x80;
}

// Where `what` (in lower case) starts in text[from, to), letters compared without case.
size_t findIgnoringCase(std::string_view text, std::string_view what, size_t from, size_t to)
{
    // The clamp lets a caller pass npos, as lex() does when no "]" follows. A match must lie
    // wholly before `to`. Adding to i instead of subtracting from `to` keeps a range shorter than
    // `what` from wrapping below zero.
    to = std::min(to, text.size());
    for (size_t i = from; i + what.size() <= to; ++i) {
        size_t k = 0;
        while (k < what.size() && lowerAscii(text[i + k]) == what[k])
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

// True when the text holds only blanks and comments.
bool onlyBlanks(std::string_view s)
{
    // Must follow the same comment rules as lex(): "--" runs to the line end, and a comment that
    // is not closed runs to the end of the text.
    size_t i = 0;
    while (i < s.size()) {
        if (isSpace(s[i])) {
            ++i;
        } else if (s.substr(i, 2) == "--") {
            const size_t eol = s.find('\n', i);
            i = eol == std::string_view::npos ? s.size() : eol + 1;
        } else if (s.substr(i, 2) == "/*") {
            const size_t close = s.find("*/", i + 2);
            i = close == std::string_view::npos ? s.size() : close + 2;
        } else {
            return false;
        }
    }
    return true;
}

std::string trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

[[noreturn]] void syntaxError(const std::string &what)
{
    throw QueryError("语句语法错误：" + what);
}

std::string excerpt(std::string_view text, size_t from)
{
    // The limit counts bytes. With three-byte UTF-8 characters, 40 bytes end one byte into the
    // 14th character; the byte after the cut is then a continuation byte (10xxxxxx), so the loop
    // shortens the piece to 39 bytes, 13 whole characters.
    std::string_view piece = text.substr(from, 40);
    // Do not cut a character in two.
    while (!piece.empty() && piece.size() < text.size() - from
           && (static_cast<unsigned char>(text[from + piece.size()]) & 0xC0) == 0x80)
        piece.remove_suffix(1);
    return std::string(piece) + (piece.size() < text.size() - from ? "…" : "");
}

// Reads "[...]" from `open` (the "["), where "]]" stands for "]". Returns the
// name and sets `end` past the closing bracket; nothing when it is not closed.
std::optional<std::string> readBracket(std::string_view text, size_t open, size_t &end)
{
    // "[a]]b]" gives a]b. When the bracket is not closed `end` keeps its old value, so the caller
    // has to test the result before using it.
    std::string name;
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != ']') {
            name += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == ']') {
            name += ']';
            ++i;
            continue;
        }
        end = i + 1;
        return name;
    }
    return std::nullopt;
}

// Reads the path of a worksheet reference from `from` (just after
// "database="): "]]" stands for "]", and the first single "]" followed by
// ".[" ends it (so a path holding "].[" is written "]].["). A single "]"
// followed by anything else is kept, as hand-written statements have it.
// Sets `end` to the "]" that ends the path; nothing when none does.
std::optional<std::string> readPath(std::string_view text, size_t from, size_t &end)
{
    std::string path;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] != ']') {
            path += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == ']') {
            path += ']';
            // Skipping the second bracket matters: in x]].[y it would otherwise be read together
            // with ".[" as the end of the path.
            ++i;
        } else if (text.substr(i, 3) == "].[") {
            end = i;
            return path;
        } else {
            path += ']';
        }
    }
    return std::nullopt;
}

// Words that end a table in a from list; any other word after a worksheet
// reference is its alias.
bool isClauseWord(const std::string &lower)
{
    // The words are in lower case and so must be the argument. findAliases(), selectsWholeSheet()
    // and keyJoin() share this list, so a word added here can no longer be a bare alias in any of
    // them; bracketed or quoted aliases are not checked against it.
    static const char *const kWords[] = {
        "where",  "join",    "inner", "left",  "right", "full",   "outer",     "cross",  "natural",
        "on",     "using",   "group", "order", "union", "except", "intersect", "limit",  "having",
        "window", "indexed", "not",   "and",   "or",    "from",   "select",    "values", "as",
    };
    return std::find(std::begin(kWords), std::end(kWords), lower) != std::end(kWords);
}

void checkFormat(std::string_view properties, std::string &format)
{
    // "Excel 8.0" or "Excel 12.0", possibly followed by ";IMEX=1" or ";HDR=YES".
    std::vector<std::string> items;
    size_t start = 0;
    // The "<=" lets the loop run once more when `start` equals the size, so empty properties give
    // one empty item, which the test for "excel" below refuses. The loop ends when `start` becomes
    // size + 1.
    while (start <= properties.size()) {
        const size_t semicolon = std::min(properties.find(';', start), properties.size());
        items.push_back(trim(properties.substr(start, semicolon - start)));
        start = semicolon + 1;
    }
    format = items.empty() ? std::string() : items.front();
    const std::string lower = lowerAscii(format);
    // "excel" has to be a whole word: "Excel 8.0" and plain "excel" pass, "Excel8" does not. The
    // version after it is not checked.
    if (lower.rfind("excel", 0) != 0 || (lower.size() > 5 && !isSpace(lower[5])))
        throw QueryError("不支持的数据源类型“" + format + "”：只能查询 Excel 工作簿。");
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string item = lowerAscii(items[i]);
        // The options are checked and then dropped; `format` keeps just the first item. "HDR=NO"
        // is refused, in line with SheetTable, which takes the field names from the first used
        // row. An empty item, as after a trailing ";", is skipped.
        if (item.empty() || item.rfind("imex=", 0) == 0 || item == "hdr=yes")
            continue;
        throw QueryError("不支持工作表引用中的选项“" + items[i] + "”。");
    }
}
} // namespace

// A quote inside the name is doubled, so a"b becomes "a""b" and the name stays one identifier
// whatever blanks, dots or clause words it holds.
std::string quoteSqlIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

SqlStatement::SqlStatement(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        syntaxError("语句中含有空字符。");
    lex(text);
    findAliases();
    findTops();
}

// Each turn of the loop takes at least one byte. Comments become Space tokens that keep their
// text, and a Punct token is a single byte, so "<=" is two tokens that come out next to each other
// again.
void SqlStatement::lex(std::string_view s)
{
    const size_t n = s.size();
    size_t i = 0;
    auto push = [&](Kind kind, size_t from, size_t to) {
        tokens_.push_back(Token{kind, std::string(s.substr(from, to - from))});
    };
    while (i < n) {
        const char c = s[i];
        const size_t start = i;
        if (isSpace(c)) {
            while (i < n && isSpace(s[i]))
                ++i;
            push(Kind::Space, start, i);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            const size_t eol = s.find('\n', i);
            i = eol == std::string_view::npos ? n : eol + 1;
            push(Kind::Space, start, i);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t close = s.find("*/", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
            push(Kind::Space, start, i);
        } else if (c == '\'' || c == '"' || c == '`') {
            // A string, or a name in double quotes or backquotes; a doubled quote stays inside.
            ++i;
            // 'it''s' is one token. The quotes stay in its text, because toSqlite() writes the
            // token unchanged and findAliases() tells a name from a string by its first character.
            // A backslash has no special meaning.
            for (;;) {
                if (i >= n) {
                    if (c == '\'')
                        syntaxError("字符串没有结束：" + excerpt(s, start));
                    syntaxError("名称的引号没有结束：" + excerpt(s, start));
                }
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Kind::Verbatim, start, i);
        } else if (c == '[') {
            // The reference's properties come before the first "]".
            const size_t firstClose = s.find(']', i + 1);
            // Stopping at the first "]" keeps a plain [name] from being joined with a ";database="
            // that stands in a later bracket. Without any "]" the search runs to the end of the
            // text, and readPath() then finds no end either, which is reported as an incomplete
            // reference.
            const size_t database = findIgnoringCase(s, ";database=", i + 1, firstClose);
            if (database != std::string_view::npos) {
                // A worksheet reference: [FORMAT;database=PATH].[NAME]
                SheetReference ref;
                size_t pathEnd = 0;
                // 10 is the length of ";database=", so reading starts at the first byte of the
                // path. `pathEnd` is the "]" of "].[", which puts the "[" that readBracket()
                // starts from at pathEnd + 2.
                auto path = readPath(s, database + 10, pathEnd);
                if (!path)
                    syntaxError("工作表引用不完整：" + excerpt(s, start));
                checkFormat(s.substr(i + 1, database - i - 1), ref.format);
                ref.path = std::move(*path);
                size_t end = 0;
                auto sheet = readBracket(s, pathEnd + 2, end);
                if (!sheet)
                    syntaxError("工作表引用不完整：" + excerpt(s, start));
                ref.sheet = std::move(*sheet);
                // The size before the push is the index the new reference will have, so the token
                // has to be made before the reference is added.
                tokens_.push_back(Token{Kind::Sheet, std::string(s.substr(start, end - start)), references_.size()});
                references_.push_back(std::move(ref));
                i = end;
            } else {
                size_t end = 0;
                auto name = readBracket(s, i, end);
                if (!name)
                    syntaxError("方括号没有闭合：" + excerpt(s, start));
                tokens_.push_back(Token{Kind::Bracket, std::move(*name)});
                i = end;
            }
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            push(Kind::Word, start, i);
        } else if (c == ';') {
            // Only blanks and comments may follow the one statement.
            if (!onlyBlanks(s.substr(i + 1)))
                throw QueryError("只能执行一条语句。");
            // The semicolon and what follows it leave no tokens, so it does not reach the SQLite
            // text, and a text of ";" alone counts as empty().
            return;
        } else {
            ++i;
            push(Kind::Punct, start, i);
        }
    }
}

// An index past the end comes back unchanged, so calls can be chained without a check after each
// one; the result may then be greater than tokens_.size().
size_t SqlStatement::nextSolid(size_t index) const
{
    while (index < tokens_.size() && tokens_[index].kind == Kind::Space)
        ++index;
    return index;
}

// `lowerWord` must be in lower case. The test of the kind keeps a bracketed [from] or a quoted
// "select" from being taken for a keyword, and an index past the end gives false.
bool SqlStatement::isWord(size_t index, std::string_view lowerWord) const
{
    return index < tokens_.size() && tokens_[index].kind == Kind::Word && lowerAscii(tokens_[index].text) == lowerWord;
}

bool SqlStatement::isPunct(size_t index, std::string_view punct) const
{
    return index < tokens_.size() && tokens_[index].kind == Kind::Punct && tokens_[index].text == punct;
}

bool SqlStatement::empty() const
{
    return nextSolid(0) == tokens_.size();
}

bool SqlStatement::selectsWholeSheet() const
{
    // In a short text these indexes may lie past the end; the tests below allow for that. "select
    // * from REF as a" qualifies, while a "top", a "where" or a second table makes the answer
    // false.
    const size_t select = nextSolid(0);
    const size_t star = nextSolid(select + 1);
    const size_t from = nextSolid(star + 1);
    const size_t sheet = nextSolid(from + 1);
    if (!isWord(select, "select") || !isPunct(star, "*") || !isWord(from, "from") || sheet >= tokens_.size()
        || tokens_[sheet].kind != Kind::Sheet)
        return false;
    size_t next = nextSolid(sheet + 1);
    if (next == tokens_.size())
        return true;
    // An alias, as findAliases() reads one: a name that is no clause word,
    // bracketed, or in double quotes or backquotes.
    if (isWord(next, "as"))
        next = nextSolid(next + 1);
    if (next >= tokens_.size())
        return false;
    const Token &alias = tokens_[next];
    const bool isAlias = (alias.kind == Kind::Word && !isClauseWord(lowerAscii(alias.text)))
                         || alias.kind == Kind::Bracket
                         || (alias.kind == Kind::Verbatim && (alias.text[0] == '"' || alias.text[0] == '`'));
    return isAlias && nextSolid(next + 1) == tokens_.size();
}

// Recognises statements such as "select a.x, b.* from REF a, REF b where a.k = b.k", which gives
// column x of sheet 0, all of sheet 1 and one equality. Any other form returns nothing instead of
// throwing, so nullopt does not mean that the statement is wrong.
std::optional<KeyJoinShape> SqlStatement::keyJoin() const
{
    // A plain name: a word that begins as names do (not a number, not a
    // parameter) and is no clause word.
    auto isPlainName = [&](size_t t) {
        if (t >= tokens_.size() || tokens_[t].kind != Kind::Word)
            return false;
        const auto first = static_cast<unsigned char>(tokens_[t].text[0]);
        // OR with 0x20 turns A-Z into a-z and leaves digits and "$" below 'a'. "_" becomes 0x7F,
        // above 'z', so it needs its own test.
        const bool nameStart = ((first | 0x20) >= 'a' && (first | 0x20) <= 'z') || first == '_' || first >= 0x80;
        return nameStart && !isClauseWord(lowerAscii(tokens_[t].text));
    };

    // The from list first: the aliases say which worksheet a name belongs to.
    size_t t = nextSolid(0);
    if (!isWord(t, "select"))
        return std::nullopt;
    size_t from = t;
    int depth = 0;
    while (from < tokens_.size() && !(depth == 0 && isWord(from, "from"))) {
        // Adds 1 for "(", takes off 1 for ")", so that a "from" inside parentheses is not taken
        // for the outer one. Without a "from" the index reaches the end and the loop below refuses
        // the statement.
        depth += isPunct(from, "(") - isPunct(from, ")");
        ++from;
    }
    std::vector<std::string> aliases; // lower case, by reference
    size_t u = nextSolid(from + 1);
    for (;;) {
        // The nth table must be the nth reference of the whole text; this makes an alias's
        // position in `aliases` equal to the reference's number, which Column::sheet relies on.
        if (u >= tokens_.size() || tokens_[u].kind != Kind::Sheet || tokens_[u].sheet != aliases.size())
            return std::nullopt;
        u = nextSolid(u + 1);
        if (isWord(u, "as"))
            u = nextSolid(u + 1);
        if (!isPlainName(u))
            return std::nullopt;
        const std::string alias = lowerAscii(tokens_[u].text);
        if (std::find(aliases.begin(), aliases.end(), alias) != aliases.end())
            return std::nullopt;
        aliases.push_back(alias);
        u = nextSolid(u + 1);
        if (!isPunct(u, ","))
            break;
        u = nextSolid(u + 1);
    }
    // The counts differ when a worksheet is also referenced after the from list, for example in a
    // subquery of the where clause; such a statement is refused.
    if (aliases.size() < 2 || aliases.size() != references_.size() || !isWord(u, "where"))
        return std::nullopt;
    const size_t where = u;

    // alias "." (name | bracketed name | "*"), from `at`; moves `at` past it.
    auto readColumn = [&](size_t &at, bool starAllowed) -> std::optional<KeyJoinShape::Column> {
        if (!isPlainName(at))
            return std::nullopt;
        const auto alias = std::find(aliases.begin(), aliases.end(), lowerAscii(tokens_[at].text));
        const size_t dot = nextSolid(at + 1);
        const size_t name = nextSolid(dot + 1);
        if (alias == aliases.end() || !isPunct(dot, ".") || name >= tokens_.size())
            return std::nullopt;
        KeyJoinShape::Column column;
        column.sheet = size_t(alias - aliases.begin());
        if (starAllowed && isPunct(name, "*"))
            column.all = true;
        else if (tokens_[name].kind == Kind::Bracket || isPlainName(name))
            column.name = tokens_[name].text;
        else
            return std::nullopt;
        // `at` moves only after the whole column has been read; on a refusal it stays where it
        // was.
        at = nextSolid(name + 1);
        return column;
    };

    KeyJoinShape shape;
    t = nextSolid(t + 1);
    for (;;) {
        auto column = readColumn(t, true);
        if (!column)
            return std::nullopt;
        shape.selected.push_back(std::move(*column));
        if (!isPunct(t, ","))
            break;
        t = nextSolid(t + 1);
    }
    // The list has to end exactly at the "from" found above. In "select a.x as y from ..." reading
    // stops at "as", so the statement is refused.
    if (t != from)
        return std::nullopt;

    t = nextSolid(where + 1);
    for (;;) {
        auto left = readColumn(t, false);
        if (!left || !isPunct(t, "="))
            return std::nullopt;
        t = nextSolid(t + 1);
        auto right = readColumn(t, false);
        // An equality within one worksheet is a filter and not a join key, so the shape does not
        // cover it.
        if (!right || right->sheet == left->sheet)
            return std::nullopt;
        shape.equalities.emplace_back(std::move(*left), std::move(*right));
        if (!isWord(t, "and"))
            break;
        t = nextSolid(t + 1);
    }
    // Anything left over, such as "or", "order by" or a further comparison, would change the
    // result, so the shape must not be returned.
    if (t != tokens_.size())
        return std::nullopt;
    return shape;
}

// Stores the alias as a bare name, without brackets or quotes. A reference followed by a comma or
// a clause word gets an empty alias, and so does one followed by a string in single quotes.
void SqlStatement::findAliases()
{
    for (size_t t = 0; t < tokens_.size(); ++t) {
        if (tokens_[t].kind != Kind::Sheet)
            continue;
        size_t a = nextSolid(t + 1);
        if (isWord(a, "as"))
            a = nextSolid(a + 1);
        if (a >= tokens_.size())
            continue;
        const Token &tok = tokens_[a];
        std::string alias;
        if (tok.kind == Kind::Word && !isClauseWord(lowerAscii(tok.text)))
            alias = tok.text;
        else if (tok.kind == Kind::Bracket)
            alias = tok.text;
        else if (tok.kind == Kind::Verbatim && tok.text.size() >= 2 && (tok.text[0] == '"' || tok.text[0] == '`')) {
            const char q = tok.text[0];
            // Walks between the outer quotes and skips the second of a doubled quote: "a""b" gives
            // a"b.
            for (size_t i = 1; i + 1 < tok.text.size(); ++i) {
                alias += tok.text[i];
                if (tok.text[i] == q)
                    ++i;
            }
        }
        references_[tokens_[t].sheet].alias = std::move(alias);
    }
}

// Notes each "select [distinct | all] top N" under the token index of its select, where toSqlite()
// looks it up. The tokens themselves stay as they were lexed.
void SqlStatement::findTops()
{
    for (size_t t = 0; t < tokens_.size(); ++t) {
        if (!isWord(t, "select"))
            continue;
        size_t next = nextSolid(t + 1);
        if (next < tokens_.size() && tokens_[next].kind == Kind::Word) {
            const std::string w = lowerAscii(tokens_[next].text);
            if (w == "distinct" || w == "all")
                next = nextSolid(next + 1);
        }
        if (!isWord(next, "top"))
            continue;
        const size_t number = nextSolid(next + 1);
        if (number >= tokens_.size() || tokens_[number].kind != Kind::Word
            || !std::all_of(tokens_[number].text.begin(), tokens_[number].text.end(),
                            [](char c) { return c >= '0' && c <= '9'; }))
            continue; // a field named top
        // A number of 18 digits fits a signed 64-bit integer, whose largest value has 19 digits.
        if (tokens_[number].text.size() > 18)
            syntaxError("top 后的数字太大。");
        const size_t after = nextSolid(number + 1);
        if (isWord(after, "percent"))
            syntaxError("不支持 top … percent。");
        tops_[t] = Top{next, number};
    }
}

// Expects the table name for reference i at tableNames[i]; with too few names at() throws
// std::out_of_range. "select top 2 a from t union select b from u" becomes "select * from (select
// a from t limit 2) union select b from u", with both blanks around the dropped "top 2" kept.
std::string SqlStatement::toSqlite(const std::vector<std::string> &tableNames) const
{
    // One open select per nesting depth, with what its limit needs.
    struct Select {
        size_t start = 0;  // where its text begins in `out`
        std::string limit; // from "top N"; empty when none
        bool partOfCompound = false;
    };
    std::string out;
    out.reserve(2 * tokens_.size() + 64);
    size_t solidEnd = 0; // `out` up to here ends with a token; blanks and comments follow
    std::map<int, Select> open;
    // Set by union, except or intersect and read by the next select at the same depth, so the
    // "all" of "union all" in between does no harm.
    std::map<int, bool> afterCompound;
    int depth = 0;

    auto emit = [&](const std::string &text, bool solid) {
        out += text;
        if (solid)
            solidEnd = out.size();
    };
    // Ends the select open at depth d; its limit goes before any trailing
    // blanks and comments (a comment to the end of the line would swallow it).
    auto finish = [&](int d) {
        // Inserting moves the text behind the insertion point. Selects still open further out
        // start earlier in `out`, so their `start` stays valid as long as inner ones are finished
        // first.
        auto it = open.find(d);
        if (it == open.end())
            return;
        const Select &sel = it->second;
        if (!sel.limit.empty()) {
            if (sel.partOfCompound) {
                // A limit inside a union would limit the whole union.
                out.insert(solidEnd, " limit " + sel.limit + ")");
                // Goes in after the tail, because inserting at the start first would make solidEnd
                // point 15 bytes too early.
                out.insert(sel.start, "select * from (");
                // 15 is the length of "select * from (", and 8 that of " limit " plus the closing
                // ")".
                solidEnd += 15 + 8 + sel.limit.size();
            } else {
                out.insert(solidEnd, " limit " + sel.limit);
                solidEnd += 7 + sel.limit.size();
            }
        }
        open.erase(it);
    };

    for (size_t t = 0; t < tokens_.size(); ++t) {
        const Token &tok = tokens_[t];
        switch (tok.kind) {
        case Kind::Space:
            emit(tok.text, false);
            break;
        case Kind::Bracket:
            emit(quoteSqlIdentifier(tok.text), true);
            break;
        case Kind::Sheet:
            emit(quoteSqlIdentifier(tableNames.at(tok.sheet)), true);
            break;
        case Kind::Punct:
            if (tok.text == "(") {
                ++depth;
            } else if (tok.text == ")") {
                // Finished before the ")" is written, so that the limit lands inside the
                // parentheses. Dropping the compound mark lets the next parenthesis at this depth
                // start afresh.
                finish(depth);
                afterCompound.erase(depth);
                --depth;
            }
            emit(tok.text, true);
            break;
        case Kind::Word: {
            const std::string word = lowerAscii(tok.text);
            if (word == "union" || word == "except" || word == "intersect") {
                // The first select of a compound learns here that it belongs to one, which must
                // happen before finish() chooses how to write its limit. Later ones learn it from
                // afterCompound.
                if (auto it = open.find(depth); it != open.end())
                    it->second.partOfCompound = true;
                finish(depth);
                afterCompound[depth] = true;
            } else if (word == "select") {
                finish(depth);
                Select sel;
                sel.start = out.size();
                sel.partOfCompound = afterCompound[depth];
                afterCompound[depth] = false;
                if (const auto top = tops_.find(t); top != tops_.end()) {
                    // Keep what stands before "top" (blanks, distinct), drop "top N".
                    sel.limit = tokens_[top->second.numberToken].text;
                    emit(tok.text, true);
                    for (size_t k = t + 1; k < top->second.topToken; ++k)
                        emit(tokens_[k].text, tokens_[k].kind != Kind::Space);
                    // The loop's own increment then goes on behind the number. The break leaves
                    // the switch, so "select", already written above, is not written twice.
                    t = top->second.numberToken;
                    open[depth] = sel;
                    break;
                }
                open[depth] = sel;
            }
            emit(tok.text, true);
            break;
        }
        default:
            emit(tok.text, true);
            break;
        }
    }
    // Close what the text left open, innermost first.
    while (!open.empty())
        finish(open.rbegin()->first);
    return out;
}

} // namespace tabrix::sheets
