// Walks every ZIP package of the corpus: each is read with the values an
// independent reader (openpyxl, tests/workbook/oracle_xlsx.py) finds, or refused
// with the expected error.

#include "XlsxOracle.h"

#include "CaseNames.h"

#include "workbook/WorkbookReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace tabrix::workbook;
using namespace tabrix::test;
namespace fs = std::filesystem;

namespace {

// Packages that must be refused, with the reason.
const std::map<std::string, WorkbookErrorKind> kRefusals = {
    {"calamine_issue252.xlsx", WorkbookErrorKind::Damaged}, // CRC mismatch in xl/_rels/workbook.xml.rels
};

// Picks files by their first two bytes, not by extension, so other files lying in the corpus
// directory are passed over. The list feeds ValuesIn below and is therefore built before any test
// body runs; a directory that cannot be opened throws there.
std::vector<std::string> corpusPackages()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(TABRIX_CORPUS_DIR)) {
        // A file shorter than two bytes, or one that cannot be read, makes the read fail and is
        // skipped as well.
        std::ifstream in(entry.path(), std::ios::binary);
        char magic[2] = {};
        if (in.read(magic, 2) && magic[0] == 'P' && magic[1] == 'K')
            names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order; sorting gives the cases the same order on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

class XlsxCorpus : public testing::TestWithParam<std::string> {};

TEST_P(XlsxCorpus, ReadLikeTheOracleOrRefused)
{
    const std::string name = GetParam();
    const std::string path = std::string(TABRIX_CORPUS_DIR) + "/" + name;

    // A listed refusal returns before the oracle is run, so openpyxl's opinion of such a package
    // does not count.
    if (auto refusal = kRefusals.find(name); refusal != kRefusals.end()) {
        try {
            auto reader = openWorkbook(path);
            // Some faults show only when a sheet is parsed, so opening alone is not enough to
            // provoke the refusal.
            for (size_t i = 0; i < reader->sheets().size(); ++i)
                reader->readSheet(i);
            FAIL() << name << " was read, expected a refusal";
        } catch (const WorkbookError &e) {
            EXPECT_EQ(e.kind(), refusal->second) << e.what();
            // The message has to name the file, not only the kind of fault.
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        return;
    }

    const QJsonObject oracle = runOracle(path);
    ASSERT_FALSE(oracle.isEmpty()) << "the oracle gave nothing (is python3-openpyxl installed?)";
    ASSERT_FALSE(oracle.contains("error")) << str(oracle["error"]);

    // Declared outside the try block because the comparison below still needs it; FAIL leaves the
    // test, so it is set from here on.
    std::unique_ptr<WorkbookReader> reader;
    try {
        reader = openWorkbook(path);
    } catch (const WorkbookError &e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(reader->dateSystem() == DateSystem::Date1904, oracle["date1904"].toBool());
    const QJsonArray sheets = oracle["sheets"].toArray();
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(reader->sheets().size(), size_t(sheets.size()));
    for (size_t i = 0; i < reader->sheets().size(); ++i) {
        const QJsonObject o = sheets[qsizetype(i)].toObject();
        const SheetInfo &info = reader->sheets()[i];
        EXPECT_EQ(info.name, str(o["name"]));
        const char *state = info.visibility == SheetVisibility::Visible  ? "visible"
                            : info.visibility == SheetVisibility::Hidden ? "hidden"
                                                                         : "veryHidden";
        EXPECT_EQ(state, str(o["state"])) << info.name;
        EXPECT_EQ(info.kind == SheetKind::Chartsheet, str(o["kind"]) == "Chartsheet") << info.name;
        try {
            const Worksheet sheet = reader->readSheet(i);
            // A sheet for which the oracle gives no cells is still read, so an error in it is
            // reported, but nothing is compared.
            if (o.contains("cells")) {
                EXPECT_EQ(compareSheet(sheet, o), "") << name << " / " << info.name;
            }
        } catch (const WorkbookError &e) {
            // Not fatal: the remaining sheets of the package are still checked.
            ADD_FAILURE() << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, XlsxCorpus, testing::ValuesIn(corpusPackages()),
                         [](const testing::TestParamInfo<std::string> &info) { return caseName(info.param); });

} // namespace
