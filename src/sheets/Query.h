#pragma once
// A query on the workbook connection: set its statement text, open it, read its
// record count, fields and rows. Opening runs the whole statement; the rows are
// then held in memory (ResultTable) and shared with whoever shows them.

#include "sheets/ResultTable.h"

#include <memory>
#include <string>
#include <vector>

namespace tabrix::sheets {

class Connection;

class Query {
public:
    explicit Query(Connection &connection);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Clearing or setting the text closes the current result first.
    void clearText();
    void setText(const std::string &statement);
    const std::string &text() const { return text_; }

    // Runs the statement exactly as given (one statement, reading only).
    // Throws QueryError; the query is then closed.
    void open();
    void close();
    // Opens on a result made elsewhere from statements of this connection (the
    // match report); `text` describes it. Nothing is run.
    void openPrepared(const std::string &text, std::shared_ptr<ResultTable> result);
    bool isOpen() const { return result_ != nullptr; }

    // 0 while closed.
    size_t recordCount() const;
    // Empty while closed.
    const std::vector<Field> &fields() const;
    // The current rows; null while closed. The grid keeps a reference and edits it.
    const std::shared_ptr<ResultTable> &result() const { return result_; }

private:
    Connection &connection_;
    std::string text_;
    std::shared_ptr<ResultTable> result_;
};

} // namespace tabrix::sheets
