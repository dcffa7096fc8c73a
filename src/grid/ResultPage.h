#pragma once
// The result grid's side of the main window: the floating result panel
// rzpnl_kz_cxgrid with its grid, tool bar and floating panels, and the
// handlers that load a worksheet, bind results to the grid and switch the
// grid's display options.
//
// Every producer of a result (the worksheet double click here, the join and
// union results of the merges) follows the same steps, offered here one by one:
//   1. openResultQuery(statement)   replace the text of adoExcel and open it
//   2. deleteColumns()
//   3. clearSummaryLists()          (each producer says when)
//   4. if adoExcel has records: createColumns(), BindResultGrid(adoExcel)
//   5. in the merge modes: ShowResultPanel()

#include <QObject>

#include <string>

class QPushButton;
class QWidget;

namespace tabrix {
struct MainContext;
}
namespace tabrix::sheets {
class Query;
}

namespace tabrix::grid {

class OptionsPanel;
class ResultGrid;
class ResultPanel;
class SummaryPanel;
struct SummaryLists;

class ResultPage : public QObject {
    Q_OBJECT
public:
    // Creates rzpnl_kz_cxgrid as a child of `mainWindow`.
    ResultPage(MainContext &context, QWidget *mainWindow);

    QWidget *resultPanel() const;
    QPushButton *closeButton() const;
    ResultPanel *panel() const { return panel_; }
    ResultGrid *grid() const;
    OptionsPanel *optionsPanel() const;
    SummaryPanel *summaryPanel() const;
    const SummaryLists &summaryLists() const;

    // ---- The steps every result producer takes.
    // Clears the text of adoExcel, sets `statement` and opens it. While the
    // query is closed the grid shows no records; once it is open, its rows.
    // Throws QueryError (the grid then keeps its columns and shows no records).
    void openResultQuery(const std::string &statement);
    // Deletes all columns of the view (their filters, sort and grouping go with them).
    void deleteColumns();
    // Empties the six summary lists, in their order.
    void clearSummaryLists();
    // One column per field of adoExcel, in field order, headed by the field name.
    void createColumns();

    // Gives the columns of a freshly opened result their width (100), the first
    // column's count footer and, while "生成数值专用格式" is ticked, sums,
    // currency formats and one summary row for every numeric column.
    void BindResultGrid(sheets::Query &query);

public slots:
    // Double click in the sheet tree: loads the worksheet under the mouse at the
    // last press, or shows a workbook's path in the status bar.
    void RzCheckTree1DblClick();
    // Sizes the result panel to the main window less 40, centres and shows it.
    void ShowResultPanel();

    // Frame of the result panel.
    void btn_cxGrid_closeClick();
    void img10MouseDown();
    void img5MouseDown();
    void img6MouseDown();
    void img7MouseDown();
    void img_cxMouseDown();
    // The main window's frame handlers, reached from the panel's corners and caption.
    void Image2MouseDown();
    void Image4MouseDown();
    void Image10MouseDown();
    void Image12MouseDown();
    void Image3DblClick();

    // Display options.
    void btn_optionClick();
    void btn_option_closeClick();
    void rzpnl_kz_topMouseDown();
    void rzchckbx_field_filterClick();
    void rzchckbx_col_AutoWidthClick();
    void rzchckbx_footClick();
    void rzchckbx_group_footClick();
    void rzchckbx_group_boxClick();
    void rzchckbx_fot_filterClick();
    void rzchckbx_zd_zkClick();

    // Summary panel frame.
    void btn_sum_option_closeClick();
    void rzpnl_sum_optionMouseDown();

private:
    void connectHandlers();

    MainContext &context_;
    QWidget *mainWindow_ = nullptr;
    ResultPanel *panel_ = nullptr;
};

} // namespace tabrix::grid
