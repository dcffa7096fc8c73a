// The horizontal merge's statements run through the real engine over small
// in-memory workbooks: the outer variant with empty keys, loose key matching,
// and the key counts behind the repeated-key warning and the match report.
#include "hmerge/KeyCheck.h"
#include "../sheets/MemoryWorkbooks.h"
#include "QtPrinters.h"
#include "hmerge/JoinStatement.h"
#include "sheets/Engine.h"
#include "sheets/LooseKey.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tabrix;
using namespace tabrix::hmerge;
using namespace tabrix::sheets::test;

namespace {

const QString kXls = QStringLiteral("Excel 8.0");
using Table = std::vector<std::vector<std::string>>;

// Compares results as bags of rows: SQL promises no row order without "order by". Repeated rows
// are kept, so a row returned twice still fails.
Table sorted(Table rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs the generated SQL against workbooks held in memory. GoogleTest builds a new fixture for
// each test, so no workbook carries over. The loader is declared before the engine because members
// are initialised in that order and the engine takes the shared loader.
class MergeEngine : public ::testing::Test {
protected:
    std::shared_ptr<MemoryLoader> loader = std::make_shared<MemoryLoader>();
    sheets::Engine engine{loader};

    // Puts one worksheet "NAME" into its own workbook "/w/NAME.xls".
    SheetChoice put(int tab, const std::string &name, const Rows &rows)
    {
        // The workbook stores the plain name, while the SheetChoice refers to it with "$" added,
        // as worksheets are named in the SQL.
        const std::string path = "/w/" + name + ".xls";
        loader->put(path, makeBook({{name, rows}}));
        SheetChoice c;
        c.tab = tab;
        c.sheetName = QString::fromStdString(name + "$");
        c.workbookPath = QString::fromStdString(path);
        // The first row must exist and hold only text: std::get throws on a number or an empty
        // cell. Every field starts ticked.
        for (const Cell &header : rows.front())
            c.fields.append({QString::fromStdString(std::get<std::string>(header)), true});
        return c;
    }
    Table run(const QString &sql) { return rowsOf(*engine.run(sql.toStdString())); }
    // Takes two worksheets, in the order of the list. Key and match mode go to both builders
    // alike; if they differed, the matching part and the one-sided parts would disagree about
    // which rows have a partner.
    QString outer(const QList<SheetChoice> &two, KeyMatch match = KeyMatch::Exact)
    {
        const JoinBuild b = buildJoin(two, QStringLiteral("姓名"), kXls, match);
        return outerJoinSql(b.texts, outerTableOf(two[0]), outerTableOf(two[1]), QStringLiteral("姓名"), kXls, match);
    }
    // Only tab, name and path are passed on, so ticks have no effect on the counts. The lambda
    // lets countKeys run its statements on the engine of this fixture.
    QList<SheetKeys> counts(const QList<SheetChoice> &sheets, KeyMatch match = KeyMatch::Exact,
                            const QString &key = QStringLiteral("姓名"))
    {
        QList<KeySheet> keySheets;
        for (const SheetChoice &c : sheets)
            keySheets.append(KeySheet{c.tab, c.sheetName, c.workbookPath});
        return countKeys(keySheets, key, kXls, match, [&](const std::string &sql) { return engine.run(sql); });
    }
};

// 张三 and 李四 are in both tables, 王五 and 赵六 only in this one, and 钱七 only in the attendance table.
// That gives two matching rows and three one-sided ones.
const Rows kPay = {{"姓名", "工资"}, {"张三", 100.0}, {"李四", 200.0}, {"王五", 300.0}, {"赵六", 400.0}};
const Rows kAttendance = {{"姓名", "天数"}, {"张三", 20.0}, {"李四", 21.0}, {"钱七", 22.0}};

} // namespace

// An empty key in either sheet (a blank line inside the data, or a 合计 row
// with sums and no name) once made "not in" unknown for every row: everyone
// present in one sheet only vanished, and so did the blank-key row.
TEST_F(MergeEngine, OuterVariantKeepsEveryPersonWhateverTheEmptyKeys)
{
    // The expected rows here are only those that the empty keys add to the five common rows.
    struct Case {
        const char *what;
        Rows pay, attendance;
        Table expected;
    };
    const Table both = {{"100", "张三", "20", "张三"}, {"200", "李四", "21", "李四"}};
    Rows payWithTotal = kPay;
    // A monostate cell is an empty cell, here the missing name beside a sum.
    payWithTotal.push_back({std::monostate{}, 1000.0});
    Rows attendanceWithBlank = kAttendance;
    // Position 2 is after the header and 张三, so the blank line lies inside the data and not at its
    // end.
    attendanceWithBlank.insert(attendanceWithBlank.begin() + 2, std::vector<Cell>{});
    attendanceWithBlank.push_back({std::monostate{}, 63.0});
    const Case cases[] = {
        {"no empty key", kPay, kAttendance, {}},
        {"合计 row in the first sheet", payWithTotal, kAttendance, {{"1000", "∅", "∅", " "}}},
        {"blank line and 合计 row in the second",
         kPay,
         attendanceWithBlank,
         {{"∅", " ", "∅", "∅"}, {"∅", " ", "63", "∅"}}},
    };
    // Each pass puts its workbooks under the same two paths, so a case holds only if the engine
    // reads the newest ones.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<SheetChoice> two = {put(0, "工资", c.pay), put(1, "考勤", c.attendance)};
        Table expected = both;
        // The other sheet's blank literals: empty in number columns, " " in text ones.
        expected.push_back({"300", "王五", "∅", " "});
        expected.push_back({"400", "赵六", "∅", " "});
        expected.push_back({"∅", " ", "22", "钱七"});
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        // Columns in name order: T0.[工资], T0.[姓名], T1.[天数], T1.[姓名].
        EXPECT_EQ(sorted(run(outer(two))), sorted(expected));
        // Loose matching must give the same rows: these names have nothing to fold, and an empty
        // key still matches no other empty key.
        EXPECT_EQ(sorted(run(outer(two, KeyMatch::Loose))), sorted(expected));
    }
}

// Blanks are removed inside the text as well as at its ends, including the ideographic space
// U+3000. Full-width characters become ordinary ones and letters become lower case. Digits stay
// text, so the leading zeros of "0012" survive.
TEST(LooseKey, FoldsWidthCaseAndBlanks)
{
    EXPECT_EQ(sheets::looseKeyText("张伟 "), "张伟");
    EXPECT_EQ(sheets::looseKeyText("张\u3000伟"), "张伟");
    EXPECT_EQ(sheets::looseKeyText("\t李 娜\r\n"), "李娜");
    EXPECT_EQ(sheets::looseKeyText("\uFF10\uFF10\uFF11\uFF12"), "0012"); // full-width digits
    EXPECT_EQ(sheets::looseKeyText("ＡＢｃ"), "abc");
    EXPECT_EQ(sheets::looseKeyText("Wang Fang"), "wangfang");
    EXPECT_EQ(sheets::looseKeyText(" \u3000 "), "");
}

TEST_F(MergeEngine, LooseKeysMatchWhatExactKeysMiss)
{
    // 工号 typed as numbers in one sheet, as text (one full-width) in the other.
    const QList<SheetChoice> sheets = {
        put(0, "工资",
            {{"姓名", "工号", "工资"}, {"张伟", 1001.0, 100.0}, {"李娜", 1002.0, 200.0}, {"Wang Fang", 1003.0, 300.0}}),
        put(1, "社保",
            {{"姓名", "工号", "社保"},
             {"张伟 ", "1001", 10.0},
             {"李\u3000娜", "\uFF11\uFF10\uFF10\uFF12", 20.0},
             {"wang fang", "1003", 30.0}}),
    };
    struct Case {
        const char *key;
        KeyMatch match;
        Table expected;
    };
    // By name, exact matching finds nothing: the second sheet has a trailing blank, an inner wide
    // space and lower case. By 工号 the number 1001 equals the text "1001", but 1002 does not equal
    // its full-width form, so the row with 200 appears only with loose keys.
    const Case cases[] = {
        {"姓名", KeyMatch::Exact, {}},
        {"姓名", KeyMatch::Loose, {{"100", "10"}, {"200", "20"}, {"300", "30"}}},
        {"工号", KeyMatch::Exact, {{"100", "10"}, {"300", "30"}}}, // number against text, as always
        {"工号", KeyMatch::Loose, {{"100", "10"}, {"200", "20"}, {"300", "30"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.match == KeyMatch::Loose ? " loose" : " exact"));
        QList<SheetChoice> ticked = sheets;
        // Only the two amount columns are ticked, so each result row has two cells. The key still
        // joins the sheets because buildJoin gets it apart from the ticks.
        for (SheetChoice &s : ticked)
            for (FieldChoice &f : s.fields)
                f.ticked = f.name == QStringLiteral("工资") || f.name == QStringLiteral("社保");
        const JoinBuild b = buildJoin(ticked, QString::fromUtf8(c.key), kXls, c.match);
        EXPECT_EQ(sorted(run(b.texts.sql)), c.expected);
        // This statement returns all columns, so only the number of rows can be compared with the
        // two-column table.
        EXPECT_EQ(run(allFieldsSql(b.texts)).size(), c.expected.size());
    }
    // The shown values stay as the sheets hold them.
    const JoinBuild loose = buildJoin(sheets, QStringLiteral("姓名"), kXls, KeyMatch::Loose);
    const Table shown = run(loose.texts.sql);
    // The second 张伟 keeps its trailing blank: folding serves the comparison and does not alter the
    // selected value.
    EXPECT_NE(
        std::find(shown.begin(), shown.end(), std::vector<std::string>{"张伟", "1001", "100", "张伟 ", "1001", "10"}),
        shown.end());
}

// 工资 ends in two blank rows, and these do not count as a repeated key. "王芳" and "王芳 " are two keys
// in exact mode and one key with count 2 in loose mode. A sheet without repeats adds no line, so
// 考勤 alone gives an empty text.
TEST_F(MergeEngine, RepeatedKeysAreNamedPerSheet)
{
    const QList<SheetChoice> sheets = {
        put(0, "工资", {{"姓名"}, {"张伟"}, {"李娜"}, {"张伟"}, {}, {}}),
        put(1, "社保", {{"姓名"}, {"张伟"}, {"李娜"}, {"李娜"}, {"李娜"}, {"张伟"}, {"王芳"}, {"王芳 "}}),
        put(2, "考勤", {{"姓名"}, {"张伟"}, {"李娜"}}),
    };
    EXPECT_EQ(duplicateKeyWarning(counts(sheets), QStringLiteral("姓名")),
              QStringLiteral("工资$ 中有 1 个重复的姓名：张伟(2)。\n社保$ 中有 2 个重复的姓名：李娜(3)、张伟(2)。"));
    EXPECT_EQ(
        duplicateKeyWarning(counts(sheets, KeyMatch::Loose), QStringLiteral("姓名")),
        QStringLiteral("工资$ 中有 1 个重复的姓名：张伟(2)。\n社保$ 中有 3 个重复的姓名：李娜(3)、王芳(2)、张伟(2)。"));
    EXPECT_EQ(duplicateKeyWarning(counts({sheets[2]}), QStringLiteral("姓名")), QString());

    // More than five repeated keys: the first five and "……".
    Rows many = {{"姓名"}};
    // Inserts two equal one-cell rows for each name, which makes six repeated keys.
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        many.insert(many.end(), 2, {std::string(name)});
    EXPECT_EQ(duplicateKeyWarning(counts({put(3, "多", many)}), QStringLiteral("姓名")),
              QStringLiteral("多$ 中有 6 个重复的姓名：a(2)、b(2)、c(2)、d(2)、e(2)……"));
}

// A key is left out when its count is 1 in each sheet. Any other key gets a row with its name, one
// count per sheet and the reason.
TEST_F(MergeEngine, MatchReportListsEveryKeyNotFoundOnceEverywhere)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, Rows>> sheets;
        std::vector<std::string> captions;
        Table expected;
    };
    // In the first case 张伟 is 1 and 1 and so is absent, 李娜 is 1 and 2 and so repeated, and 王芳 is 1
    // and 0 and so missing. Empty keys are gathered in one row with a reason of their own,
    // although they occur twice in 工资. When every key matches once, the captions remain and no
    // rows follow.
    const Case cases[] = {
        {"missing in one sheet and repeated",
         {{"工资", {{"姓名"}, {"张伟"}, {"李娜"}, {"王芳"}}}, {"考勤", {{"姓名"}, {"张伟"}, {"李娜"}, {"李娜"}}}},
         {"姓名", "工资$", "考勤$", "情况"},
         {{"李娜", "1", "2", "考勤$ 中重复 2 次"}, {"王芳", "1", "0", "考勤$ 中没有"}}},
        {"empty keys are one row",
         {{"工资", {{"姓名", "x"}, {"张伟", 1.0}, {std::monostate{}, 2.0}, {std::monostate{}, 3.0}}},
          {"考勤", {{"姓名", "x"}, {"张伟", 1.0}, {std::monostate{}, 4.0}}}},
         {"姓名", "工资$", "考勤$", "情况"},
         {{"", "2", "1", "键值为空"}}},
        {"three sheets, sorted by name",
         {{"工资", {{"姓名"}, {"张伟"}, {"李娜"}, {"Bob"}}},
          {"考勤", {{"姓名"}, {"张伟"}, {"李娜"}}},
          {"社保", {{"姓名"}, {"张伟"}, {"张伟"}, {"Bob"}}}},
         {"姓名", "工资$", "考勤$", "社保$", "情况"},
         {{"Bob", "1", "0", "1", "考勤$ 中没有"},
          {"李娜", "1", "1", "0", "社保$ 中没有"},
          {"张伟", "1", "1", "2", "社保$ 中重复 2 次"}}},
        {"every key once",
         {{"工资", {{"姓名"}, {"张伟"}}}, {"考勤", {{"姓名"}, {"张伟"}}}},
         {"姓名", "工资$", "考勤$", "情况"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<SheetChoice> sheets;
        for (const auto &[name, rows] : c.sheets)
            sheets.append(put(int(sheets.size()), name, rows));
        const auto report = matchReport(counts(sheets), QStringLiteral("姓名"));
        EXPECT_EQ(namesOf(*report), c.captions);
        // The rows are compared unsorted, because the order by name is part of what the report
        // promises.
        EXPECT_EQ(rowsOf(*report), c.expected);
    }
}

TEST_F(MergeEngine, MatchReportNamesSameNamedSheetsByWorkbook)
{
    // The helper put() names the workbook after the sheet, so two sheets called 考勤 would share one
    // path; these are stored by hand in separate workbooks.
    loader->put("/a/一月.xls", makeBook({{"考勤", {{"姓名"}, {"张伟"}}}}));
    loader->put("/b/二月.xls", makeBook({{"考勤", {{"姓名"}, {"李娜"}}}}));
    const QList<KeySheet> sheets = {KeySheet{0, QStringLiteral("考勤$"), QStringLiteral("/a/一月.xls")},
                                    KeySheet{1, QStringLiteral("考勤$"), QStringLiteral("/b/二月.xls")}};
    const auto report = matchReport(countKeys(sheets, QStringLiteral("姓名"), kXls, KeyMatch::Exact,
                                              [&](const std::string &sql) { return engine.run(sql); }),
                                    QStringLiteral("姓名"));
    // Equal sheet names get the file name, without its folder, in the caption. The reason text
    // uses the same longer form, so a reader can tell which sheet lacks the key.
    EXPECT_EQ(namesOf(*report), (std::vector<std::string>{"姓名", "考勤$(一月.xls)", "考勤$(二月.xls)", "情况"}));
    EXPECT_EQ(rowsOf(*report),
              (Table{{"李娜", "0", "1", "考勤$(一月.xls) 中没有"}, {"张伟", "1", "0", "考勤$(二月.xls) 中没有"}}));
    EXPECT_EQ(typesOf(*report)[1], "ftFloat"); // counts sum in the footers
}
