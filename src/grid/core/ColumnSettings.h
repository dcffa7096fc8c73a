#pragma once
// The settings of one grid column: its field, width, footer and group-footer
// summaries with their patterns, footer alignment and cell presentation.

#include "grid/core/FormatPattern.h"
#include "grid/core/SummaryKind.h"

#include <QString>

namespace tabrix::grid {

enum class HorzAlignment { Left, Center, Right };

// How the cells of a column are shown: the field's default presentation, or
// the currency presentation with its own display and edit patterns and
// alignment (right unless set).
struct CellPresentation {
    enum class Kind { Default, Currency } kind = Kind::Default;
    QString displayFormat;
    QString editFormat;
    HorzAlignment alignment = HorzAlignment::Right;

    bool isCurrency() const { return kind == Kind::Currency; }
    bool operator==(const CellPresentation &) const = default;
};

inline constexpr int kDefaultColumnWidth = 100;

struct ColumnSettings {
    QString caption; // the header text: the bound field's name
    int field = -1;  // position of the bound field in the result
    int width = kDefaultColumnWidth;
    SummaryKind footerKind = SummaryKind::skNone;
    QString footerFormat;
    SummaryKind groupFooterKind = SummaryKind::skNone;
    QString groupFooterFormat;
    HorzAlignment footerAlignmentHorz = HorzAlignment::Left;
    CellPresentation presentation;

    bool operator==(const ColumnSettings &) const = default;
};

} // namespace tabrix::grid
