#pragma once
// The irregular-header merge: page 2 of the vertical merge. It keeps the
// header of one worksheet the user chooses and appends the data regions of
// the other collected worksheets under it, by driving the in-process
// spreadsheet application (copy and paste between two applications), then
// writes the merged workbook and opens it for the user.
//
// Three steps: "不规则表头合并" collects the ticked worksheets with the
// address of each one's used range; "设置行数" moves the first row of every
// region below the header rows; "生成合并表" builds the merged worksheet.
// Each row of the worksheet list keeps its SheetKey as data, so that a table
// name holding ">" still names its worksheet.

#include "vmerge/MergedWorkbookOutput.h"
#include "vmerge/SheetKey.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextEdit;
class QWidget;

namespace tabrix {
class GradientButton;
class PageControl;
struct MainContext;
} // namespace tabrix
namespace tabrix::automation {
class SpreadsheetApplication;
}

namespace tabrix::vmerge {

// The spreadsheet application that the merge leaves open for the user; the
// main window closes its workbooks and quits it when it closes.
class AutomationApp {
public:
    virtual ~AutomationApp() = default;
    virtual void closeAllWorkbooks() = 0;
    virtual void quit() = 0;
};

class IrregularMergePage : public QObject {
    Q_OBJECT
public:
    // Builds the controls of `tab` (a page of `verticalMergePages`); `mainWindow`
    // gets the wait cursor during the long steps.
    IrregularMergePage(MainContext &context, PageControl *verticalMergePages, QWidget *tab, QWidget *mainWindow);

    QLabel *usageCaption = nullptr;
    QTextEdit *usageText = nullptr;
    QLabel *sheetListCaption = nullptr;
    QLabel *sheetColumnCaption = nullptr;
    QLabel *regionColumnCaption = nullptr;
    QListWidget *regionSheetList = nullptr;
    QListWidget *regionList = nullptr;
    QLabel *headerRowsCaption = nullptr;
    QLineEdit *headerRowsBox = nullptr;
    GradientButton *setHeaderRowsButton = nullptr;
    QLabel *blankRowsCaption = nullptr;
    QLineEdit *blankRowsBox = nullptr;
    GradientButton *buildWorkbookButton = nullptr;

    // Creates a spreadsheet application; throws when none can be created.
    // Tests replace it.
    using AppFactory = std::function<std::unique_ptr<automation::SpreadsheetApplication>()>;
    void setAppFactory(AppFactory factory) { createApp_ = std::move(factory); }
    // Where the merged workbook is written and how it is opened.
    MergedWorkbookOutput &output() { return output_; }

    // The application holding the merged workbook, or null when there is none.
    automation::SpreadsheetApplication *targetApplication() const;
    // The same application as the main window releases it (null when none was
    // started); tests of the shell put a stand-in in its place.
    AutomationApp *heldTarget() const { return target_.get(); }
    void setHeldTarget(std::unique_ptr<AutomationApp> target) { target_ = std::move(target); }
    // Closes the target's workbooks and quits it, saying nothing when either
    // fails, and forgets it. Called by the main window when it closes.
    void releaseTargetApplication();
    // Opens the workbook in a new, hidden application, appends the address of
    // the worksheet's used range to regionList and closes the
    // application. Throws what the application throws once it exists.
    void readUsedRegion(const QString &workbookPath, const QString &tableName);
    // The cell of the target's active worksheet where the next block goes.
    QString targetPasteCell();

    static const QString kNoApplication;
    static const QString kHeaderRowsZero;
    static const QString kChooseCarrier;
    // The names of the number boxes, as their messages call them.
    static const QString kHeaderRowsBox;
    static const QString kBlankRowsBox;
    // The question before the merge, for the chosen row's SheetKey text.
    static QString carrierQuestion(const QString &sheetKeyText);

public slots:
    void collectUsedRegions();
    void setHeaderRowsClicked();
    void buildMergedWorkbook();
    void selectRowOfSheetRegionList();
    void selectRowOfRegionList();

private:
    void buildControls();
    std::unique_ptr<automation::SpreadsheetApplication> createApp() const;
    // Opens a source worksheet in a new application, copies `region` of it (its
    // whole used range when empty) and pastes it at `targetCell` of the
    // target's active worksheet (targetPasteCell() when empty).
    void copyBlock(automation::SpreadsheetApplication &target, const SheetKey &key, const QString &region,
                   const QString &targetCell);
    void publish(automation::SpreadsheetApplication &target, bool complete);
    // The count in "表头占用行数"; a warning and nothing for a text that is no
    // whole number, or one of 0 or less.
    std::optional<int> headerRowsShown();
    // Sets every region from its worksheet's collected used range, its first
    // row moved down by `headerRows`.
    void applyHeaderRows(int headerRows);
    // The question to ask when other worksheets' header rows differ from the
    // carrier's (each named with its first differing cell); empty when all agree.
    QString headerQuestion(const SheetKey &carrierKey, int carrier);
    static constexpr int kHeaderLinesShown = 8;
    void setStatus(const QString &text);

    MainContext &context_;
    PageControl *mergePages_;
    QWidget *tab_;
    QWidget *mainWindow_;
    AppFactory createApp_;
    MergedWorkbookOutput output_;
    std::unique_ptr<AutomationApp> target_; // the application left open with the merged workbook
    int headerRows_ = 0;                    // the header rows the regions were last set with
};

} // namespace tabrix::vmerge
