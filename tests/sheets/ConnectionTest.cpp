// The connection and query objects, the connection string and the worksheet
// reference texts.
#include "MemoryWorkbooks.h"

#include "sheets/Connection.h"
#include "sheets/ConnectionString.h"
#include "sheets/Engine.h"
#include "sheets/Query.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::sheets;
using namespace tabrix::sheets::test;
using Strings = std::vector<std::string>;

TEST(ConnectionString, BuiltAsTheCatalogueWritesIt)
{
    // Only the path and the format differ between the two texts. The format follows IMEX=1 after a
    // semicolon and without quotes, so it stands as an item of its own in the string.
    EXPECT_EQ(connectionString("D:\\a.xls", formatForPath("D:\\a.xls")),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=D:\\a.xls;Extended Properties=IMEX=1;Excel 8.0;"
              "Persist Security Info=False");
    EXPECT_EQ(connectionString("/home/u/b.xlsx", formatForPath("/home/u/b.xlsx")),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/b.xlsx;Extended Properties=IMEX=1;Excel 12.0;"
              "Persist Security Info=False");
    EXPECT_EQ(sheetSource("Excel 8.0", "D:\\a.xls", "Sheet1$"), "[Excel 8.0;database=D:\\a.xls].[Sheet1$]");

    struct Case {
        const char *path;
        std::string_view format;
    };
    // The format a tool picks from the file name.
    const Case formats[] = {{"a.xls", kFormatExcel2003},  {"/x/A.XLS", kFormatExcel2003},
                            {"a.xlsx", kFormatExcel2007}, {"a.xlsm", kFormatExcel2007},
                            {"a", kFormatExcel2007},      {"a.xls.bak", kFormatExcel2007}};
    // Only the last extension counts, and its case does not: "/x/A.XLS" is 2003, while "a.xls.bak"
    // and a name without an extension fall to 2007.
    for (const Case &c : formats)
        EXPECT_EQ(formatForPath(c.path), c.format) << c.path;
}

TEST(ConnectionString, DataSourceIsReadBack)
{
    // Paths may hold the separators of the string itself. In "C:\\x;Mode=y\\a.xls" a reader that
    // stopped at the first semicolon would return "C:\\x", and the last path ends in a semicolon
    // that must not be taken for the one after it.
    const char *paths[] = {"D:\\a.xls", "/home/u/工资 2023/a;b.xlsx", "/x/a=b;c.xls", "C:\\x;Mode=y\\a.xls",
                           "/x/a.xls;"};
    for (const char *path : paths)
        EXPECT_EQ(dataSourceOf(connectionString(path, formatForPath(path))), path) << path;
    // Hand-written forms are read too: the key in lower case, blanks around the equals sign, and a
    // quoted path that keeps its semicolon but loses the quotes.
    EXPECT_EQ(dataSourceOf("Provider=x; data source = \"/a;b.xls\" ;Extended Properties=IMEX=1"), "/a;b.xls");
    EXPECT_EQ(dataSourceOf("Data Source=/a.xls"), "/a.xls");
    EXPECT_EQ(dataSourceOf("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False"), "");
    EXPECT_EQ(dataSourceOf(""), "");
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loader->put("/x/a.xls", makeBook({{"Sheet1", {{"姓名", "工资"}, {"张三", 10.0}, {"李四", 20.0}}},
                                          {"图表", {}},
                                          {"Sheet2", {{"x"}}}}));
        // Index 1 is the second sheet, counted from zero. As a chart sheet it must be missing from
        // the table names.
        loader->setKind("/x/a.xls", 1, workbook::SheetKind::Chartsheet);
        loader->put("/x/b.xlsx", makeBook({{"B", {{"k"}, {1.0}}}}));
    }
    std::shared_ptr<MemoryLoader> loader = std::make_shared<MemoryLoader>();
    // Declared after the loader, because members are initialised in order and the engine takes the
    // loader.
    std::shared_ptr<Engine> engine = std::make_shared<Engine>(loader);
};

TEST_F(ConnectionTest, OpenListsWorksheetsInWorkbookOrder)
{
    Connection connection(engine);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_THROW(connection.tableNames(), QueryError);
    connection.setConnectionString(connectionString("/x/a.xls", kFormatExcel2003));
    connection.open();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.tableNames(), (Strings{"Sheet1$", "Sheet2$"}));
    // The read count is still zero, so opening and listing the names must work without reading
    // cells.
    EXPECT_EQ(loader->reads, 0);

    // Closing and opening on another workbook.
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    connection.setConnectionString(connectionString("/x/b.xlsx", kFormatExcel2007));
    connection.open();
    EXPECT_EQ(connection.tableNames(), (Strings{"B$"}));
}

TEST_F(ConnectionTest, FailedOpenLeavesTheConnectionClosed)
{
    Connection connection(engine);
    connection.setConnectionString(connectionString("/x/a.xls", kFormatExcel2003));
    connection.open();
    // The connection is still open on a.xls here. If the failing open kept that state, isOpen()
    // would be true for a workbook that the connection string no longer names.
    connection.setConnectionString(connectionString("/x/none.xls", kFormatExcel2003));
    try {
        connection.open();
        FAIL() << "opened a missing workbook";
    } catch (const QueryError &e) {
        EXPECT_STREQ(e.what(), "找不到工作簿“/x/none.xls”。");
    }
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.connectionString(), connectionString("/x/none.xls", kFormatExcel2003));
    connection.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False");
    EXPECT_THROW(connection.open(), QueryError);
}

TEST_F(ConnectionTest, QueriesRunOnAnyWorkbookOfTheConnection)
{
    Connection connection(engine);
    // Connected to b.xlsx while the statement below names a.xls: the source in the statement
    // decides which workbook is read.
    connection.setConnectionString(connectionString("/x/b.xlsx", kFormatExcel2007));
    connection.open();
    Query query(connection);
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(query.recordCount(), 0u);
    EXPECT_TRUE(query.fields().empty());

    query.clearText();
    query.setText("select  * from " + sheetSource(kFormatExcel2003, "/x/a.xls", "Sheet1$"));
    query.open();
    ASSERT_TRUE(query.isOpen());
    EXPECT_EQ(query.recordCount(), 2u);
    // ASSERT, since the next lines index two fields and would read past the end of a shorter list.
    ASSERT_EQ(query.fields().size(), 2u);
    EXPECT_EQ(query.fields()[0].name, "姓名");
    EXPECT_EQ(query.fields()[1].type, FieldType::ftFloat);
    const std::shared_ptr<ResultTable> shown = query.result(); // the grid keeps its rows

    // Setting a new text closes the result; a failing open leaves the query closed.
    query.setText("select  * from " + sheetSource(kFormatExcel2003, "/x/a.xls", "Sheet9$"));
    EXPECT_FALSE(query.isOpen());
    EXPECT_THROW(query.open(), QueryError);
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(query.recordCount(), 0u);
    // The shared pointer taken earlier keeps the first result alive and unchanged, although the
    // query has since closed and failed to open.
    EXPECT_EQ(shown->rowCount(), 2u);
    EXPECT_EQ(shown->text(1, 0), "李四");
}
