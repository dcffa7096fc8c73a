#pragma once
// What a merge page needs from the result grid: a result opened into it (a
// statement, or a result made elsewhere), then bound and shown in the result
// panel. The result page (grid::ResultPage) provides it; the horizontal merge
// (HMergePage) and the regular vertical merge (RegularMergePage) use it, so
// they never reach into the result page's own steps and controls.

#include "sheets/ResultTable.h"

#include <memory>
#include <string>

namespace tabrix {

class ResultDisplay {
public:
    virtual ~ResultDisplay() = default;

    // Runs `statement` into the grid. Throws QueryError; the grid then keeps
    // its columns and shows no records.
    virtual void openStatement(const std::string &statement) = 0;
    // The same for a result made elsewhere (the match report), described by `text`.
    virtual void openPrepared(const std::string &text, std::shared_ptr<sheets::ResultTable> result) = 0;
    // Binds the opened result (columns, widths, footers, summaries; a result
    // without records says so in the status line) and shows the result panel.
    // With `clearSummariesWhenEmpty` the summary lists are emptied also for a
    // result without records.
    virtual void showOpened(bool clearSummariesWhenEmpty) = 0;
    // Widens the last column of the shown result to its words.
    virtual void fitLastColumn() = 0;
};

} // namespace tabrix
