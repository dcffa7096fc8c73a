/*
 * Writes a sample workbook and opens it, which marks the file as a source, then tries to write
 * over it under four names with both writers. Each attempt must throw and leave the bytes alone,
 * while files that were not opened stay writable. The order matters: the first write succeeds only
 * because it comes before the open.
 */
#include "workbook/SourceFiles.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include "FileBytes.h"
#include "SampleWorkbook.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabrix::workbook;
using tabrix::test::fileBytes;

// Whatever name the target is given, a workbook that was read is never written over.
TEST(SourceFiles, WritersRefuseEveryNameOfAWorkbookThatWasRead)
{
    tabrix::test::TempDir dir;
    const Workbook book = tabrix::test::sampleWorkbook();
    const std::string source = dir.file("工资.xls");
    writeXls(book, source); // not read yet: an ordinary output
    (void)openWorkbook(source);
    const std::string before = fileBytes(source);

    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_symlink(source, dir.file("link.xls"));
    std::filesystem::create_hard_link(source, dir.file("hard.xlsx"));
    // The same file by its own path, through "..", by symbolic link and by hard link, so comparing
    // path strings would not be enough.
    const std::string names[] = {source, dir.file("sub/../工资.xls"), dir.file("link.xls"), dir.file("hard.xlsx")};
    for (const std::string &name : names) {
        for (auto write : {&writeXls, &writeXlsx}) {
            try {
                write(book, name);
                ADD_FAILURE() << "wrote over the source as " << name;
            } catch (const WorkbookError &e) {
                EXPECT_EQ(e.kind(), WorkbookErrorKind::CannotWrite);
                EXPECT_NE(std::string(e.what()).find("源工作簿"), std::string::npos) << e.what();
            }
        }
    }
    EXPECT_EQ(fileBytes(source), before);
    // The four entries are the source, "sub" and the two links; a leftover temporary file would
    // make five.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4) << "no temporary file left";

    // Other files, new or old, are written as before.
    EXPECT_NO_THROW(writeXlsx(book, dir.file("out.xlsx")));
    // The target exists now, but it was only written and never opened, so replacing it is allowed.
    EXPECT_NO_THROW(writeXlsx(book, dir.file("out.xlsx")));
    EXPECT_FALSE(isSourceFile(dir.file("out.xlsx")));
}
