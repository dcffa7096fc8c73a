// The .xlsx writer over libxlsxwriter: checks the workbook against the
// format's limits, writes it to a temporary file beside the target and
// renames that over the target only when libxlsxwriter has finished.

#include "workbook/WorkbookWriter.h"

#include "workbook/WriteSupport.h"
#include "workbook/xlsx/XlsxFormats.h"

#include <expat.h>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <memory>

namespace tabrix::workbook {

namespace {

using xlsx::XlsxFormats;

// Days between the 1904 and the 1900 date systems' day zero.
constexpr double k1904Offset = 1462;

// From this many cells on, a workbook without merges and row heights is written
// in libxlsxwriter's constant-memory mode: each row goes to disk as soon as the
// next one starts (texts inline instead of in a shared-string table), so that a
// large export needs a fraction of the memory and time. Merges and row heights
// must be set before the cells and so cannot be streamed.
constexpr size_t kStreamingCells = 1000000;

bool streamable(const Workbook &book)
{
    size_t cells = 0;
    for (const Worksheet &sheet : book.sheets()) {
        if (!sheet.merges().empty() || !sheet.rowHeights().empty())
            return false;
        cells += sheet.cellCount();
    }
    return cells >= kStreamingCells;
}

// libxlsxwriter takes the width the application shows and stores it with the
// cell padding, in whole pixels of a 7-pixel digit: ((int)(w*7+0.5) + 5) / 7,
// or (int)(w*12+0.5) / 7 below one character. The model holds the stored width;
// this is the width to pass for it (exact to the pixel).
double shownWidth(double stored)
{
    const double pixels = std::round(stored * 7);
    return pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
}

// --- Texts ----------------------------------------------------------------------

// The text as the package must hold it: invalid UTF-8 replaced by U+FFFD, and
// an underscore that would start a "_xHHHH_" escape escaped itself.
std::string packageText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len > 0 && i + len <= s.size();
        for (size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '_' && i + 7 <= s.size() && s[i + 1] == 'x' && s[i + 6] == '_'
            && std::all_of(s.begin() + long(i) + 2, s.begin() + long(i) + 6,
                           [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); }))
            out += "_x005F";
        out.append(s, i, len);
        i += len;
    }
    return out;
}

// --- Merges -----------------------------------------------------------------------

// The merged ranges that can be written: no single cells, none overlapping an
// earlier one (the application refuses overlapping merges).
std::vector<CellRange> writableMerges(const std::vector<CellRange> &merges)
{
    std::vector<CellRange> kept;
    for (const CellRange &m : merges) {
        if (m.firstRow > m.lastRow || m.firstCol > m.lastCol || (m.rowCount() == 1 && m.columnCount() == 1))
            continue;
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const CellRange &k) {
            return m.firstRow <= k.lastRow && k.firstRow <= m.lastRow && m.firstCol <= k.lastCol
                   && k.firstCol <= m.lastCol;
        });
        if (!overlaps)
            kept.push_back(m);
    }
    return kept;
}

// --- Failures ---------------------------------------------------------------------

// Our text for a libxlsxwriter error (its own texts are English).
std::string libraryErrorText(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE: return "无法创建文件";
    case LXW_ERROR_CREATING_TMPFILE: return "无法创建临时文件";
    case LXW_ERROR_READING_TMPFILE: return "无法读取临时文件";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return "写入压缩包失败";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return "文本超过 32767 个字符";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return "超出工作表的范围";
    default: return "写入库错误 " + std::to_string(int(error));
    }
}

// libxlsxwriter prints its own English lines ("[ERROR][packager.c:...]",
// "[ERROR] workbook_close(): ...") on standard error. While it runs, standard
// error goes to /dev/null; every failure is reported by the writer in its own
// words instead. Standard error is the process's, so a line another thread
// prints meanwhile is lost too; writes run on one thread in both programs.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && sink >= 0)
            dup2(sink, STDERR_FILENO);
        if (sink >= 0)
            close(sink);
    }
    ~QuietStandardError()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int saved_ = -1;
};

// libxlsxwriter writes each part into a temporary file with unchecked stdio
// calls and then copies it into the package; a write that failed there (a
// full disk, a file-size limit with SIGXFSZ ignored, an I/O error) leaves a
// package that closes without error but holds a part cut short. So the
// finished package is read back: the ZIP directory checked, every part
// inflated (its CRC checked) and every XML part parsed to its end. Returns
// false when anything is missing or broken.
bool packageIsComplete(const std::string &path)
{
    int error = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return false;
    bool complete = true;
    std::vector<char> buffer(1 << 16);
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; complete && i < entries; ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), 0);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!name || !file) {
            complete = false;
            break;
        }
        const std::string_view n(name);
        const bool xml = n.ends_with(".xml") || n.ends_with(".rels");
        XML_Parser parser = xml ? XML_ParserCreate(nullptr) : nullptr;
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
            if (got < 0) {
                complete = false;
                break;
            }
            if (parser && XML_Parse(parser, buffer.data(), int(got), got == 0) == XML_STATUS_ERROR) {
                complete = false;
                break;
            }
            if (got == 0)
                break;
        }
        if (parser)
            XML_ParserFree(parser);
        zip_fclose(file);
    }
    zip_discard(archive);
    return complete;
}

// --- Writing ----------------------------------------------------------------------

// Owns the libxlsxwriter workbook until it is closed; one dropped after a
// failure is freed without writing anything.
struct BookFree {
    void operator()(lxw_workbook *book) const { lxw_workbook_free(book); }
};

class SheetWriter {
public:
    SheetWriter(lxw_worksheet *ws, XlsxFormats &formats, const std::string &path, bool date1904)
        : ws_(ws), formats_(formats), path_(path), date1904_(date1904)
    {
    }

    void write(const Worksheet &sheet)
    {
        where_ = "工作表“" + sheet.name() + "”";
        if (sheet.defaultRowHeight() > 0)
            worksheet_set_default_row(ws_, sheet.defaultRowHeight(), LXW_FALSE);
        writeColumns(sheet);
        for (const auto &[row, height] : sheet.rowHeights())
            check(worksheet_set_row(ws_, row, std::clamp(height, 0.0, 409.0), nullptr), "行高");
        // Merges first: libxlsxwriter writes nothing into cells for an empty
        // text without a format, so the cells written next keep their values.
        for (const CellRange &m : writableMerges(sheet.merges()))
            check(worksheet_merge_range(ws_, m.firstRow, lxw_col_t(m.firstCol), m.lastRow, lxw_col_t(m.lastCol),
                                        "", nullptr),
                  "合并区域");
        sheet.forEachCell([&](const CellView &c) { writeCell(c); });
    }

private:
    void writeColumns(const Worksheet &sheet)
    {
        // Runs of equal widths become one column range; columns without a width
        // of their own get the sheet's default width when it is not the usual one.
        const double fallback = sheet.defaultColumnWidth();
        const bool fillGaps = std::fabs(fallback - 8.43) > 0.005 && fallback > 0;
        auto widthOf = [&](uint32_t col) -> std::optional<double> {
            if (auto w = sheet.columnWidth(col))
                return w;
            return fillGaps ? std::optional<double>(fallback) : std::nullopt;
        };
        const uint32_t end = fillGaps ? kMaxColumns : (sheet.columnWidths().empty() ? 0 : sheet.columnWidths().rbegin()->first + 1);
        uint32_t col = 0;
        while (col < end) {
            const auto width = widthOf(col);
            uint32_t last = col;
            while (last + 1 < end && widthOf(last + 1) == width)
                ++last;
            if (width)
                check(worksheet_set_column(ws_, lxw_col_t(col), lxw_col_t(last),
                                           shownWidth(std::clamp(*width, 0.0, 255.0)), nullptr),
                      "列宽");
            col = last + 1;
        }
    }

    void writeCell(const CellView &c)
    {
        lxw_format *format = formats_.format(c.style);
        if (!format)
            throw WorkbookError(WorkbookErrorKind::TooLarge, path_, "内存不足");
        const lxw_row_t row = c.row;
        const auto col = lxw_col_t(c.col);
        switch (c.type) {
        case CellType::Number: {
            if (!std::isfinite(c.number)) { // no file can hold it; the application shows #NUM!
                writeError(row, col, CellError::Num, format);
                break;
            }
            const double value = date1904_ && formats_.isDate(c.style) ? c.number + k1904Offset : c.number;
            check(worksheet_write_number(ws_, row, col, value, format), "单元格");
            break;
        }
        case CellType::Text:
            if (c.text.empty())
                check(worksheet_write_blank(ws_, row, col, format), "单元格");
            else
                check(worksheet_write_string(ws_, row, col, packageText(c.text).c_str(), format), "单元格");
            break;
        case CellType::Boolean:
            check(worksheet_write_boolean(ws_, row, col, c.boolean ? 1 : 0, format), "单元格");
            break;
        case CellType::Error:
            writeError(row, col, c.error, format);
            break;
        case CellType::Empty:
            if (c.style != 0)
                check(worksheet_write_blank(ws_, row, col, format), "单元格");
            break;
        }
    }

    // An error value as the formula of its error constant with the error as
    // its result: the only form libxlsxwriter writes. Our reader takes such a
    // cell for the error itself; the application recalculates it to the same.
    void writeError(lxw_row_t row, lxw_col_t col, CellError error, lxw_format *format)
    {
        const std::string text(cellErrorText(error));
        check(worksheet_write_formula_str(ws_, row, col, ("=" + text).c_str(), format, text.c_str()), "单元格");
    }

    void check(lxw_error error, const char *what)
    {
        if (error == LXW_NO_ERROR)
            return;
        throw WorkbookError(WorkbookErrorKind::CannotWrite, path_,
                            where_ + "的" + what + "无法写入（" + libraryErrorText(error) + "）");
    }

    lxw_worksheet *ws_;
    XlsxFormats &formats_;
    const std::string &path_;
    bool date1904_;
    std::string where_;
};

} // namespace

void writeXlsx(const Workbook &book, const std::string &path)
{
    refuseSourceTarget(path);
    // The model keeps addresses within the .xlsx limits: the checks of both formats are all.
    const size_t active = checkSheets(book, path, ".xlsx"); // the application needs a visible active sheet
    const auto &sheets = book.sheets();

    TempOutput temp(path);
    // libxlsxwriter's own temporary files go beside the target too, not into a
    // temporary folder that may live in memory.
    std::string folder = std::filesystem::path(temp.path()).parent_path().string();
    lxw_workbook_options options{};
    options.constant_memory = streamable(book) ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = folder.empty() ? nullptr : folder.data();
    QuietStandardError quiet;
    std::unique_ptr<lxw_workbook, BookFree> lxw(workbook_new_opt(temp.path().c_str(), &options));
    if (!lxw)
        throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "无法创建工作簿（内存不足？）");
    XlsxFormats formats(lxw.get(), *book.styles());
    const bool date1904 = book.dateSystem() == DateSystem::Date1904;
    for (size_t i = 0; i < sheets.size(); ++i) {
        lxw_worksheet *ws = workbook_add_worksheet(lxw.get(), sheets[i].name().c_str());
        if (!ws)
            throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "工作表“" + sheets[i].name() + "”无法创建");
        SheetWriter(ws, formats, path, date1904).write(sheets[i]);
        if (i == active)
            worksheet_activate(ws);
        else if (sheets[i].visibility() != SheetVisibility::Visible)
            worksheet_hide(ws); // "very hidden" is not offered by libxlsxwriter: written as hidden
    }
    errno = 0;
    const lxw_error closed = workbook_close(lxw.release());
    const int closeErrno = errno;
    if (closed != LXW_NO_ERROR)
        throw WorkbookError(WorkbookErrorKind::CannotWrite, path,
                            libraryErrorText(closed)
                                + (closeErrno != 0 ? "（" + systemErrorText(closeErrno) + "）" : std::string()));
    if (!packageIsComplete(temp.path()))
        throw WorkbookError(WorkbookErrorKind::CannotWrite, path,
                            "写出的文件不完整（磁盘已满、超出文件大小限制或读写出错），原文件未改动");
    temp.commit();
}

} // namespace tabrix::workbook
