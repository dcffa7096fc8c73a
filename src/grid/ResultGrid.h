#pragma once
// ResultGrid: the data grid that shows every result. One table view over
// ResultGridModel with, top to bottom: the filter panel, the group-by box, the
// column headers (sort by click, filter buttons, drag to group), the rows, the
// footer row and the horizontal scroll bar.
//
// The view options (column filtering, automatic column widths, footer, group
// footers, group-by box, filter panel) belong to the grid and stay as set when
// the columns are replaced by a new result.

#include "grid/core/GridData.h"
#include "grid/core/GridExport.h"

#include <QWidget>

class QScrollBar;

namespace tabrix::grid {

class FilterHeader;
class FilterPanel;
class FilterPopup;
class FooterBar;
class GridView;
class GroupByBox;
class ResultGridModel;

// When the filter panel shows.
enum class FilterPanelMode { fvNever, fvNonEmpty, fvAlways };

class ResultGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    ResultGridModel *model() const { return model_; }
    GridData &data() const;
    GridView *view() const { return view_; }
    FilterHeader *header() const;
    FooterBar *footer() const { return footer_; }
    GroupByBox *groupByBox() const { return groupBox_; }
    FilterPanel *filterPanel() const { return filterPanel_; }
    FilterPopup *filterPopup() const { return popup_; }

    // ---- The result and its columns.
    void setResult(std::shared_ptr<sheets::ResultTable> table);
    void clearColumns();
    // One column per field of the current result, headed by the field's name.
    void createColumnsFromFields(const std::vector<sheets::Field> &fields);
    int addColumn(const QString &caption, int field);
    int columnCount() const;
    // Column n of the view; throws ListIndexError when there is none.
    const ColumnSettings &column(int n) const;
    void setColumn(int n, const ColumnSettings &settings);
    // The settings of the first columns at once, one per column.
    void setColumns(const std::vector<ColumnSettings> &settings);
    // The width a column shows with now (its own width, or the fitted one with automatic widths).
    int shownWidth(int n) const;

    // ---- View options.
    void setColumnFiltering(bool on);
    bool columnFiltering() const { return columnFiltering_; }
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return columnAutoWidth_; }
    void setFooterVisible(bool on);
    bool footerVisible() const { return footerVisible_; }
    void setGroupFooters(GroupFooterMode mode);
    GroupFooterMode groupFooters() const;
    void setGroupByBoxVisible(bool on);
    bool groupByBoxVisible() const { return groupByBoxVisible_; }
    void setFilterPanelMode(FilterPanelMode mode);
    FilterPanelMode filterPanelMode() const { return filterPanelMode_; }
    bool filterPanelShown() const;
    void expandAll();
    void collapseAll();

    // ---- Actions of the mouse, also for code.
    void sortByColumn(int column);
    void showFilterPopup(int column);
    void showColumnMenu(int column, const QPoint &globalPos);
    // Best width for a column's header, visible cells and footer.
    void fitColumn(int column);

    // What an export takes from the view: the data columns in the order shown,
    // their widths on screen, and whether the footer row is shown.
    ExportView exportView() const;

signals:
    // The user resized a column (its width setting follows).
    void columnResized(int column, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyWidths();
    void updateFilterPanel();
    void rememberCurrent();
    void restoreCurrent();
    void syncScrollBar();

    ResultGridModel *model_ = nullptr;
    GridView *view_ = nullptr;
    FooterBar *footer_ = nullptr;
    GroupByBox *groupBox_ = nullptr;
    FilterPanel *filterPanel_ = nullptr;
    FilterPopup *popup_ = nullptr;
    QWidget *footerRow_ = nullptr;
    QScrollBar *hscroll_ = nullptr;

    bool columnFiltering_ = false;
    bool columnAutoWidth_ = false;
    bool footerVisible_ = true;
    bool groupByBoxVisible_ = true;
    FilterPanelMode filterPanelMode_ = FilterPanelMode::fvAlways;
    bool applyingWidths_ = false;

    // The current record and column across a rebuild of the rows.
    int savedRecord_ = -1;
    int savedColumn_ = -1;
};

} // namespace tabrix::grid
