#pragma once
// The query engine: one in-memory database in which every worksheet that a
// statement names is a table, loaded once and again only when its file
// changes (size or modification time). Statements run locked down: one per
// call, reading only.
//
// Not for use from several threads at once; calls are serialised.

#include "sheets/ResultTable.h"
#include "sheets/SheetLoader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::sheets {

class Engine {
public:
    explicit Engine(std::shared_ptr<SheetLoader> loader = fileSheetLoader());
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The engine shared by every default Connection of the process.
    static std::shared_ptr<Engine> shared();

    // The table names of a workbook: one per worksheet, its name followed by
    // "$", in the workbook's order. Reads the workbook's list of sheets, not
    // their cells. Throws QueryError.
    std::vector<std::string> tableNames(const std::string &workbookPath);

    // Runs one statement (see SqlStatement for what it may hold) and returns
    // its rows. Throws QueryError with the user's text.
    std::shared_ptr<ResultTable> run(std::string_view statement);

    // How many worksheets were read from their files so far.
    size_t sheetReads() const;
    // How many statements ran as a join on equal fields without the database
    // (KeyJoin.h) so far.
    size_t keyJoinsRun() const;

    // The most memory one result may take before it is abandoned with an error
    // (default 2 GiB), and the memory kept for loaded worksheets beyond which
    // the longest unused are dropped (default 1 GiB; those the last statement
    // used stay).
    void setResultLimit(size_t bytes);
    void setCacheLimit(size_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tabrix::sheets
