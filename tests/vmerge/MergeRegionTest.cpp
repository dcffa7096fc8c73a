/*
 * Checks the text arithmetic on region addresses such as $A$1:$F$20: taking the worksheet name out
 * of a table name, moving a region's start below its header rows, and finding the cell for the
 * next paste. The functions are pure, so each case is an input and its expected text.
 */
#include "vmerge/MergeRegion.h"
#include "common/AppError.h"

#include <gtest/gtest.h>

using namespace tabrix::vmerge;

TEST(MergeRegion, WorksheetNameDropsOnlyTheTrailingDollar)
{
    EXPECT_EQ(worksheetNameOf(QStringLiteral("Sheet1$")), QStringLiteral("Sheet1"));
    EXPECT_EQ(worksheetNameOf(QStringLiteral("A$B$")), QStringLiteral("A$B"));
    EXPECT_EQ(worksheetNameOf(QStringLiteral("$$")), QStringLiteral("$"));
    EXPECT_EQ(worksheetNameOf(QStringLiteral("北京分店")), QStringLiteral("北京分店"));
}

// Rows are added to the first cell alone, so a start may pass the end: $A$1:$F$2 moved by 3
// becomes $A$4:$F$2. That text is kept as it is, and `regionIsEmpty` recognises it by the start
// row lying below the last row.
TEST(MergeRegion, ShiftMovesTheFirstRowAndKeepsTheLastCell)
{
    const struct {
        const char *region;
        int rows;
        const char *shifted;
        bool empty;
    } cases[] = {
        {"$A$1:$F$20", 3, "$A$4:$F$20", false}, {"$A$1:$F$20", 2, "$A$3:$F$20", false},
        {"$C$5:$AB$7", 2, "$C$7:$AB$7", false}, {"$A$1:$F$2", 3, "$A$4:$F$2", true}, // header rows take every row
        {"$B$2", 1, "$B$3:$B$2", true},                                              // a used range of one cell
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.region);
        const QString shifted = shiftRegionStart(QString::fromLatin1(c.region), c.rows);
        EXPECT_EQ(shifted, QString::fromLatin1(c.shifted));
        EXPECT_EQ(regionIsEmpty(shifted), c.empty);
    }
    // Every shift adds to the one before.
    EXPECT_EQ(shiftRegionStart(shiftRegionStart(QStringLiteral("$A$1:$F$20"), 1), 1), QStringLiteral("$A$3:$F$20"));
}

// The row is the last used row plus the gap plus one, so 20 with a gap of 1 gives 22. A negative
// gap counts as zero, and the column is that of the region's first cell.
TEST(MergeRegion, NextPasteCellIsUnderTheUsedRange)
{
    EXPECT_EQ(nextPasteCell(QStringLiteral("$A$1:$F$20"), 1), QStringLiteral("A22"));
    EXPECT_EQ(nextPasteCell(QStringLiteral("$A$1:$F$33"), 1), QStringLiteral("A35"));
    EXPECT_EQ(nextPasteCell(QStringLiteral("$A$1:$F$20"), 0), QStringLiteral("A21"));
    EXPECT_EQ(nextPasteCell(QStringLiteral("$A$1:$F$20"), -3), QStringLiteral("A21"));
    EXPECT_EQ(nextPasteCell(QStringLiteral("$B$3:$F$20"), 2), QStringLiteral("B23"));
    EXPECT_EQ(nextPasteCell(QStringLiteral("$A$1"), 1), QStringLiteral("A3"));
}

TEST(MergeRegion, TextsThatAreNoRegionAreErrorsNamingThem)
{
    for (const char *bad : {"", "A1:F20", "$A$0:$F$2", "$A$1:", "$a$1", "$A$1:$F$2:$G$3", "$A$x", "$A$1$"}) {
        SCOPED_TRACE(bad);
        // ADD_FAILURE sits inside the try block, so it is reached when no exception is thrown. An
        // exception of another type would leave the loop and fail the test.
        try {
            shiftRegionStart(QString::fromLatin1(bad), 1);
            ADD_FAILURE() << "accepted";
        } catch (const tabrix::AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(bad))) << e.what();
        }
    }
}
