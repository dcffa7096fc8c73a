// Worksheet names and paths from outside that hold "]": through tabrix-query
// they read as themselves, and no name adds rows of a workbook the user never
// named.
#include "ToolRunner.h"

#include "../workbook/XlsxFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabrix;
using namespace tabrix::sheets::test;
using Strings = std::vector<std::string>;

namespace {
// A name that closes its reference and adds a select over `secret`.
std::string injectingName(const std::string &secret)
{
    return "一月$] union all select [姓名],[工资] from [Excel 8.0;database=" + secret + "].[机密";
}

// A package whose sheets have the given names (as other programs write them)
// and the given <sheetData> rows.
void writeNamedSheets(const std::string &path, const std::vector<std::pair<std::string, std::string>> &sheets)
{
    std::vector<std::string> parts;
    for (const auto &sheet : sheets)
        parts.push_back(tabrix::test::sheetXml(sheet.second));
    std::vector<tabrix::test::ZipPart> package = tabrix::test::standardPackage(parts);
    for (tabrix::test::ZipPart &part : package) {
        if (part.name != "xl/workbook.xml")
            continue;
        for (size_t i = 0; i < sheets.size(); ++i) {
            const std::string placeholder = "name=\"S" + std::to_string(i + 1) + "\"";
            part.data.replace(part.data.find(placeholder), placeholder.size(), "name=\"" + sheets[i].first + "\"");
        }
    }
    tabrix::test::writeZip(path, package);
}

std::string row(int r, const std::string &a, const std::string &b)
{
    const std::string n = std::to_string(r);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + a + "</t></is></c><c r=\"B" + n
           + "\" t=\"inlineStr\"><is><t>" + b + "</t></is></c></row>";
}

class QueryToolNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path odd = temp.path() / "a].[b";
        std::filesystem::create_directory(odd);
        secret = temp.file("secret.xlsx");
        hostile = (odd / "c].xlsx").string();
        writeNamedSheets(secret, {{"机密", row(1, "姓名", "工资") + row(2, "老板", "99999")}});
        writeNamedSheets(hostile, {{injectingName(secret), row(1, "姓名", "工资") + row(2, "张三", "1")},
                                   {"x]y", row(1, "姓名", "工资") + row(2, "张三", "2")}});
    }

    Outcome tool(const Strings &args) { return runTool(temp, args); }

    tabrix::test::TempDir temp;
    std::string secret;
    std::string hostile; // in a folder whose name holds "].["
};
} // namespace

TEST_F(QueryToolNamesTest, HostileSheetNamesReadAsThemselves)
{
    const std::string injecting = injectingName(secret) + "$";
    const Outcome tables = tool({"--tables", hostile});
    EXPECT_EQ(tables.status, 0) << tables.err;
    EXPECT_EQ(tables.out, injecting + "\nx]y$\n");

    // A statement written with the names delimited.
    auto delimited = [](const std::string &text) {
        std::string out;
        for (char c : text)
            out += c == ']' ? std::string("]]") : std::string(1, c);
        return out;
    };
    const std::string source = "[Excel 12.0;database=" + delimited(hostile) + "].[";
    const Outcome select = tool({"select  * from " + source + delimited(injecting) + "]"});
    EXPECT_EQ(select.status, 0) << select.err;
    EXPECT_EQ(select.out, "姓名,工资\r\n张三,1\r\n");
    EXPECT_EQ(tool({"select [工资] from " + source + "x]]y$]"}).out, "工资\r\n2\r\n");

    const Outcome stack = tool({"stack", "--sheet", hostile, injecting, "--sheet", hostile, "x]y$"});
    EXPECT_EQ(stack.status, 0) << stack.err;
    EXPECT_EQ(stack.out, "姓名,工资\r\n张三,1\r\n张三,2\r\n");

    const Outcome join =
        tool({"join", "--key", "姓名", "--all", "--sheet", hostile, injecting, "--sheet", hostile, "x]y$"});
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(join.out, "T0.姓名,T0.工资,T1.姓名,T1.工资\r\n张三,1,张三,2\r\n");
}
