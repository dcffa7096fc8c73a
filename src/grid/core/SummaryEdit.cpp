/*
 * Supplies the item lists of the field edit panel and translates the chosen items back into column
 * settings. Kind and alignment are matched by item position, whereas decimals and currency arrive
 * as text. applySummaryEdit combines the translations, and a choice that translates to nothing
 * leaves its settings alone.
 */
#include "grid/core/SummaryEdit.h"

#include "common/AppError.h"

namespace tabrix::grid {

namespace {

// Must stay in the order of summaryKindItems, since the position in the list is the only link
// between them. It differs from the enum order: item 1 is skCount, whose enum value is 4.
constexpr SummaryKind kKindOfItem[] = {SummaryKind::skSum, SummaryKind::skCount,   SummaryKind::skMax,
                                       SummaryKind::skMin, SummaryKind::skAverage, SummaryKind::skNone};

} // namespace

QStringList summaryKindItems()
{
    return {QStringLiteral("累计"),   QStringLiteral("计数"),   QStringLiteral("最大值"),
            QStringLiteral("最小值"), QStringLiteral("平均值"), QStringLiteral("无")};
}

QStringList summaryKindItemValues()
{
    QStringList values;
    for (SummaryKind kind : kKindOfItem)
        values << summaryKindName(kind);
    return values;
}

QStringList decimalsItems()
{
    return {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0")};
}

QStringList currencyItems()
{
    return {QStringLiteral("￥"), QStringLiteral("＄"), QStringLiteral("￡"), QString()};
}

QStringList alignmentItems()
{
    return {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")};
}

std::optional<SummaryKind> summaryKindOfItem(int index)
{
    if (index < 0 || index >= int(std::size(kKindOfItem)))
        return std::nullopt;
    return kKindOfItem[index];
}

std::optional<QString> decimalsPattern(int decimals)
{
    switch (decimals) {
    case 0:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("0.000");
    default:
        return std::nullopt;
    }
}

std::optional<HorzAlignment> alignmentOfItem(int index)
{
    switch (index) {
    case 0:
        return HorzAlignment::Left;
    case 1:
        return HorzAlignment::Center;
    case 2:
        return HorzAlignment::Right;
    default:
        return std::nullopt;
    }
}

void applySummaryEdit(ColumnSettings &column, const SummaryEdit &edit)
{
    // Runs before the first assignment because it can throw, and column must then be untouched.
    const int decimals = readNumberBox(QStringLiteral("小数位"), edit.decimals, 0);
    // With no item chosen both kinds stay as they are, whereas item 5 is a real choice that sets
    // them to skNone.
    if (const auto kind = summaryKindOfItem(edit.kindItem)) {
        column.groupFooterKind = *kind;
        column.footerKind = *kind;
    }
    column.footerAlignmentHorz = HorzAlignment::Left;
    const auto pattern = decimalsPattern(decimals);
    if (pattern) {
        // The currency "￥" with 2 decimals gives "￥0.00"; an empty currency leaves plain "0.00".
        // With 1 decimal there is no pattern, so the currency text is not applied either.
        const QString format = edit.currency + *pattern;
        column.groupFooterFormat = format;
        column.footerFormat = format;
        column.presentation.displayFormat = format;
        column.presentation.editFormat = format;
    }
    if (const auto alignment = alignmentOfItem(edit.alignmentItem))
        column.presentation.alignment = *alignment;
}

} // namespace tabrix::grid
