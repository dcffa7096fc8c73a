#include "grid/ResultPage.h"

#include "common/FrameImage.h"

#include "common/Messages.h"
#include "common/WaitPanel.h"
#include "common/WindowCommands.h"
#include "grid/FloatingPanel.h"
#include "grid/GridBinding.h"
#include "grid/OptionsPanel.h"
#include "grid/ResultGrid.h"
#include "grid/ResultPanel.h"
#include "grid/SummaryPanel.h"
#include "sheets/SheetSource.h"
#include "sheets/catalogue/SheetTree.h"
#include "context/MainContext.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace tabrix::grid {

namespace {

// The workbook path a workbook node keeps in its record (its text holds the same path).
QString workbookPathOf(const QTreeWidgetItem *node)
{
    if (const auto data = SheetTree::workbookData(node))
        return data->workbookPath;
    return node->text(0);
}

} // namespace

ResultPage::ResultPage(MainContext &context, QWidget *mainWindow)
    : QObject(mainWindow), context_(context), mainWindow_(mainWindow)
{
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
    return panel_->btn_cxGrid_close;
}

ResultGrid *ResultPage::grid() const
{
    return panel_->cxGrid1;
}

OptionsPanel *ResultPage::optionsPanel() const
{
    return panel_->rzpnl_kz;
}

SummaryPanel *ResultPage::summaryPanel() const
{
    return panel_->rzpnl_sum_kz;
}

FieldEditPanel *ResultPage::fieldEditPanel() const
{
    return panel_->rzpnl_sum_kz->fieldEdit();
}

const SummaryLists &ResultPage::summaryLists() const
{
    return panel_->rzpnl_sum_kz->lists();
}

void ResultPage::connectHandlers()
{
    ResultPanel *p = panel_;
    connect(p->btn_cxGrid_close, &QPushButton::clicked, this, &ResultPage::btn_cxGrid_closeClick);
    connect(p->img10, &FrameImage::pressed, this, &ResultPage::img10MouseDown);
    connect(p->img10, &FrameImage::doubleClicked, this, &ResultPage::Image3DblClick);
    connect(p->img9, &FrameImage::pressed, this, &ResultPage::Image2MouseDown);
    connect(p->img11, &FrameImage::pressed, this, &ResultPage::Image4MouseDown);
    connect(p->img5, &FrameImage::pressed, this, &ResultPage::img5MouseDown);
    connect(p->img1, &FrameImage::pressed, this, &ResultPage::Image10MouseDown);
    connect(p->img4, &FrameImage::pressed, this, &ResultPage::Image12MouseDown);
    connect(p->img6, &FrameImage::pressed, this, &ResultPage::img6MouseDown);
    connect(p->img7, &FrameImage::pressed, this, &ResultPage::img7MouseDown);
    connect(p->img_cx, &FrameImage::pressed, this, &ResultPage::img_cxMouseDown);

    OptionsPanel *o = p->rzpnl_kz;
    connect(p->btn_option, &QPushButton::clicked, this, &ResultPage::btn_optionClick);
    connect(o->closeButton(), &QPushButton::clicked, this, &ResultPage::btn_option_closeClick);
    connect(o, &FloatingPanel::titlePressed, this, &ResultPage::rzpnl_kz_topMouseDown);
    // A check box's handler runs whenever its state changes, by the mouse or by code.
    connect(o->rzchckbx_field_filter, &QCheckBox::toggled, this, &ResultPage::rzchckbx_field_filterClick);
    connect(o->rzchckbx_col_AutoWidth, &QCheckBox::toggled, this, &ResultPage::rzchckbx_col_AutoWidthClick);
    connect(o->rzchckbx_foot, &QCheckBox::toggled, this, &ResultPage::rzchckbx_footClick);
    connect(o->rzchckbx_group_foot, &QCheckBox::toggled, this, &ResultPage::rzchckbx_group_footClick);
    connect(o->rzchckbx_group_box, &QCheckBox::toggled, this, &ResultPage::rzchckbx_group_boxClick);
    connect(o->rzchckbx_fot_filter, &QCheckBox::toggled, this, &ResultPage::rzchckbx_fot_filterClick);
    connect(p->rzchckbx_zd_zk, &QCheckBox::toggled, this, &ResultPage::rzchckbx_zd_zkClick);

    connectSummaryHandlers();
    connect(p->btn_export, &QPushButton::clicked, this, &ResultPage::btn_exportClick);
}

// ---------------------------------------------------------------- result producers' steps

void ResultPage::openResultQuery(const std::string &statement)
{
    sheets::Query &query = context_.adoExcel;
    query.clearText();
    grid()->setResult(nullptr); // the previous result is closed
    query.setText(statement);
    query.open();
    grid()->setResult(query.result());
}

void ResultPage::openPreparedResult(const std::string &text, std::shared_ptr<sheets::ResultTable> result)
{
    sheets::Query &query = context_.adoExcel;
    query.clearText();
    grid()->setResult(nullptr);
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
    grid()->createColumnsFromFields(context_.adoExcel.fields());
}

bool ResultPage::numericFormatsOn() const
{
    return forceNumericFormats_ || (context_.rzchckbx_format != nullptr && context_.rzchckbx_format->isChecked());
}

void ResultPage::BindResultGrid(sheets::Query &query)
{
    bindResultGrid(*grid(), query.fields(), numericFormatsOn(), summaryLists());
}

void ResultPage::bindOpenedResult(bool clearSummariesWhenEmpty)
{
    deleteColumns();
    const bool hasRecords = context_.adoExcel.recordCount() > 0;
    if (hasRecords || clearSummariesWhenEmpty)
        clearSummaryLists();
    if (hasRecords) {
        createColumns();
        BindResultGrid(context_.adoExcel);
        if (context_.rlbInfo != nullptr && context_.rlbInfo->text() == kEmptyResult)
            context_.rlbInfo->clear();
    } else if (context_.rlbInfo != nullptr) {
        context_.rlbInfo->setText(kEmptyResult);
    }
}

// ---------------------------------------------------------------- double click in the sheet tree

void ResultPage::RzCheckTree1DblClick()
{
    guarded(mainWindow_, [&] {
        const std::string format = context_.WorkbookFormat();
        QTreeWidgetItem *node = context_.pressedNode;
        if (node != nullptr && node->parent() == nullptr) {
            if (context_.rlbInfo != nullptr)
                context_.rlbInfo->setText(QStringLiteral("工作簿:") + workbookPathOf(node));
        } else if (node != nullptr) {
            context_.currentSheetName = node->text(0);
            context_.currentWorkbookPath = node->parent()->text(0);
            const std::string statement =
                "select  * from "
                + sheets::sheetSource(format, context_.currentWorkbookPath.toStdString(),
                                      context_.currentSheetName.toStdString());
            {
                WaitGuard waiting(context_.rzpnl_loading);
                openResultQuery(statement);
            }
            bindOpenedResult();
        }
        summaryPanel()->overlay()->repaint();
        summaryPanel()->repaint();
    });
}

// ---------------------------------------------------------------- the panel

void ResultPage::ShowResultPanel()
{
    const int width = mainWindow_->width() - 40;
    const int height = mainWindow_->height() - 40;
    panel_->setGeometry((mainWindow_->width() - width) / 2, (mainWindow_->height() - height) / 2, width, height);
    panel_->show();
    panel_->raise();
    panel_->repaint();
}

void ResultPage::btn_cxGrid_closeClick()
{
    panel_->hide();
}

void ResultPage::img10MouseDown()
{
    startPanelDrag(panel_, ScMove);
}

void ResultPage::img5MouseDown()
{
    startPanelDrag(panel_, ScSizeBottomRight);
}

void ResultPage::img6MouseDown() {}

void ResultPage::img7MouseDown() {}

void ResultPage::img_cxMouseDown() {}

void ResultPage::Image2MouseDown()
{
    sendSystemCommand(mainWindow_, ScSizeTopLeft);
}

void ResultPage::Image4MouseDown()
{
    sendSystemCommand(mainWindow_, ScSizeTopRight);
}

void ResultPage::Image10MouseDown()
{
    sendSystemCommand(mainWindow_, ScSizeBottomLeft);
}

void ResultPage::Image12MouseDown()
{
    sendSystemCommand(mainWindow_, ScSizeBottomRight);
}

void ResultPage::Image3DblClick()
{
    QWidget *window = mainWindow_->window();
    if (window->windowState() == Qt::WindowNoState)
        window->showMaximized();
    else
        window->showNormal();
}

// ---------------------------------------------------------------- display options

void ResultPage::btn_optionClick()
{
    optionsPanel()->show();
    optionsPanel()->raise();
}

void ResultPage::btn_option_closeClick()
{
    optionsPanel()->hide();
}

void ResultPage::rzpnl_kz_topMouseDown()
{
    startPanelDrag(optionsPanel(), ScMove);
}

void ResultPage::rzchckbx_field_filterClick()
{
    grid()->setColumnFiltering(optionsPanel()->rzchckbx_field_filter->isChecked());
}

void ResultPage::rzchckbx_col_AutoWidthClick()
{
    grid()->setColumnAutoWidth(optionsPanel()->rzchckbx_col_AutoWidth->isChecked());
}

void ResultPage::rzchckbx_footClick()
{
    grid()->setFooterVisible(optionsPanel()->rzchckbx_foot->isChecked());
}

void ResultPage::rzchckbx_group_footClick()
{
    grid()->setGroupFooters(optionsPanel()->rzchckbx_group_foot->isChecked() ? GroupFooterMode::gfAlwaysVisible
                                                                              : GroupFooterMode::gfInvisible);
}

void ResultPage::rzchckbx_group_boxClick()
{
    grid()->setGroupByBoxVisible(optionsPanel()->rzchckbx_group_box->isChecked());
}

void ResultPage::rzchckbx_fot_filterClick()
{
    grid()->setFilterPanelMode(optionsPanel()->rzchckbx_fot_filter->isChecked() ? FilterPanelMode::fvAlways
                                                                                 : FilterPanelMode::fvNonEmpty);
}

void ResultPage::rzchckbx_zd_zkClick()
{
    if (panel_->rzchckbx_zd_zk->isChecked())
        grid()->expandAll();
    else
        grid()->collapseAll();
}

} // namespace tabrix::grid
