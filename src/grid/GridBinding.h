#pragma once
// What bindResultGrid() does to the grid's columns and the summary lists, apart
// from the main window: every column 100 wide, a count footer ("个数:0") on the
// first column, and with numeric formats on, for each numeric column (integer,
// word, float or currency field) a sum footer "0.00" aligned left, the
// currency presentation "￥0.00" and a summary row (name, "累计", "2",
// position, "￥", "右"). The summary lists are not emptied here.

#include "sheets/ResultTable.h"

#include <vector>

namespace tabrix::grid {

class ResultGrid;
struct SummaryLists;

void bindResultGrid(ResultGrid &grid, const std::vector<sheets::Field> &fields, bool numericFormats,
                    const SummaryLists &lists);

} // namespace tabrix::grid
