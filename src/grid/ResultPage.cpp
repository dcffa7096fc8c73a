/*
 * Connects the result panel's controls to the grid and carries a result from an opened query to
 * the screen. A producer first replaces the result in the shared context_.resultQuery, then
 * bindOpenedResult() rebuilds the columns from that query's fields, and showResultPanel() brings
 * the panel up where the producer wants it. Opening must come first, because the later steps read
 * the query's records and fields. The display option handlers are independent of this path: each
 * reads its check box afresh and passes the state to the grid.
 */
#include "grid/ResultPage.h"

#include "widgets/FrameImage.h"

#include "catalogue/SheetTree.h"
#include "common/Messages.h"
#include "context/MainContext.h"
#include "context/WaitIndicator.h"
#include "grid/FloatingPanel.h"
#include "grid/GridBinding.h"
#include "grid/OptionsPanel.h"
#include "grid/ResultGrid.h"
#include "grid/ResultPanel.h"
#include "grid/SummaryPanel.h"
#include "sheets/SheetSource.h"
#include "widgets/WindowCommands.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace tabrix::grid {

namespace {

// The workbook path a workbook node keeps in its record (its text holds the same path).
QString workbookPathOf(const QTreeWidgetItem *node)
{
    // A node without workbook data falls back to its visible text, so the caller gets a path to
    // show either way.
    if (const auto data = SheetTree::workbookData(node))
        return data->workbookPath;
    return node->text(0);
}

} // namespace

ResultPage::ResultPage(MainContext &context, QWidget *mainWindow)
    : QObject(mainWindow), context_(context), mainWindow_(mainWindow)
{
    // The panel must exist before connectHandlers(), which reaches every control through panel_.
    // The geometry set here holds only until showResultPanel() computes one from the main window's
    // size.
    panel_ = new ResultPanel(mainWindow);
    panel_->setGeometry(231, 85, 744, 526);
    connectHandlers();
}

QWidget *ResultPage::resultPanel() const
{
    return panel_;
}

QPushButton *ResultPage::closeButton() const
{
    return panel_->closeResultButton;
}

ResultGrid *ResultPage::grid() const
{
    return panel_->resultGrid;
}

OptionsPanel *ResultPage::optionsPanel() const
{
    return panel_->optionsPanel;
}

SummaryPanel *ResultPage::summaryPanel() const
{
    return panel_->summaryPanel;
}

FieldEditPanel *ResultPage::fieldEditPanel() const
{
    return panel_->summaryPanel->fieldEdit();
}

const SummaryLists &ResultPage::summaryLists() const
{
    return panel_->summaryPanel->lists();
}

void ResultPage::connectHandlers()
{
    ResultPanel *p = panel_;
    connect(p->closeResultButton, &QPushButton::clicked, this, &ResultPage::closeResultPanel);
    connect(p->captionArea, &FrameImage::pressed, this, &ResultPage::startPanelMove);
    connect(p->sizeGrip, &FrameImage::pressed, this, &ResultPage::startPanelResize);
    // The edges and the tool bar's image do nothing when pressed. The corners
    // and the caption's double click size the main window: the shell connects
    // them to its frame (MainWindow::connectResultPanelFrame).

    OptionsPanel *o = p->optionsPanel;
    connect(p->displayOptionsButton, &QPushButton::clicked, this, &ResultPage::showDisplayOptions);
    connect(o->closeButton(), &QPushButton::clicked, this, &ResultPage::closeDisplayOptions);
    connect(o, &FloatingPanel::titlePressed, this, &ResultPage::startOptionsPanelMove);
    // A check box's handler runs whenever its state changes, by the mouse or by code.
    connect(o->columnFilterOption, &QCheckBox::toggled, this, &ResultPage::applyColumnFilterOption);
    connect(o->autoWidthOption, &QCheckBox::toggled, this, &ResultPage::applyAutoWidthOption);
    connect(o->footerOption, &QCheckBox::toggled, this, &ResultPage::applyFooterOption);
    connect(o->groupFooterOption, &QCheckBox::toggled, this, &ResultPage::applyGroupFooterOption);
    connect(o->groupBoxOption, &QCheckBox::toggled, this, &ResultPage::applyGroupBoxOption);
    connect(o->filterPanelOption, &QCheckBox::toggled, this, &ResultPage::applyFilterPanelOption);
    connect(p->expandGroupsBox, &QCheckBox::toggled, this, &ResultPage::expandOrCollapseGroups);

    connectSummaryHandlers();
    connect(p->exportButton, &QPushButton::clicked, this, &ResultPage::exportToWorkbook);
}

// ---------------------------------------------------------------- result producers' steps

void ResultPage::openResultQuery(const std::string &statement)
{
    sheets::Query &query = context_.resultQuery;
    query.clearText();
    // The grid lets go of the old result before the query opens the new one. If open() throws, the
    // last line is not reached and the grid stays without a result instead of showing rows of the
    // previous statement.
    grid()->setResult(nullptr); // the previous result is closed
    query.setText(statement);
    query.open();
    grid()->setResult(query.result());
}

void ResultPage::openPreparedResult(const std::string &text, std::shared_ptr<sheets::ResultTable> result)
{
    sheets::Query &query = context_.resultQuery;
    query.clearText();
    grid()->setResult(nullptr);
    // The result is handed over by move, so `result` must not be used after this line; the grid
    // takes it back from the query, as it does for a statement.
    query.openPrepared(text, std::move(result));
    grid()->setResult(query.result());
}

void ResultPage::deleteColumns()
{
    grid()->clearColumns();
}

void ResultPage::clearSummaryLists()
{
    summaryLists().clear();
}

void ResultPage::createColumns()
{
    grid()->createColumnsFromFields(context_.resultQuery.fields());
}

bool ResultPage::numericFormatsOn() const
{
    // Either source is enough: the flag turns the formats on even when the context's choice is
    // off.
    return forceNumericFormats_ || context_.numericFormatsChosen();
}

void ResultPage::bindGridToQuery(sheets::Query &query)
{
    bindResultGrid(*grid(), query.fields(), numericFormatsOn(), summaryLists());
}

void ResultPage::bindOpenedResult(bool clearSummariesWhenEmpty)
{
    // The old columns go even when the new result is empty, since they belong to the previous
    // result's fields.
    deleteColumns();
    const bool hasRecords = context_.resultQuery.recordCount() > 0;
    // With 0 records and the flag false, the summary lists keep their rows although the columns
    // are gone; with 0 records and the flag true, both are emptied.
    if (hasRecords || clearSummariesWhenEmpty)
        clearSummaryLists();
    if (hasRecords) {
        createColumns();
        bindGridToQuery(context_.resultQuery);
        // Withdraws the message an earlier empty result may have left. The status line is
        // optional, hence the null test here and below.
        if (context_.statusLine != nullptr)
            context_.statusLine->withdrawStatus(kEmptyResult);
    } else if (context_.statusLine != nullptr) {
        context_.statusLine->showStatus(kEmptyResult);
    }
}

// ---------------------------------------------------------------- double click in the sheet tree

void ResultPage::openPressedWorksheet()
{
    guarded(mainWindow_, [&] {
        const std::string format = context_.workbookFormat();
        QTreeWidgetItem *node = context_.sheetSelection != nullptr ? context_.sheetSelection->pressedNode() : nullptr;
        // Depth in the tree decides the case: a node without a parent is a workbook and only its
        // path is shown, while a node with a parent is loaded as a worksheet. With no pressed
        // node, neither branch runs.
        if (node != nullptr && node->parent() == nullptr) {
            if (context_.statusLine != nullptr)
                context_.statusLine->showStatus(QStringLiteral("工作簿:") + workbookPathOf(node));
        } else if (node != nullptr) {
            // Both names are stored before the query opens, so they already name this worksheet if
            // opening throws.
            currentSheetName_ = node->text(0);
            currentWorkbookPath_ = node->parent()->text(0);
            const std::string statement =
                "select  * from "
                + sheets::sheetSource(format, currentWorkbookPath_.toStdString(), currentSheetName_.toStdString());
            {
                // The inner block ends the guard's life once the query is open, or when opening
                // throws; binding the columns runs after it.
                WaitGuard waiting(context_.waitIndicator);
                openResultQuery(statement);
            }
            // Uses the default argument, so an empty worksheet leaves the summary lists as they
            // were.
            bindOpenedResult();
        }
        // Both repaints are immediate rather than queued, and run for a workbook or no node too;
        // an exception above skips them.
        summaryPanel()->overlay()->repaint();
        summaryPanel()->repaint();
    });
}

// ---------------------------------------------------------------- the panel

void ResultPage::showResultPanel()
{
    // Takes 40 off each dimension and splits the rest evenly: a 1000 by 700 window gives a 960 by
    // 660 panel at (20, 20), in the main window's own coordinates.
    const int width = mainWindow_->width() - 40;
    const int height = mainWindow_->height() - 40;
    panel_->setGeometry((mainWindow_->width() - width) / 2, (mainWindow_->height() - height) / 2, width, height);
    panel_->show();
    panel_->raise();
    panel_->repaint();
}

void ResultPage::showOpened(bool clearSummariesWhenEmpty)
{
    // Binding comes before showing, so the panel appears with its new columns. It is shown for an
    // empty result as well.
    bindOpenedResult(clearSummariesWhenEmpty);
    showResultPanel();
}

void ResultPage::fitLastColumn()
{
    // An empty result leaves no columns, and the index would then be -1; with 5 columns, column 4
    // is fitted.
    if (grid()->columnCount() > 0)
        grid()->fitColumn(grid()->columnCount() - 1);
}

void ResultPage::closeResultPanel()
{
    // Only hides the panel: the query stays open and the grid keeps its result and columns.
    panel_->hide();
}

void ResultPage::startPanelMove()
{
    startPanelDrag(panel_, ScMove);
}

void ResultPage::startPanelResize()
{
    startPanelDrag(panel_, ScSizeBottomRight);
}

// ---------------------------------------------------------------- display options

void ResultPage::showDisplayOptions()
{
    optionsPanel()->show();
    optionsPanel()->raise();
}

void ResultPage::closeDisplayOptions()
{
    optionsPanel()->hide();
}

void ResultPage::startOptionsPanelMove()
{
    startPanelDrag(optionsPanel(), ScMove);
}

void ResultPage::applyColumnFilterOption()
{
    // The state is read from the box, not from the signal's argument, so this slot also works when
    // called directly. The other option handlers do the same.
    grid()->setColumnFiltering(optionsPanel()->columnFilterOption->isChecked());
}

void ResultPage::applyAutoWidthOption()
{
    grid()->setColumnAutoWidth(optionsPanel()->autoWidthOption->isChecked());
}

void ResultPage::applyFooterOption()
{
    grid()->setFooterVisible(optionsPanel()->footerOption->isChecked());
}

void ResultPage::applyGroupFooterOption()
{
    grid()->setGroupFooters(optionsPanel()->groupFooterOption->isChecked() ? GroupFooterMode::gfAlwaysVisible
                                                                           : GroupFooterMode::gfInvisible);
}

void ResultPage::applyGroupBoxOption()
{
    grid()->setGroupByBoxVisible(optionsPanel()->groupBoxOption->isChecked());
}

void ResultPage::applyFilterPanelOption()
{
    // Unticking selects fvNonEmpty, not a mode that switches the panel off outright.
    grid()->setFilterPanelMode(optionsPanel()->filterPanelOption->isChecked() ? FilterPanelMode::fvAlways
                                                                              : FilterPanelMode::fvNonEmpty);
}

void ResultPage::expandOrCollapseGroups()
{
    if (panel_->expandGroupsBox->isChecked())
        grid()->expandAll();
    else
        grid()->collapseAll();
}

} // namespace tabrix::grid
