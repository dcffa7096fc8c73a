/*
 * Holds the open or closed state of one workbook and the table names the engine listed for it.
 * Changing the connection string closes the connection, so the names held never belong to an
 * earlier string.
 */
#include "sheets/Connection.h"

#include "sheets/ConnectionString.h"
#include "sheets/Engine.h"
#include "sheets/QueryError.h"

namespace tabrix::sheets {

Connection::Connection() : engine_(Engine::shared())
{}

Connection::Connection(std::shared_ptr<Engine> engine) : engine_(engine ? std::move(engine) : Engine::shared())
{}

Connection::~Connection() = default;

void Connection::close()
{
    open_ = false;
    tableNames_.clear();
}

bool Connection::isOpen() const
{
    return open_;
}

void Connection::setConnectionString(const std::string &text)
{
    close();
    connectionString_ = text;
}

const std::string &Connection::connectionString() const
{
    return connectionString_;
}

void Connection::open()
{
    close();
    dataSource_ = dataSourceOf(connectionString_);
    if (dataSource_.empty())
        throw QueryError("连接字符串中没有指定工作簿（Data Source）。");
    // May throw; open_ is set only afterwards, so a failed listing leaves the connection closed
    // with no names.
    tableNames_ = engine_->tableNames(dataSource_);
    open_ = true;
}

std::vector<std::string> Connection::tableNames() const
{
    if (!open_)
        throw QueryError("连接没有打开。");
    return tableNames_;
}

} // namespace tabrix::sheets
