/*
 * Collects the headers of ticked worksheets, lets the user edit them and stacks the worksheets
 * with one union statement. collectHeaders fills the lists through collectHeaderFields,
 * checkFieldCounts enables the result button, and showUnionResult builds the statement from the
 * data kept behind the rows. The three field lists share row numbers and a selection; sheetKeyList
 * can hold more rows, because a worksheet without fields gets no field row. editedRow_ links the
 * field-order panel to the row it was opened on and is -1 when there is none.
 */
#include "vmerge/RegularMergePage.h"

#include "catalogue/SheetTree.h"
#include "common/AppError.h"
#include "common/Messages.h"
#include "context/MainContext.h"
#include "context/WaitIndicator.h"
#include "grid/ResultPage.h"
#include "vmerge/FieldOrderPanel.h"
#include "vmerge/MergeControls.h"
#include "vmerge/UnionStatement.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "widgets/Theme.h"
#include "widgets/WindowCommands.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace tabrix::vmerge {

namespace {

const QString kUnionFailed = QStringLiteral("出现错误!请检查字段数目与排列顺序!");
const QString kNothingCollected =
    QStringLiteral("还没有收集到工作表的表头：请在左边勾选要合并的工作表，再点“规则表头合并”。");

const QStringList kUsageLines = {
    QStringLiteral("规则表头合并使用说明:即要求参与合并的各工作表要拥有相同的字段(表头项目)数目,"
                   "字段名称和顺序也最好是一致的。如果使用规"),
    QStringLiteral("则表头进行纵向合并这种方式,那么请确保表头在第一行,如果你的表头上面还有一行标题,"
                   "请先在Excel中将其去除让表头成为第一行!"),
    QStringLiteral("如果你的表头是由多行组成且有合并行现象请你使用不规则表头进行合并!"),
};

// For display only: a comma inside a name looks like a separator here, so the names themselves are
// stored under Qt::UserRole.
QString joinedDisplayText(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names)
        shown << fieldDisplayText(name);
    return shown.join(QLatin1Char(','));
}

WorksheetRef worksheetOf(const SheetKey &key)
{
    return WorksheetRef{key.workbookPath.toStdString(), key.sheetName.toStdString()};
}

} // namespace

// The object is a child of its page and is deleted with it. The context and the result display are
// held by reference and must outlive it.
RegularMergePage::RegularMergePage(MainContext &context, ResultDisplay &results, PageControl *verticalMergePages,
                                   QWidget *page, QWidget *mainWindow)
    : QObject(page), context_(context), results_(results), mergePages_(verticalMergePages), page_(page),
      mainWindow_(mainWindow)
{
    // The controls must exist first, since connectHandlers dereferences them.
    buildControls();
    connectHandlers();
}

void RegularMergePage::buildControls()
{
    usageCaption = makeMergeLabel("lbl_ver_hj_2", QStringLiteral("本种合并方式使用说明:"), page_);
    usageText = makeUsageText("rp_ver_hb_1_memo", kUsageLines, 64, page_);

    sheetListCaption = makeMergeLabel("lbl_Ver_hb_1", QStringLiteral("本次参与合并的工作表信息:"), page_);
    sheetKeyList = makeMergeList("lst_ver_hb_1", page_);
    sheetKeyList->setFixedHeight(84);
    fieldListsCaption =
        makeMergeLabel("lbl_ver_hb_4", QStringLiteral("本次参与合并的工作表头字段及排列顺序,可手工在下框纠正:"), page_);
    sheetNameList = makeMergeList("lst_Field_order_shtname", page_);
    sheetNameList->setFixedWidth(120);
    headerFieldList = makeMergeList("edt_ver_hb_text", page_);
    headerFieldList->setToolTip(QStringLiteral("双击一行,可调整该表字段的排列顺序或删除字段"));
    fieldCountList = makeMergeList("lst_field_order_count", page_);
    fieldCountList->setFixedWidth(56);

    checkCountsButton = makeStepButton("btn_all_selectAdd", QStringLiteral("①合并检查"), page_);
    unionResultButton = makeStepButton("btn_field_verhb", QStringLiteral("②生成结果"), page_);
    // Stays disabled until checkFieldCounts finds the counts in agreement.
    unionResultButton->setEnabled(false);
    sourceColumnBox = new QCheckBox(QStringLiteral("加来源列"), page_);
    sourceColumnBox->setObjectName(QStringLiteral("rzchckbx_source_column"));
    sourceColumnBox->setToolTip(QStringLiteral("结果的第一列“来源”写明每行来自哪个工作表"));
    theme::setTextColor(sourceColumnBox, theme::kDarkBlueText, {QPalette::WindowText});

    auto *layout = new QVBoxLayout(page_);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(usageCaption);
    layout->addWidget(usageText);
    layout->addSpacing(6);
    layout->addWidget(sheetListCaption);
    layout->addWidget(sheetKeyList);
    layout->addSpacing(6);
    layout->addWidget(fieldListsCaption);
    // The three field lists side by side, one table: sheet name, fields, count.
    auto *table = new QHBoxLayout;
    // No gap between the lists, so that they read as one table; the middle one takes the spare
    // width.
    table->setSpacing(0);
    table->addWidget(sheetNameList);
    table->addWidget(headerFieldList, 1);
    table->addWidget(fieldCountList);
    layout->addLayout(table, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(sourceColumnBox);
    buttons->addSpacing(12);
    buttons->addWidget(checkCountsButton);
    buttons->addSpacing(8);
    buttons->addWidget(unionResultButton);
    layout->addLayout(buttons);

    // Outside the layout: the overlay and the panel float over the page.
    auto *overlay = new grid::TintOverlay(page_);
    overlay->setObjectName(QStringLiteral("trnspnl_over_order"));
    overlay->hide();
    pageCover = overlay;
    fieldOrderPanel = new FieldOrderPanel(page_);
}

void RegularMergePage::connectHandlers()
{
    connect(checkCountsButton, &QAbstractButton::clicked, this, &RegularMergePage::checkFieldCounts);
    connect(unionResultButton, &QAbstractButton::clicked, this, &RegularMergePage::showUnionResult);
    connect(fieldOrderPanel->confirmButton, &QAbstractButton::clicked, this, &RegularMergePage::applyFieldOrder);
    connect(fieldOrderPanel->closeButton(), &QAbstractButton::clicked, this, &RegularMergePage::closeFieldOrderPanel);
    connect(fieldOrderPanel, &grid::FloatingPanel::titlePressed, this, &RegularMergePage::startFieldOrderPanelMove);
    // A row chosen in one field list, by the mouse or the keyboard, is chosen in all three.
    connect(sheetNameList, &QListWidget::currentRowChanged, this, &RegularMergePage::selectRowOfSheetList);
    connect(headerFieldList, &QListWidget::currentRowChanged, this, &RegularMergePage::selectRowOfFieldList);
    connect(fieldCountList, &QListWidget::currentRowChanged, this, &RegularMergePage::selectRowOfCountList);
    alignListScrolling({sheetNameList, headerFieldList, fieldCountList}, headerFieldList);
    // Any double click on the list, also on its empty part, opens the panel.
    headerFieldList->viewport()->installEventFilter(this);
}

bool RegularMergePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == headerFieldList->viewport() && event->type() == QEvent::MouseButtonDblClick)
        openFieldOrderPanel();
    // The event is passed on after the panel opens, so the list still handles the double click
    // itself.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the data behind the rows

QStringList RegularMergePage::fieldNamesOf(const QListWidgetItem *item)
{
    // A null item gives an empty list here and 0 in fieldCountOf, so callers may pass the result
    // of item() for a row that does not exist.
    return item != nullptr ? item->data(Qt::UserRole).toStringList() : QStringList();
}

int RegularMergePage::fieldCountOf(const QListWidgetItem *item)
{
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

// Rewrites text and data together in the field and count lists, so that the count check sees the
// edited number of fields. The row must exist in both lists, as the items are not tested for null.
void RegularMergePage::setFieldRow(int row, const QStringList &names)
{
    QListWidgetItem *fields = headerFieldList->item(row);
    fields->setText(joinedDisplayText(names));
    fields->setData(Qt::UserRole, names);
    QListWidgetItem *count = fieldCountList->item(row);
    count->setText(QString::number(names.size()));
    count->setData(Qt::UserRole, int(names.size()));
}

// ---------------------------------------------------------------- collection

void RegularMergePage::collectHeaders()
{
    // The page comes to the front before anything is read, and the lists are emptied even when no
    // worksheet is ticked; in that case they stay empty.
    mergePages_->setActivePage(page_);
    // A field-order panel left open edits a row that is gone: its "确定" writes nothing.
    editedRow_ = -1;
    sheetKeyList->clear();
    headerFieldList->clear();
    sheetNameList->clear();
    fieldCountList->clear();
    guarded(mainWindow_, [&] {
        const SheetSelection *tree = context_.sheetSelection;
        const QList<QTreeWidgetItem *> ticked = tree != nullptr ? tree->tickedSheetNodes() : QList<QTreeWidgetItem *>();
        if (ticked.isEmpty())
            return;
        // The first header read of a worksheet loads it whole.
        WaitGuard waiting(context_.waitIndicator);
        for (const QTreeWidgetItem *node : ticked) {
            // A ticked node needs a parent: the parent's text is the workbook path, the node's own
            // text the table name.
            const SheetKey key{node->parent()->text(0), node->text(0)};
            // Constructing the item with the list appends it and gives the list ownership. The key
            // row is added before the header is read, so it remains when that read throws or finds
            // no fields.
            auto *row = new QListWidgetItem(key.text(), sheetKeyList);
            setSheetKey(row, key);
            collectHeaderFields(key);
        }
    });
}

void RegularMergePage::collectHeaderFields(const SheetKey &key)
{
    const std::string format = context_.workbookFormat();
    sheets::Query &query = context_.unionHeaderQuery;
    // The query belongs to the context and is used again for each worksheet, so the previous
    // statement is cleared first.
    query.clearText();
    query.setText(headerStatement(format, worksheetOf(key)));
    query.open();
    QStringList names;
    for (const sheets::Field &field : query.fields())
        names << QString::fromStdString(field.name);
    // Leaving before the first append keeps the three field lists equally long; a row in just one
    // of them would shift the pairing of name, fields and count.
    if (names.isEmpty())
        return;
    auto *fields = new QListWidgetItem(joinedDisplayText(names), headerFieldList);
    fields->setData(Qt::UserRole, names);
    new QListWidgetItem(key.sheetName, sheetNameList);
    auto *count = new QListWidgetItem(QString::number(names.size()), fieldCountList);
    count->setData(Qt::UserRole, int(names.size()));
}

// ---------------------------------------------------------------- merge check

void RegularMergePage::checkFieldCounts()
{
    guarded(mainWindow_, [&] {
        // Without a collected worksheet there is no reference row.
        if (fieldCountList->count() == 0)
            throw AppError(kNothingCollected);
        std::vector<size_t> counts;
        // The numbers come from the row data, so changes made in the field-order panel count: if a
        // row of 6 fields lost one there, 5 is compared.
        for (int i = 0; i < fieldCountList->count(); ++i)
            counts.push_back(size_t(fieldCountOf(fieldCountList->item(i))));
        if (!compareFieldCounts(counts).passed())
            showWarning(QString::fromUtf8(kCountsDiffer), kInfoCaption, mainWindow_);
        else
            unionResultButton->setEnabled(true);
    });
}

// ---------------------------------------------------------------- the field-order panel

void RegularMergePage::openFieldOrderPanel()
{
    // Emptied first, so that opening without a selected row does not show the names of an earlier
    // one.
    fieldOrderPanel->setFieldNames({});
    // The cover is in no layout, so it is fitted to the page's current size at each opening. It is
    // raised before the panel, which must end up on top of it.
    pageCover->setGeometry(0, 0, page_->width(), page_->height());
    pageCover->show();
    pageCover->raise();
    const QRect inside = page_->rect();
    // A panel the user has moved keeps its place unless it no longer lies wholly inside the page,
    // for instance after the window shrank. Both rectangles are in page coordinates, as the panel
    // is a child of the page.
    if (!panelPlaced_ || !inside.contains(fieldOrderPanel->geometry())) {
        // A panel 300 by 200 on a page 800 by 600 goes to (250, 200). On a page 150 high the
        // vertical offset would be -25; the lower bound of 0 keeps the panel's top edge visible.
        fieldOrderPanel->move((page_->width() - fieldOrderPanel->width()) / 2,
                              std::max(0, (page_->height() - fieldOrderPanel->height()) / 2));
        panelPlaced_ = true;
    }
    fieldOrderPanel->show();
    fieldOrderPanel->raise();
    // With no row selected this is -1: the panel stays empty and confirming it changes nothing.
    editedRow_ = selectedRow(headerFieldList);
    if (editedRow_ >= 0)
        fieldOrderPanel->setFieldNames(fieldNamesOf(headerFieldList->item(editedRow_)));
    fieldOrderPanel->fieldOrderList->setFocus();
}

void RegularMergePage::applyFieldOrder()
{
    const QStringList names = fieldOrderPanel->fieldNames();
    // Copied before the panel is closed, because closeFieldOrderPanel resets editedRow_ to -1 and
    // the edit would be lost.
    const int row = editedRow_;
    closeFieldOrderPanel();
    if (row >= 0 && row < headerFieldList->count())
        setFieldRow(row, names);
}

void RegularMergePage::closeFieldOrderPanel()
{
    fieldOrderPanel->hide();
    pageCover->hide();
    editedRow_ = -1;
}

void RegularMergePage::startFieldOrderPanelMove()
{
    startPanelDrag(fieldOrderPanel, ScMove);
}

// ---------------------------------------------------------------- row coupling

void RegularMergePage::selectFieldRow(int row)
{
    for (QListWidget *list : {sheetNameList, headerFieldList, fieldCountList})
        if (list->currentRow() != row)
            list->setCurrentRow(row);
}

void RegularMergePage::selectRowOfSheetList()
{
    selectFieldRow(sheetNameList->currentRow());
}

void RegularMergePage::selectRowOfFieldList()
{
    selectFieldRow(headerFieldList->currentRow());
}

void RegularMergePage::selectRowOfCountList()
{
    selectFieldRow(fieldCountList->currentRow());
}

// ---------------------------------------------------------------- generate

void RegularMergePage::showUnionResult()
{
    guarded(mainWindow_, [&] {
        const std::string format = context_.workbookFormat();
        // Without a collected field list there is no row 0.
        if (headerFieldList->count() == 0)
            throw AppError(kNothingCollected);
        std::vector<std::string> fields;
        // Row 0 alone supplies the field names and their order for the whole union. Reordering
        // another row in the panel does not alter the statement; it affects that row's display and
        // its count in the check.
        for (const QString &name : fieldNamesOf(headerFieldList->item(0)))
            fields.push_back(name.toStdString());
        std::vector<WorksheetRef> sheets;
        // Runs over the collected keys, not the field rows, so a worksheet whose header gave no
        // fields is part of the statement too.
        for (int i = 0; i < sheetKeyList->count(); ++i)
            sheets.push_back(worksheetOf(sheetKeyOf(sheetKeyList->item(i))));
        // Built outside the try block below, so an exception from here goes to guarded and is not
        // replaced by the general union message.
        const std::string statement = buildUnionStatement(sheets, fields, format, sourceColumnBox->isChecked());

        WaitGuard waiting(context_.waitIndicator);
        try {
            results_.openStatement(statement);
        } catch (const std::exception &) {
            // One message for every failure: a missing field, an unreadable workbook, no field.
            waiting.hideNow();
            // The wait indicator is hidden before this, as the guard would otherwise last until
            // the message box is closed.
            showWarning(kUnionFailed, kInfoCaption, mainWindow_);
            return;
        }
        // Reached only when the statement opened; after a failure the early return leaves this
        // call out.
        results_.showOpened(false);
    });
}

} // namespace tabrix::vmerge
