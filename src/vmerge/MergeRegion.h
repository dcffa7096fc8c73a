#pragma once
// The region texts of the irregular-header merge: absolute A1-style range
// addresses as the lists show them ("$A$1:$F$20", or "$B$2" for a range of one
// cell), the shift of a region below its header rows, and the cell under a
// used range where the next block goes.

#include <QString>

namespace tabrix::vmerge {

// The worksheet name behind a catalogue table name: the table name without the
// "$" it ends with ("Sheet1$" -> "Sheet1", "A$B$" -> "A$B"). A name without a
// trailing "$" is returned unchanged.
QString worksheetNameOf(const QString &tableName);

// A region's two corners. A single-cell address has the same cell as both.
struct RegionCorners {
    QString firstColumn; // column letters, "A"
    qint64 firstRow = 0; // 1-based
    QString lastCell;    // the last cell as written, "$F$20"
    QString lastColumn;
    qint64 lastRow = 0;
};

// Takes "$A$1:$F$20" or "$A$1" apart. Throws AppError naming the text for
// anything else.
RegionCorners parseRegion(const QString &address);

// The region with its first row moved down by `headerRows`, its last cell kept:
// "$A$1:$F$20" and 2 give "$A$3:$F$20"; "$A$1" and 1 give "$A$2:$A$1".
// Throws AppError for a text that is no region.
QString shiftRegionStart(const QString &address, int headerRows);

// True when the region's first row lies below its last: the header rows took
// every row, and nothing is left to append.
bool regionIsEmpty(const QString &address);

// Where the next block goes under a used range: the used range's first column,
// the row after its last row, plus `blankRows` when that is positive
// ("$A$1:$F$20" and 1 give "A22"). Throws AppError for a text that is no region.
QString nextPasteCell(const QString &usedRangeAddress, int blankRows);

} // namespace tabrix::vmerge
