// Walks every .xls of the corpus: each file is read with the values an
// independent reader (python3-xlrd) sees, or refused with the expected kind of
// error and a message naming the file.

#include "XlsOracle.h"

#include "CaseNames.h"
#include "TempDir.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"
#include "workbook/biff/GsfContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace tabrix::workbook;
using namespace tabrix::test;

namespace {

// Files that are refused, with the kind of error.
struct Refusal {
    const char *file;
    WorkbookErrorKind kind;
    const char *why;
};
// Matched by exact file name. A listed file must fail with this kind of error, and the round-trip
// suite leaves it out; an unlisted file must be readable.
const Refusal kRefusals[] = {
    {"calamine_issue_385.xls", WorkbookErrorKind::Encrypted, "FILEPASS: RC4 with a password to open"},
    {"calamine_too_small.xls", WorkbookErrorKind::NotAWorkbook, "68 bytes of text, no compound file"},
    {"xlrd_biff4_no_format_no_window2.xls", WorkbookErrorKind::Unsupported,
     "a bare Excel 4.0 worksheet stream (BIFF4), which we do not read"},
};

// Files whose container xlrd refuses although their workbook stream is sound:
// the oracle reads the stream that our container layer (libgsf) extracts.
struct ContainerGap {
    const char *file;
    const char *why;
};
const ContainerGap kContainerGaps[] = {
    {"xlrd_corrupted_error.xls",
     "the root entry's mini-stream chain overlaps the Workbook stream's sectors (only the summary "
     "streams are damaged); xlrd refuses the whole file, the Workbook stream's own chain is intact"},
};

// The result points into kRefusals, which lives as long as the program; nullptr means the file is
// expected to be read.
const Refusal *refusalFor(const std::string &name)
{
    for (const auto &r : kRefusals) {
        if (name == r.file)
            return &r;
    }
    return nullptr;
}

bool hasContainerGap(const std::string &name)
{
    return std::any_of(std::begin(kContainerGaps), std::end(kContainerGaps),
                       [&](const ContainerGap &g) { return name == g.file; });
}

// The workbook stream of `file` as our container layer extracts it, in a file
// of its own (xlrd reads bare BIFF streams).
std::string extractWorkbookStream(const std::string &file, const TempDir &dir)
{
    // Goes through the same container layer as our reader, so for these files the oracle checks
    // only how the stream is interpreted, not how it was extracted.
    auto stream = biff::openWorkbookStream(file);
    std::vector<uint8_t> bytes(stream->size());
    EXPECT_EQ(stream->readAt(0, bytes.data(), bytes.size()), bytes.size());
    const std::string out = dir.file("stream.bin");
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before the oracle opens it.
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // The file lies inside `dir`, so the caller must keep that directory alive until the oracle
    // has run.
    return out;
}

// Looks only at the top folder, not below it. The iteration order of a directory is unspecified,
// so the paths are sorted to keep the order of the cases stable.
std::vector<std::filesystem::path> corpusFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(TABRIX_CORPUS_DIR)) {
        if (e.path().extension() == ".xls")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads every sheet, even those that are not worksheets, so an error in one of them still
// surfaces, but keeps only the worksheets. The indexes are positions in the returned book, not in
// the reader: for worksheet, chart, worksheet they are 0 and 1.
Workbook readAll(WorkbookReader &reader, std::vector<size_t> &worksheetIndexes)
{
    Workbook book;
    for (size_t i = 0; i < reader.sheets().size(); ++i) {
        Worksheet sheet = reader.readSheet(i);
        if (reader.sheets()[i].kind == SheetKind::Worksheet) {
            worksheetIndexes.push_back(book.sheets().size());
            book.sheets().push_back(std::move(sheet));
        }
    }
    return book;
}

// One case per file of the corpus, named after it.
class XlsCorpus : public testing::TestWithParam<std::filesystem::path> {};

// Both outcomes are settled here: a file that reads must not be in kRefusals and must match the
// oracle, and a WorkbookError must belong to a file listed there. The error may come from opening
// or from reading a sheet, since both happen inside the try block.
TEST_P(XlsCorpus, ReadAsXlrdReadsItOrRefusedClearly)
{
    if (!oracleAvailable())
        GTEST_SKIP() << "python3-xlrd is not installed for /usr/bin/python3";
    const std::filesystem::path &path = GetParam();
    const std::string name = path.filename().string();
    const Refusal *refusal = refusalFor(name);
    try {
        auto reader = openWorkbook(path.string());
        std::vector<size_t> worksheets;
        const Workbook book = readAll(*reader, worksheets);
        // The message is evaluated only when the assertion fails, and then `refusal` is not null.
        ASSERT_EQ(refusal, nullptr) << "read, but expected a refusal: " << refusal->why;
        // Declared before the oracle call because the extracted stream, if there is one, must
        // exist while the oracle reads it.
        TempDir dir;
        const QJsonObject oracle =
            runOracle(hasContainerGap(name) ? extractWorkbookStream(path.string(), dir) : path.string());
        ASSERT_FALSE(oracle.contains("error")) << str(oracle["error"]);
        // Compares raw numbers, so the enum must keep xlrd's values: 0 for the 1900 date system
        // and 1 for 1904.
        EXPECT_EQ(int(reader->dateSystem()), oracle["datemode"].toInt());
        const QJsonArray theirSheets = oracle["sheets"].toArray();
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(worksheets.size(), size_t(theirSheets.size()));
        for (size_t i = 0; i < worksheets.size(); ++i) {
            const Worksheet &ours = book.sheets()[worksheets[i]];
            const QJsonObject theirs = theirSheets[qsizetype(i)].toObject();
            EXPECT_EQ(ours.name(), str(theirs["name"]));
            EXPECT_EQ(int(ours.visibility()), theirs["visibility"].toInt()) << ours.name();
            // A fatal failure inside this helper returns only from the helper, so the remaining
            // sheets are still compared.
            expectSameSheet(ours, theirs, oracle, name);
        }
    } catch (const WorkbookError &e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        ASSERT_NE(refusal, nullptr) << "refused: " << e.what();
        EXPECT_EQ(e.kind(), refusal->kind) << e.what();
    }
}

// Reading a file, writing it with our writer and reading that again keeps
// every value, style, merge and size.
class XlsCorpusRoundTrip : public XlsCorpus {};

// Needs no oracle, so it also runs where xlrd is missing. A WorkbookError is not caught here;
// gtest reports it as a failure.
TEST_P(XlsCorpusRoundTrip, SurvivesAWriteAndAReadBack)
{
    const std::filesystem::path &path = GetParam();
    const std::string name = path.filename().string();
    TempDir dir;
    const Workbook book = readWorkbook(path.string());
    const std::string copy = dir.file(name + ".copy.xls");
    writeXls(book, copy);
    const Workbook again = readWorkbook(copy);
    EXPECT_EQ(again.dateSystem(), book.dateSystem());
    ASSERT_EQ(again.sheets().size(), book.sheets().size());
    for (size_t i = 0; i < book.sheets().size(); ++i) {
        EXPECT_EQ(again.sheets()[i].name(), book.sheets()[i].name());
        expectSameModel(again.sheets()[i], book.sheets()[i]);
    }
}

// With an empty corpus the suites below would have no cases and nothing would fail, so this test
// fails instead.
TEST(XlsCorpusFiles, TheCorpusHoldsXlsFiles)
{
    EXPECT_FALSE(corpusFiles().empty());
}

// gtest allows only letters, digits and underscores in a case name, and a file name has at least
// the dot of its extension.
std::string fileCaseName(const testing::TestParamInfo<std::filesystem::path> &info)
{
    return caseName(info.param.filename().string());
}

std::vector<std::filesystem::path> readableCorpusFiles()
{
    std::vector<std::filesystem::path> files = corpusFiles();
    std::erase_if(files, [](const std::filesystem::path &p) { return refusalFor(p.filename().string()) != nullptr; });
    return files;
}

INSTANTIATE_TEST_SUITE_P(Corpus, XlsCorpus, testing::ValuesIn(corpusFiles()), fileCaseName);
INSTANTIATE_TEST_SUITE_P(Corpus, XlsCorpusRoundTrip, testing::ValuesIn(readableCorpusFiles()), fileCaseName);

} // namespace
