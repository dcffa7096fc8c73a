#pragma once
// The six summary kinds a footer or group footer can show, with the values the
// summary-kind selector and the saved settings use.

#include <QString>

namespace tabrix::grid {

enum class SummaryKind : int {
    skNone = 0,    // nothing
    skSum = 1,     // sum of the numbers
    skMin = 2,     // smallest value
    skMax = 3,     // largest value
    skCount = 4,   // number of records
    skAverage = 5, // average of the numbers
};

// "skNone" ... "skAverage".
QString summaryKindName(SummaryKind kind);
// The kind named "skSum" etc.; false when the name is none of the six.
bool summaryKindFromName(const QString &name, SummaryKind *kind);

} // namespace tabrix::grid
