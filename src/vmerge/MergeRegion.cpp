/*
 * Takes absolute range addresses apart and derives new ones from the pieces. parseRegion splits at
 * ":" and hands each cell to parseCell, which checks it and fills in column and row; the other
 * region functions start from its result. Text that fails a check ends in notARegion, which throws
 * with the whole address rather than the bad piece.
 */
#include "vmerge/MergeRegion.h"

#include "common/AppError.h"
#include "common/SplitText.h"

namespace tabrix::vmerge {

namespace {

[[noreturn]] void notARegion(const QString &address)
{
    throw AppError(QStringLiteral("“%1”不是有效的区域地址").arg(address));
}

bool isColumnLetters(const QString &text)
{
    if (text.isEmpty() || text.size() > 3)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    return true;
}

// "$F$20" -> F, 20: the pieces of the cell split at "$".
void parseCell(const QString &cell, const QString &address, QString &column, qint64 &row)
{
    const QStringList pieces = splitText(cell, QLatin1Char('$'));
    if (pieces.size() != 3 || !pieces.at(0).isEmpty() || !isColumnLetters(pieces.at(1)))
        notARegion(address);
    const QString &digits = pieces.at(2);
    // At most 18 digits are taken, so the number fits a qint64, whose maximum has 19. isDigit()
    // also accepts digits of other scripts, hence the extra ASCII test.
    bool ok = !digits.isEmpty() && digits.size() <= 18;
    for (const QChar c : digits)
        ok = ok && c.isDigit() && c.unicode() < 0x80;
    const qint64 value = ok ? digits.toLongLong(&ok) : 0;
    if (!ok || value < 1)
        notARegion(address);
    column = pieces.at(1);
    row = value;
}

} // namespace

QString worksheetNameOf(const QString &tableName)
{
    return tableName.endsWith(QLatin1Char('$')) ? tableName.chopped(1) : tableName;
}

RegionCorners parseRegion(const QString &address)
{
    const QStringList cells = splitText(address, QLatin1Char(':'));
    if (cells.isEmpty() || cells.size() > 2)
        notARegion(address);
    RegionCorners r;
    parseCell(cells.at(0), address, r.firstColumn, r.firstRow);
    // A single cell serves as both corners: "$B$2" gives column B, row 2 twice. The corners are
    // not compared, so a first row below the last passes, which regionIsEmpty relies on.
    r.lastCell = cells.size() == 2 ? cells.at(1) : cells.at(0);
    parseCell(r.lastCell, address, r.lastColumn, r.lastRow);
    return r;
}

QString shiftRegionStart(const QString &address, int headerRows)
{
    const RegionCorners r = parseRegion(address);
    return QLatin1Char('$') + r.firstColumn + QLatin1Char('$') + QString::number(r.firstRow + headerRows)
           + QLatin1Char(':') + r.lastCell;
}

bool regionIsEmpty(const QString &address)
{
    const RegionCorners r = parseRegion(address);
    return r.firstRow > r.lastRow;
}

QString nextPasteCell(const QString &usedRangeAddress, int blankRows)
{
    const RegionCorners r = parseRegion(usedRangeAddress);
    // A negative blankRows counts as 0: "$B$2:$C$5" with -1 gives "B6".
    const qint64 row = r.lastRow + 1 + (blankRows > 0 ? blankRows : 0);
    return r.firstColumn + QString::number(row);
}

} // namespace tabrix::vmerge
