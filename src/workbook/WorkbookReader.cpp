/*
 * Chooses a reader by a file's first eight bytes and loads whole workbooks through it.
 * readWorkbook() relies on openWorkbook(), which asks detectFormat() and passes the path to the
 * BIFF or XLSX opener. An unknown signature is an empty result in detectFormat() and becomes an
 * exception only in openWorkbook().
 */
#include "workbook/WorkbookReader.h"

#include "workbook/SourceFiles.h"

#include "workbook/biff/XlsReader.h"
#include "workbook/xlsx/XlsxReader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace tabrix::workbook {

namespace {
constexpr std::array<unsigned char, 8> kCompoundFileMagic = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// A workbook stream written without a compound file (BIFF2 to BIFF4) starts
// with a BOF record: 0x0009, 0x0209, 0x0409 or 0x0809.
bool looksLikeBareBiff(const unsigned char *b, size_t n)
{
    return n >= 4 && (b[0] == 0x09 && (b[1] == 0x00 || b[1] == 0x02 || b[1] == 0x04 || b[1] == 0x08));
}
} // namespace

std::optional<FileFormat> detectFormat(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw WorkbookError(WorkbookErrorKind::FileNotFound, path);
        throw WorkbookError(WorkbookErrorKind::CannotRead, path, systemErrorText(errno));
    }
    // Tested before opening, because opening a FIFO for reading could block. stat() follows
    // symbolic links, so a link to a regular file passes.
    if (!S_ISREG(st.st_mode))
        throw WorkbookError(WorkbookErrorKind::NotAWorkbook, path, "不是普通文件");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw WorkbookError(WorkbookErrorKind::CannotRead, path, systemErrorText(errno));
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char *>(head.data()), head.size());
    // A file under eight bytes fails the read but still leaves its bytes in head, so each
    // signature test goes by the count: a four-byte "PK" header is enough for Xlsx.
    const auto got = static_cast<size_t>(in.gcount());
    if (got == head.size() && head == kCompoundFileMagic)
        return FileFormat::Xls;
    if (got >= 4 && head[0] == 'P' && head[1] == 'K'
        && ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
        return FileFormat::Xlsx;
    if (looksLikeBareBiff(head.data(), got))
        return FileFormat::Xls;
    return std::nullopt;
}

std::unique_ptr<WorkbookReader> openWorkbook(const std::string &path)
{
    const auto format = detectFormat(path);
    if (!format)
        throw WorkbookError(WorkbookErrorKind::NotAWorkbook, path);
    // Reached only once the signature is recognised, so rejected files are not noted.
    noteSourceFile(path);
    if (*format == FileFormat::Xls)
        return biff::openXlsWorkbook(path);
    return xlsx::openXlsxWorkbook(path);
}

Workbook readWorkbook(const std::string &path)
{
    auto reader = openWorkbook(path);
    Workbook book;
    book.setDateSystem(reader->dateSystem());
    // Goes through sheets() in file order, whatever their kind. If one sheet throws, the whole
    // book is lost.
    for (size_t i = 0; i < reader->sheets().size(); ++i)
        book.adoptSheet(reader->readSheet(i));
    return book;
}

} // namespace tabrix::workbook
