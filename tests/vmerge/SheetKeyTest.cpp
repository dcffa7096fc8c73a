/*
 * Checks the round trip between a sheet key and its list text, the path and the sheet name joined
 * by ">".
 */
#include "vmerge/SheetKey.h"

#include <gtest/gtest.h>

using tabrix::vmerge::SheetKey;

TEST(SheetKey, BuildsAndSplitsTheListText)
{
    const SheetKey key{QStringLiteral("/home/张三/工资 2026.xls"), QStringLiteral("一月$")};
    EXPECT_EQ(key.text(), QStringLiteral("/home/张三/工资 2026.xls>一月$"));
    EXPECT_EQ(SheetKey::split(key.text()), key);
}

TEST(SheetKey, SplitKeepsOnlyTheFirstTwoPieces)
{
    // A table name holding ">" cannot be recovered from the text alone.
    const SheetKey key{QStringLiteral("/d/a.xls"), QStringLiteral("A>B$")};
    // The text "/d/a.xls>A>B$" has three pieces, and the third, "B$", is dropped.
    EXPECT_EQ(SheetKey::split(key.text()).sheetName, QStringLiteral("A"));
    EXPECT_EQ(SheetKey::split(QStringLiteral("/d/a.xls")).sheetName, QString());
    EXPECT_EQ(SheetKey::split(QString()), SheetKey());
}
