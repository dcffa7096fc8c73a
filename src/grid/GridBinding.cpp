/*
 * Rewrites the settings of the grid's columns in a copy, adding a row to the summary lists for
 * each column formatted as currency, and hands the copies back in one call, so that settings not
 * mentioned here pass through unchanged.
 */
#include "grid/GridBinding.h"

#include "grid/ResultGrid.h"
#include "grid/SummaryPanel.h"

namespace tabrix::grid {

void bindResultGrid(ResultGrid &grid, const std::vector<sheets::Field> &fields, bool numericFormats,
                    const SummaryLists &lists)
{
    std::vector<ColumnSettings> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        ColumnSettings c = grid.column(i);
        if (i == 0) {
            c.footerKind = SummaryKind::skCount;
            c.footerFormat = QStringLiteral("个数:0");
            c.groupFooterKind = SummaryKind::skCount;
            c.groupFooterFormat = QStringLiteral("个数:0");
        }
        c.width = kDefaultColumnWidth;
        // A column whose field is missing is not numeric.
        const bool numeric =
            c.field >= 0 && size_t(c.field) < fields.size() && sheets::isNumericFieldType(fields[size_t(c.field)].type);
        // Comes after the first column's count footer on purpose: a numeric first column ends up
        // with the sum in both footers. With numericFormats off it keeps the count.
        if (numericFormats && numeric) {
            c.footerKind = SummaryKind::skSum;
            c.footerFormat = QStringLiteral("0.00");
            c.footerAlignmentHorz = HorzAlignment::Left;
            c.groupFooterKind = SummaryKind::skSum;
            c.groupFooterFormat = QStringLiteral("0.00");
            // The currency presentation; its alignment stays as it is.
            c.presentation.kind = CellPresentation::Kind::Currency;
            c.presentation.displayFormat = QStringLiteral("￥0.00");
            c.presentation.editFormat = QStringLiteral("￥0.00");
            // The row names the query's field at the column's position.
            const QString name = size_t(i) < fields.size() ? QString::fromStdString(fields[size_t(i)].name) : QString();
            // The position counts from zero, so the third column writes "2" there. Rows are only
            // appended; binding twice without emptying the lists in between adds them twice.
            lists.appendRow(name, QStringLiteral("累计"), QStringLiteral("2"), QString::number(i), QStringLiteral("￥"),
                            QStringLiteral("右"));
        }
        columns.push_back(c);
    }
    // Set once, after the loop, so that the loop reads a grid that isn't changing under it.
    grid.setColumns(columns);
}

} // namespace tabrix::grid
