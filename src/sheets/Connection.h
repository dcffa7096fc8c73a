#pragma once
// The workbook connection: the one connection every query of the main window runs
// on. It is opened on one workbook (the Data Source of its connection string), but
// its queries name every worksheet by a full reference "[Excel 8.0;database=PATH].[NAME$]"
// and so reach any workbook.

#include <memory>
#include <string>
#include <vector>

namespace tabrix::sheets {

class Engine;

class Connection {
public:
    // A connection on the process-wide engine (one in-memory database and sheet cache).
    Connection();
    // A connection on a given engine (tests, tools).
    explicit Connection(std::shared_ptr<Engine> engine);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void close();
    bool isOpen() const;

    // The provider-style text, e.g.
    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.xls;Extended Properties=IMEX=1;Excel 8.0;Persist Security
    // Info=False".
    void setConnectionString(const std::string &text);
    const std::string &connectionString() const;

    // Opens the workbook named by Data Source: reads what listing its sheets needs,
    // not the cells. Throws QueryError (no Data Source) or a workbook error as
    // QueryError with the workbook layer's text. On failure the connection stays closed.
    void open();

    // The table names of the open workbook, one per worksheet: the sheet name
    // followed by "$", in the provider's order. Throws QueryError when closed.
    std::vector<std::string> tableNames() const;

    Engine &engine() const { return *engine_; }

private:
    std::shared_ptr<Engine> engine_;
    std::string connectionString_;
    std::string dataSource_;
    std::vector<std::string> tableNames_;
    bool open_ = false;
};

} // namespace tabrix::sheets
