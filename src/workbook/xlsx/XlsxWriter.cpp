// The .xlsx writer over libxlsxwriter: checks the workbook against the
// format's limits, writes it to a temporary file beside the target and
// renames that over the target only when everything was written.
//
// A large workbook without merges and row heights, and any worksheet whose
// cells come from a CellSource, take a faster road: the library writes the
// package with every part but the cells (styles, column widths, sheet views,
// the workbook), and the rows of each worksheet are streamed into that
// worksheet's part as libzip copies the package into our temporary file,
// deflated at the fastest level. Every write on that road is checked; the
// parts the library wrote are small and read back.

#include "workbook/WorkbookWriter.h"

#include "workbook/Utf8.h"
#include "workbook/WriteSupport.h"
#include "workbook/xlsx/SheetRowsXml.h"
#include "workbook/xlsx/XlsxFormats.h"

#include <expat.h>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tabrix::workbook {

namespace {

using xlsx::XlsxFormats;

// Days between the 1904 and the 1900 date systems' day zero.
constexpr double k1904Offset = 1462;

// From this many cells on, a workbook without merges and row heights has its
// rows streamed (texts inline instead of in a shared-string table), so that a
// large export needs a fraction of the memory and time.
constexpr size_t kStreamingCells = 1000000;

bool streamable(const Workbook &book, size_t threshold)
{
    size_t cells = 0;
    for (const Worksheet &sheet : book.sheets()) {
        if (!sheet.merges().empty() || !sheet.rowHeights().empty())
            return false;
        cells += sheet.cellCount();
    }
    return cells >= threshold;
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
        const size_t len = utf8SequenceLength(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (xlsx::startsEscapeLike(s, i))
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
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "无法创建文件";
    case LXW_ERROR_CREATING_TMPFILE:
        return "无法创建临时文件";
    case LXW_ERROR_READING_TMPFILE:
        return "无法读取临时文件";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "写入压缩包失败";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return "文本超过 32767 个字符";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return "超出工作表的范围";
    default:
        return "写入库错误 " + std::to_string(int(error));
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
    {}

    void write(const Worksheet &sheet)
    {
        writeLayout(sheet);
        for (const auto &[row, height] : sheet.rowHeights())
            check(worksheet_set_row(ws_, row, std::clamp(height, 0.0, 409.0), nullptr), "行高");
        // Merges first: libxlsxwriter writes nothing into cells for an empty
        // text without a format, so the cells written next keep their values.
        for (const CellRange &m : writableMerges(sheet.merges()))
            check(worksheet_merge_range(ws_, m.firstRow, lxw_col_t(m.firstCol), m.lastRow, lxw_col_t(m.lastCol), "",
                                        nullptr),
                  "合并区域");
        sheet.forEachCell([&](const CellView &c) { writeCell(c); });
    }

    // The default row height and the column widths.
    void writeLayout(const Worksheet &sheet)
    {
        where_ = "工作表“" + sheet.name() + "”";
        if (sheet.defaultRowHeight() > 0)
            worksheet_set_default_row(ws_, sheet.defaultRowHeight(), LXW_FALSE);
        writeColumns(sheet);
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
        const uint32_t end =
            fillGaps ? kMaxColumns : (sheet.columnWidths().empty() ? 0 : sheet.columnWidths().rbegin()->first + 1);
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

// --- Streamed worksheets ---------------------------------------------------------

// One worksheet part as libzip reads it: the library's part up to its empty
// <sheetData/>, the rows, and the rest of the library's part.
class SheetPartSource {
public:
    SheetPartSource(std::string head, std::unique_ptr<xlsx::SheetRowsXml> rows, std::string tail)
        : head_(std::move(head)), rows_(std::move(rows)), tail_(std::move(tail))
    {
        zip_error_init(&error_);
    }
    ~SheetPartSource() { zip_error_fini(&error_); }

    // What stopped the rows (a text too long, no memory), if anything.
    const std::exception_ptr &failure() const { return failure_; }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *self = static_cast<SheetPartSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self->restart();
            return 0;
        case ZIP_SOURCE_READ:
            try {
                return zip_int64_t(self->read(static_cast<char *>(data), size_t(length)));
            } catch (...) { // reported by the writer after libzip gave up
                self->failure_ = std::current_exception();
                zip_error_set(&self->error_, ZIP_ER_INTERNAL, 0);
                return -1;
            }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // The part's size, counted once by writing it to nowhere: libzip
            // marks an entry of unknown size for ZIP64, and Excel refuses a
            // package whose small parts carry ZIP64 fields.
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            try {
                if (!self->size_)
                    self->size_ = self->measure();
            } catch (...) {
                self->failure_ = std::current_exception();
                zip_error_set(&self->error_, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            st->size = *self->size_;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

private:
    // The part's length in bytes; leaves the rows at their start again.
    uint64_t measure()
    {
        restart();
        std::vector<char> scratch(size_t(1) << 16);
        uint64_t total = 0;
        for (size_t n; (n = read(scratch.data(), scratch.size())) > 0;)
            total += n;
        restart();
        return total;
    }

    void restart()
    {
        rows_->rewind();
        stage_ = 0;
        pending_.clear();
        offset_ = 0;
    }

    size_t read(char *data, size_t length)
    {
        size_t done = 0;
        while (done < length) {
            if (offset_ == pending_.size()) {
                pending_.clear();
                offset_ = 0;
                if (stage_ == 0) {
                    pending_ = head_;
                    stage_ = 1;
                } else if (stage_ == 1) {
                    if (!rows_->appendTo(pending_, std::max<size_t>(length, 1 << 16)))
                        stage_ = 2;
                } else if (stage_ == 2) {
                    pending_ = tail_;
                    stage_ = 3;
                } else {
                    break;
                }
                continue;
            }
            const size_t n = std::min(length - done, pending_.size() - offset_);
            std::memcpy(data + done, pending_.data() + offset_, n);
            done += n;
            offset_ += n;
        }
        return done;
    }

    std::string head_;
    std::unique_ptr<xlsx::SheetRowsXml> rows_;
    std::string tail_;
    int stage_ = 0; // 0 head, 1 rows, 2 tail, 3 done
    std::string pending_;
    size_t offset_ = 0;
    std::optional<uint64_t> size_;
    zip_error_t error_;
    std::exception_ptr failure_;
};

// The file libzip writes the package into: our temporary file, written in
// place (libzip's own way writes a file of its own beside it and renames
// that, a file the signal handler would not know). Every write is checked;
// the first failure's errno is kept for the message.
class FileTarget {
public:
    explicit FileTarget(int fd) : fd_(fd) { zip_error_init(&error_); }
    ~FileTarget() { zip_error_fini(&error_); }
    FileTarget(const FileTarget &) = delete;
    FileTarget &operator=(const FileTarget &) = delete;

    int systemError() const { return systemError_; }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *self = static_cast<FileTarget *>(state);
        switch (command) {
        case ZIP_SOURCE_STAT: // nothing there yet: a new archive
            zip_error_set(&self->error_, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_COMMIT_WRITE:
            return 0; // flushed and renamed by TempOutput
        case ZIP_SOURCE_READ:
            return 0;
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            self->position_ = self->size_ = 0;
            if (ftruncate(self->fd_, 0) != 0)
                return self->fail();
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char *bytes = static_cast<const char *>(data);
            zip_uint64_t done = 0;
            while (done < length) {
                const ssize_t n = pwrite(self->fd_, bytes + done, size_t(length - done), off_t(self->position_ + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return self->fail();
                done += zip_uint64_t(n);
            }
            self->position_ += done;
            self->size_ = std::max(self->size_, self->position_);
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t at =
                zip_source_seek_compute_offset(self->position_, self->size_, data, length, &self->error_);
            if (at < 0)
                return -1;
            self->position_ = zip_uint64_t(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return zip_int64_t(self->position_);
        case ZIP_SOURCE_ROLLBACK_WRITE:
            return 0; // the temporary file is removed by TempOutput
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

private:
    zip_int64_t fail()
    {
        const int error = errno == 0 ? EIO : errno;
        if (systemError_ == 0)
            systemError_ = error;
        zip_error_set(&error_, ZIP_ER_WRITE, error);
        return -1;
    }

    int fd_;
    zip_uint64_t position_ = 0, size_ = 0;
    int systemError_ = 0;
    zip_error_t error_;
};

struct ZipDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

// The text of a part of an archive; nullopt when it cannot be read.
std::optional<std::string> readPart(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > (64u << 20))
        return std::nullopt;
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        return std::nullopt;
    std::string text(size_t(st.size), '\0');
    const zip_int64_t got = zip_fread(file, text.data(), st.size);
    zip_fclose(file);
    if (got != zip_int64_t(st.size))
        return std::nullopt;
    return text;
}

// Copies the package the library wrote (`library`, worksheets without cells)
// into the file `output`, the rows of every worksheet streamed into its part. Throws
// WorkbookError when anything cannot be read or written.
void streamWorksheets(const std::string &library, int output, const Workbook &book,
                      const std::vector<CellSource *> &cells, const std::vector<int32_t> &formatIndexes,
                      XlsxFormats &formats, bool date1904, const std::string &target)
{
    auto fail = [&](const std::string &what) { throw WorkbookError(WorkbookErrorKind::CannotWrite, target, what); };
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> in(zip_open(library.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!in)
        fail("无法读取写入库生成的临时文件");
    FileTarget file(output);
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t *sink = zip_source_function_create(&FileTarget::callback, &file, &openError);
    std::unique_ptr<zip_t, ZipDiscard> out(sink ? zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &openError)
                                                : nullptr);
    zip_error_fini(&openError);
    if (!out) {
        if (sink)
            zip_source_free(sink);
        fail("无法创建临时文件");
    }
    std::vector<std::unique_ptr<SheetPartSource>> parts;
    const zip_int64_t entries = zip_get_num_entries(in.get(), 0);
    const auto &sheets = book.sheets();
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *name = zip_get_name(in.get(), zip_uint64_t(i), 0);
        if (!name)
            fail("无法读取写入库生成的临时文件");
        const std::string_view n(name);
        size_t sheet = sheets.size();
        constexpr std::string_view prefix = "xl/worksheets/sheet";
        if (n.starts_with(prefix) && n.ends_with(".xml")) {
            const std::string_view number = n.substr(prefix.size(), n.size() - prefix.size() - 4);
            size_t k = 0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), k);
            if (ec == std::errc() && end == number.data() + number.size() && k >= 1 && k <= sheets.size())
                sheet = k - 1;
        }
        zip_source_t *source = nullptr;
        if (sheet < sheets.size()) {
            std::optional<std::string> xml = readPart(in.get(), zip_uint64_t(i));
            const size_t at = xml ? xml->find("<sheetData/>") : std::string::npos;
            if (at == std::string::npos)
                fail("无法读取写入库生成的工作表“" + sheets[sheet].name() + "”");
            std::string head = xml->substr(0, at) + "<sheetData>";
            std::string tail = "</sheetData>" + xml->substr(at + std::strlen("<sheetData/>"));
            // The library wrote the dimension of a sheet without cells.
            const size_t dim = head.find("<dimension ref=\"");
            if (const auto used = cells[sheet]->usedRange(); used && dim != std::string::npos) {
                const size_t close = head.find("\"/>", dim);
                if (close != std::string::npos) {
                    std::string ref = cellAddress(used->firstRow, used->firstCol, false);
                    if (used->lastRow != used->firstRow || used->lastCol != used->firstCol)
                        ref += ":" + cellAddress(used->lastRow, used->lastCol, false);
                    head.replace(dim, close - dim, "<dimension ref=\"" + ref);
                }
            }
            auto rows = std::make_unique<xlsx::SheetRowsXml>(
                *cells[sheet],
                [&formatIndexes](uint32_t style) { return style < formatIndexes.size() ? formatIndexes[style] : 0; },
                [&formats](uint32_t style) { return formats.isDate(style); }, date1904 ? k1904Offset : 0,
                "工作表“" + sheets[sheet].name() + "”", target);
            parts.push_back(std::make_unique<SheetPartSource>(std::move(head), std::move(rows), std::move(tail)));
            source = zip_source_function(out.get(), &SheetPartSource::callback, parts.back().get());
        } else {
            source = zip_source_zip(out.get(), in.get(), zip_uint64_t(i), 0, 0, -1);
        }
        if (!source)
            fail("内存不足");
        const zip_int64_t added = zip_file_add(out.get(), name, source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(source);
            for (const auto &part : parts) {
                if (part->failure())
                    std::rethrow_exception(part->failure());
            }
            fail("写入压缩包失败");
        }
        // The fastest level: the rows are most of the time of a large write.
        if (zip_set_file_compression(out.get(), zip_uint64_t(added), ZIP_CM_DEFLATE, sheet < sheets.size() ? 1 : 6)
            != 0)
            fail("写入压缩包失败");
    }
    if (zip_close(out.get()) != 0) {
        for (const auto &part : parts) {
            if (part->failure())
                std::rethrow_exception(part->failure());
        }
        const int system = file.systemError();
        fail("写入压缩包失败" + (system != 0 ? "（" + systemErrorText(system) + "）" : std::string())
             + "，原文件未改动");
    }
    out.release(); // closed and freed by zip_close
}

} // namespace

void writeXlsx(const Workbook &book, const std::string &path)
{
    writeXlsx(book, path, kStreamingCells);
}

namespace {

// Writes `book`; with `streamedCells`, the cells of worksheet i come from
// streamedCells[i] (every style of the table gets its cell format when
// `everyStyle`, else those the cells use).
void writePackage(const Workbook &book, const std::string &path, const std::vector<CellSource *> *streamedCells,
                  bool everyStyle)
{
    refuseSourceTarget(path);
    // The model keeps addresses within the .xlsx limits: the checks of both formats are all.
    const size_t active = checkSheets(book, path, ".xlsx"); // the application needs a visible active sheet
    const auto &sheets = book.sheets();

    TempOutput temp(path);
    const bool streamed = streamedCells != nullptr;
    // When the rows are streamed, the library writes its package into a
    // second temporary file, which is copied into the first.
    std::optional<TempOutput> libraryOutput;
    if (streamed)
        libraryOutput.emplace(path);
    const std::string &libraryPath = streamed ? libraryOutput->path() : temp.path();
    // libxlsxwriter's own temporary files (each created with a name and
    // unlinked at once) hold the cells on its road: they go beside the target
    // too, not into a temporary folder that may live in memory. On the
    // streamed road they hold only the small parts and go to the system's
    // temporary folder, so that a signal in the moment between creating and
    // unlinking one (the parts are written in quick succession) leaves
    // nothing in the user's folder.
    std::string folder = std::filesystem::path(temp.path()).parent_path().string();
    lxw_workbook_options options{};
    options.tmpdir = streamed || folder.empty() ? nullptr : folder.data();
    std::vector<int32_t> formatIndexes; // style -> cell format in the styles part, for streamed rows
    {
        QuietStandardError quiet;
        std::unique_ptr<lxw_workbook, BookFree> lxw(workbook_new_opt(libraryPath.c_str(), &options));
        if (!lxw)
            throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "无法创建工作簿（内存不足？）");
        XlsxFormats formats(lxw.get(), *book.styles());
        const bool date1904 = book.dateSystem() == DateSystem::Date1904;
        for (size_t i = 0; i < sheets.size(); ++i) {
            lxw_worksheet *ws = workbook_add_worksheet(lxw.get(), sheets[i].name().c_str());
            if (!ws)
                throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "工作表“" + sheets[i].name() + "”无法创建");
            SheetWriter writer(ws, formats, path, date1904);
            if (streamed) {
                writer.writeLayout(sheets[i]);
                // Every style the rows use gets its cell format in the styles part now.
                auto use = [&](uint32_t style) {
                    if (style < formatIndexes.size() && formatIndexes[style] >= 0)
                        return;
                    if (style >= formatIndexes.size())
                        formatIndexes.resize(size_t(style) + 1, -1);
                    lxw_format *format = formats.format(style);
                    if (!format)
                        throw WorkbookError(WorkbookErrorKind::TooLarge, path, "内存不足");
                    formatIndexes[style] = std::max(0, lxw_format_get_xf_index(format));
                };
                if (everyStyle) {
                    for (size_t k = 0; k < book.styles()->size(); ++k)
                        use(uint32_t(k));
                } else {
                    sheets[i].forEachCell([&](const CellView &c) { use(c.style); });
                }
            } else {
                writer.write(sheets[i]);
            }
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
        if (!packageIsComplete(libraryPath))
            throw WorkbookError(WorkbookErrorKind::CannotWrite, path,
                                "写出的文件不完整（磁盘已满、超出文件大小限制或读写出错），原文件未改动");
        if (streamed) {
#ifdef __GLIBC__
            // What the library freed goes back to the system before the rows
            // are streamed, so that the streaming adds nothing to the peak.
            malloc_trim(0);
#endif
            streamWorksheets(libraryPath, temp.fd(), book, *streamedCells, formatIndexes, formats, date1904, path);
        }
    }
    temp.commit();
}

} // namespace

void writeXlsx(const Workbook &book, const std::string &path, size_t streamingCells)
{
    if (!streamable(book, streamingCells)) {
        writePackage(book, path, nullptr, false);
        return;
    }
    std::vector<std::unique_ptr<xlsx::WorksheetCells>> sources;
    std::vector<CellSource *> cells;
    for (const Worksheet &sheet : book.sheets()) {
        sources.push_back(std::make_unique<xlsx::WorksheetCells>(sheet));
        cells.push_back(sources.back().get());
    }
    writePackage(book, path, &cells, false);
}

void writeXlsx(const Workbook &layout, const std::vector<CellSource *> &cells, const std::string &path)
{
    if (cells.size() != layout.sheets().size())
        throw std::invalid_argument("writeXlsx: one cell source per worksheet");
    for (const Worksheet &sheet : layout.sheets()) {
        if (sheet.cellCount() != 0 || !sheet.merges().empty() || !sheet.rowHeights().empty())
            throw std::invalid_argument("writeXlsx: the layout's worksheets must hold no cells, merges or row heights");
    }
    writePackage(layout, path, &cells, true);
}

} // namespace tabrix::workbook
