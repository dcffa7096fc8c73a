#pragma once
// The regular-header merge, page rztbs_ver_hb_Tab_1 of the vertical merge:
// worksheets whose header is one row in row 1 with the same number of fields
// are stacked by one union query.
//
//   "规则表头合并"  collects the ticked worksheets: their SheetKeys into
//                  lst_ver_hb_1, and for every worksheet with at least one
//                  field one row in each of the three field lists:
//                  lst_Field_order_shtname (sheet name), edt_ver_hb_text (the
//                  field names joined by ","), lst_field_order_count (how many).
//   "①合并检查"    compares the counts; when they agree "②生成结果" is enabled
//                  (for good).
//   double click on edt_ver_hb_text opens the field-order panel on that row.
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
    // Builds the page's controls inside `page` (rztbs_ver_hb_Tab_1 of `rzpg_ver_hb`).
    RegularMergePage(MainContext &context, ResultDisplay &results, PageControl *rzpg_ver_hb, QWidget *page,
                     QWidget *mainWindow);

    QLabel *lbl_ver_hj_2 = nullptr;        // "本种合并方式使用说明:"
    QTextEdit *rp_ver_hb_1_memo = nullptr; // usage text
    QLabel *lbl_Ver_hb_1 = nullptr;        // "本次参与合并的工作表信息:"
    QListWidget *lst_ver_hb_1 = nullptr;   // one SheetKey per collected worksheet
    QLabel *lbl_ver_hb_4 = nullptr;        // above the three field lists
    QListWidget *lst_Field_order_shtname = nullptr;
    QListWidget *edt_ver_hb_text = nullptr; // a list, despite its name
    QListWidget *lst_field_order_count = nullptr;
    GradientButton *btn_all_selectAdd = nullptr; // "①合并检查"
    GradientButton *btn_field_verhb = nullptr;   // "②生成结果", disabled at start
    QCheckBox *rzchckbx_source_column = nullptr; // "加来源列", unticked at start
    FieldOrderPanel *rzpnl_Field_order = nullptr;
    QWidget *trnspnl_over_order = nullptr; // covers the page while the panel is open

    // The data behind the rows (lst_ver_hb_1 holds SheetKeys: sheetKeyOf).
    static QStringList fieldNamesOf(const QListWidgetItem *item); // edt_ver_hb_text
    static int fieldCountOf(const QListWidgetItem *item);         // lst_field_order_count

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
    PageControl *rzpg_ver_hb_;
    QWidget *page_;
    QWidget *mainWindow_;
    int editedRow_ = -1;       // the edt_ver_hb_text row the open panel edits
    bool panelPlaced_ = false; // the panel is centred on its first opening only
};

} // namespace tabrix::vmerge
