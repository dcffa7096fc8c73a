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

RegularMergePage::RegularMergePage(MainContext &context, ResultDisplay &results, PageControl *rzpg_ver_hb,
                                   QWidget *page, QWidget *mainWindow)
    : QObject(page), context_(context), results_(results), rzpg_ver_hb_(rzpg_ver_hb), page_(page),
      mainWindow_(mainWindow)
{
    buildControls();
    connectHandlers();
}

void RegularMergePage::buildControls()
{
    lbl_ver_hj_2 = makeMergeLabel("lbl_ver_hj_2", QStringLiteral("本种合并方式使用说明:"), page_);
    rp_ver_hb_1_memo = makeUsageText("rp_ver_hb_1_memo", kUsageLines, 64, page_);

    lbl_Ver_hb_1 = makeMergeLabel("lbl_Ver_hb_1", QStringLiteral("本次参与合并的工作表信息:"), page_);
    lst_ver_hb_1 = makeMergeList("lst_ver_hb_1", page_);
    lst_ver_hb_1->setFixedHeight(84);
    lbl_ver_hb_4 =
        makeMergeLabel("lbl_ver_hb_4", QStringLiteral("本次参与合并的工作表头字段及排列顺序,可手工在下框纠正:"), page_);
    lst_Field_order_shtname = makeMergeList("lst_Field_order_shtname", page_);
    lst_Field_order_shtname->setFixedWidth(120);
    edt_ver_hb_text = makeMergeList("edt_ver_hb_text", page_);
    edt_ver_hb_text->setToolTip(QStringLiteral("双击一行,可调整该表字段的排列顺序或删除字段"));
    lst_field_order_count = makeMergeList("lst_field_order_count", page_);
    lst_field_order_count->setFixedWidth(56);

    btn_all_selectAdd = makeStepButton("btn_all_selectAdd", QStringLiteral("①合并检查"), page_);
    btn_field_verhb = makeStepButton("btn_field_verhb", QStringLiteral("②生成结果"), page_);
    btn_field_verhb->setEnabled(false);
    rzchckbx_source_column = new QCheckBox(QStringLiteral("加来源列"), page_);
    rzchckbx_source_column->setObjectName(QStringLiteral("rzchckbx_source_column"));
    rzchckbx_source_column->setToolTip(QStringLiteral("结果的第一列“来源”写明每行来自哪个工作表"));
    theme::setTextColor(rzchckbx_source_column, theme::kDarkBlueText, {QPalette::WindowText});

    auto *layout = new QVBoxLayout(page_);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(lbl_ver_hj_2);
    layout->addWidget(rp_ver_hb_1_memo);
    layout->addSpacing(6);
    layout->addWidget(lbl_Ver_hb_1);
    layout->addWidget(lst_ver_hb_1);
    layout->addSpacing(6);
    layout->addWidget(lbl_ver_hb_4);
    // The three field lists side by side, one table: sheet name, fields, count.
    auto *table = new QHBoxLayout;
    table->setSpacing(0);
    table->addWidget(lst_Field_order_shtname);
    table->addWidget(edt_ver_hb_text, 1);
    table->addWidget(lst_field_order_count);
    layout->addLayout(table, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(rzchckbx_source_column);
    buttons->addSpacing(12);
    buttons->addWidget(btn_all_selectAdd);
    buttons->addSpacing(8);
    buttons->addWidget(btn_field_verhb);
    layout->addLayout(buttons);

    // Outside the layout: the overlay and the panel float over the page.
    auto *overlay = new grid::TintOverlay(page_);
    overlay->setObjectName(QStringLiteral("trnspnl_over_order"));
    overlay->hide();
    trnspnl_over_order = overlay;
    rzpnl_Field_order = new FieldOrderPanel(page_);
}

void RegularMergePage::connectHandlers()
{
    connect(btn_all_selectAdd, &QAbstractButton::clicked, this, &RegularMergePage::checkFieldCounts);
    connect(btn_field_verhb, &QAbstractButton::clicked, this, &RegularMergePage::showUnionResult);
    connect(rzpnl_Field_order->btn_centry_field_order, &QAbstractButton::clicked, this,
            &RegularMergePage::applyFieldOrder);
    connect(rzpnl_Field_order->btn_field_order_close(), &QAbstractButton::clicked, this,
            &RegularMergePage::closeFieldOrderPanel);
    connect(rzpnl_Field_order, &grid::FloatingPanel::titlePressed, this, &RegularMergePage::startFieldOrderPanelMove);
    // A row chosen in one field list, by the mouse or the keyboard, is chosen in all three.
    connect(lst_Field_order_shtname, &QListWidget::currentRowChanged, this, &RegularMergePage::selectRowOfSheetList);
    connect(edt_ver_hb_text, &QListWidget::currentRowChanged, this, &RegularMergePage::selectRowOfFieldList);
    connect(lst_field_order_count, &QListWidget::currentRowChanged, this, &RegularMergePage::selectRowOfCountList);
    alignListScrolling({lst_Field_order_shtname, edt_ver_hb_text, lst_field_order_count}, edt_ver_hb_text);
    // Any double click on the list, also on its empty part, opens the panel.
    edt_ver_hb_text->viewport()->installEventFilter(this);
}

bool RegularMergePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edt_ver_hb_text->viewport() && event->type() == QEvent::MouseButtonDblClick)
        openFieldOrderPanel();
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the data behind the rows

QStringList RegularMergePage::fieldNamesOf(const QListWidgetItem *item)
{
    return item != nullptr ? item->data(Qt::UserRole).toStringList() : QStringList();
}

int RegularMergePage::fieldCountOf(const QListWidgetItem *item)
{
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

void RegularMergePage::setFieldRow(int row, const QStringList &names)
{
    QListWidgetItem *fields = edt_ver_hb_text->item(row);
    fields->setText(joinedDisplayText(names));
    fields->setData(Qt::UserRole, names);
    QListWidgetItem *count = lst_field_order_count->item(row);
    count->setText(QString::number(names.size()));
    count->setData(Qt::UserRole, int(names.size()));
}

// ---------------------------------------------------------------- collection

void RegularMergePage::collectHeaders()
{
    rzpg_ver_hb_->setActivePage(page_);
    // A field-order panel left open edits a row that is gone: its "确定" writes nothing.
    editedRow_ = -1;
    lst_ver_hb_1->clear();
    edt_ver_hb_text->clear();
    lst_Field_order_shtname->clear();
    lst_field_order_count->clear();
    guarded(mainWindow_, [&] {
        const SheetSelection *tree = context_.sheetSelection;
        const QList<QTreeWidgetItem *> ticked = tree != nullptr ? tree->tickedSheetNodes() : QList<QTreeWidgetItem *>();
        if (ticked.isEmpty())
            return;
        // The first header read of a worksheet loads it whole.
        WaitGuard waiting(context_.waitIndicator);
        for (const QTreeWidgetItem *node : ticked) {
            const SheetKey key{node->parent()->text(0), node->text(0)};
            auto *row = new QListWidgetItem(key.text(), lst_ver_hb_1);
            setSheetKey(row, key);
            collectHeaderFields(key);
        }
    });
}

void RegularMergePage::collectHeaderFields(const SheetKey &key)
{
    const std::string format = context_.workbookFormat();
    sheets::Query &query = context_.qry_temp;
    query.clearText();
    query.setText(headerStatement(format, worksheetOf(key)));
    query.open();
    QStringList names;
    for (const sheets::Field &field : query.fields())
        names << QString::fromStdString(field.name);
    if (names.isEmpty())
        return;
    auto *fields = new QListWidgetItem(joinedDisplayText(names), edt_ver_hb_text);
    fields->setData(Qt::UserRole, names);
    new QListWidgetItem(key.sheetName, lst_Field_order_shtname);
    auto *count = new QListWidgetItem(QString::number(names.size()), lst_field_order_count);
    count->setData(Qt::UserRole, int(names.size()));
}

// ---------------------------------------------------------------- merge check

void RegularMergePage::checkFieldCounts()
{
    guarded(mainWindow_, [&] {
        // Without a collected worksheet there is no reference row.
        if (lst_field_order_count->count() == 0)
            throw AppError(kNothingCollected);
        std::vector<size_t> counts;
        for (int i = 0; i < lst_field_order_count->count(); ++i)
            counts.push_back(size_t(fieldCountOf(lst_field_order_count->item(i))));
        if (!compareFieldCounts(counts).passed())
            showWarning(QString::fromUtf8(kCountsDiffer), kInfoCaption, mainWindow_);
        else
            btn_field_verhb->setEnabled(true);
    });
}

// ---------------------------------------------------------------- the field-order panel

void RegularMergePage::openFieldOrderPanel()
{
    rzpnl_Field_order->setFieldNames({});
    trnspnl_over_order->setGeometry(0, 0, page_->width(), page_->height());
    trnspnl_over_order->show();
    trnspnl_over_order->raise();
    const QRect inside = page_->rect();
    if (!panelPlaced_ || !inside.contains(rzpnl_Field_order->geometry())) {
        rzpnl_Field_order->move((page_->width() - rzpnl_Field_order->width()) / 2,
                                std::max(0, (page_->height() - rzpnl_Field_order->height()) / 2));
        panelPlaced_ = true;
    }
    rzpnl_Field_order->show();
    rzpnl_Field_order->raise();
    editedRow_ = selectedRow(edt_ver_hb_text);
    if (editedRow_ >= 0)
        rzpnl_Field_order->setFieldNames(fieldNamesOf(edt_ver_hb_text->item(editedRow_)));
    rzpnl_Field_order->lst_Field_order_list->setFocus();
}

void RegularMergePage::applyFieldOrder()
{
    const QStringList names = rzpnl_Field_order->fieldNames();
    const int row = editedRow_;
    closeFieldOrderPanel();
    if (row >= 0 && row < edt_ver_hb_text->count())
        setFieldRow(row, names);
}

void RegularMergePage::closeFieldOrderPanel()
{
    rzpnl_Field_order->hide();
    trnspnl_over_order->hide();
    editedRow_ = -1;
}

void RegularMergePage::startFieldOrderPanelMove()
{
    startPanelDrag(rzpnl_Field_order, ScMove);
}

// ---------------------------------------------------------------- row coupling

void RegularMergePage::selectFieldRow(int row)
{
    for (QListWidget *list : {lst_Field_order_shtname, edt_ver_hb_text, lst_field_order_count})
        if (list->currentRow() != row)
            list->setCurrentRow(row);
}

void RegularMergePage::selectRowOfSheetList()
{
    selectFieldRow(lst_Field_order_shtname->currentRow());
}

void RegularMergePage::selectRowOfFieldList()
{
    selectFieldRow(edt_ver_hb_text->currentRow());
}

void RegularMergePage::selectRowOfCountList()
{
    selectFieldRow(lst_field_order_count->currentRow());
}

// ---------------------------------------------------------------- generate

void RegularMergePage::showUnionResult()
{
    guarded(mainWindow_, [&] {
        const std::string format = context_.workbookFormat();
        // Without a collected field list there is no row 0.
        if (edt_ver_hb_text->count() == 0)
            throw AppError(kNothingCollected);
        std::vector<std::string> fields;
        for (const QString &name : fieldNamesOf(edt_ver_hb_text->item(0)))
            fields.push_back(name.toStdString());
        std::vector<WorksheetRef> sheets;
        for (int i = 0; i < lst_ver_hb_1->count(); ++i)
            sheets.push_back(worksheetOf(sheetKeyOf(lst_ver_hb_1->item(i))));
        const std::string statement = buildUnionStatement(sheets, fields, format, rzchckbx_source_column->isChecked());

        WaitGuard waiting(context_.waitIndicator);
        try {
            results_.openStatement(statement);
        } catch (const std::exception &) {
            // One message for every failure: a missing field, an unreadable workbook, no field.
            waiting.hideNow();
            showWarning(kUnionFailed, kInfoCaption, mainWindow_);
            return;
        }
        results_.showOpened(false);
    });
}

} // namespace tabrix::vmerge
