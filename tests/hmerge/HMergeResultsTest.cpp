// The three result variants of the horizontal merge, run on the example
// workbooks and on a small workbook of edge cases, through the real engine.
#include "HMergeFixture.h"

#include "workbook/WorkbookWriter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <set>

using namespace tabrix;
using namespace tabrix::test;
using sheets::test::Rows;

namespace {

// Runs the matched, all-fields and outer variants and the match report on ticked worksheets, and
// compares captions, rows, footers, summary rows and messages with values worked out from the
// workbooks. The page keeps its statement in page->join and runs it through context.resultQuery,
// from which the fixture reads the rows back. One fixture serves the plain examples, and two
// derived from it add a workbook of edge cases or changed copies. State carries over between runs
// inside a test, so recorded messages are cleared where a later check must see just its own.
const QString kRunError = QStringLiteral("出现错误!请检查您否做好了第一步表头的选择设置!");
// The 16 people of 工资表. 林峰 is found in 考勤表 alone and so is not in this list; tests that expect
// that name add it themselves.
const Strings kPeople = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强",
                         "周杰", "吴婷", "徐明", "孙丽", "马超", "朱琳", "胡斌", "郭燕"};

// Sorts by the bytes of the strings, as shownColumn does, so two lists can be compared whatever
// order the engine returns the rows in.
Strings sortedNames(Strings names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The set left names the people to leave out. The result is sorted, ready to compare with
// shownColumn.
Strings without(Strings names, const std::set<std::string> &left)
{
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string &n) { return left.count(n) > 0; }),
                names.end());
    return sortedNames(names);
}

class HMergeResultsTest : public HMergeFixture {
protected:
    // A sum over one example worksheet, from the engine, as the footer shows it.
    QString sumOf(int book, const char *sheet, const char *field)
    {
        // A separate query on the shared connection, so that the result under test in
        // context.resultQuery is not replaced.
        sheets::Query q(context.connection);
        q.setText(std::string("select sum([") + field + "]) from [Excel 8.0;database=" + examplePath(book).toStdString()
                  + "].[" + sheet + "]");
        q.open();
        // Two decimals match the form of the footer texts, such as 1.00.
        return QString::number(q.result()->number(0, 0), 'f', 2);
    }
    // Joins the first and fourth cell of a summary row, giving 基本工资@1 for a field whose result
    // column is 1. The expected lists thus check the field and its column together.
    QStringList summaryFields()
    {
        QStringList fields;
        for (int i = 0; i < lists().rowCount(); ++i)
            fields << lists().row(i)[0] + QLatin1Char('@') + lists().row(i)[3];
        return fields;
    }
    // isVisibleTo judges the panel relative to the window, so the answer is useful in tests that
    // do not show the window.
    bool panelShown() { return results->resultPanel()->isVisibleTo(&window); }
    bool waiting() { return loading->isVisibleTo(&window); }
    QStringList mmoTestLines() { return page->outerStatementLog->toPlainText().split(QLatin1Char('\n')); }
};

// 甲: K numbers; 乙: K the same keys as texts; 丙 and 丁 other keys.
class EdgeCasesTest : public HMergeResultsTest {
protected:
    // The base constructor has already opened the three examples as nodes 0 to 2, which makes this
    // workbook node 3. Its keys are chosen to overlap in part: 甲 has 1, 2, 3, 乙 has 1, 2, 4 as
    // texts, 丙 has 1 and 7, and 丁 shares none with 甲.
    EdgeCasesTest()
    {
        using sheets::test::makeBook;
        const Rows keysAsText = {{"K", "备注"}, {"1", "p"}, {"2", "q"}, {"4", "r"}};
        workbook::writeXls(
            makeBook({{"甲", {{"K", "金额", "x]y"}, {1.0, 10.0, "a"}, {2.0, 20.0, "b"}, {3.0, 30.0, "c"}}},
                      {"乙", keysAsText},
                      {"丙", {{"K", "z"}, {1.0, 5.0}, {7.0, 6.0}}},
                      {"丁", {{"K", "w"}, {100.0, 1.0}, {200.0, 2.0}}}}),
            edgePath);
        // Taken after writing and before the workbook is opened, so TearDown can detect any later
        // change to the file.
        edgeBytes = fileBytes(edgePath);
        catalogue->addWorkbook(QString::fromStdString(edgePath)); // tree node 3
    }
    void TearDown() override
    {
        // Overriding TearDown hides the base version, so it is called here to keep the check of
        // the example copies.
        HMergeResultsTest::TearDown();
        EXPECT_EQ(fileBytes(edgePath), edgeBytes);
    }
    void tickEdge(std::initializer_list<int> sheets)
    {
        for (int s : sheets)
            tree().topLevelItem(3)->child(s)->setCheckState(0, Qt::Checked);
    }
    void prepareEdge(std::initializer_list<int> sheets, const QList<QStringList> &ticks, const QString &common)
    {
        // prepare can tick just the first worksheet of a workbook, so the edge worksheets are
        // ticked here and prepare gets an empty list of books.
        tickEdge(sheets);
        prepare({}, ticks, common);
    }

    // Initialised before the constructor body runs, which already needs the path, and after the
    // base class that owns dir. The blank and the closing bracket in the name put the quoting of
    // the source to the test.
    const std::string edgePath = dir.file("边界 ]表.xls");
    std::string edgeBytes;
};

} // namespace

TEST_F(HMergeResultsTest, MatchedRowsShowOnePersonPerRowWithTheTickedFields)
{
    results->resultPanel()->hide(); // as in the merge modes
    prepare({0, 1, 2}, {{"姓名", "基本工资"}, {"考勤扣款"}, {"社保扣款"}}, QStringLiteral("姓名"));
    page->showMatchedJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(context.resultQuery.text(), page->join.sql.toStdString());
    EXPECT_EQ(columnCaptions(), QStringList({"姓名", "基本工资", "考勤扣款", "社保扣款"}));
    // 14 of the 16 remain. 林峰 does not appear either, since a matched row needs the key in all
    // three worksheets.
    EXPECT_EQ(shownColumn(0), without(kPeople, {"刘洋", "孙丽"})); // missing from 考勤表
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("个数:14"));
    // Without the numeric format a run makes no summary rows, even though three of the columns
    // hold numbers.
    EXPECT_EQ(lists().rowCount(), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(waiting());

    // With the numeric format: sums and one summary row per numeric column.
    page->numericFormatsBox->setChecked(true);
    page->showMatchedJoin();
    EXPECT_EQ(summaryFields(), QStringList({"基本工资@1", "考勤扣款@2", "社保扣款@3"}));
    EXPECT_EQ(grid().column(1).presentation.isCurrency(), true);
    page->showMatchedJoin(); // the lists are emptied before each new binding
    EXPECT_EQ(lists().rowCount(), 3);
}

TEST_F(HMergeResultsTest, AllFieldsShowsEveryColumnOfEveryWorksheet)
{
    prepare({0, 1, 2}, {{"姓名"}, {"年月"}, {"公积金"}}, QStringLiteral("姓名"));
    page->showAllFieldsJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // Three blanks follow from: one belongs to the keyword, two open the text in join.tables.
    EXPECT_EQ(context.resultQuery.text().substr(0, 37), "select T0.*,T1.*,T2.* from   [Excel 8");
    // A name found in several worksheets is shown with its T number, and a name found once stands
    // alone. The ticks do not limit the columns: 7, 5 and 4 headers give 16.
    EXPECT_EQ(columnCaptions(),
              QStringList({"T0.姓名", "工号", "部门", "性别", "基本工资", "奖金", "应发工资", "T1.姓名", "年月",
                           "出勤天数", "迟到次数", "考勤扣款", "T2.姓名", "医保扣款", "社保扣款", "公积金"}));
    EXPECT_EQ(shownRows().size(), 14u);
    EXPECT_TRUE(panelShown());
}

TEST_F(HMergeResultsTest, OuterVariantAddsThePeopleMissingFromEitherWorksheet)
{
    prepare({0, 1}, {{"姓名", "基本工资"}, {"考勤扣款"}}, QStringLiteral("姓名"));
    ASSERT_TRUE(page->outerJoinButton->isVisibleTo(page->testResultPage));
    page->numericFormatsBox->setChecked(true);
    page->showOuterJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_FALSE(page->outerJoinButton->isEnabled());
    EXPECT_EQ(mmoTestLines(), QStringList({"mmoTest", QString::fromStdString(context.resultQuery.text())}));
    // Both key columns, in the sorted order of the qualified names.
    EXPECT_EQ(columnCaptions(), QStringList({"基本工资", "T0.姓名", "考勤扣款", "T1.姓名"}));
    const Table rows = shownRows();
    // 14 people are in both worksheets, 2 in 工资表 alone and 1 in 考勤表 alone.
    ASSERT_EQ(rows.size(), 17u);
    std::set<Strings> onlyOnOneSide;
    // Keys differ just where one side is missing. The row is then reduced to its two names and to
    // whether a number is present, so the amounts need not be listed. A missing name is shown as a
    // blank, a missing number as an empty cell.
    for (const Strings &row : rows)
        if (row[1] != row[3])
            onlyOnOneSide.insert({row[1], row[3], row[0] == "∅" ? "∅" : "n", row[2] == "∅" ? "∅" : "n"});
    EXPECT_EQ(onlyOnOneSide,
              (std::set<Strings>{{"刘洋", " ", "n", "∅"}, {"孙丽", " ", "n", "∅"}, {" ", "林峰", "∅", "n"}}));
    // The padded number columns stay numeric: they sum, over all 16 people of 工资表.
    EXPECT_EQ(summaryFields(), QStringList({"基本工资@0", "考勤扣款@2"}));
    // The expected sum comes from the worksheet itself, so a person lost or doubled by the join
    // would change the footer and fail here.
    EXPECT_EQ(grid().footer()->text(0), sumOf(0, "工资表$", "基本工资"));
    EXPECT_EQ(grid().footer()->text(2), sumOf(1, "考勤表$", "考勤扣款"));

    // Step ③ offers it again; each run adds its statement to outerStatementLog.
    page->buildJoinStatement();
    // A run disables the button, and building the statement enables it again.
    EXPECT_TRUE(page->outerJoinButton->isEnabled());
    page->showOuterJoin();
    // The starting line plus one statement for either run.
    EXPECT_EQ(mmoTestLines().size(), 3);
    EXPECT_EQ(shownRows().size(), 17u);
}

TEST_F(HMergeResultsTest, RunsWithoutAStatementWarnAndLeaveTheGridAsItWas)
{
    // Before any step ③.
    results->resultPanel()->hide(); // as in the merge modes
    // No worksheet was collected and no statement built, so both variants have nothing to run and
    // give one warning apiece.
    page->showMatchedJoin();
    page->showAllFieldsJoin();
    EXPECT_EQ(messages->texts(), QStringList({kRunError, kRunError}));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(waiting());

    // A statement the engine refuses: the columns stay without rows, the summary rows stay.
    page->numericFormatsBox->setChecked(true);
    prepare({0, 1}, {{"姓名", "基本工资"}, {"考勤扣款"}}, QStringLiteral("姓名"));
    page->showMatchedJoin();
    // 基本工资 and 考勤扣款 are the numeric columns. Their two summary rows are the state that the refused
    // run below must leave alone.
    ASSERT_EQ(lists().rowCount(), 2);
    page->commonFieldBox->setText(QStringLiteral("没有这个字段"));
    page->buildJoinStatement();
    messages->shown.clear();
    page->showMatchedJoin();
    EXPECT_EQ(messages->texts(), QStringList({kRunError}));
    // The three columns are those of the successful run before; the refused statement takes away
    // their rows but not the columns.
    EXPECT_EQ(grid().columnCount(), 3);
    EXPECT_EQ(grid().model()->rowCount(), 0);
    EXPECT_EQ(lists().rowCount(), 2);
    EXPECT_FALSE(waiting());

    // Step ① empties the aliases: the outer variant cannot tell its tables.
    messages->shown.clear();
    page->collectSheetFields();
    // Collecting empties the aliases but does not hide the button, so the variant can still be
    // started and has to check for its two tables itself.
    ASSERT_TRUE(page->outerJoinButton->isVisibleTo(page->testResultPage));
    page->showOuterJoin();
    EXPECT_EQ(messages->texts(), QStringList({hmerge::HMergePage::kOuterNeedsTwo}));
    // The run stops before a statement is made, so nothing is added to the log.
    EXPECT_EQ(mmoTestLines(), QStringList({"mmoTest"}));
    EXPECT_FALSE(waiting());
    // ④ still runs the last statement built.
    messages->shown.clear();
    page->showMatchedJoin();
    // The statement kept through step ① is the one with the unknown field, which is why the same
    // error comes back.
    EXPECT_EQ(messages->texts(), QStringList({kRunError}));
    EXPECT_EQ(context.resultQuery.text(), page->join.sql.toStdString());
}

TEST_F(EdgeCasesTest, AKeyTypedAsANumberMatchesTheSameKeyTypedAsText)
{
    prepareEdge({0, 1}, {{"K", "x]y"}, {"备注"}}, QStringLiteral("K"));
    page->showMatchedJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), QStringList({"K", "x]y", "备注"}));
    // Keys 1 and 2 match across the types; 3 in 甲 and the text 4 in 乙 find no partner.
    EXPECT_EQ(shownColumn(1), (Strings{"a", "b"}));
    page->showOuterJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), QStringList({"T0.K", "x]y", "T1.K", "备注"}));
    // Four rows: two pairs, key 3 with c and no 备注, and key 4 with r and no x]y. The side without
    // a partner is filled with a blank, which sorts first.
    EXPECT_EQ(shownColumn(1), (Strings{" ", "a", "b", "c"}));
    EXPECT_EQ(shownColumn(3), (Strings{" ", "p", "q", "r"}));
}

TEST_F(EdgeCasesTest, TabNumbersKeepTheirGapsInEveryVariant)
{
    prepareEdge({0, 1, 2}, {{"金额"}, {}, {"z"}}, QStringLiteral("K"));
    // 乙 has a tab but no ticked field, so it is left out, and 丙 keeps the number of its tab
    // instead of moving up to T1. Code that reads the aliases must not take the position in the
    // list for the T number.
    EXPECT_EQ(page->join.aliases, QStringLiteral("甲$ T0|丙$ T2"));
    page->showAllFieldsJoin();
    EXPECT_EQ(columnCaptions(), QStringList({"T0.K", "金额", "x]y", "T2.K", "z"}));
    // Key 1 is the single key that 甲 and 丙 share.
    EXPECT_EQ(shownRows(), (Table{{"1", "10", "a", "1", "5"}}));
    page->showOuterJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), QStringList({"T0.K", "金额", "T2.K", "z"}));
    EXPECT_EQ(shownRows().size(), 4u); // 1 in both; 2 and 3 in 甲 only; 7 in 丙 only
}

TEST_F(EdgeCasesTest, TheCommonFieldIsCutAtHashForTheJoinButUsedWholeByTheOuterVariant)
{
    prepareEdge({0, 1}, {{"金额"}, {"备注"}}, QStringLiteral("K#备注"));
    // The part from the hash on is dropped, so both sides are compared on K.
    EXPECT_EQ(page->join.condition, QStringLiteral(" T0.[K]= T1.[K]"));
    page->numericFormatsBox->setChecked(true);
    page->showMatchedJoin();
    EXPECT_EQ(shownRows().size(), 2u);
    // 金额 is numeric and 备注 is text, which gives one summary row.
    ASSERT_EQ(lists().rowCount(), 1);
    page->showOuterJoin(); // T0.[K#备注] is no field: the engine's own message
    ASSERT_EQ(messages->shown.size(), 1u);
    // A refusal in the outer variant is reported with the engine's text, while the matched variant
    // replaces it with kRunError.
    EXPECT_NE(messages->shown[0].text, kRunError);
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("K#备注"))) << messages->shown[0].text.toStdString();
    // The statement is logged although the engine refused it, so a failed run can be read there.
    EXPECT_TRUE(mmoTestLines().last().contains(QStringLiteral("T0.[K#备注] not in(select T1.[K#备注] from ")));
    // The columns 金额 and 备注 remain from the matched run, without rows.
    EXPECT_EQ(grid().columnCount(), 2);
    EXPECT_EQ(grid().model()->rowCount(), 0);
    EXPECT_EQ(lists().rowCount(), 1);
    EXPECT_FALSE(waiting());
}

TEST_F(EdgeCasesTest, AnEmptyResultShowsThePanelWithoutColumns)
{
    page->numericFormatsBox->setChecked(true);
    prepareEdge({0, 3}, {{"金额"}, {"w"}}, QStringLiteral("K"));
    page->fieldTabWidget->setCurrentIndex(0);
    // A result with rows first, for its summary rows.
    page->showOuterJoin();
    // The outer variant adds both keys to the two ticked fields, and all four columns are numeric:
    // T0.K, 金额, T1.K and w.
    ASSERT_EQ(lists().rowCount(), 4);
    page->showMatchedJoin(); // no key in common: ④ keeps the old summary rows
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // A valid statement without rows removes the columns, unlike a refused one, which leaves them
    // in place.
    EXPECT_EQ(grid().columnCount(), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(lists().rowCount(), 4);
    page->showAllFieldsJoin(); // the all-fields variant empties them first
    EXPECT_EQ(grid().columnCount(), 0);
    EXPECT_EQ(lists().rowCount(), 0);
}

// ---------------------------------------------------------------- right or say why

namespace {

// The example workbooks, changed as a user changes a copy: a row added, a cell retyped.
class ChangedCopyTest : public HMergeResultsTest {
protected:
    // The rows of example `book` (header first), read through the engine.
    Rows exampleRows(int book, const char *sheet)
    {
        sheets::Query q(context.connection);
        q.setText("select * from [Excel 8.0;database=" + examplePath(book).toStdString() + "].[" + sheet + "]");
        q.open();
        // A reference into the query's result, so q has to stay alive until the rows are copied.
        const sheets::ResultTable &t = *q.result();
        // Starts with one empty row, which becomes the header.
        Rows rows(1);
        for (const sheets::Field &f : t.fields())
            rows[0].push_back(f.name);
        for (size_t r = 0; r < t.rowCount(); ++r) {
            rows.emplace_back();
            for (size_t c = 0; c < t.columnCount(); ++c) {
                // Texts are copied into strings of their own and nulls become empty cells. Other
                // kinds are taken over as their number, so a date-time would be written back as a
                // plain number.
                const sheets::Value v = t.value(r, c);
                if (v.kind == sheets::ValueKind::Text)
                    rows.back().push_back(std::string(v.text));
                else if (v.kind == sheets::ValueKind::Null)
                    rows.back().emplace_back(); // empty
                else
                    rows.back().push_back(v.number);
            }
        }
        return rows;
    }
    // Writes `rows` as worksheet `sheet` of a new workbook and opens it (the next tree node).
    void addCopy(const std::string &file, const std::string &sheet, const Rows &rows)
    {
        const std::string path = dir.file(file);
        workbook::writeXls(sheets::test::makeBook({{sheet, rows}}), path);
        // The bytes are noted before the workbook is opened, as the reference for TearDown.
        copies.push_back({path, fileBytes(path)});
        catalogue->addWorkbook(QString::fromStdString(path));
    }
    void TearDown() override
    {
        HMergeResultsTest::TearDown();
        for (const auto &[path, bytes] : copies)
            EXPECT_EQ(fileBytes(path), bytes) << path;
    }
    Strings namesIn(const Rows &rows)
    {
        Strings names;
        // Row 0 is the header. Every later row must have a first cell, so this is for rows as read
        // from an example, not for a list with a blank line inserted.
        for (size_t r = 1; r < rows.size(); ++r)
            if (const auto *name = std::get_if<std::string>(&rows[r][0]))
                names.push_back(*name);
        return sortedNames(names);
    }
    // Drops the blanks and empty cells that stand for a missing or empty key. The names stay in
    // the sorted order of shownColumn, so they compare directly with namesIn.
    Strings shownNames(size_t column)
    {
        Strings names;
        for (const std::string &v : shownColumn(column))
            if (v != " " && v != "∅")
                names.push_back(v);
        return names;
    }

    std::vector<std::pair<std::string, std::string>> copies; // path, bytes when written
};

// Watches the waiting panel at every message box.
class PanelAtMessages final : public MessageService {
public:
    // The panel is only observed; it belongs to the window and must outlive this object.
    explicit PanelAtMessages(QWidget *panel) : panel_(panel) {}
    void warning(QWidget *, const QString &text, const QString &) override { note(text); }
    DialogResult confirm(QWidget *, const QString &text, const QString &) override
    {
        note(text);
        // Answers Ok without a dialog, so a question cannot block the test.
        return DialogResult::Ok;
    }
    void information(QWidget *, const QString &text, const QString &) override { note(text); }
    void error(QWidget *, const QString &text) override { note(text); }

    QStringList texts;
    int shownWithPanel = 0;

private:
    void note(const QString &text)
    {
        texts << text;
        // isVisible is true only while the window holding the panel is shown as well. In a hidden
        // window the count would stay 0 and prove nothing.
        shownWithPanel += panel_->isVisible() ? 1 : 0;
    }
    QWidget *panel_;
};

} // namespace

// A 合计 row without a name, or a blank line, once dropped every person found in
// one worksheet only (and the row itself) from "加显表1而表2无的数据".
TEST_F(ChangedCopyTest, OuterVariantKeepsEveryoneBesideAnEmptyKey)
{
    Rows pay = exampleRows(0, "工资表$"), attendance = exampleRows(1, "考勤表$");
    struct Case {
        const char *what;
        bool payChanged;
    };
    for (const Case c : {Case{"合计 row in 考勤表", false}, Case{"blank line in 工资表", true}}) {
        SCOPED_TRACE(c.what);
        // Each pass changes a fresh list, so the rows of pay and attendance stay as read and serve
        // as the expected names below.
        Rows changed = c.payChanged ? pay : attendance;
        // The blank line goes in after the header and four people, so it lies among the data and
        // not behind it. The 合计 row has an empty first cell, which leaves its key empty although
        // its other cells are filled.
        if (c.payChanged)
            changed.insert(changed.begin() + 5, std::vector<sheets::test::Cell>{});
        else
            changed.push_back({std::monostate{}, std::string("合计"), 300.0, 40.0, 2000.0});
        addCopy(std::string(c.what) + ".xls", c.payChanged ? "工资表" : "考勤表", changed);
        // The new copy is the last node. In the second pass the copy of the first is still open,
        // so a fixed number would pick the wrong workbook.
        const int copy = int(tree().topLevelItemCount()) - 1;
        // Clears the ticks of the pass before, which would otherwise bring further worksheets into
        // the join.
        for (int b = 0; b < tree().topLevelItemCount(); ++b)
            tree().topLevelItem(b)->child(0)->setCheckState(0, Qt::Unchecked);
        tickSheets(c.payChanged ? std::initializer_list<int>{copy, 1} : std::initializer_list<int>{0, copy});
        // The copy's tab comes after the example's in tree order.
        const int payTab = c.payChanged ? 1 : 0;
        prepare({},
                payTab == 0 ? QList<QStringList>{{"姓名", "基本工资"}, {"考勤扣款"}}
                            : QList<QStringList>{{"考勤扣款"}, {"姓名", "基本工资"}},
                QStringLiteral("姓名"));
        messages->shown.clear();
        page->showOuterJoin();
        EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
        // 14 people in both, 刘洋 and 孙丽 in 工资表 only, 林峰 in 考勤表 only, the empty-key row once.
        EXPECT_EQ(shownRows().size(), 18u);
        const QStringList captions = columnCaptions();
        // The T number follows the tab, so the column of the 工资表 names is T0 in the first case and
        // T1 in the second.
        const auto payName = size_t(captions.indexOf(payTab == 0 ? "T0.姓名" : "T1.姓名"));
        const auto attendanceName = size_t(captions.indexOf(payTab == 0 ? "T1.姓名" : "T0.姓名"));
        // Comparing the full name lists of both sides catches a person dropped from either one;
        // the row count alone could hide a loss made up by a duplicate.
        EXPECT_EQ(shownNames(payName), namesIn(pay));
        EXPECT_EQ(shownNames(attendanceName), namesIn(attendance));
    }
}

TEST_F(ChangedCopyTest, RepeatedKeysAreNamedAfterTheResultAndOnlyThen)
{
    // Clean examples: no warning.
    prepare({0, 2}, {{"姓名", "基本工资"}, {"公积金"}}, QStringLiteral("姓名"));
    page->showMatchedJoin();
    page->showAllFieldsJoin();
    page->showOuterJoin();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();

    Rows insurance = exampleRows(2, "社保表$");
    // One more row for 张伟 and two for 李娜 bring them to 2 and 3 occurrences.
    insurance.push_back({std::string("张伟"), 1.0, 2.0, 3.0});
    insurance.push_back({std::string("李娜"), 1.0, 2.0, 3.0});
    insurance.push_back({std::string("李娜"), 1.0, 2.0, 3.0});
    addCopy("社保表重复.xls", "社保表", insurance);
    // The original 社保表 is taken out, so the copy, which is node 3, is the second table of the
    // join.
    tree().topLevelItem(2)->child(0)->setCheckState(0, Qt::Unchecked);
    tickSheets({3});
    prepare({}, {{"姓名", "基本工资"}, {"公积金"}}, QStringLiteral("姓名"));
    // The leading 2 counts different keys, not surplus rows; the number behind a name is how often
    // it occurs in the worksheet.
    const QString warning = QStringLiteral("社保表$ 中有 2 个重复的姓名：李娜(3)、张伟(2)。");
    for (auto run : {&hmerge::HMergePage::showMatchedJoin, &hmerge::HMergePage::showAllFieldsJoin,
                     &hmerge::HMergePage::showOuterJoin}) {
        messages->shown.clear();
        page->buildJoinStatement();
        (page->*run)();
        EXPECT_EQ(messages->texts(), QStringList({warning}));
        EXPECT_TRUE(panelShown());
        // A repeated key pairs with its partner once per occurrence: 14 single people, 2 rows for
        // 张伟 and 3 for 李娜 make 19.
        EXPECT_GT(shownRows().size(), 16u); // the result is shown, pairs and all
        EXPECT_FALSE(waiting());
    }
}

TEST_F(ChangedCopyTest, MatchReportShowsWhoIsMissingWhere)
{
    tickSheets({0, 1, 2});
    // No field is ticked and no statement is built in this test: the report works from the
    // collected worksheets and the common field.
    page->collectSheetFields();
    page->showCommonFieldStep();
    // The button follows the common field: disabled while that is empty, enabled as soon as a text
    // is set.
    EXPECT_FALSE(page->matchReportButton->isEnabled());
    page->commonFieldBox->setText(QStringLiteral("姓名"));
    ASSERT_TRUE(page->matchReportButton->isEnabled());
    page->numericFormatsBox->setChecked(true);
    page->showMatchReport();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(columnCaptions(), QStringList({"姓名", "工资表$", "考勤表$", "社保表$", "情况"}));
    // People found in every worksheet are left out. The middle columns count the key per
    // worksheet, and the last one names the worksheets that lack it.
    EXPECT_EQ(shownRows(), (Table{{"林峰", "0", "1", "0", "工资表$ 中没有，社保表$ 中没有"},
                                  {"刘洋", "1", "0", "1", "考勤表$ 中没有"},
                                  {"孙丽", "1", "0", "1", "考勤表$ 中没有"}}));
    // A normal result: the counts sum in the footers.
    EXPECT_EQ(grid().footer()->text(2), QStringLiteral("1.00"));

    // Every key once in every sheet: one warning, the grid as it was.
    for (int b : {1, 2})
        tree().topLevelItem(b)->child(0)->setCheckState(0, Qt::Unchecked);
    tickSheets({0, 2});
    // The report has to see the new choice of worksheets, so the headers are collected again after
    // the ticks change.
    page->collectSheetFields();
    page->showMatchReport();
    EXPECT_EQ(messages->texts(), QStringList({hmerge::kEveryKeyMatches}));
    // These are still the three rows of the first report.
    EXPECT_EQ(shownRows().size(), 3u);
    EXPECT_FALSE(waiting());

    // A common field one sheet lacks: named with the sheet's fields.
    messages->shown.clear();
    page->commonFieldBox->setText(QStringLiteral("工号"));
    page->showMatchReport();
    EXPECT_EQ(messages->texts(),
              QStringList(
                  {QStringLiteral("工作表 社保表$ 中没有共用字段“工号”。它的字段有：姓名,医保扣款,社保扣款,公积金")}));
}

TEST_F(ChangedCopyTest, LooseKeysMatchATrailingBlankAgain)
{
    EXPECT_FALSE(page->looseKeysBox->isChecked());
    Rows insurance = exampleRows(2, "社保表$");
    // Row 1 is the first person below the header. std::get would throw if that cell were not a
    // text.
    std::get<std::string>(insurance[1][0]) += " "; // "张伟 "
    addCopy("社保表改.xls", "社保表", insurance);
    tickSheets({0, 3});
    prepare({}, {{"姓名", "基本工资"}, {"公积金"}}, QStringLiteral("姓名"));
    const QString exact = page->join.sql;
    EXPECT_FALSE(exact.contains(QStringLiteral("loose")));
    page->showMatchedJoin();
    // The blank makes the two keys differ, so one of the 16 pairs is gone.
    EXPECT_EQ(shownRows().size(), 15u); // 张伟 lost
    page->showMatchReport();
    // Both spellings are listed, as two keys with opposite gaps. The second keeps its trailing
    // blank, which makes the cause visible.
    EXPECT_EQ(shownRows(), (Table{{"张伟", "1", "0", "社保表$ 中没有"}, {"张伟 ", "0", "1", "工资表$ 中没有"}}));

    page->looseKeysBox->setChecked(true);
    // The statement is built again after the box changes, since the loose comparison is part of
    // its text.
    page->buildJoinStatement();
    EXPECT_NE(page->join.sql, exact);
    page->showMatchedJoin();
    EXPECT_EQ(shownRows().size(), 16u);
    EXPECT_EQ(shownNames(0), sortedNames(kPeople)); // shown as 工资表 holds them
    page->showOuterJoin();
    // With loose keys nobody is left on one side alone, so the outer variant adds no row to the 16
    // pairs.
    EXPECT_EQ(shownRows().size(), 16u);
    messages->shown.clear();
    page->showMatchReport();
    EXPECT_EQ(messages->texts(), QStringList({hmerge::kEveryKeyMatches}));

    page->looseKeysBox->setChecked(false);
    page->buildJoinStatement();
    // Unticking and rebuilding gives the first statement back character for character, so the
    // loose form leaves nothing behind.
    EXPECT_EQ(page->join.sql, exact);
}

TEST_F(HMergeResultsTest, TheWaitingPanelIsHiddenBeforeAnyMessage)
{
    PanelAtMessages watcher(loading);
    // Declared after the watcher and so destroyed before it; the service in use does not point to
    // a dead object at the end of the test.
    ScopedMessageService scope(&watcher);
    // Needed for the count in the watcher, which asks for real visibility on screen.
    window.show();
    // The join is cut at the hash and uses 姓名, while the outer variant takes the whole text. The
    // statement therefore builds without complaint and the refusal comes during the run, when the
    // waiting panel is in use.
    prepare({0, 1}, {{"姓名"}, {"考勤扣款"}}, QStringLiteral("姓名#x"));
    page->showOuterJoin(); // the engine refuses T0.[姓名#x]
    page->commonFieldBox->setText(QStringLiteral("没有"));
    page->buildJoinStatement();
    page->showMatchedJoin();
    // One message from either refused run. Without this check a count of 0 below could also mean
    // that no message came.
    EXPECT_EQ(watcher.texts.size(), 2);
    EXPECT_EQ(watcher.shownWithPanel, 0);
    EXPECT_FALSE(waiting());
}
