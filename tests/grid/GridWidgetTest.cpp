/*
 * Drives the grid as a user would, with clicks, keys and drops sent straight to its widgets, and
 * checks what the model, the footer and the result table then hold. The GridWidget fixture gives
 * each of its tests a shown grid over staffTable, and its helpers boil the rows down to short
 * lists that are easy to compare. Field positions go through ResultGridModel::modelColumn before
 * they reach the header. Two tests build their own objects: one runs a bare model under Qt's model
 * tester, the other checks bindResultGrid once per case.
 */
#include "GridFixtures.h"
#include "RecordingMessages.h"

#include "grid/FilterHeader.h"
#include "grid/FilterPanel.h"
#include "grid/FilterPopup.h"
#include "grid/FooterBar.h"
#include "grid/GridBinding.h"
#include "grid/GridMime.h"
#include "grid/GridView.h"
#include "grid/GroupByBox.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/SummaryPanel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::grid;
using namespace tabrix::grid::test;

namespace {

// Field positions in staffTable, so the two must keep the same order. They are not model columns:
// the model has an indent column as well.
enum Col { Name = 0, Dept = 1, Sex = 2, Pay = 3 };

// Collects the model tester's complaints.
class TesterLog {
public:
    // The message handler is one per process. The old one is kept and put back by the destructor,
    // so the log must enclose everything it is to hear.
    TesterLog() { previous_ = qInstallMessageHandler(&TesterLog::handler); }
    ~TesterLog() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function as handler, which has no object to write to. The
    // list therefore outlives a TesterLog, and a test has to clear it first.
    static QStringList &failures()
    {
        static QStringList list;
        return list;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Other messages are dropped while the log is installed; they are not passed on to the
        // previous handler.
        if (message.contains(QLatin1String("FAIL")))
            failures() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

class GridWidget : public ::testing::Test {
protected:
    // The result comes first because the columns are made from its fields. Binding with numeric
    // formats off gives the first column a count and no column a sum. Showing the grid and running
    // the events settles the geometry that the mouse positions are computed from.
    void SetUp() override
    {
        grid.resize(800, 500);
        grid.setResult(staffTable());
        grid.createColumnsFromFields(grid.data().result()->fields());
        bindResultGrid(grid, grid.data().result()->fields(), false, lists);
        grid.show();
        QApplication::processEvents();
    }

    ResultGridModel &model() { return *grid.model(); }
    GridView &view() { return *grid.view(); }
    FilterHeader &header() { return *grid.header(); }

    // In coordinates of the header's viewport, so clicks must go to header().viewport(). The
    // section's position already includes the horizontal scrolling.
    QPoint sectionCenter(int column)
    {
        const int section = ResultGridModel::modelColumn(column);
        return QPoint(header().sectionViewportPosition(section) + header().sectionSize(section) / 2,
                      header().height() / 2);
    }

    // The names from top to bottom, without group and footer rows. Records inside a closed group
    // have no row and are missing here.
    QStringList shownNames()
    {
        QStringList out;
        for (int r = 0; r < model().rowCount(); ++r) {
            if (model().viewRow(r).kind == RowKind::Record)
                out << model().index(r, ResultGridModel::modelColumn(Name)).data().toString();
        }
        return out;
    }

    // One letter per row: G for a group, F for a group footer, r for a record. An open group of
    // two records with its footer reads "GrrF", a closed one "GF".
    std::string rowKinds()
    {
        std::string s;
        for (int r = 0; r < model().rowCount(); ++r) {
            const RowKind k = model().viewRow(r).kind;
            s += k == RowKind::Group ? 'G' : k == RowKind::GroupFooter ? 'F' : 'r';
        }
        return s;
    }

    tabrix::test::MessageRecorder recorder; // outlives the grid: no message box ever blocks
    ResultGrid grid;
    QListWidget listWidgets[6];
    // Holds pointers into listWidgets, so it is declared after that array.
    SummaryLists lists{&listWidgets[0], &listWidgets[1], &listWidgets[2],
                       &listWidgets[3], &listWidgets[4], &listWidgets[5]};
};

// Walks one model through sorting, grouping, opening, filtering, editing and emptying while Qt's
// tester listens to its signals. A broken signal sequence is only logged as a warning, so the
// verdict is the single check at the end.
TEST(ResultGridModelTest, StaysConsistentThroughEveryKindOfChange)
{
    TesterLog log;
    TesterLog::failures().clear();
    ResultGridModel model;
    // Attached while the model is still empty, so that the first insertions of columns and rows
    // are watched too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setResult(staffTable());
    for (int f = 0; f < 4; ++f)
        model.addColumn(QStringLiteral("c%1").arg(f), f);
    model.setSort(Pay, true);
    model.groupBy(Dept);
    model.groupBy(Sex);
    ASSERT_TRUE(model.setRowExpanded(0, true));
    // Row 1 exists only because row 0 was opened just before.
    const int groupRow = 1; // the inner group under the first
    ASSERT_EQ(model.viewRow(groupRow).kind, RowKind::Group);
    model.setRowExpanded(groupRow, true);
    // Closes the outer group while the inner one is open, so rows of two depths vanish together.
    model.setRowExpanded(0, false);
    model.setGroupFooterMode(GroupFooterMode::gfVisibleWhenExpanded);
    model.setAllExpanded(true);
    ColumnFilter men;
    men.values.push_back(FilterValue::blank());
    model.setFilter(Dept, men);
    model.clearFilters();
    model.ungroup(Dept);
    // Sex still groups the rows after Dept is gone. Opening all groups gives record 0 a row, which
    // both edits below rely on.
    model.setAllExpanded(true);
    ASSERT_GE(model.rowOfRecord(0), 0);
    model.setCellText(model.rowOfRecord(0), Pay, QStringLiteral("1"));     // moves the record (sorted by pay)
    // The row is looked up again because the edit before may have moved the record.
    model.setCellText(model.rowOfRecord(0), Name, QStringLiteral("张叁")); // changes only the cell
    // The result goes while the columns are still there, then the columns go on their own.
    model.setResult(nullptr);
    model.clearColumns();
    EXPECT_TRUE(TesterLog::failures().isEmpty()) << TesterLog::failures().join('\n').toStdString();
}

TEST_F(GridWidget, StartsWithTheLayoutsViewSettings)
{
    EXPECT_EQ(grid.objectName(), "cxGrid1");
    EXPECT_FALSE(header().filterButtonsVisible());
    EXPECT_FALSE(grid.columnAutoWidth());
    EXPECT_TRUE(grid.footer()->isVisible());
    EXPECT_EQ(grid.groupFooters(), GroupFooterMode::gfAlwaysVisible);
    EXPECT_TRUE(grid.groupByBox()->isVisible());
    EXPECT_TRUE(grid.filterPanel()->isVisible());
    EXPECT_LT(grid.filterPanel()->y(), grid.groupByBox()->y()); // the filter panel is at the top
    EXPECT_EQ(header().height(), 22);
    EXPECT_EQ(view().sizeHintForRow(0), 23);
    for (int c = 0; c < grid.columnCount(); ++c)
        EXPECT_EQ(grid.shownWidth(c), 100);
    // The count covers all six records, 王五 without pay included; the other columns start with an
    // empty footer.
    EXPECT_EQ(grid.footer()->text(0), QStringLiteral("个数:6"));
    for (int c = 1; c < grid.columnCount(); ++c)
        EXPECT_EQ(grid.footer()->text(c), QString());
}

TEST_F(GridWidget, DisplayOptionsSwitchTheView)
{
    grid.setColumnFiltering(true);
    // An empty rectangle is how the header says that a column has no button.
    EXPECT_FALSE(header().filterButtonRect(ResultGridModel::modelColumn(Dept)).isEmpty());
    grid.setColumnFiltering(false);
    EXPECT_TRUE(header().filterButtonRect(ResultGridModel::modelColumn(Dept)).isEmpty());

    grid.setColumnAutoWidth(true);
    QApplication::processEvents();
    int total = 0;
    for (int c = 0; c < grid.columnCount(); ++c)
        total += grid.shownWidth(c);
    // The widths must add up to the viewport exactly, with no pixel lost in the division. No
    // grouping is set yet, so the indent column takes no share.
    EXPECT_EQ(total, view().viewport()->width());
    grid.setColumnAutoWidth(false);
    // Auto width leaves the column's own width alone: switched off, the 100 from the binding is
    // back.
    EXPECT_EQ(grid.shownWidth(Pay), 100);

    grid.setFooterVisible(false);
    EXPECT_FALSE(grid.footer()->isVisible());
    grid.setFooterVisible(true);
    EXPECT_TRUE(grid.footer()->isVisible());

    model().groupBy(Dept);
    // Three closed groups, each with its footer: the blank department, 财务部 and 销售部.
    EXPECT_EQ(rowKinds(), "GFGFGF");
    grid.setGroupFooters(GroupFooterMode::gfInvisible);
    EXPECT_EQ(rowKinds(), "GGG");
    grid.setGroupFooters(GroupFooterMode::gfAlwaysVisible);
    EXPECT_EQ(rowKinds(), "GFGFGF");

    grid.setGroupByBoxVisible(false);
    EXPECT_FALSE(grid.groupByBox()->isVisible());
    grid.setGroupByBoxVisible(true);
    EXPECT_TRUE(grid.groupByBox()->isVisible());

    grid.setFilterPanelMode(FilterPanelMode::fvNonEmpty);
    EXPECT_FALSE(grid.filterPanel()->isVisible());
    // With fvNonEmpty the panel follows the filter: it appears once one is set and goes when it is
    // cleared. Clearing also brings back all the records for the row counts below.
    model().setFilter(Sex, ColumnFilter{{FilterValue::blank()}});
    EXPECT_TRUE(grid.filterPanel()->isVisible());
    model().clearFilters();
    EXPECT_FALSE(grid.filterPanel()->isVisible());
    grid.setFilterPanelMode(FilterPanelMode::fvAlways);
    EXPECT_TRUE(grid.filterPanel()->isVisible());
    EXPECT_EQ(grid.filterPanel()->filterText(), QString());

    grid.expandAll();
    // Blank holds 赵六 (GrF), 财务部 holds 李四 and 钱七 (GrrF), 销售部 holds 张三, 王五 and 孙八 (GrrrF).
    EXPECT_EQ(rowKinds(), "GrFGrrFGrrrF");
    grid.collapseAll();
    EXPECT_EQ(rowKinds(), "GFGFGF");
}

TEST_F(GridWidget, HeaderClicksSortAndKeepTheCurrentRecord)
{
    // Makes 钱七, record 4, the current one before any sorting.
    view().setCurrentIndex(model().index(model().rowOfRecord(4), ResultGridModel::modelColumn(Name)));
    QTest::mouseClick(header().viewport(), Qt::LeftButton, {}, sectionCenter(Pay));
    // The first click sorts upwards. 王五 has no pay and comes before 赵六 with 2000; 钱七 with 5200 is
    // last.
    EXPECT_EQ(shownNames(), QStringList({"王五", "赵六", "张三", "孙八", "李四", "钱七"}));
    QTest::mouseClick(header().viewport(), Qt::LeftButton, {}, sectionCenter(Pay));
    // The second click turns the whole order round, so the missing pay goes to the end instead of
    // staying in front.
    EXPECT_EQ(shownNames(), QStringList({"钱七", "李四", "孙八", "张三", "赵六", "王五"}));
    // 钱七 (record 4) stays the current record wherever it moves.
    EXPECT_EQ(view().currentIndex().row(), 0);
    EXPECT_EQ(view().currentIndex().data(ResultGridModel::RecordRole).toInt(), 4);
    // A click on a grouped column's header flips the order of its groups.
    model().groupBy(Dept);
    // Upwards the blank group is first. After the click 销售部 leads, so the blank group moves with
    // the order like any other value.
    EXPECT_EQ(model().index(0, 1).data(ResultGridModel::GroupValueRole).toString(), "(空白)");
    QTest::mouseClick(header().viewport(), Qt::LeftButton, {}, sectionCenter(Dept));
    EXPECT_EQ(model().index(0, 1).data(ResultGridModel::GroupValueRole).toString(), "销售部");
}

TEST_F(GridWidget, FilterButtonsOfferTheValuesAndThePanelClearsTheFilter)
{
    grid.setColumnFiltering(true);
    const QRect button = header().filterButtonRect(ResultGridModel::modelColumn(Dept));
    QTest::mouseClick(header().viewport(), Qt::LeftButton, {}, button.center());
    FilterPopup *popup = grid.filterPopup();
    ASSERT_TRUE(popup->isVisible());
    // One line for all, one for the blank and one for each of the two departments. A department
    // that several records share appears once.
    ASSERT_EQ(popup->lineCount(), 4);
    EXPECT_EQ(popup->lineText(0), "(全选)");
    EXPECT_EQ(popup->lineText(1), "(空白)");
    EXPECT_EQ(popup->lineText(2), "财务部");
    EXPECT_EQ(popup->lineText(3), "销售部");
    EXPECT_EQ(popup->lineState(0), Qt::Checked);

    popup->setLineChecked(3, false);
    EXPECT_EQ(popup->lineState(0), Qt::PartiallyChecked);
    popup->setLineChecked(0, false);
    EXPECT_FALSE(popup->okButton()->isEnabled()); // nothing ticked: nothing to apply
    popup->setLineChecked(1, true);
    popup->setLineChecked(2, true);
    QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    // Blank and 财务部 remain, so 赵六, who has no department, is shown along with 李四 and 钱七. The
    // footer counts these three, not the six of the result.
    EXPECT_EQ(shownNames(), QStringList({"李四", "赵六", "钱七"}));
    // Two of three ticked: kept as the shorter list, "all but 销售部".
    EXPECT_EQ(grid.filterPanel()->filterText(), QStringLiteral("部门 不等于 销售部"));
    EXPECT_EQ(grid.footer()->text(0), QStringLiteral("个数:3"));

    // The popup of another column offers only what this filter lets through; the search narrows it.
    grid.showFilterPopup(Name);
    EXPECT_EQ(popup->lineCount(), 4);
    popup->setSearchText(QStringLiteral("李"));
    EXPECT_EQ(popup->lineCount(), 2);
    popup->setLineChecked(0, false);
    popup->setSearchText(QString());
    // Just 李四 was unticked above; 赵六 and 钱七 were hidden by the search and kept their ticks, hence
    // the partial state.
    EXPECT_EQ(popup->lineState(0), Qt::PartiallyChecked);
    popup->accept();
    EXPECT_EQ(shownNames(), QStringList({"赵六", "钱七"}));

    // Reopening shows the ticks as set; ticking all again removes that column's filter.
    grid.showFilterPopup(Name);
    popup->setLineChecked(0, true);
    // With every line ticked the popup gives an empty filter, and accepting it drops the entry for
    // Name instead of storing a list of all values. The filter on Dept remains until the panel's
    // button clears it.
    EXPECT_TRUE(popup->chosenFilter().isEmpty());
    popup->accept();
    EXPECT_EQ(model().core().state().filters.count(Name), 0u);

    QTest::mouseClick(grid.filterPanel()->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(model().core().hasFilter());
    EXPECT_EQ(grid.filterPanel()->filterText(), QString());
    EXPECT_EQ(shownNames().size(), 6);
}

TEST_F(GridWidget, GroupByBoxTakesHeadersAndItsChipsFlipOrRemoveGroups)
{
    GroupByBox *box = grid.groupByBox();
    // The second argument is the x position in the box, which decides the level. At the far right
    // Sex lands behind the Dept chip and becomes the inner level.
    box->dropColumnAt(Dept, 0);
    box->dropColumnAt(Sex, box->width() - 1);
    ASSERT_EQ(model().groupLevels(), 2);
    // Dropped in front of the first chip, a column becomes the outer level.
    box->dropColumnAt(Name, box->chipRect(0).left() - 2);
    ASSERT_EQ(model().groupLevels(), 3);
    EXPECT_EQ(model().core().state().groups[0].column, Name);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->removeRect(0).center());
    ASSERT_EQ(model().groupLevels(), 2);
    // Removing the outer chip moves the next level up: Dept is level 0 again and Sex level 1.
    EXPECT_EQ(model().core().state().groups[0].column, Dept);

    // A click on the chip away from its remove mark flips the order of that level and keeps the
    // group.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->chipRect(1).center() - QPoint(10, 0));
    EXPECT_TRUE(model().core().state().groups[1].descending);
    // The indent column grows with the levels.
    EXPECT_EQ(header().sectionSize(ResultGridModel::kIndentColumn), 40);

    // The expand button opens one group; a double click closes it.
    EXPECT_EQ(rowKinds(), "GFGFGF");
    // Row 2 is the 财务部 group. Open, it shows its two inner groups, closed and with a footer each,
    // before its own footer: G, GF, GF, F. The rows around it stay as they were.
    QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, view().expandButtonRect(2).center());
    EXPECT_EQ(rowKinds(), "GFGGFGFFGF");
    // Rows opened below row 2 only, so the same row is hit again. The click goes to another column
    // than the expand button's.
    QTest::mouseDClick(view().viewport(), Qt::LeftButton, {}, view().visualRect(model().index(2, 2)).center());
    EXPECT_EQ(rowKinds(), "GFGFGF");
}

TEST_F(GridWidget, FooterLinesUpWithTheColumnsWhileScrolling)
{
    // Four columns of 100 do not fit into 300, which gives the scroll bar the range the test
    // needs.
    grid.resize(300, 300);
    QApplication::processEvents();
    FooterBar *footer = grid.footer();
    const int section = ResultGridModel::modelColumn(Name);
    // Takes the header's position to grid coordinates and then to the footer's, so a frame or
    // margin on either side would show up as a difference.
    EXPECT_EQ(footer->cellRect(Name).left(),
              view().viewport()->mapTo(&grid, QPoint(header().sectionViewportPosition(section), 0)).x() - footer->x());
    view().horizontalScrollBar()->setValue(60);
    EXPECT_EQ(footer->cellRect(Name).left(), header().sectionViewportPosition(section));
    // A column scrolled partly out keeps its true, negative left end; cutting it off at 0 would
    // shift its text against the column above.
    EXPECT_LT(footer->cellRect(Name).left(), 0);
    header().resizeSection(section, 150);
    EXPECT_EQ(footer->cellRect(Name).width(), 150);
    EXPECT_EQ(grid.column(Name).width, 150); // the user's width is the column's width
}

TEST_F(GridWidget, EditsWriteTheResultOrReportTheText)
{
    // Binds again with numeric formats on, which gives Pay its sum and the ￥ format that the
    // editor also shows.
    bindResultGrid(grid, grid.data().result()->fields(), true, lists);
    // 3000 + 4500.5 + 2000 + 5200 + 3100; the missing pay of 王五 adds nothing.
    EXPECT_EQ(grid.footer()->text(Pay), "17800.50");
    // Stays usable through both edits because the grid is neither sorted nor grouped here, so a
    // new pay does not move the record.
    const QModelIndex cell = model().index(model().rowOfRecord(0), ResultGridModel::modelColumn(Pay));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("￥3000.00"));

    // Types into the cell and commits with Return. A failed ASSERT leaves only this lambda, not
    // the test. The expected text is the same for both calls, so the second one also proves that
    // the refused text changed nothing.
    auto typeInto = [&](const QString &text) {
        view().setCurrentIndex(cell);
        view().edit(cell);
        auto *editor = view().viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("￥3000.00"));
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view commits and closes the editor
        // processEvents leaves deferred deletions pending. Without this the old editor would still
        // be a child of the viewport, and the next findChild could return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    typeInto(QStringLiteral("abc"));
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0].kind, tabrix::test::RecordingMessages::Shown::Error);
    EXPECT_EQ(recorder->shown[0].text, "“abc”不是有效的数字。");
    // Refused text is reported once and the stored number stays.
    EXPECT_EQ(grid.data().table()->number(0, Pay), 3000);

    // The currency sign may be typed along with the number.
    typeInto(QStringLiteral("￥3100.5"));
    EXPECT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(grid.data().table()->number(0, Pay), 3100.5);
    // 100.5 more than before: the edit refreshes the sum without a new binding.
    EXPECT_EQ(grid.footer()->text(Pay), "17901.00");
}

TEST_F(GridWidget, InsertAddsARecordAndCtrlDeleteRemovesAfterAsking)
{
    view().setFocus();
    view().setCurrentIndex(model().index(0, ResultGridModel::modelColumn(Name)));
    QTest::keyClick(&view(), Qt::Key_Insert);
    ASSERT_EQ(model().rowCount(), 7);
    // The new record goes to the end, row 6, and its editor opens at once.
    EXPECT_EQ(view().currentIndex().row(), 6);
    EXPECT_NE(view().indexWidget(view().currentIndex()), nullptr); // editing the new record
    auto *editor = view().viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("周九"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.data().table()->text(6, Name), "周九");
    EXPECT_EQ(grid.footer()->text(0), QStringLiteral("个数:7"));

    // Ctrl+C copies the selected records as tab-separated lines.
    view().selectionModel()->select(QItemSelection(model().index(0, 0), model().index(1, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The numbers come without ￥ and two decimals, since the fixture binds with numeric formats
    // off.
    EXPECT_EQ(view().selectedRecordsText(), QStringLiteral("张三\t销售部\t男\t3000\n李四\t财务部\t女\t4500.5"));

    // Ctrl+Delete asks first; Cancel keeps the records.
    view().selectionModel()->select(QItemSelection(model().index(1, 0), model().index(2, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // After Cancel the selection of 李四 and 王五 must survive, because the second Ctrl+Delete acts on
    // it without selecting again.
    recorder->confirmAnswer = DialogResult::Cancel;
    QTest::keyClick(&view(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0].text, QStringLiteral("删除记录吗?"));
    EXPECT_EQ(model().rowCount(), 7);
    recorder->confirmAnswer = DialogResult::Ok;
    QTest::keyClick(&view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(model().rowCount(), 5);
    EXPECT_EQ(shownNames(), QStringList({"张三", "赵六", "钱七", "孙八", "周九"}));
    EXPECT_EQ(grid.footer()->text(0), QStringLiteral("个数:5"));
}

TEST_F(GridWidget, DropsOnTheGroupByBoxAndTheHeaderGroupAndUngroup)
{
    // Plays a drag by hand: an enter event, then the drop, both delivered at once by sendEvent.
    // The column travels as decimal text under the given type. The events only point to the mime
    // data, so it must live until both have been handled. Returns whether the target accepted the
    // drop.
    auto drop = [](QWidget *target, const QString &type, int column, QPoint at) {
        auto mime = std::unique_ptr<QMimeData>(new QMimeData);
        mime->setData(type, QByteArray::number(column));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    };
    GroupByBox *box = grid.groupByBox();
    EXPECT_TRUE(drop(box, kColumnMime, Sex, QPoint(20, 10)));
    EXPECT_TRUE(drop(box, kColumnMime, Dept, QPoint(2, 10))); // in front: the outer level
    ASSERT_EQ(model().groupLevels(), 2);
    EXPECT_EQ(model().core().state().groups[0].column, Dept);
    // A chip dragged back onto the headers ungroups; a header dropped on the header moves its column.
    EXPECT_TRUE(drop(header().viewport(), kGroupMime, Dept, sectionCenter(Name)));
    ASSERT_EQ(model().groupLevels(), 1);
    const int before = header().visualIndex(ResultGridModel::modelColumn(Pay));
    // Thirty pixels left of the centre is still inside Name but in its left half, so Pay lands in
    // front of it. Only the visual order changes; the model column stays the same.
    EXPECT_TRUE(drop(header().viewport(), kColumnMime, Pay, sectionCenter(Name) - QPoint(30, 0)));
    EXPECT_LT(header().visualIndex(ResultGridModel::modelColumn(Pay)), before);
    EXPECT_LT(header().visualIndex(ResultGridModel::modelColumn(Pay)),
              header().visualIndex(ResultGridModel::modelColumn(Name)));
    // Foreign payloads are refused.
    EXPECT_FALSE(drop(box, QStringLiteral("text/plain"), 1, QPoint(20, 10)));
}

TEST_F(GridWidget, CutOffCellsShowTheirWholeTextAsHint)
{
    // Seventeen characters, too wide for a column of 100. The hint appears only while the text is
    // cut off: at 600 the same cell gives none.
    grid.data().result()->setText(0, Name, "张三丰是一位非常有名的武当派创始人");
    const QModelIndex longCell = model().index(model().rowOfRecord(0), ResultGridModel::modelColumn(Name));
    const QModelIndex shortCell = model().index(model().rowOfRecord(1), ResultGridModel::modelColumn(Name));
    EXPECT_EQ(view().hintFor(longCell), QStringLiteral("张三丰是一位非常有名的武当派创始人"));
    EXPECT_EQ(view().hintFor(shortCell), QString());
    header().resizeSection(ResultGridModel::modelColumn(Name), 600);
    EXPECT_EQ(view().hintFor(longCell), QString());
}

// ---------------------------------------------------------------- bindGridToQuery on the grid

struct BindCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    std::vector<sheets::Field> fields;
    bool numericFormats;
    // Each string has the form that footerOf returns, the group footer after the slash; its length
    // is also the expected number of columns.
    std::vector<QString> footers; // kind:format per column
    // Rows the binding adds, not counting the one the test puts in beforehand.
    int summaryRows;
};

class BindResultGridTest : public ::testing::TestWithParam<BindCase> {};

// Packs four settings into one string, so a single comparison covers the footer and the group
// footer with their formats.
QString footerOf(const ColumnSettings &c)
{
    return summaryKindName(c.footerKind) + ':' + c.footerFormat + '/' + summaryKindName(c.groupFooterKind) + ':'
           + c.groupFooterFormat;
}

// Binds a fresh grid for each case and checks every column, then the summary rows. The expected
// footer string also says whether a column is a currency: just the summed ones are.
TEST_P(BindResultGridTest, GivesWidthsFootersFormatsAndSummaryRows)
{
    const BindCase &c = GetParam();
    ResultGrid grid;
    QListWidget widgets[6];
    SummaryLists lists{&widgets[0], &widgets[1], &widgets[2], &widgets[3], &widgets[4], &widgets[5]};
    // The binding only appends to the lists; emptying them is left to its caller.
    lists.appendRow("旧", "累计", "2", "7", "￥", "右"); // a row of an earlier result stays
    grid.createColumnsFromFields(c.fields);
    if (grid.columnCount() > 0) {
        // A width other than 100 shows that the binding sets the width itself. The case without
        // columns has nothing to widen.
        ColumnSettings wide = grid.column(0);
        wide.width = 250;
        grid.setColumn(0, wide);
    }
    bindResultGrid(grid, c.fields, c.numericFormats, lists);
    ASSERT_EQ(grid.columnCount(), int(c.footers.size()));
    for (int i = 0; i < grid.columnCount(); ++i) {
        const ColumnSettings &s = grid.column(i);
        EXPECT_EQ(s.width, 100);
        EXPECT_EQ(footerOf(s), c.footers[size_t(i)]) << "column " << i;
        const bool currency = c.footers[size_t(i)].startsWith("skSum");
        EXPECT_EQ(s.presentation.isCurrency(), currency);
        if (currency) {
            EXPECT_EQ(s.presentation.displayFormat, QStringLiteral("￥0.00"));
            EXPECT_EQ(s.presentation.editFormat, QStringLiteral("￥0.00"));
            EXPECT_EQ(s.footerAlignmentHorz, HorzAlignment::Left);
        }
    }
    ASSERT_EQ(lists.rowCount(), 1 + c.summaryRows);
    for (int r = 1; r < lists.rowCount(); ++r) {
        const QStringList row = lists.row(r);
        // The fourth entry of a summary row is the column's position. In the case FirstColumnSums
        // the added rows carry 0 and 2, skipping the text column between them.
        const int column = row[3].toInt();
        EXPECT_EQ(row, QStringList({QString::fromStdString(c.fields[size_t(column)].name), "累计", "2",
                                    QString::number(column), "￥", "右"}));
    }
}

const QString kCount = QStringLiteral("skCount:个数:0/skCount:个数:0");
const QString kSum = QStringLiteral("skSum:0.00/skSum:0.00");
const QString kNone = QStringLiteral("skNone:/skNone:");

// With the option off even a numeric first column is counted. With it on, ftFloat, ftCurrency,
// ftInteger and ftWord get sums, while ftSmallint, ftLargeint, ftBCD, ftBoolean and ftDateTime get
// none. A text column in first place keeps its count, and each sum brings one summary row.
INSTANTIATE_TEST_SUITE_P(
    Results, BindResultGridTest,
    ::testing::Values(
        BindCase{
            "OptionOff", {{"金额", FieldType::ftFloat}, {"姓名", FieldType::ftWideString}}, false, {kCount, kNone}, 0},
        BindCase{"FirstColumnSums",
                 {{"金额", FieldType::ftFloat}, {"姓名", FieldType::ftWideString}, {"币", FieldType::ftCurrency}},
                 true,
                 {kSum, kNone, kSum},
                 2},
        BindCase{"NumericTypesOnly",
                 {{"姓名", FieldType::ftWideString},
                  {"工资", FieldType::ftFloat},
                  {"序", FieldType::ftSmallint},
                  {"号", FieldType::ftInteger},
                  {"字", FieldType::ftWord},
                  {"大", FieldType::ftLargeint},
                  {"是", FieldType::ftBoolean},
                  {"日", FieldType::ftDateTime},
                  {"BCD", FieldType::ftBCD}},
                 true,
                 {kCount, kSum, kNone, kSum, kSum, kNone, kNone, kNone, kNone},
                 3},
        BindCase{"NoColumns", {}, true, {}, 0}),
    [](const ::testing::TestParamInfo<BindCase> &info) { return std::string(info.param.name); });

} // namespace
