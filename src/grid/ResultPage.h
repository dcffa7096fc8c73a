#pragma once
// The result grid's side of the main window: the floating result panel
// resultPanel with its grid, tool bar and floating panels, and the
// handlers that load a worksheet, bind results to the grid, switch the grid's
// display options, edit the column summaries and export the grid.
//
// Every producer of a result (the worksheet double click here, the join and
// union results of the merges) follows the same steps, offered here one by one:
//   1. openResultQuery(statement)   replace the text of resultQuery and open it
//   2. deleteColumns()
//   3. clearSummaryLists()          (each producer says when)
//   4. if resultQuery has records: createColumns(), bindGridToQuery(resultQuery)
//   5. in the merge modes: showResultPanel()
// bindOpenedResult() takes steps 2 to 4 after the producer's own step 1. The
// merges take them through ResultDisplay (context/ResultDisplay.h), which this
// page provides.

#include "context/ResultDisplay.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QPushButton;
class QWidget;

namespace tabrix {
struct MainContext;
}
namespace tabrix::sheets {
class Query;
class ResultTable;
} // namespace tabrix::sheets

namespace tabrix::grid {

class FieldEditPanel;
class OptionsPanel;
class ResultGrid;
class ResultPanel;
class SummaryPanel;
struct SummaryLists;

// The status-bar text for a result without records.
inline const QString kEmptyResult = QStringLiteral("结果为空：没有符合条件的记录");

class ResultPage : public QObject, public ResultDisplay {
    Q_OBJECT
public:
    // Creates resultPanel as a child of `mainWindow`.
    ResultPage(MainContext &context, QWidget *mainWindow);

    QWidget *resultPanel() const;
    QPushButton *closeButton() const;
    ResultPanel *panel() const { return panel_; }
    // The worksheet last loaded by a double click in the sheet tree.
    QString currentSheetName() const { return currentSheetName_; }
    QString currentWorkbookPath() const { return currentWorkbookPath_; }
    ResultGrid *grid() const;
    OptionsPanel *optionsPanel() const;
    SummaryPanel *summaryPanel() const;
    FieldEditPanel *fieldEditPanel() const;
    const SummaryLists &summaryLists() const;

    // The save dialog of the export: returns the chosen file name, or an empty
    // text when the user cancels. Replaceable so that tests need no dialog.
    using SaveFileChooser = std::function<QString(QWidget *parent)>;
    void setSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile_ = std::move(chooser); }
    // The dialog itself: "导出为", the four types with Excel first, resizable,
    // no question before an existing file is replaced.
    static QString chooseExportFile(QWidget *parent);

    // ---- The steps every result producer takes.
    // Clears the text of resultQuery, sets `statement` and opens it. While the
    // query is closed the grid shows no records; once it is open, its rows.
    // Throws QueryError (the grid then keeps its columns and shows no records).
    void openResultQuery(const std::string &statement);
    // The same for a result made elsewhere (the match report), described by `text`.
    void openPreparedResult(const std::string &text, std::shared_ptr<sheets::ResultTable> result);
    // Deletes all columns of the view (their filters, sort and grouping go with them).
    void deleteColumns();
    // Empties the six summary lists, in their order.
    void clearSummaryLists();
    // One column per field of resultQuery, in field order, headed by the field name.
    void createColumns();

    // Gives the columns of a freshly opened result their width (100), the first
    // column's count footer and, while "生成数值专用格式" is ticked, sums,
    // currency formats and one summary row for every numeric column.
    void bindGridToQuery(sheets::Query &query);

    // Steps 2 to 4 once openResultQuery() has succeeded: deleteColumns(), then,
    // when resultQuery has records, clearSummaryLists(), createColumns() and
    // bindGridToQuery(resultQuery). With `clearSummariesWhenEmpty` the summary lists
    // are emptied also for a result without records. A result without records
    // says so in the status bar (kEmptyResult), whoever produced it.
    void bindOpenedResult(bool clearSummariesWhenEmpty = false);

    // ResultDisplay: the steps above for the merges.
    void openStatement(const std::string &statement) override { openResultQuery(statement); }
    void openPrepared(const std::string &text, std::shared_ptr<sheets::ResultTable> result) override
    {
        openPreparedResult(text, std::move(result));
    }
    void showOpened(bool clearSummariesWhenEmpty) override;
    void fitLastColumn() override;

public slots:
    // Double click in the sheet tree: loads the worksheet under the mouse at the
    // last press, or shows a workbook's path in the status bar.
    void openPressedWorksheet();
    // Sizes the result panel to the main window less 40, centres and shows it.
    void showResultPanel();

    // Frame of the result panel.
    void closeResultPanel();
    void startPanelMove();
    void startPanelResize();

    // Display options.
    void showDisplayOptions();
    void closeDisplayOptions();
    void startOptionsPanelMove();
    // Each applies its check box of the options panel to the grid, whenever
    // the box changes ("字段过滤", "列自动宽度", "页脚", "组注脚", "项部群组", "底部过滤").
    void applyColumnFilterOption();
    void applyAutoWidthOption();
    void applyFooterOption();
    void applyGroupFooterOption();
    void applyGroupBoxOption();
    void applyFilterPanelOption();
    // The result panel's expand box: expands or collapses every group.
    void expandOrCollapseGroups();

    // Summary panel.
    void showSummaryPanel();
    void closeSummaryPanel();
    void startSummaryPanelMove();
    // Selects row `index` in all six summary lists; -1 clears the selection.
    void selectSummaryRow(int index);
    void selectRowOfFieldNameList();
    void selectRowOfKindList();
    void selectRowOfDecimalsList();
    void selectRowOfCurrencyList();
    void selectRowOfAlignmentList();
    // A double click in any of the five lists: opens the field edit panel on the selected row.
    void openFieldEditPanel();

    // Field edit panel.
    void startFieldEditPanelMove();
    void closeFieldEditPanel();
    // Each writes the entry chosen in its box into the selected row of its list.
    void writeChosenKind();
    void writeChosenDecimals();
    void writeChosenCurrency();
    // "确定": applies the panel to the column of the selected row.
    void applyFieldEdit();

    // "生成统计": sums, currency formats and summary rows for every numeric column.
    void generateSummaries();

    // "导出到Excel": writes the shown result to a workbook the user names.
    void exportToWorkbook();

private:
    void connectHandlers();
    void connectSummaryHandlers();
    bool numericFormatsOn() const;

    MainContext &context_;
    QWidget *mainWindow_ = nullptr;
    QString currentSheetName_;
    QString currentWorkbookPath_;
    ResultPanel *panel_ = nullptr;
    SaveFileChooser chooseSaveFile_ = &ResultPage::chooseExportFile;
    // "生成统计" binds with numeric formats also when "生成数值专用格式" is missing.
    bool forceNumericFormats_ = false;
    bool selectingRow_ = false;
};

} // namespace tabrix::grid
