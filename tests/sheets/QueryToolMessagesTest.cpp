// What tabrix-query says when a workbook cannot be read: one line of our own
// Chinese text naming the workbook (and the worksheet when one was being
// read), never a library's English text or its log lines.
#include "FolderFiles.h"
#include "ToolRunner.h"

#include "../workbook/XlsxFixtures.h"
#include "sheets/SheetSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

using namespace tabrix;
using namespace tabrix::sheets::test;
using tabrix::test::fileBytes;
namespace fs = std::filesystem;

namespace {
// An English phrase (two lower-case words), or a library's log line.
const std::regex kForeignText("[a-z]{2,} [a-z]{2,}|CRITICAL|WARNING|ERROR|assert|GLib|gsf_|packager|sqlite|vtable");

void expectOwnMessage(const Outcome &o, const std::string &names)
{
    EXPECT_EQ(o.status, 1) << names;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_FALSE(std::regex_search(o.err, kForeignText)) << o.err;
    EXPECT_NE(o.err.find(names), std::string::npos) << o.err;
}
} // namespace

TEST(QueryToolMessages, DamagedWorkbooksGiveOneChineseMessage)
{
    tabrix::test::TempDir temp;
    // Damaged packages and compound files, and the corpus's hostile files.
    const std::string brokenSheet = temp.file("broken-sheet.xlsx");
    tabrix::test::writeZip(brokenSheet, tabrix::test::standardPackage({"<worksheet><sheetData><row><c></sheetData>"}));
    const std::string brokenRels = temp.file("broken-rels.xlsx");
    auto parts = tabrix::test::standardPackage({tabrix::test::sheetXml("")});
    for (auto &part : parts)
        if (part.name == "xl/_rels/workbook.xml.rels")
            part.data = "<Relationships><<";
    tabrix::test::writeZip(brokenRels, parts);
    const std::string corpus = std::string(TABRIX_CORPUS_DIR) + "/";
    const std::string xls = fileBytes(corpus + "xlrd_profiles.xls");
    const std::string cutXls = temp.file("cut.xls");
    std::ofstream(cutXls, std::ios::binary) << xls.substr(0, xls.size() / 3);
    const std::string zeroedXls = temp.file("zeroed.xls");
    std::ofstream(zeroedXls, std::ios::binary) << xls.substr(0, 512) + std::string(xls.size() - 512, '\0');

    // The worksheet's name is given where a worksheet was being read.
    expectOwnMessage(runTool(temp, {"select  * from " + sheets::sheetSource("Excel 12.0", brokenSheet, "S1$")}),
                     "工作表“S1”");
    for (const std::string &path : {brokenRels, cutXls, zeroedXls, corpus + "calamine_issue252.xlsx",
                                    corpus + "calamine_too_small.xls", corpus + "calamine_issue_385.xls"})
        expectOwnMessage(runTool(temp, {"--tables", path}), "“" + path + "”");
}
