/*
 * Converts summary kinds to their names and back through one table indexed by enum value.
 */
#include "grid/core/SummaryKind.h"

#include <array>

namespace tabrix::grid {

namespace {
// The order must match the enum values, as both directions cast between index and kind.
constexpr std::array<const char *, 6> kNames = {"skNone", "skSum", "skMin", "skMax", "skCount", "skAverage"};
}

QString summaryKindName(SummaryKind kind)
{
    const auto index = static_cast<size_t>(kind);
    return index < kNames.size() ? QString::fromLatin1(kNames[index]) : QString();
}

bool summaryKindFromName(const QString &name, SummaryKind *kind)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        // The match is case-sensitive, and *kind is not written when no name fits.
        if (name == QLatin1String(kNames[i])) {
            *kind = static_cast<SummaryKind>(i);
            return true;
        }
    }
    return false;
}

} // namespace tabrix::grid
