/*
 * Pairs a statement's text with the result it gave. Each change of text and each opening closes
 * first, so old rows never stand beside a new text.
 */
#include "sheets/Query.h"

#include "sheets/Connection.h"
#include "sheets/Engine.h"

namespace tabrix::sheets {

Query::Query(Connection &connection) : connection_(connection)
{}

Query::~Query() = default;

void Query::clearText()
{
    close();
    text_.clear();
}

void Query::setText(const std::string &statement)
{
    close();
    text_ = statement;
}

void Query::open()
{
    close();
    result_ = connection_.engine().run(text_);
}

void Query::openPrepared(const std::string &text, std::shared_ptr<ResultTable> result)
{
    close();
    text_ = text;
    result_ = std::move(result);
}

void Query::close()
{
    // Gives up only this query's share; a grid still holding the table keeps it alive.
    result_.reset();
}

size_t Query::recordCount() const
{
    return result_ ? result_->rowCount() : 0;
}

const std::vector<Field> &Query::fields() const
{
    static const std::vector<Field> kNone;
    return result_ ? result_->fields() : kNone;
}

} // namespace tabrix::sheets
