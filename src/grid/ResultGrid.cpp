/*
 * Stacks a filter panel, a group-by box, a table view, a footer and a scroll bar, and keeps them
 * in step with one shared model. Header clicks and menu entries go to the model, whose signals
 * then refresh widths, filter panel and footer. Column widths take a second path: a drag in the
 * header is written straight into the core data, and applyWidths writes stored widths back with a
 * flag set, so that the two do not feed each other. Across a model reset the current row is held
 * as a record number, because row numbers change.
 */
#include "grid/ResultGrid.h"

#include "common/AppError.h"
#include "grid/FilterHeader.h"
#include "grid/FilterPanel.h"
#include "grid/FilterPopup.h"
#include "grid/FooterBar.h"
#include "grid/GridStyle.h"
#include "grid/GridView.h"
#include "grid/GroupByBox.h"
#include "grid/ResultGridModel.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tabrix::grid {

ResultGrid::ResultGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cxGrid1"));
    model_ = new ResultGridModel(this);
    view_ = new GridView(this);
    view_->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view_->setGridModel(model_);
    // Only the display of the inner bar is switched off. Its range and value stay live and drive
    // hscroll_, so it must not be replaced or disconnected.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterPanel_ = new FilterPanel(this);
    groupBox_ = new GroupByBox(this);
    groupBox_->setGridModel(model_);
    footer_ = new FooterBar(view_, this);
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->hide();
    popup_ = new FilterPopup(this);
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #EEF5FB; width: 14px; margin: 0; border-left: 1px solid #D5E4EE; }"
        "QScrollBar:horizontal { background: #EEF5FB; height: 14px; margin: 0; border-top: 1px solid #D5E4EE; }"
        "QScrollBar::handle:vertical { background: #B7D3EE; border-radius: 4px; min-height: 28px; margin: 2px 2px; }"
        "QScrollBar::handle:horizontal { background: #B7D3EE; border-radius: 4px; min-width: 28px; margin: 2px 2px; }"
        "QScrollBar::handle:hover { background: #8DBBE5; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));

    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin keeps the children off the frame line that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(filterPanel_);
    layout->addWidget(groupBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    layout->addWidget(hscroll_);

    FilterHeader *header = view_->filterHeader();
    header->setFixedHeight(style::kHeaderHeight);

    // Header actions.
    connect(header, &FilterHeader::sortClicked, this, &ResultGrid::sortByColumn);
    connect(header, &FilterHeader::filterButtonClicked, this, &ResultGrid::showFilterPopup);
    connect(header, &FilterHeader::columnMenuRequested, this, &ResultGrid::showColumnMenu);
    // Stores a width only when the user drags a section. Changes made by applyWidths, by
    // stretching in automatic mode or on the indent column (a negative data column) are skipped,
    // otherwise a stretched width would overwrite the user's own.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int column = ResultGridModel::dataColumn(section);
        if (applyingWidths_ || columnAutoWidth_ || column < 0 || column >= columnCount())
            return;
        ColumnSettings s = model_->core().column(column);
        if (s.width == size)
            return;
        s.width = size;
        // Written to the core and not through the model's setColumn, which would emit
        // columnsChanged and run applyWidths in the middle of the drag.
        model_->core().setColumn(column, s); // a width changes no summary
        emit columnResized(column, size);
    });
    connect(popup_, &FilterPopup::applied, this,
            [this](int column, const ColumnFilter &filter) { model_->setFilter(column, filter); });
    connect(filterPanel_, &FilterPanel::clearRequested, model_, &ResultGridModel::clearFilters);

    // Model changes.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &ResultGrid::rememberCurrent);
    connect(model_, &QAbstractItemModel::modelReset, this, &ResultGrid::restoreCurrent);
    connect(model_, &ResultGridModel::columnsChanged, this, &ResultGrid::applyWidths);
    // Every reset made by the model ends with this signal. The number of group levels may have
    // changed, and with it the indent width, as may the filter text.
    connect(model_, &ResultGridModel::viewStateChanged, this, [this] {
        applyWidths();
        updateFilterPanel();
    });
    connect(model_, &ResultGridModel::summariesChanged, footer_, qOverload<>(&QWidget::update));

    // The outer horizontal scroll bar stands in for the view's own, below the footer.
    QScrollBar *inner = view_->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &ResultGrid::syncScrollBar);
    // The two bars set each other without looping, since a QScrollBar emits valueChanged only when
    // its value really changes: the echo of a move to 120 finds 120 already there and stops.
    connect(inner, &QScrollBar::valueChanged, hscroll_, &QScrollBar::setValue);
    connect(hscroll_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    // Brings the widgets into line with the field defaults before the model has sent any signal.
    updateFilterPanel();
    applyWidths();
}

GridData &ResultGrid::data() const
{
    return model_->core();
}

FilterHeader *ResultGrid::header() const
{
    return view_->filterHeader();
}

void ResultGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(style::kHeaderLine);
    // A one-pixel pen draws one pixel past the rectangle's width and height, so a widget of 100 by
    // 50 needs a rectangle of 99 by 49 to keep its right and bottom lines inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ResultGrid::syncScrollBar()
{
    const QScrollBar *inner = view_->horizontalScrollBar();
    // The range goes first because setValue clamps to it: with an old range of 0 to 0, a value of
    // 300 would end up as 0.
    hscroll_->setRange(inner->minimum(), inner->maximum());
    hscroll_->setPageStep(inner->pageStep());
    hscroll_->setSingleStep(inner->singleStep());
    hscroll_->setValue(inner->value());
    hscroll_->setVisible(inner->maximum() > inner->minimum());
}

// ---------------------------------------------------------------- result and columns

void ResultGrid::setResult(std::shared_ptr<sheets::ResultTable> table)
{
    model_->setResult(std::move(table));
}

void ResultGrid::clearColumns()
{
    // The popup refers to a column by number, and that number is about to lose its meaning.
    popup_->close();
    model_->clearColumns();
}

void ResultGrid::createColumnsFromFields(const std::vector<sheets::Field> &fields)
{
    // Each column is bound to the position of its field, so the third field becomes field 2. They
    // are passed on together, which gives the views one change and not one for each field.
    std::vector<std::pair<QString, int>> columns;
    for (size_t i = 0; i < fields.size(); ++i)
        columns.emplace_back(QString::fromStdString(fields[i].name), int(i));
    model_->addColumns(columns);
}

int ResultGrid::addColumn(const QString &caption, int field)
{
    return model_->addColumn(caption, field);
}

int ResultGrid::columnCount() const
{
    return model_->core().columnCount();
}

const ColumnSettings &ResultGrid::column(int n) const
{
    checkListIndex(n, columnCount());
    return model_->core().column(n);
}

void ResultGrid::setColumn(int n, const ColumnSettings &settings)
{
    checkListIndex(n, columnCount());
    model_->setColumn(n, settings);
}

void ResultGrid::setColumns(const std::vector<ColumnSettings> &settings)
{
    // Settings beyond the last column are dropped, and columns without settings keep theirs: five
    // settings for three columns change columns 0 to 2. One call to the model means at most one
    // reset.
    std::vector<std::pair<int, ColumnSettings>> changes;
    for (size_t i = 0; i < settings.size() && int(i) < columnCount(); ++i)
        changes.emplace_back(int(i), settings[i]);
    model_->setColumns(changes);
}

int ResultGrid::shownWidth(int n) const
{
    return header()->sectionSize(ResultGridModel::modelColumn(n));
}

void ResultGrid::applyWidths()
{
    // Tells the sectionResized handler that the following size changes come from here and must not
    // be stored as the user's widths.
    applyingWidths_ = true;
    FilterHeader *h = header();
    const int levels = model_->groupLevels();
    if (h->count() > 0) {
        h->setSectionResizeMode(ResultGridModel::kIndentColumn, QHeaderView::Fixed);
        // The indent column takes up space only while the view is grouped, by one kIndentWidth for
        // each level.
        h->setSectionHidden(ResultGridModel::kIndentColumn, levels == 0);
        if (levels > 0)
            h->resizeSection(ResultGridModel::kIndentColumn, levels * style::kIndentWidth);
    }
    // The bound on the header's count covers a moment when the core has more columns than the
    // header has sections.
    for (int c = 0; c < columnCount() && ResultGridModel::modelColumn(c) < h->count(); ++c) {
        const int section = ResultGridModel::modelColumn(c);
        if (columnAutoWidth_) {
            // The stored widths stay untouched in this mode, so switching it off brings back the
            // earlier ones.
            h->setSectionResizeMode(section, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(section, QHeaderView::Interactive);
            h->resizeSection(section, model_->core().column(c).width);
        }
    }
    applyingWidths_ = false;
    footer_->update();
}

// ---------------------------------------------------------------- options

void ResultGrid::setColumnFiltering(bool on)
{
    // Filters already set stay in force; only the means of changing them from the header goes
    // away.
    columnFiltering_ = on;
    header()->setFilterButtonsVisible(on);
    if (!on)
        popup_->close();
}

void ResultGrid::setColumnAutoWidth(bool on)
{
    columnAutoWidth_ = on;
    applyWidths();
}

void ResultGrid::setFooterVisible(bool on)
{
    footerVisible_ = on;
    footer_->setVisible(on);
}

void ResultGrid::setGroupFooters(GroupFooterMode mode)
{
    model_->setGroupFooterMode(mode);
}

GroupFooterMode ResultGrid::groupFooters() const
{
    return model_->core().state().groupFooters;
}

void ResultGrid::setGroupByBoxVisible(bool on)
{
    groupByBoxVisible_ = on;
    groupBox_->setVisible(on);
}

void ResultGrid::setFilterPanelMode(FilterPanelMode mode)
{
    filterPanelMode_ = mode;
    updateFilterPanel();
}

bool ResultGrid::filterPanelShown() const
{
    switch (filterPanelMode_) {
    case FilterPanelMode::fvAlways:
        return true;
    case FilterPanelMode::fvNonEmpty:
        return model_->core().hasFilter();
    case FilterPanelMode::fvNever:
        return false;
    }
    return false;
}

void ResultGrid::updateFilterPanel()
{
    // The text is set even when the panel stays hidden, so that it is current when the mode next
    // shows it.
    filterPanel_->setFilterText(model_->core().filterText());
    filterPanel_->setVisible(filterPanelShown());
}

void ResultGrid::expandAll()
{
    model_->setAllExpanded(true);
}

void ResultGrid::collapseAll()
{
    model_->setAllExpanded(false);
}

// ---------------------------------------------------------------- current record across rebuilds

void ResultGrid::rememberCurrent()
{
    const QModelIndex current = view_->currentIndex();
    // On a group or group footer row the record stays -1, and restoreCurrent then does nothing.
    // The record number is kept because sorting or filtering gives the same record another row.
    savedRecord_ = -1;
    savedColumn_ = current.isValid() ? current.column() : -1;
    if (current.isValid() && current.data(ResultGridModel::RowKindRole).toInt() == int(RowKind::Record))
        savedRecord_ = current.data(ResultGridModel::RecordRole).toInt();
}

void ResultGrid::restoreCurrent()
{
    if (savedRecord_ < 0 || savedColumn_ < 0)
        return;
    // The result is negative when the record has no row now, for example because it was filtered
    // out or its group is collapsed.
    const int row = model_->rowOfRecord(uint32_t(savedRecord_));
    if (row < 0)
        return;
    // The saved column is a model column, indent included. It is clamped in case there are fewer
    // now: saved column 6 becomes 3 in a model with four columns.
    const QModelIndex index = model_->index(row, std::min(savedColumn_, model_->columnCount() - 1));
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

// ---------------------------------------------------------------- actions

void ResultGrid::sortByColumn(int column)
{
    model_->toggleSort(column);
}

void ResultGrid::showFilterPopup(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    GridData &data = model_->core();
    FilterChoices choices;
    // For an unbound column the popup opens with empty choices.
    if (data.isBound(column)) {
        choices.keys = data.distinctKeys(column);
        const std::vector<char> passing = data.passingKeys(column);
        choices.ticked.reserve(choices.keys.size());
        for (const DistinctKey &k : choices.keys)
            choices.ticked.push_back(passing[k.key]);
        // Texts and values are looked up on demand. Both lambdas hold a reference to the model's
        // core, so they must not outlive the model; both the model and the popup are children of
        // this grid.
        choices.text = [&data, column](uint32_t key) { return data.keyText(column, key); };
        choices.value = [&data, column](uint32_t key) { return data.keyValue(column, key); };
    }
    popup_->setChoices(column, std::move(choices));
    const FilterHeader *h = header();
    const int section = ResultGridModel::modelColumn(column);
    const QPoint below = h->viewport()->mapToGlobal(QPoint(h->sectionViewportPosition(section), h->height()));
    // A section of 100 pixels gives a popup of 220, one of 600 gives 420.
    const int width = std::max(220, std::min(h->sectionSize(section), 420));
    // As high as its lines need, between 160 and 340 pixels.
    const int lines = popup_->lineCount();
    // Five lines need 96 + 100 = 196 pixels; twenty would need 496 and are cut to 340. The choices
    // must be set before this, as the line count comes from them.
    popup_->resize(width, std::clamp(96 + lines * 20, 160, 340));
    QPoint at = below;
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one on a screen
        // narrower than the popup, which std::clamp does not allow.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width)));
        if (at.y() + popup_->height() > area.bottom())
            at.setY(std::max(area.top(), below.y() - h->height() - popup_->height()));
    }
    popup_->move(at);
    popup_->show();
}

void ResultGrid::fitColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const QFontMetrics fm = view_->fontMetrics();
    int width = fm.horizontalAdvance(model_->core().column(column).caption) + 2 * style::kCellPadding + 36;
    width = std::max(width, fm.horizontalAdvance(model_->core().footerText(column)) + 2 * style::kCellPadding + 8);
    const int section = ResultGridModel::modelColumn(column);
    // Over an empty view indexAt gives row -1, which becomes 0.
    const int first = std::max(0, view_->indexAt(QPoint(1, 1)).row());
    // Two extra rows cover those cut off at the top and bottom edges. Rows outside the view are
    // not measured, which keeps the cost independent of the size of the result.
    const int visibleRows = view_->viewport()->height() / style::kRowHeight + 2;
    for (int r = first; r < std::min(model_->rowCount(), first + visibleRows); ++r) {
        // A group row carries its whole title in the first data column, which would otherwise be
        // widened to fit it.
        if (model_->viewRow(r).kind == RowKind::Group)
            continue;
        width = std::max(width, fm.horizontalAdvance(model_->index(r, section).data().toString())
                                    + 2 * style::kCellPadding + 8);
    }
    ColumnSettings s = model_->core().column(column);
    s.width = std::min(width, 600);
    // Goes past the model as a drag does. applyWidths then resizes with its flag set, so the
    // handler stays silent and columnResized has to be emitted here.
    model_->core().setColumn(column, s);
    applyWidths();
    emit columnResized(column, s.width);
}

void ResultGrid::showColumnMenu(int column, const QPoint &globalPos)
{
    if (column < 0 || column >= columnCount())
        return;
    QMenu menu(this);
    const GridData &data = model_->core();
    // A grouped column gets its order from its group level, so the plain sort entries are disabled
    // for it.
    const bool grouped = data.groupedLevelOf(column) >= 0;
    menu.addAction(QStringLiteral("升序排序"), this, [this, column] { model_->setSort(column, false); })
        ->setEnabled(!grouped);
    menu.addAction(QStringLiteral("降序排序"), this, [this, column] { model_->setSort(column, true); })
        ->setEnabled(!grouped);
    // Column -1 stands for no sort.
    menu.addAction(QStringLiteral("清除排序"), this, [this] { model_->setSort(-1, false); })
        ->setEnabled(data.state().sort.column >= 0);
    menu.addSeparator();
    if (grouped)
        menu.addAction(QStringLiteral("取消按此列分组"), this, [this, column] { model_->ungroup(column); });
    else
        menu.addAction(QStringLiteral("按此列分组"), this, [this, column] { model_->groupBy(column); });
    menu.addAction(QStringLiteral("全部展开"), this, &ResultGrid::expandAll)->setEnabled(model_->groupLevels() > 0);
    menu.addAction(QStringLiteral("全部折叠"), this, &ResultGrid::collapseAll)->setEnabled(model_->groupLevels() > 0);
    menu.addSeparator();
    menu.addAction(QStringLiteral("过滤..."), this, [this, column] { showFilterPopup(column); });
    // An empty filter removes the column's entry.
    menu.addAction(QStringLiteral("清除此列过滤"), this, [this, column] { model_->setFilter(column, {}); })
        ->setEnabled(data.state().filters.count(column) > 0);
    menu.addSeparator();
    menu.addAction(QStringLiteral("最佳列宽"), this, [this, column] { fitColumn(column); })
        ->setEnabled(!columnAutoWidth_);
    menu.exec(globalPos);
}

ExportView ResultGrid::exportView() const
{
    ExportView out;
    const FilterHeader *h = header();
    // Walks the visual positions, so columns the user moved come out as shown: with data column 2
    // dragged to the front of three, the result is 2, 0, 1. The two lists stay parallel, one width
    // for each column.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical != ResultGridModel::kIndentColumn && !h->isSectionHidden(logical)) {
            out.columns.push_back(ResultGridModel::dataColumn(logical));
            out.widths.push_back(h->sectionSize(logical));
        }
    }
    out.footer = footerVisible_;
    return out;
}

} // namespace tabrix::grid
