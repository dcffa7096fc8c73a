#pragma once
// A statement as the program writes it, read for the database.
//
// The text is split into tokens that follow the database's own rules for
// strings, quoted names and comments, and only three things are replaced:
//   - a worksheet reference "[Excel 8.0;database=PATH].[NAME$]" becomes the
//     name of the table that holds that worksheet. Inside both brackets "]]"
//     stands for one "]", as sheetSource() writes them, so a path may hold
//     "].[" and a name any text; the path runs to the first single "]"
//     followed by ".[" and may hold blanks, colons, backslashes, semicolons
//     and dots (a single "]" followed by anything else is kept as written);
//   - a bracketed name "[a]]b]" becomes the quoted name "a]b" ("]]" inside
//     brackets stands for one "]", a '"' is doubled), so no name can change
//     the statement;
//   - "top N" after select (and distinct or all) becomes a limit on that
//     select; a select that is one part of a union keeps its own limit.
// Everything else reaches the database as written. A second statement after a
// semicolon is refused before anything runs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrix::sheets {

struct SheetReference {
    std::string format; // the provider token, "Excel 8.0"
    std::string path;   // between "database=" and "].[", each "]]" read as "]"
    std::string sheet;  // inside the second brackets, "Sheet1$" ("]]" read as "]")
    std::string alias;  // the name given after it ("T0"); empty when none
};

// A join of whole worksheets on equal fields, as the horizontal merge writes
// it: "select T0.[a],T1.* from SHEET T0, SHEET T1 where T0.[k]=T1.[k] and ...".
// Names as written; `sheet` indexes sheetReferences().
struct KeyJoinShape {
    struct Column {
        size_t sheet = 0;
        std::string name; // empty with `all`
        bool all = false; // "T0.*": every field of the worksheet, in order
    };
    std::vector<Column> selected;
    std::vector<std::pair<Column, Column>> equalities;
};

class SqlStatement {
public:
    // Reads the text. Throws QueryError: an unclosed string, name or bracket,
    // an incomplete worksheet reference or one of another kind than Excel, a
    // second statement, "top N percent".
    explicit SqlStatement(std::string_view text);

    // True when the text holds nothing but blanks and comments.
    bool empty() const;

    // The worksheet references in the order they appear.
    const std::vector<SheetReference> &sheetReferences() const { return references_; }

    // True when the statement is "select * from" one worksheet reference,
    // with an alias or without, and nothing else: its result is the
    // worksheet's table as it is.
    bool selectsWholeSheet() const;

    // The shape above, when the statement is exactly that: a select list of
    // alias.name and alias.* only, two or more worksheet references each with
    // its own alias (letters compared without case), and a where clause of
    // equalities between fields of two different worksheets joined by "and".
    // Names are bracketed or plain words. Anything else (distinct, top,
    // expressions, other clauses, "==") gives nothing.
    std::optional<KeyJoinShape> keyJoin() const;

    // The text for the database, with reference i replaced by the table
    // `tableNames[i]` (quoted here).
    std::string toSqlite(const std::vector<std::string> &tableNames) const;

private:
    enum class Kind : uint8_t { Space, Word, Verbatim, Bracket, Sheet, Punct };
    struct Token {
        Kind kind;
        std::string text; // Bracket: the name without escapes; others: as written
        size_t sheet = 0; // Sheet: index into references_
    };
    // "select [distinct | all] top N": where "top" is, where N is, and N.
    struct Top {
        size_t topToken = 0;
        size_t numberToken = 0;
    };
    void lex(std::string_view text);
    void findAliases();
    void findTops();
    size_t nextSolid(size_t index) const;
    // Token `index` is the word `lowerWord` (letters compared without case), or the punctuation `punct`.
    bool isWord(size_t index, std::string_view lowerWord) const;
    bool isPunct(size_t index, std::string_view punct) const;

    std::vector<Token> tokens_;
    std::vector<SheetReference> references_;
    std::map<size_t, Top> tops_; // by the index of the select token
};

// "a]b" -> "\"a]b\"", "x\"y" -> "\"x\"\"y\"".
std::string quoteSqlIdentifier(std::string_view name);

} // namespace tabrix::sheets
