#pragma once
// A join of whole worksheets on equal fields, run over the worksheets' key
// indexes without the database: the statements the horizontal merge writes
// spend most of their time in the database's interpreter and in handing it
// every cell, though all they do is look up each row's key.
//
// It runs only where its answer is the database's, row for row:
//   - every equality compares two fields of the same kind, texts with texts
//     or numbers (dates, booleans) with numbers, so that "=" compares bytes
//     or values and converts nothing, which the key index does too (nulls
//     equal nothing, -0 equals 0);
//   - the loops are the database's own plan (which worksheet it reads first,
//     which it looks up in which order), read from the statement's query
//     plan; rows found by a lookup come in row order, as the worksheet table
//     gives them to the database.
// Anything else is left to the database.

#include "sheets/ResultTable.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tabrix::sheets {

class SheetTable;

struct KeyJoin {
    struct ColumnRef {
        size_t table = 0; // into `tables`
        size_t column = 0;
    };
    std::vector<const SheetTable *> tables;
    std::vector<std::pair<ColumnRef, ColumnRef>> equalities; // of two different tables
    std::vector<ColumnRef> selected;                         // the result's columns, in order
};

// One loop of a plan, outermost first: the table, and for every loop after
// the first the column whose key index it looks up.
struct JoinLoop {
    size_t table = 0;
    std::optional<size_t> lookupColumn;
};

// The joined rows, in the plan's order, when the join can run as the plan
// says with the database's answer: each table in one loop, the first a scan,
// every later one a lookup of a column equated with a column of a table in
// an earlier loop, and every equality between fields of one kind (each
// field's cells all of that kind or empty). Nothing when it cannot (the
// database runs the statement then). `fields`: the result's names as the
// database gives them; each is typed as the worksheet field it shows.
// Throws QueryError when the result would take more than `byteLimit` bytes.
std::optional<ResultTable> runKeyJoin(const KeyJoin &join, const std::vector<JoinLoop> &loops,
                                      std::vector<Field> fields, size_t byteLimit);

} // namespace tabrix::sheets
