/*
 * Drives a merge by copy and paste between two spreadsheet applications: one worksheet's whole
 * used range goes first, then the regions of the others go under it. Row i of regionSheetList,
 * which carries a SheetKey, belongs with row i of regionList, which carries the used range as data
 * and the region as text. Collecting fills both lists, applying a header row count shifts the
 * regions and enables the build button, and building reads both lists by index. headerRows_ links
 * the last two steps, since the header comparison must cut where the regions were cut. The
 * application holding the result stays in target_ after the merge, until it is released or
 * replaced.
 */
#include "vmerge/IrregularMergePage.h"

#include "catalogue/SheetTree.h"
#include "common/AppError.h"
#include "common/Messages.h"
#include "common/TypedNumber.h"
#include "context/MainContext.h"
#include "vmerge/FieldOrderPanel.h"
#include "vmerge/HeaderCompare.h"
#include "vmerge/MergeControls.h"
#include "vmerge/MergeRegion.h"
#include "vmerge/automation/SpreadsheetApplication.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "widgets/Theme.h"
#include "widgets/WaitPanel.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

namespace tabrix::vmerge {

using automation::SpreadsheetApplication;

const QString IrregularMergePage::kNoApplication = QStringLiteral("您的电脑未安装Excel!");
const QString IrregularMergePage::kHeaderRowsZero = QStringLiteral("表头行数不能为0,请设置一个具体的数值!");
const QString IrregularMergePage::kChooseCarrier = QStringLiteral("请您在上框中选择一项作为最终合并数据承载表!");
// These two names go into the messages about unreadable numbers, through typedIntegerMessage and
// readNumberBox, so they should keep matching the captions set in buildControls.
const QString IrregularMergePage::kHeaderRowsBox = QStringLiteral("表头占用行数");
const QString IrregularMergePage::kBlankRowsBox = QStringLiteral("各表数据间空几行");

namespace {

// makeUsageText shows each string as its own line. The second breaks off in the middle of a
// sentence that the third finishes, so their order matters.
const QStringList kUsageLines = {
    QStringLiteral("不规则表头合并使用说明:如果您的电子表格的表头格式制作得相当精美并且结构复杂,"
                   "要改成单一表头并放在第一行的改变工作量大"),
    QStringLiteral("不适合用规则表头进行合并的可以使用本种方式,"
                   "该方式在保持您表头不变的情况下利用复制方式把其它类似的表内容追加起来形成一"),
    QStringLiteral("张大表!期间需要您指定表头占用的行数等相信息！"),
};

// The spreadsheet application of the merge as the page holds it: the main
// window has its workbooks closed and it quit when the window closes.
class TargetApplication final : public AutomationApp {
public:
    // Takes ownership, so the spreadsheet application lives exactly as long as this wrapper. app()
    // only lends the pointer, and it dangles once target_ is reset or replaced.
    explicit TargetApplication(std::unique_ptr<SpreadsheetApplication> app) : app_(std::move(app)) {}
    void closeAllWorkbooks() override { app_->WorkBooks().Close(); }
    void quit() override { app_->Quit(); }
    SpreadsheetApplication *app() const { return app_.get(); }

private:
    std::unique_ptr<SpreadsheetApplication> app_;
};

// A region row keeps the used range it was read as: the region shown always
// follows from it and the header rows applied, however often they are set.
void setUsedRange(QListWidgetItem *row, const QString &usedRange)
{
    // The item's text is overwritten with the shifted region, so the original address has to be
    // kept apart from it, under UserRole.
    row->setData(Qt::UserRole, usedRange);
}

QString usedRangeOf(const QListWidgetItem *row)
{
    // Falls back to the visible text when no used range was stored with the row.
    const QString kept = row->data(Qt::UserRole).toString();
    return kept.isEmpty() ? row->text() : kept;
}

QLineEdit *edit(const char *name, const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(48);
    return e;
}

} // namespace

// The tab is the QObject parent, so this page is destroyed with it. buildControls must run before
// the connections, because the button and list pointers are null until then. The default factory
// can be replaced later through setAppFactory, as createApp_ is looked up on each call.
IrregularMergePage::IrregularMergePage(MainContext &context, PageControl *verticalMergePages, QWidget *tab,
                                       QWidget *mainWindow)
    : QObject(tab), context_(context), mergePages_(verticalMergePages), tab_(tab), mainWindow_(mainWindow),
      createApp_([] { return std::make_unique<SpreadsheetApplication>(); })
{
    buildControls();
    connect(setHeaderRowsButton, &QAbstractButton::clicked, this, &IrregularMergePage::setHeaderRowsClicked);
    connect(buildWorkbookButton, &QAbstractButton::clicked, this, &IrregularMergePage::buildMergedWorkbook);
    // The lists are coupled through clicked, which Qt emits for mouse clicks only. The
    // setCurrentRow calls in the two slots therefore don't trigger each other.
    connect(regionSheetList, &QListWidget::clicked, this, &IrregularMergePage::selectRowOfSheetRegionList);
    connect(regionList, &QListWidget::clicked, this, &IrregularMergePage::selectRowOfRegionList);
    alignListScrolling({regionSheetList, regionList}, regionList);
}

void IrregularMergePage::buildControls()
{
    tab_->setFont(theme::interfaceFont(12));
    usageCaption = makeMergeLabel("lbl_ver_hb_2", QStringLiteral("不规则合并方式使用说明:"), tab_);
    usageText = makeUsageText("edt_ver_hb_22", kUsageLines, 76, tab_);
    sheetListCaption = makeMergeLabel("lbl_ver_hb_2bb", QStringLiteral("本次参与合并的工作表信息:"), tab_);
    sheetColumnCaption = makeMergeLabel("lbl_xls_name", QStringLiteral("工作表信息"), tab_);
    regionColumnCaption = makeMergeLabel("lbl_regon_lab", QStringLiteral("数据区域"), tab_);
    regionSheetList = makeMergeList("lst_vert_hb2_stName", tab_);
    regionList = makeMergeList("lst_vert_hb2_regioninfo", tab_);
    headerRowsCaption = makeMergeLabel("lbl_hshead", QStringLiteral("表头占用行数:"), tab_);
    headerRowsBox = edit("edt_field_hs", QStringLiteral("1"), tab_);
    setHeaderRowsButton = makeStepButton("btn_ver_hb_bgz_1", QStringLiteral("设置行数"), tab_);
    blankRowsCaption = makeMergeLabel("lbl_KKhh", QStringLiteral("各表数据间空几行"), tab_);
    blankRowsBox = edit("edt_ver_hb_kh", QStringLiteral("1"), tab_);
    buildWorkbookButton = makeStepButton("btn_vert_hb_entry", QStringLiteral("生成合并表"), tab_);
    // Stays disabled until a header row count has been applied. Before that each region is still
    // the full used range, and its header rows would be appended as data.
    buildWorkbookButton->setEnabled(false);

    auto *page = new QVBoxLayout(tab_);
    page->setContentsMargins(8, 6, 8, 8);
    page->setSpacing(4);
    page->addWidget(usageCaption);
    page->addWidget(usageText);
    page->addSpacing(6);
    page->addWidget(sheetListCaption);
    auto *headings = new QHBoxLayout;
    // The stretch factors 3 and 1 repeat those of the two lists below, which keeps each heading
    // above its own list.
    headings->addWidget(sheetColumnCaption, 3);
    headings->addWidget(regionColumnCaption, 1);
    page->addLayout(headings);
    auto *lists = new QHBoxLayout;
    lists->addWidget(regionSheetList, 3);
    lists->addWidget(regionList, 1);
    page->addLayout(lists, 1);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(6);
    steps->addWidget(headerRowsCaption);
    steps->addWidget(headerRowsBox);
    steps->addWidget(setHeaderRowsButton);
    steps->addSpacing(24);
    steps->addWidget(blankRowsCaption);
    steps->addWidget(blankRowsBox);
    steps->addStretch(1);
    steps->addWidget(buildWorkbookButton);
    page->addSpacing(4);
    page->addLayout(steps);
}

// ---------------------------------------------------------------------------
// Helpers

std::unique_ptr<SpreadsheetApplication> IrregularMergePage::createApp() const
{
    // An empty factory and a factory returning null end in the same AutomationError, so callers
    // never get a null application.
    auto app = createApp_ ? createApp_() : nullptr;
    if (!app)
        throw automation::AutomationError(kNoApplication);
    return app;
}

SpreadsheetApplication *IrregularMergePage::targetApplication() const
{
    // heldTarget may be any AutomationApp, since setHeldTarget accepts other implementations. The
    // cast gives null for those, as it does when nothing is held.
    const auto *target = dynamic_cast<const TargetApplication *>(target_.get());
    return target != nullptr ? target->app() : nullptr;
}

void IrregularMergePage::releaseTargetApplication()
{
    if (!target_)
        return;
    // Closing and quitting have separate try blocks, so a failure to close the workbooks doesn't
    // keep the application from being told to quit. The pointer is reset in either case, which
    // makes a second call do nothing.
    try {
        target_->closeAllWorkbooks();
    } catch (...) {
    }
    try {
        target_->quit();
    } catch (...) {
    }
    target_.reset();
}

QString IrregularMergePage::carrierQuestion(const QString &sheetKeyText)
{
    return QStringLiteral("当前选中的表为[") + sheetKeyText + QStringLiteral("],") + QLatin1Char('\n')
           + QStringLiteral("最后的合并表需要一个做为数据粘贴表,目前所选表") + QLatin1Char('\n')
           + QStringLiteral("是您要作为最终合并数据承载表吗?");
}

void IrregularMergePage::setStatus(const QString &text)
{
    if (context_.statusLine != nullptr)
        context_.statusLine->showStatus(text);
}

// ---------------------------------------------------------------------------
// Step 1: collect the ticked worksheets and their used ranges

void IrregularMergePage::collectUsedRegions()
{
    // Both lists are emptied even when there is no selection tree, so regions of an earlier
    // collection can't be merged by mistake.
    mergePages_->setActivePage(tab_);
    regionSheetList->clear();
    regionList->clear();
    const SheetSelection *tree = context_.sheetSelection;
    if (tree == nullptr)
        return;
    guarded(mainWindow_, [&] {
        for (QTreeWidgetItem *node : tree->tickedSheetNodes()) {
            // A ticked worksheet node names its worksheet, and its parent node holds the workbook
            // path. The whole key is stored with the item, so later steps don't have to parse the
            // displayed text.
            const SheetKey key{node->parent()->text(0), node->text(0)};
            auto *item = new QListWidgetItem(key.text());
            setSheetKey(item, key);
            regionSheetList->addItem(item);
            WaitGuard wait(context_.waitIndicator);
            WaitCursor cursor(mainWindow_);
            readUsedRegion(key.workbookPath, key.sheetName);
        }
    });
    // Once header rows have been set, the new regions get the count the box
    // shows, so that the regions and the box always agree and a merge never
    // pastes header rows as data.
    if (buildWorkbookButton->isEnabled()) {
        // The enabled build button serves as the sign that a count was applied before. Regions
        // just read are unshifted: with 2 in the box they are moved down 2 rows here. If the box
        // no longer holds a usable count, the button is disabled until the user sets one again.
        guarded(mainWindow_, [&] {
            const std::optional<int> headerRows = headerRowsShown();
            if (headerRows)
                applyHeaderRows(*headerRows);
            else
                buildWorkbookButton->setEnabled(false);
        });
    }
}

std::optional<int> IrregularMergePage::headerRowsShown()
{
    // Two different warnings are possible: text that doesn't parse as an integer gets the
    // typed-number message, while 0 and negative numbers get kHeaderRowsZero. A returned value is
    // therefore at least 1.
    const QString text = headerRowsBox->text();
    const std::optional<int> value = parseTypedInteger(text.toStdString());
    if (!value) {
        showWarning(QString::fromStdString(typedIntegerMessage(kHeaderRowsBox.toStdString(), text.toStdString(), 1)),
                    kInfoCaption, mainWindow_);
        return std::nullopt;
    }
    if (*value <= 0) {
        showWarning(kHeaderRowsZero, kInfoCaption, mainWindow_);
        return std::nullopt;
    }
    return value;
}

void IrregularMergePage::applyHeaderRows(int headerRows)
{
    // Starts from the stored used range and not from the text shown, so counts don't add up. For a
    // used range starting in row 1, a count of 2 starts the region in row 3, and a later count of
    // 3 starts it in row 4, not row 6.
    for (int i = 0; i < regionList->count(); ++i) {
        QListWidgetItem *row = regionList->item(i);
        row->setText(shiftRegionStart(usedRangeOf(row), headerRows));
    }
    // Remembered for headerQuestion, which must use the count the regions were cut with, even if
    // the text in the box has been edited since.
    headerRows_ = headerRows;
}

void IrregularMergePage::readUsedRegion(const QString &workbookPath, const QString &tableName)
{
    std::unique_ptr<SpreadsheetApplication> app;
    // Only a failure to create the application is reported here. Errors from opening the workbook
    // or reading the worksheet go on to the caller.
    try {
        app = createApp();
    } catch (const std::exception &) {
        showWarning(kNoApplication, kInfoCaption, mainWindow_);
        return;
    }
    app->WorkBooks().Open(workbookPath);
    const QString usedRange = app->WorkSheets(worksheetNameOf(tableName)).UsedRange().Address();
    auto *row = new QListWidgetItem(usedRange, regionList);
    setUsedRange(row, usedRange);
    app->ActiveWorkBook().setSaved(true);
    app->WorkBooks().Close();
    app->Quit();
}

// ---------------------------------------------------------------------------
// Step 2: move every region below the header rows

// Every press sets the regions from the used ranges collected, so pressing it
// again with the same count changes nothing.
void IrregularMergePage::setHeaderRowsClicked()
{
    guarded(mainWindow_, [&] {
        const std::optional<int> headerRows = headerRowsShown();
        if (!headerRows)
            return;
        applyHeaderRows(*headerRows);
        buildWorkbookButton->setEnabled(true);
    });
}

QString IrregularMergePage::targetPasteCell()
{
    SpreadsheetApplication *target = targetApplication();
    if (target == nullptr)
        throw automation::AutomationError(QStringLiteral("还没有合并表"));
    // Works from the target's used range as it is now, so the result moves down with every block
    // pasted. It must be asked for again before each block and can't be computed once for the
    // whole merge.
    const QString used = target->ActiveSheet().UsedRange().Address();
    const int blankRows = readNumberBox(kBlankRowsBox, blankRowsBox->text(), 0);
    return nextPasteCell(used, blankRows);
}

// ---------------------------------------------------------------------------
// Step 3: build the merged worksheet

void IrregularMergePage::copyBlock(SpreadsheetApplication &target, const SheetKey &key, const QString &region,
                                   const QString &targetCell)
{
    // Each block gets its own source application, which has to stay open until the paste is done.
    // Any error is left to buildMergedWorkbook, which decides whether the merge can go on.
    auto source = createApp();
    source->WorkBooks().Open(key.workbookPath);
    source->WorkSheets(worksheetNameOf(key.sheetName)).Activate();
    const QString range = region.isEmpty() ? source->ActiveSheet().UsedRange().Address() : region;
    source->ActiveSheet().Range(range).Copy();
    // With no cell given, the block goes under what the target already holds. Only the carrier is
    // pasted at a fixed cell, because it comes first.
    const QString cell = targetCell.isEmpty() ? targetPasteCell() : targetCell;
    target.ActiveSheet().Range(cell).Select();
    target.ActiveSheet().Paste();
    // Marks the source as unchanged before it is closed; nothing was edited in it.
    source->ActiveWorkBook().setSaved(true);
    source->WorkBooks().Close();
    source->Quit();
}

QString IrregularMergePage::headerQuestion(const SheetKey &carrierKey, int carrier)
{
    // One application reads every worksheet (each workbook once, from the cache).
    auto reader = createApp();
    // The texts of a worksheet's header rows: the rows above its region.
    const auto headerOf = [&](const SheetKey &key) {
        reader->WorkBooks().Open(key.workbookPath);
        const workbook::Worksheet &sheet = reader->WorkSheets(worksheetNameOf(key.sheetName)).model();
        const auto used = sheet.usedRange();
        // Header rows are counted from the first used row, as the regions are: for a used range
        // starting in row 3 with 2 header rows, rows 3 and 4 are compared. A worksheet without a
        // used range gets a width of 0, so its cells count as empty against the carrier's texts.
        return headerTexts(sheet,
                           used ? HeaderArea{used->firstRow, used->firstCol, uint32_t(headerRows_), used->columnCount()}
                                : HeaderArea{0, 0, uint32_t(headerRows_), 0});
    };
    const HeaderTexts carrierHeader = headerOf(carrierKey);
    // Sheets of several workbooks may share names: then each is named with its file.
    bool severalWorkbooks = false;
    for (int i = 0; i < regionSheetList->count(); ++i)
        severalWorkbooks =
            severalWorkbooks || sheetKeyOf(regionSheetList->item(i)).workbookPath != carrierKey.workbookPath;
    const auto nameOf = [&](const SheetKey &key) {
        return severalWorkbooks ? QFileInfo(key.workbookPath).fileName() + QLatin1Char(' ') + key.sheetName
                                : key.sheetName;
    };
    QStringList lines;
    int differing = 0;
    for (int i = 0; i < regionSheetList->count(); ++i) {
        if (i == carrier)
            continue;
        const SheetKey key = sheetKeyOf(regionSheetList->item(i));
        const auto difference = firstHeaderDifference(carrierHeader, headerOf(key));
        if (!difference)
            continue;
        // All differing worksheets are counted, but only the first kHeaderLinesShown get a line.
        // With 11 differing, 8 are listed and the closing line gives the remaining 3.
        if (++differing <= kHeaderLinesShown)
            lines << QString::fromStdString(
                headerDifferenceText(nameOf(key).toStdString(), *difference, uint32_t(headerRows_)));
    }
    reader->WorkBooks().Close();
    reader->Quit();
    if (differing == 0)
        return {};
    if (differing > kHeaderLinesShown)
        lines << QStringLiteral("……另有 %1 个工作表的表头也不同").arg(differing - kHeaderLinesShown);
    return QStringLiteral("以下工作表的表头与承载表%1的表头不同，按位置复制会把它们的数据放到不同的表头下：\n")
               .arg(nameOf(carrierKey))
           + lines.join(QLatin1Char('\n')) + QStringLiteral("\n是否仍然合并?");
}

void IrregularMergePage::buildMergedWorkbook()
{
    // In Qt the current item can be unselected, so both are checked before the row is taken as the
    // user's choice.
    QListWidgetItem *chosen = regionSheetList->currentItem();
    if (chosen == nullptr || !chosen->isSelected()) {
        showWarning(kChooseCarrier, kInfoCaption, mainWindow_);
        return;
    }
    // The boxes are read before anything starts.
    try {
        // The value is dropped here; the call only checks the text, so that a bad entry stops the
        // merge before any application starts. targetPasteCell reads the box again for each block.
        readNumberBox(kBlankRowsBox, blankRowsBox->text(), 0);
    } catch (const std::exception &e) {
        showWarning(QString::fromUtf8(e.what()), kInfoCaption, mainWindow_);
        return;
    }
    if (askConfirm(carrierQuestion(chosen->text()), kInfoCaption, mainWindow_) != DialogResult::Ok)
        return;
    // Row and key are taken now because the current row is moved to 0 further down, after which
    // the list no longer tells which worksheet is the carrier.
    const int carrier = regionSheetList->row(chosen);
    const SheetKey carrierKey = sheetKeyOf(chosen);

    // Every other worksheet needs its region, and headers that differ from the
    // carrier's are named before anything is copied.
    try {
        // The append loop dereferences regionList's item i for each worksheet but the carrier, so
        // those rows must exist. The carrier needs none, as its whole used range is copied.
        for (int i = 0; i < regionSheetList->count(); ++i)
            if (i != carrier && i >= regionList->count())
                throw AppError(QStringLiteral("工作表%1没有读到数据区域，请重新点“不规则表头合并”收集。")
                                   .arg(sheetKeyOf(regionSheetList->item(i)).text()));
        QString question;
        {
            // The inner scope ends the wait display before the question is put to the user.
            WaitGuard wait(context_.waitIndicator);
            WaitCursor cursor(mainWindow_);
            question = headerQuestion(carrierKey, carrier);
        }
        if (!question.isEmpty() && askConfirm(question, kInfoCaption, mainWindow_) != DialogResult::Ok) {
            setStatus(QStringLiteral("没有合并：工作表的表头与承载表不同"));
            return;
        }
    } catch (const std::exception &e) {
        showWarning(userTextOf(e), kInfoCaption, mainWindow_);
        return;
    }

    // The target, and the carrier's whole used range at A1.
    SpreadsheetApplication *target = nullptr;
    try {
        WaitGuard wait(context_.waitIndicator);
        auto app = createApp();
        target = app.get();
        // target_ takes ownership before the first call on the application, so
        // releaseTargetApplication can still close it if a later step throws. The raw pointer
        // stays valid, as only the ownership moves.
        target_ = std::make_unique<TargetApplication>(std::move(app));
        target->WorkBooks().Add();
        // copyBlock and targetPasteCell work on the active worksheet, so it has to be chosen
        // before the first paste.
        target->WorkSheets(2).Activate();
        target->setVisible(true);
        copyBlock(*target, carrierKey, QString(), QStringLiteral("A1"));
    } catch (const std::exception &e) {
        showWarning(userTextOf(e), kInfoCaption, mainWindow_);
        return;
    }

    // The other worksheets' regions under it, in list order.
    regionSheetList->setCurrentRow(0);
    bool complete = true;
    {
        WaitGuard wait(context_.waitIndicator);
        WaitCursor cursor(mainWindow_);
        try {
            for (int i = 0; i < regionSheetList->count(); ++i) {
                if (i == carrier)
                    continue;
                const QString region = regionList->item(i)->text();
                // Header rows that take every row of a worksheet leave nothing to append.
                if (regionIsEmpty(region))
                    continue;
                copyBlock(*target, sheetKeyOf(regionSheetList->item(i)), region, QString());
            }
        } catch (const std::exception &e) {
            // The first error ends the loop, but the blocks pasted so far are kept and still
            // offered for saving. The flag makes publish report the result as incomplete.
            complete = false;
            showWarning(userTextOf(e), kInfoCaption, mainWindow_);
        }
    }
    publish(*target, complete);
}

void IrregularMergePage::publish(SpreadsheetApplication &target, bool complete)
{
    // An empty path means that saving was cancelled and is reported in the status line, not as an
    // error. The target stays open whether or not publishing succeeds.
    try {
        const auto outcome = output_.publish(target.ActiveWorkBook(), mainWindow_);
        const QString where = QDir::toNativeSeparators(outcome.path);
        if (outcome.path.isEmpty())
            setStatus(complete ? QStringLiteral("已取消保存，合并表没有写入任何文件")
                               : QStringLiteral("合并未完成，已取消保存，没有写入任何文件"));
        else if (!complete)
            setStatus(QStringLiteral("合并未完成,已合并的部分保存在: ") + where);
        else
            setStatus(QStringLiteral("合并表已保存到: ") + where);
    } catch (const std::exception &e) {
        showWarning(userTextOf(e), kInfoCaption, mainWindow_);
    }
}

// ---------------------------------------------------------------------------
// Row coupling of the two lists

void IrregularMergePage::selectRowOfSheetRegionList()
{
    regionList->setCurrentRow(regionSheetList->currentRow());
}

void IrregularMergePage::selectRowOfRegionList()
{
    regionSheetList->setCurrentRow(regionList->currentRow());
}

} // namespace tabrix::vmerge
