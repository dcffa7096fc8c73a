#pragma once
// Checks of a merged worksheet against the worksheets it was copied from.

#include "workbook/Workbook.h"

#include <gtest/gtest.h>

#include <string>

namespace tabrix::test {

// Rows first..last (1-based) of `from` are rows at.. of `to` in the first
// `columns` columns (the six of addIrregularSheet unless given): the same
// cells, values and styles, and no cell where `from` has none.
inline void expectBlock(const workbook::Worksheet &to, const workbook::Worksheet &from, uint32_t first, uint32_t last,
                        uint32_t at, uint32_t columns = 6)
{
    using workbook::cellAddress;
    for (uint32_t r = first - 1; r < last; ++r) {
        for (uint32_t col = 0; col < columns; ++col) {
            const uint32_t tr = at - 1 + r - (first - 1);
            const std::string where =
                from.name() + " " + cellAddress(r, col, false) + " at " + cellAddress(tr, col, false);
            const auto s = from.find(r, col);
            const auto t = to.find(tr, col);
            ASSERT_EQ(s.has_value(), t.has_value()) << where;
            if (!s)
                continue;
            EXPECT_EQ(s->type, t->type) << where;
            EXPECT_EQ(s->number, t->number) << where;
            EXPECT_EQ(s->text, t->text) << where;
            EXPECT_EQ(from.styleOf(*s), to.styleOf(*t)) << where;
        }
    }
}

} // namespace tabrix::test
