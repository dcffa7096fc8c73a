#include "sheets/SheetNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tabrix::sheets;

// The rule both the engine and the in-process spreadsheet application find a
// worksheet by: the exact name first, then the one name that differs only in
// case (Unicode letters too); several such names are ambiguous.
TEST(SheetsNamed, ExactFirstThenOneNameIgnoringCase)
{
    struct Case {
        std::vector<std::string_view> names;
        std::string_view name;
        std::vector<size_t> found;
    };
    const Case cases[] = {
        {{"Sheet1", "sheet1"}, "sheet1", {1}},     // the exact name beats the first in order
        {{"Daten", "Sheet1"}, "SHEET1", {1}},      // ASCII case
        {{"汇总", "Übersicht"}, "übersicht", {1}}, // non-ASCII case
        {{"ОТЧЁТ"}, "отчёт", {0}},
        {{"Straße"}, "STRAẞE", {0}},
        {{"Straße"}, "STRASSE", {}}, // case, not spelling: ß is no "ss"
        {{"汇总", "Sheet1"}, "汇总 ", {}},
        {{"汇总", "Sheet1"}, "Sheet2", {}},
        {{}, "Sheet1", {}},
        {{"DATA", "Daten", "data"}, "Data", {0, 2}}, // ambiguous: the caller refuses it
        {{"DATA", "Daten", "data"}, "data", {2}},
        {{"\xff"
          "A"},
         "\xff"
         "a",
         {0}}, // a byte that is no UTF-8 compares as it is
        {{"\xfe"}, "\xff", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheetsNamed(c.names, c.name), c.found) << c.name;
}
