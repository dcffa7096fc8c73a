#pragma once
// The regular-header merge, page regularTab of the vertical merge:
// worksheets whose header is one row in row 1 with the same number of fields
// are stacked by one union query.
//
//   "规则表头合并"  collects the ticked worksheets: their SheetKeys into
//                  sheetKeyList, and for every worksheet with at least one
//                  field one row in each of the three field lists:
//                  sheetNameList (sheet name), headerFieldList (the
//                  field names joined by ","), fieldCountList (how many).
//   "①合并检查"    compares the counts; when they agree "②生成结果" is enabled
//                  (for good).
//   double click on headerFieldList opens the field-order panel on that row.
//   "②生成结果"    stacks all collected worksheets, each read with the first
//                  row's field names in their order, into the result grid;
//                  with "加来源列" ticked the first column "来源" names each
//                  row's worksheet.
//
// The rows show texts, but each keeps what it stands for as data (the
// worksheet's SheetKey, the field names one by one), and everything is read
// back from the data: a worksheet name holding ">" or a field name holding ","
// cannot be told from the texts.

#include "vmerge/SheetKey.h"

#include <QObject>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

namespace tabrix {
class GradientButton;
class PageControl;
struct MainContext;
class ResultDisplay;
} // namespace tabrix

namespace tabrix::vmerge {

class FieldOrderPanel;

class RegularMergePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls inside `page` (regularTab of `verticalMergePages`).
    RegularMergePage(MainContext &context, ResultDisplay &results, PageControl *verticalMergePages, QWidget *page,
                     QWidget *mainWindow);

    QLabel *usageCaption = nullptr;      // "本种合并方式使用说明:"
    QTextEdit *usageText = nullptr;      // usage text
    QLabel *sheetListCaption = nullptr;  // "本次参与合并的工作表信息:"
    QListWidget *sheetKeyList = nullptr; // one SheetKey per collected worksheet
    QLabel *fieldListsCaption = nullptr; // above the three field lists
    QListWidget *sheetNameList = nullptr;
    QListWidget *headerFieldList = nullptr; // a list, despite its name
    QListWidget *fieldCountList = nullptr;
    GradientButton *checkCountsButton = nullptr; // "①合并检查"
    GradientButton *unionResultButton = nullptr; // "②生成结果", disabled at start
    QCheckBox *sourceColumnBox = nullptr;        // "加来源列", unticked at start
    FieldOrderPanel *fieldOrderPanel = nullptr;
    QWidget *pageCover = nullptr; // covers the page while the panel is open

    // The data behind the rows (sheetKeyList holds SheetKeys: sheetKeyOf).
    static QStringList fieldNamesOf(const QListWidgetItem *item); // headerFieldList
    static int fieldCountOf(const QListWidgetItem *item);         // fieldCountList

    // Reads the header of the worksheet `key` names and, when it has at least
    // one field, appends one row to each of the three field lists. Throws the
    // engine's error.
    void collectHeaderFields(const SheetKey &key);

public slots:
    void collectHeaders();
    void checkFieldCounts();
    void showUnionResult();
    void openFieldOrderPanel();
    void applyFieldOrder();
    void closeFieldOrderPanel();
    void startFieldOrderPanelMove();
    void selectRowOfSheetList();
    void selectRowOfFieldList();
    void selectRowOfCountList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void selectFieldRow(int row);
    void setFieldRow(int row, const QStringList &names);

    MainContext &context_;
    ResultDisplay &results_;
    PageControl *mergePages_;
    QWidget *page_;
    QWidget *mainWindow_;
    int editedRow_ = -1;       // the headerFieldList row the open panel edits
    bool panelPlaced_ = false; // the panel is centred on its first opening only
};

} // namespace tabrix::vmerge
