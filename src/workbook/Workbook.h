#pragma once
// The workbook model shared by the readers, the writers and everything above them:
// workbook -> worksheets (file order) -> sparse cells with values and styles, plus
// merged ranges, column widths, row heights and the used range.
//
// Rows and columns are 0-based everywhere in the model; ranges are inclusive.
// Texts are UTF-8.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::workbook {

// Limits of the formats (rows x columns): .xls 65,536 x 256, .xlsx 1,048,576 x 16,384.
inline constexpr uint32_t kMaxRows = 1048576;
inline constexpr uint32_t kMaxColumns = 16384;
inline constexpr uint32_t kXlsMaxRows = 65536;
inline constexpr uint32_t kXlsMaxColumns = 256;
// A cell text holds at most 32,767 characters in both formats.
inline constexpr size_t kMaxTextChars = 32767;

enum class CellType : uint8_t { Empty = 0, Number, Text, Boolean, Error };

// Error values with their BIFF codes.
enum class CellError : uint8_t {
    Null = 0x00,
    Div0 = 0x07,
    Value = 0x0F,
    Ref = 0x17,
    Name = 0x1D,
    Num = 0x24,
    NA = 0x2A,
    GettingData = 0x2B,
};
// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA".
std::string_view cellErrorText(CellError error);
std::optional<CellError> cellErrorFromText(std::string_view text);
// A BIFF error code; unknown codes give nothing.
std::optional<CellError> cellErrorFromCode(uint8_t code);

// ---------------------------------------------------------------------------
// Addresses

struct CellRange {
    uint32_t firstRow = 0;
    uint32_t firstCol = 0;
    uint32_t lastRow = 0; // inclusive
    uint32_t lastCol = 0; // inclusive

    bool contains(uint32_t row, uint32_t col) const
    {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    uint32_t rowCount() const { return lastRow - firstRow + 1; }
    uint32_t columnCount() const { return lastCol - firstCol + 1; }
    auto operator<=>(const CellRange &) const = default;
};

// 0 -> "A", 25 -> "Z", 26 -> "AA".
std::string columnLetters(uint32_t col);
// "$B$2" (absolute) or "B2".
std::string cellAddress(uint32_t row, uint32_t col, bool absolute = true);
// "$A$1:$F$20"; a range of one cell gives "$B$2".
std::string rangeAddress(const CellRange &range, bool absolute = true);
// Parses "A1", "$A$1", "A1:F20", "$A$1:$F$20" (case-insensitive); corners are
// ordered. Nothing for anything else or beyond the .xlsx limits.
std::optional<CellRange> parseRangeAddress(std::string_view text);

// ---------------------------------------------------------------------------
// Styles

// Colours are 0xRRGGBB; no value means "automatic" (the application's default).
using Color = std::optional<uint32_t>;

enum class HorizontalAlignment : uint8_t {
    General = 0,
    Left,
    Center,
    Right,
    Fill,
    Justify,
    CenterAcrossSelection,
    Distributed,
};
enum class VerticalAlignment : uint8_t { Top = 0, Center, Bottom, Justify, Distributed };

// In the order of the BIFF line-style codes 0..13.
enum class BorderStyle : uint8_t {
    None = 0,
    Thin,
    Medium,
    Dashed,
    Dotted,
    Thick,
    Double,
    Hair,
    MediumDashed,
    DashDot,
    MediumDashDot,
    DashDotDot,
    MediumDashDotDot,
    SlantDashDot,
};

enum class Underline : uint8_t { None = 0, Single, Double, SingleAccounting, DoubleAccounting };

struct Font {
    std::string name = "宋体";
    double size = 11.0; // points
    bool bold = false;
    bool italic = false;
    bool strikeout = false;
    Underline underline = Underline::None;
    Color color;
    bool operator==(const Font &) const = default;
};

struct Border {
    BorderStyle style = BorderStyle::None;
    Color color;
    bool operator==(const Border &) const = default;
};

struct CellStyle {
    Font font;
    Color fillColor; // solid background fill; none = no fill
    Border left;
    Border right;
    Border top;
    Border bottom;
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrapText = false;
    std::string numberFormat = "General"; // the format code text
    bool operator==(const CellStyle &) const = default;
};

// The distinct cell styles of a workbook. Index 0 is always the default style.
class StyleTable {
public:
    StyleTable();
    // The index of `style`, adding it when new.
    uint32_t add(const CellStyle &style);
    // The style at `index`; the default style for an index out of range.
    const CellStyle &at(uint32_t index) const;
    size_t size() const { return styles_.size(); }

private:
    std::vector<CellStyle> styles_;
    std::multimap<size_t, uint32_t> byHash_;
};

// ---------------------------------------------------------------------------
// Dates

enum class DateSystem : uint8_t { Date1900 = 0, Date1904 };

struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const DateTime &) const = default;
};

// The calendar date and time of a serial number in the workbook's date system,
// rounded to the nearest second. In the 1900 system serial 60 is the fictitious
// 29 February 1900 of the format and reads as 1 March 1900. Nothing for
// negative serials or serials past 9999-12-31.
std::optional<DateTime> serialToDateTime(double serial, DateSystem system);
// The serial number of a date-time in the given system.
double dateTimeToSerial(const DateTime &value, DateSystem system);
// The proleptic Gregorian date `z` days after 1970-01-01 (negative before it),
// with a year 0 before the year 1.
void civilFromDays(int64_t z, int &year, int &month, int &day);

// ---------------------------------------------------------------------------
// Worksheets

enum class SheetVisibility : uint8_t { Visible = 0, Hidden, VeryHidden };
enum class SheetKind : uint8_t { Worksheet = 0, Chartsheet, Macrosheet, Dialogsheet };

// A cell as read back from a worksheet; `text` points into the worksheet and
// stays valid until the worksheet is changed or destroyed.
struct CellView {
    uint32_t row = 0;
    uint32_t col = 0;
    CellType type = CellType::Empty;
    double number = 0;                 // Number
    std::string_view text;             // Text
    bool boolean = false;              // Boolean
    CellError error = CellError::Null; // Error
    uint32_t style = 0;                // index into the workbook's StyleTable
};

class Worksheet {
public:
    explicit Worksheet(std::string name = {}, std::shared_ptr<StyleTable> styles = {});

    const std::string &name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    SheetVisibility visibility() const { return visibility_; }
    void setVisibility(SheetVisibility v) { visibility_ = v; }
    // The workbook's style table; never null.
    const std::shared_ptr<StyleTable> &styles() const { return styles_; }
    const CellStyle &styleOf(const CellView &cell) const { return styles_->at(cell.style); }

    // --- Writing cells. Any order; a later write to the same address replaces
    // the earlier one. Throws std::out_of_range beyond the .xlsx limits and
    // std::length_error beyond kMaxCells.
    void setNumber(uint32_t row, uint32_t col, double value, uint32_t style = 0);
    void setText(uint32_t row, uint32_t col, std::string_view utf8, uint32_t style = 0);
    void setBoolean(uint32_t row, uint32_t col, bool value, uint32_t style = 0);
    void setError(uint32_t row, uint32_t col, CellError error, uint32_t style = 0);
    // An empty cell that carries a style (a border, a fill, a format).
    void setBlank(uint32_t row, uint32_t col, uint32_t style);
    // The value of `cell` (its address and style aside; an empty cell as a
    // blank) at (row, col) with `style`: a cell copied from another worksheet.
    void setCell(uint32_t row, uint32_t col, const CellView &cell, uint32_t style);
    // Texts shared with other worksheets of the same workbook (a shared-string table).
    void setSharedStrings(std::shared_ptr<const std::vector<std::string>> strings);
    // A text from the shared-string table; throws std::out_of_range for a bad index.
    void setSharedText(uint32_t row, uint32_t col, uint32_t sharedIndex, uint32_t style = 0);
    void reserveCells(size_t count);

    // A hard cap on the cells of one worksheet, whatever a file claims.
    static constexpr size_t kMaxCells = 64u * 1024u * 1024u;

    // --- Reading cells, in row-major order (row, then column).
    size_t cellCount() const;
    CellView cellAt(size_t index) const;
    std::optional<CellView> find(uint32_t row, uint32_t col) const;

    // A position in the cells that steps forward in constant time (cellAt
    // searches for the row of its index). Valid until the worksheet changes.
    class CellCursor {
    public:
        bool atEnd() const { return index_ >= sheet_->cellCount_; }
        uint32_t row() const { return sheet_->rows_[run_].row; }
        CellView operator*() const { return sheet_->view(sheet_->packedAt(index_), row()); }
        CellCursor &operator++()
        {
            if (++index_ == runEnd_)
                runEnd_ = sheet_->runEnd(++run_);
            return *this;
        }

    private:
        friend class Worksheet;
        explicit CellCursor(const Worksheet *sheet) : sheet_(sheet), runEnd_(sheet->runEnd(0)) {}
        const Worksheet *sheet_;
        size_t index_ = 0;
        size_t run_ = 0;
        size_t runEnd_;
    };
    CellCursor firstCell() const
    {
        normalize();
        return CellCursor(this);
    }
    template <typename F>
    void forEachCell(F &&visit) const
    {
        for (CellCursor cell = firstCell(); !cell.atEnd(); ++cell)
            visit(*cell);
    }
    // Visits every cell as forEachCell does and removes the cells meanwhile,
    // giving back the memory of each block of cells once it has been visited
    // (the texts go when the last cell has been visited), so that whoever
    // turns the cells into something else needs little more memory than the
    // larger of the two. Afterwards the worksheet has no cells; its name,
    // styles, merges and layout stay. Should `visit` throw, the cells are gone
    // all the same.
    template <typename F>
    void drainCells(F &&visit)
    {
        normalize();
        try {
            size_t index = 0;
            for (size_t run = 0; run < rows_.size(); ++run) {
                for (const size_t end = runEnd(run); index < end; ++index) {
                    visit(view(packedAt(index), rows_[run].row));
                    if ((index & kBlockMask) == kBlockMask)
                        releaseBlock(index >> kBlockShift);
                }
            }
        } catch (...) {
            clearCells();
            throw;
        }
        clearCells();
    }

    // The smallest range holding every cell with a value or a style other than
    // the default; nothing for a worksheet without such cells.
    std::optional<CellRange> usedRange() const;
    // usedRange() as "$A$1:$F$20" ("$B$2" for one cell; "$A$1" for an empty sheet).
    std::string usedRangeAddress() const;

    // --- Layout
    std::vector<CellRange> &merges() { return merges_; }
    const std::vector<CellRange> &merges() const { return merges_; }
    // Column widths in characters of the default font, as both formats store them.
    void setColumnWidth(uint32_t col, double characters);
    std::optional<double> columnWidth(uint32_t col) const;
    const std::map<uint32_t, double> &columnWidths() const { return columnWidths_; }
    // Row heights in points.
    void setRowHeight(uint32_t row, double points);
    std::optional<double> rowHeight(uint32_t row) const;
    const std::map<uint32_t, double> &rowHeights() const { return rowHeights_; }
    double defaultColumnWidth() const { return defaultColumnWidth_; }
    void setDefaultColumnWidth(double characters) { defaultColumnWidth_ = characters; }
    double defaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(double points) { defaultRowHeight_ = points; }

private:
    // 12 bytes a cell: the payload (number bits, text reference, boolean or
    // error code) as two words, so that the cell needs only 4-byte alignment,
    // and one word with the column, the type and the style. The row is kept once
    // per run of cells in the same row (RowRun), which for the row-by-row order
    // in which files store their cells is one entry per row.
    struct PackedCell {
        uint32_t payloadLow;
        uint32_t payloadHigh;
        uint32_t colTypeStyle; // column (bits 0-13), stored type (14-15), style (16-31)
    };
    static_assert(sizeof(PackedCell) == 12);
    struct RowRun {
        uint32_t row;
        uint32_t first; // index of the run's first cell; it runs to the next run's first
    };
    // The cells are kept in blocks of kBlockCells (all full but the last), so
    // that a large worksheet grows without moving its cells and can be given
    // back block by block (drainCells).
    static constexpr unsigned kBlockShift = 16;
    static constexpr size_t kBlockCells = size_t(1) << kBlockShift;
    static constexpr size_t kBlockMask = kBlockCells - 1;

    void put(uint32_t row, uint32_t col, CellType type, uint64_t payload, uint32_t style);
    void appendPacked(const PackedCell &cell) const;
    const PackedCell &packedAt(size_t index) const { return blocks_[index >> kBlockShift][index & kBlockMask]; }
    void clearCells();
    // Frees a block of cells that drainCells has visited.
    void releaseBlock(size_t block);
    // Keeps a text not in the shared-string table; returns its payload.
    uint64_t storeText(std::string_view utf8);
    std::string_view storedText(uint64_t payload) const;
    void normalize() const;
    // One past the last cell of row run `run` (the cell count past the last run).
    size_t runEnd(size_t run) const { return run + 1 < rows_.size() ? rows_[run + 1].first : cellCount_; }
    uint32_t rowOf(size_t index) const;
    CellView view(const PackedCell &cell, uint32_t row) const;

    std::string name_;
    SheetVisibility visibility_ = SheetVisibility::Visible;
    std::shared_ptr<StyleTable> styles_;
    std::shared_ptr<const std::vector<std::string>> sharedStrings_;
    // The texts of the worksheet's own (not shared) text cells, one after the
    // other in chunks of at most 1 MiB: a text costs its bytes, not a string
    // object. A chunk is made with room for what it will hold and is not
    // grown, so that a text written never moves (a chunk of a copied
    // worksheet may be). Texts longer than 64 KiB are kept apart, one string
    // each.
    std::vector<std::string> textChunks_;
    std::vector<std::string> longTexts_;
    mutable std::vector<std::vector<PackedCell>> blocks_;
    mutable size_t cellCount_ = 0;
    mutable std::vector<RowRun> rows_;
    mutable bool sorted_ = true;
    std::vector<CellRange> merges_;
    std::map<uint32_t, double> columnWidths_;
    std::map<uint32_t, double> rowHeights_;
    double defaultColumnWidth_ = 8.43;
    double defaultRowHeight_ = 13.5;
};

// ---------------------------------------------------------------------------
// Workbooks (in memory: what the writers write and what readWorkbook returns)

class Workbook {
public:
    Workbook();
    const std::shared_ptr<StyleTable> &styles() const { return styles_; }
    DateSystem dateSystem() const { return dateSystem_; }
    void setDateSystem(DateSystem system) { dateSystem_ = system; }

    // Appends an empty worksheet sharing this workbook's style table.
    Worksheet &addSheet(std::string name);
    // Appends a worksheet read from elsewhere; its cells' style indexes are
    // re-mapped into this workbook's style table.
    Worksheet &adoptSheet(Worksheet sheet);
    std::vector<Worksheet> &sheets() { return sheets_; }
    const std::vector<Worksheet> &sheets() const { return sheets_; }

    // The sheet a spreadsheet application shows on opening the written file.
    // Writers fall back to the first visible sheet when this index names no
    // sheet or a hidden one.
    size_t activeSheet() const { return activeSheet_; }
    void setActiveSheet(size_t index) { activeSheet_ = index; }

private:
    std::shared_ptr<StyleTable> styles_;
    DateSystem dateSystem_ = DateSystem::Date1900;
    size_t activeSheet_ = 0;
    std::vector<Worksheet> sheets_;
};

} // namespace tabrix::workbook
