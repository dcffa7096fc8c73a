/*
 * Keeps a worksheet's cells as 12-byte records in fixed-size blocks and converts addresses, error
 * names, styles and date serials to and from their stored forms. The cell setters reduce a value
 * to a 64-bit payload and hand it to put, which appends a record and opens a row run when the row
 * changes. Writes out of address order only clear sorted_; lookups and cursors call normalize
 * first, which sorts and drops replaced cells, so even a const read can rebuild the storage. view
 * then unpacks a record into a CellView. Style indexes mean something only with their own
 * StyleTable, so adoptSheet translates them between tables.
 */
#include "workbook/Workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tabrix::workbook {

// ---------------------------------------------------------------------------
// Errors

namespace {
struct ErrorName {
    CellError error;
    std::string_view text;
};
// Each error has one entry, so text and code map one to one in the three lookups below.
constexpr ErrorName kErrorNames[] = {
    {CellError::Null, "#NULL!"},   {CellError::Div0, "#DIV/0!"},
    {CellError::Value, "#VALUE!"}, {CellError::Ref, "#REF!"},
    {CellError::Name, "#NAME?"},   {CellError::Num, "#NUM!"},
    {CellError::NA, "#N/A"},       {CellError::GettingData, "#GETTING_DATA"},
};
} // namespace

// A value with no entry in the table reads as "#N/A", so the result is never empty.
std::string_view cellErrorText(CellError error)
{
    for (const auto &e : kErrorNames) {
        if (e.error == error)
            return e.text;
    }
    return "#N/A";
}

// The match is exact and case-sensitive: "#N/A" is found, "#n/a" gives nothing.
std::optional<CellError> cellErrorFromText(std::string_view text)
{
    for (const auto &e : kErrorNames) {
        if (e.text == text)
            return e.error;
    }
    return std::nullopt;
}

// Code 0 is a real error (#NULL!), so an unknown code has to be reported as an empty optional and
// not as zero.
std::optional<CellError> cellErrorFromCode(uint8_t code)
{
    for (const auto &e : kErrorNames) {
        if (static_cast<uint8_t>(e.error) == code)
            return e.error;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Addresses

std::string columnLetters(uint32_t col)
{
    std::string letters;
    // Letters count from 1 with no zero digit, hence the n - 1 in both steps below. Column 27
    // starts as n = 28: remainder 1 gives "B", n becomes 1, which gives "A" in front, so "AB". The
    // 64 bits keep the + 1 from wrapping at the largest column number.
    uint64_t n = uint64_t(col) + 1;
    while (n > 0) {
        const uint64_t rem = (n - 1) % 26;
        letters.insert(letters.begin(), char('A' + rem));
        n = (n - 1) / 26;
    }
    return letters;
}

std::string cellAddress(uint32_t row, uint32_t col, bool absolute)
{
    const char *dollar = absolute ? "$" : "";
    return dollar + columnLetters(col) + dollar + std::to_string(uint64_t(row) + 1);
}

std::string rangeAddress(const CellRange &range, bool absolute)
{
    std::string first = cellAddress(range.firstRow, range.firstCol, absolute);
    if (range.firstRow == range.lastRow && range.firstCol == range.lastCol)
        return first;
    return first + ":" + cellAddress(range.lastRow, range.lastCol, absolute);
}

namespace {
// Parses one "$A$1"-style reference starting at text[pos]; advances pos.
bool parseCellRef(std::string_view text, size_t &pos, uint32_t &row, uint32_t &col)
{
    // The two dollar signs are optional independently of each other, so "A$1" and "$A1" pass as
    // well.
    if (pos < text.size() && text[pos] == '$')
        ++pos;
    uint64_t c = 0;
    size_t letters = 0;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) {
        // Builds the 1-based column: "AB" is 1 * 26 + 2 = 28, stored as column 27.
        c = c * 26 + uint64_t(std::toupper(static_cast<unsigned char>(text[pos])) - 'A' + 1);
        ++pos;
        // Three letters reach past the last column, "XFD" (16384); refusing the fourth at once
        // keeps the number small however long the text is.
        if (++letters > 3)
            return false;
    }
    if (letters == 0)
        return false;
    if (pos < text.size() && text[pos] == '$')
        ++pos;
    uint64_t r = 0;
    size_t digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        r = r * 10 + uint64_t(text[pos] - '0');
        ++pos;
        // Seven digits are enough for row 1048576. Leading zeros count too, so "A00000001" is
        // refused.
        if (++digits > 7)
            return false;
    }
    // Row 0 has to be refused here, since r - 1 below would wrap to a huge row.
    if (digits == 0 || r == 0 || r > kMaxRows || c > kMaxColumns)
        return false;
    // The outputs are written only on success; pos may have advanced even when the parse failed.
    row = uint32_t(r - 1);
    col = uint32_t(c - 1);
    return true;
}
} // namespace

std::optional<CellRange> parseRangeAddress(std::string_view text)
{
    size_t pos = 0;
    uint32_t r1 = 0, c1 = 0;
    if (!parseCellRef(text, pos, r1, c1))
        return std::nullopt;
    // A single reference is a range whose two corners are the same cell.
    uint32_t r2 = r1, c2 = c1;
    if (pos < text.size()) {
        if (text[pos] != ':')
            return std::nullopt;
        ++pos;
        // Text left over after the second corner makes the whole address invalid, as in
        // "A1:B2:C3".
        if (!parseCellRef(text, pos, r2, c2) || pos != text.size())
            return std::nullopt;
    }
    // Rows and columns are ordered separately, so "A20:F1" gives the same range as "A1:F20".
    return CellRange{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

// ---------------------------------------------------------------------------
// Styles

namespace {
// Must depend only on fields that CellStyle's operator== compares, or equal styles could hash
// apart and be stored twice. A field left out would only cost more collisions.
size_t hashStyle(const CellStyle &s)
{
    size_t h = std::hash<std::string>{}(s.numberFormat);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(s.font.name));
    mix(std::hash<double>{}(s.font.size));
    // The three flags take bits 0 to 2 and the underline kind starts at bit 3, so none of them
    // overlap.
    mix(size_t(s.font.bold) | size_t(s.font.italic) << 1 | size_t(s.font.strikeout) << 2
        | size_t(s.font.underline) << 3);
    // Colours need 24 bits, so 0x1000000 marks "automatic" without being mistaken for black, which
    // is 0.
    mix(s.font.color.value_or(0x1000000));
    mix(s.fillColor.value_or(0x1000000));
    // The line style is shifted by 25 to stay clear of the colour and of its "automatic" mark in
    // bit 24. Mixing the sides in a fixed order makes a left border hash differently from the same
    // border on the right.
    for (const Border *b : {&s.left, &s.right, &s.top, &s.bottom})
        mix(size_t(b->style) << 25 | b->color.value_or(0x1000000));
    mix(size_t(s.horizontal) | size_t(s.vertical) << 4 | size_t(s.wrapText) << 8);
    return h;
}
} // namespace

// Puts the default style at index 0. at() and a full table's add() fall back on that entry, so it
// has to exist before anything else is added.
StyleTable::StyleTable()
{
    add(CellStyle{});
}

// The hash only narrows the search; the full comparison decides, because different styles can
// share a hash. The table holds up to 65,536 styles, and once it is full a new style gets index 0,
// the default look, while styles already present are still found.
uint32_t StyleTable::add(const CellStyle &style)
{
    const size_t h = hashStyle(style);
    auto [first, last] = byHash_.equal_range(h);
    for (auto it = first; it != last; ++it) {
        if (styles_[it->second] == style)
            return it->second;
    }
    // Cells keep 16 bits of style index; the formats themselves allow fewer styles.
    if (styles_.size() > 0xFFFF)
        return 0;
    const auto index = uint32_t(styles_.size());
    styles_.push_back(style);
    byHash_.emplace(h, index);
    return index;
}

const CellStyle &StyleTable::at(uint32_t index) const
{
    return index < styles_.size() ? styles_[index] : styles_.front();
}

// ---------------------------------------------------------------------------
// Dates

namespace {
// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March here: January and February belong to the year before, which
    // puts the leap day at the very end of a year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Subtracting 399 makes
    // the division round down for negative years too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The fraction gives the days before a month counted from March: March 0, April 155 / 5 = 31,
    // May 308 / 5 = 61. With d - 1 added, doy is 0 for 1 March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the era is
    // 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Day 0 of each system, in days since 1970-01-01: 1899-12-30 (1900 system, with
// the leap-year quirk handled separately) and 1904-01-01.
int64_t epochDays(DateSystem system)
{
    return system == DateSystem::Date1904 ? daysFromCivil(1904, 1, 1) : daysFromCivil(1899, 12, 30);
}
} // namespace

// The inverse of daysFromCivil, going through the same eras and years that begin in March.
void civilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, doe = 146096,
    // this is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year
    // too many.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get their calendar year back
    // here.
    year = int(y + (m <= 2));
    month = int(m);
    day = int(d);
}

std::optional<DateTime> serialToDateTime(double serial, DateSystem system)
{
    // The finite check comes first because llround has no defined result for NaN or an infinity.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return std::nullopt;
    // Rounding the whole serial before splitting it lets a carry reach the day: 1.999999 becomes
    // 172800 seconds, which is day 2 at 00:00:00 and not a time with 60 seconds.
    auto totalSeconds = static_cast<int64_t>(std::llround(serial * 86400.0));
    int64_t days = totalSeconds / 86400;
    const int64_t secs = totalSeconds % 86400;
    // Serials before 1 March 1900 are one day off (the format counts 29 Feb 1900).
    if (system == DateSystem::Date1900 && days < 61)
        days += 1;
    DateTime out;
    civilFromDays(epochDays(system) + days, out.year, out.month, out.day);
    out.hour = int(secs / 3600);
    out.minute = int(secs % 3600 / 60);
    out.second = int(secs % 60);
    return out;
}

// Expects a month from 1 to 12; the fields are not checked against the calendar.
double dateTimeToSerial(const DateTime &value, DateSystem system)
{
    int64_t days = daysFromCivil(value.year, unsigned(value.month), unsigned(value.day)) - epochDays(system);
    // Mirrors the shift in serialToDateTime: 28 February 1900 is 60 days after the epoch and
    // becomes 59, while 1 March is 61 and stays, so the day number skips 60.
    if (system == DateSystem::Date1900 && days < 61)
        days -= 1;
    return double(days) + (value.hour * 3600.0 + value.minute * 60.0 + value.second) / 86400.0;
}

// ---------------------------------------------------------------------------
// Worksheets

Worksheet::Worksheet(std::string name, std::shared_ptr<StyleTable> styles)
    : name_(std::move(name)), styles_(styles ? std::move(styles) : std::make_shared<StyleTable>())
{}

namespace {
// The two bits of type a packed cell stores; booleans and errors share one and
// are told apart by the payload's high word.
enum StoredType : uint32_t { StoredEmpty = 0, StoredNumber = 1, StoredText = 2, StoredOther = 3 };
// 14 bits hold columns 0 to 16383, exactly the columns below kMaxColumns; put asserts this.
constexpr uint32_t kColumnMask = 0x3FFF;
constexpr uint32_t kTypeShift = 14;
constexpr uint32_t kStyleShift = 16;
constexpr uint32_t kErrorPayload = 1; // payload high word of an error (a boolean has 0)

// The payload of a text cell: where the text is, by the top two bits.
//   own text in a chunk: chunk (bits 37-61), place in the chunk (17-36), length (0-16)
//   shared text:         the index in the shared-string table (bits 0-31)
//   long own text:       the index in the long texts (bits 0-31)
constexpr uint64_t kTextWhereMask = uint64_t(3) << 62;
// Being zero, this mark need not be set when a chunk payload is put together.
constexpr uint64_t kChunkText = 0;
constexpr uint64_t kSharedText = uint64_t(1) << 62;
constexpr uint64_t kLongText = uint64_t(2) << 62;
constexpr unsigned kTextPlaceShift = 17;
constexpr unsigned kTextChunkShift = 37;
// A chunk holds at most 1 MiB (20 bits of place); the first ones less, so that
// a worksheet with few texts takes little.
constexpr size_t kTextChunkBytes = size_t(1) << 20;
// Each further chunk doubles this size until the ninth and later ones reach 1 MiB.
constexpr size_t kFirstTextChunkBytes = size_t(4) << 10;
// The longest text kept in a chunk (17 bits of length); longer ones are kept
// apart. With at most kMaxCells cells the chunks never run out of bits.
constexpr size_t kLongestChunkText = size_t(1) << 16;

uint32_t packedColumn(uint32_t colTypeStyle)
{
    return colTypeStyle & kColumnMask;
}
uint32_t packedType(uint32_t colTypeStyle)
{
    return (colTypeStyle >> kTypeShift) & 0x3;
}
uint32_t packedStyle(uint32_t colTypeStyle)
{
    return colTypeStyle >> kStyleShift;
}
// Takes any cell type because PackedCell is private to Worksheet and cannot be named in a free
// function.
uint64_t payloadOf(const auto &cell)
{
    return uint64_t(cell.payloadHigh) << 32 | cell.payloadLow;
}
} // namespace

// Const because normalize rebuilds the cells through it; the members it changes are mutable.
void Worksheet::appendPacked(const PackedCell &cell) const
{
    // True for an empty sheet as well as at each full block, so blocks_ and cellCount_ must be
    // reset together. With a zero count and old blocks left in place, packedAt would read the
    // wrong block.
    if ((cellCount_ & kBlockMask) == 0) {
        blocks_.emplace_back();
        // The first block grows as cells come (a small sheet takes little);
        // the others are made whole at once.
        if (blocks_.size() > 1)
            blocks_.back().reserve(kBlockCells);
    }
    blocks_.back().push_back(cell);
    ++cellCount_;
}

void Worksheet::releaseBlock(size_t block)
{
    // Swapping with an empty vector gives the memory back, which clear() would not. The emptied
    // entry stays in blocks_ so that later cell indexes still lead to their blocks.
    std::vector<PackedCell>().swap(blocks_[block]);
#ifdef __GLIBC__
    // The blocks came from the heap of the thread that read the sheet, which
    // keeps what is freed for its own later use: every few blocks the freed
    // pages go back to the system, so that whatever the cells become can use them.
    constexpr size_t kBlocksBetweenTrims = 16;
    // Runs after blocks 15, 31 and so on.
    if (block % kBlocksBetweenTrims == kBlocksBetweenTrims - 1)
        malloc_trim(0);
#endif
}

// Drops the cells and their own texts; styles, shared strings, merges and layout stay. An empty
// sheet counts as sorted.
void Worksheet::clearCells()
{
    // Read before the blocks are cleared, since the count is gone afterwards.
    const bool large = blocks_.size() > 1;
    blocks_.clear();
    blocks_.shrink_to_fit();
    cellCount_ = 0;
    rows_.clear();
    rows_.shrink_to_fit();
    sorted_ = true;
    textChunks_.clear();
    textChunks_.shrink_to_fit();
    longTexts_.clear();
    longTexts_.shrink_to_fit();
#ifdef __GLIBC__
    if (large) // as in releaseBlock
        malloc_trim(0);
#endif
}

// Copies the text and returns the payload that storedText later resolves. Nothing is taken back
// when a cell is replaced: the old text keeps its bytes until clearCells.
uint64_t Worksheet::storeText(std::string_view utf8)
{
    const size_t length = utf8.size();
    if (length == 0)
        return kChunkText; // chunk 0, place 0, length 0: never looked up
    if (length > kLongestChunkText) {
        longTexts_.emplace_back(utf8);
        return kLongText | (longTexts_.size() - 1);
    }
    // Appending past the capacity would move the chunk and leave earlier text views dangling. The
    // second limit is needed because reserve may grant more than was asked for, while a place must
    // fit in 20 bits.
    if (textChunks_.empty() || textChunks_.back().size() + length > textChunks_.back().capacity()
        || textChunks_.back().size() + length > kTextChunkBytes) {
        // A new chunk: the chunks written so far (where `utf8` may point) do not move.
        const size_t room = std::min(kTextChunkBytes, kFirstTextChunkBytes << std::min<size_t>(textChunks_.size(), 8));
        std::string chunk;
        // A text larger than the planned room gets a chunk of its own size: a first text of 60,000
        // bytes reserves 60,000, not 4,096.
        chunk.reserve(std::max(room, length));
        textChunks_.push_back(std::move(chunk));
    }
    std::string &chunk = textChunks_.back();
    const size_t place = chunk.size();
    chunk.append(utf8.data(), length);
    // Five bytes at place 10 of chunk 2 become 2 << 37 | 10 << 17 | 5.
    return uint64_t(textChunks_.size() - 1) << kTextChunkShift | uint64_t(place) << kTextPlaceShift | length;
}

std::string_view Worksheet::storedText(uint64_t payload) const
{
    switch (payload & kTextWhereMask) {
    // The cast keeps the low 32 bits and so drops the mark in the top two. The index is not
    // checked here; setSharedText did that when the cell was written.
    case kSharedText:
        return (*sharedStrings_)[uint32_t(payload)];
    case kLongText:
        return longTexts_[uint32_t(payload)];
    default: {
        // The mask is 0x1FFFF, 17 bits, because the longest chunk text, 65,536 bytes, needs the
        // 17th.
        const size_t length = payload & (kLongestChunkText * 2 - 1);
        // Must return before the lookup: a sheet holding only empty texts has no chunk 0.
        if (length == 0)
            return {};
        const size_t place = (payload >> kTextPlaceShift) & (kTextChunkBytes - 1);
        const size_t chunk = (payload & ~kTextWhereMask) >> kTextChunkShift;
        return std::string_view(textChunks_[chunk]).substr(place, length);
    }
    }
}

void Worksheet::put(uint32_t row, uint32_t col, CellType type, uint64_t payload, uint32_t style)
{
    static_assert(kMaxColumns - 1 <= kColumnMask);
    if (row >= kMaxRows || col >= kMaxColumns)
        throw std::out_of_range("cell address beyond the worksheet limits");
    // Counts writes, not addresses: a cell written twice counts twice until normalize merges the
    // two.
    if (cellCount_ >= kMaxCells)
        throw std::length_error("too many cells in one worksheet");
    uint32_t stored = StoredEmpty;
    switch (type) {
    case CellType::Empty:
        stored = StoredEmpty;
        break;
    case CellType::Number:
        stored = StoredNumber;
        break;
    case CellType::Text:
        stored = StoredText;
        break;
    case CellType::Boolean:
    case CellType::Error:
        stored = StoredOther;
        break;
    }
    PackedCell cell;
    cell.payloadLow = uint32_t(payload);
    cell.payloadHigh = uint32_t(payload >> 32);
    // Column 3 holding a number with style 2 gives 3 | 1 << 14 | 2 << 16 = 147459. A style index
    // that does not fit in 16 bits becomes the default style instead of spilling over.
    cell.colTypeStyle = col | stored << kTypeShift | (style > 0xFFFF ? 0 : style) << kStyleShift;
    if (rows_.empty() || rows_.back().row != row) {
        // Going back to an earlier row opens a second run for it; normalize later joins the two.
        if (!rows_.empty() && row < rows_.back().row)
            sorted_ = false;
        // Recorded before the cell is appended, so the count is the index the new cell is about to
        // get.
        rows_.push_back(RowRun{row, uint32_t(cellCount_)});
    } else if (col <= packedColumn(packedAt(cellCount_ - 1).colTypeStyle)) {
        // An equal column lands here as well, so that writing the same address twice makes
        // normalize drop the first write.
        sorted_ = false;
    }
    appendPacked(cell);
}

void Worksheet::setNumber(uint32_t row, uint32_t col, double value, uint32_t style)
{
    uint64_t bits = 0;
    // Copying the bits keeps the number exactly, including negative zero and NaN.
    std::memcpy(&bits, &value, sizeof bits);
    put(row, col, CellType::Number, bits, style);
}

void Worksheet::setText(uint32_t row, uint32_t col, std::string_view utf8, uint32_t style)
{
    // The same checks as in put, made before storeText so that a refused cell leaves no text
    // behind.
    if (row >= kMaxRows || col >= kMaxColumns)
        throw std::out_of_range("cell address beyond the worksheet limits");
    if (cellCount_ >= kMaxCells)
        throw std::length_error("too many cells in one worksheet");
    put(row, col, CellType::Text, storeText(utf8), style);
}

void Worksheet::setBoolean(uint32_t row, uint32_t col, bool value, uint32_t style)
{
    put(row, col, CellType::Boolean, value ? 1 : 0, style);
}

void Worksheet::setError(uint32_t row, uint32_t col, CellError error, uint32_t style)
{
    // The high word tells errors from booleans: the code of #NULL! is 0 and would otherwise read
    // back as false.
    put(row, col, CellType::Error, uint64_t(kErrorPayload) << 32 | static_cast<uint8_t>(error), style);
}

void Worksheet::setBlank(uint32_t row, uint32_t col, uint32_t style)
{
    put(row, col, CellType::Empty, 0, style);
}

// A text is copied into this worksheet even if the source had it in a shared table, so the copy
// does not depend on the source's strings.
void Worksheet::setCell(uint32_t row, uint32_t col, const CellView &cell, uint32_t style)
{
    switch (cell.type) {
    case CellType::Number:
        setNumber(row, col, cell.number, style);
        break;
    case CellType::Text:
        setText(row, col, cell.text, style);
        break;
    case CellType::Boolean:
        setBoolean(row, col, cell.boolean, style);
        break;
    case CellType::Error:
        setError(row, col, cell.error, style);
        break;
    case CellType::Empty:
        setBlank(row, col, style);
        break;
    }
}

// Call this before setSharedText. Cells keep only an index into the table, so replacing it changes
// what existing shared cells read, and a replacement must still cover their indexes.
void Worksheet::setSharedStrings(std::shared_ptr<const std::vector<std::string>> strings)
{
    sharedStrings_ = std::move(strings);
}

void Worksheet::setSharedText(uint32_t row, uint32_t col, uint32_t sharedIndex, uint32_t style)
{
    if (!sharedStrings_ || sharedIndex >= sharedStrings_->size())
        throw std::out_of_range("shared string index out of range");
    put(row, col, CellType::Text, kSharedText | sharedIndex, style);
}

// The count is capped at kMaxCells, so an exaggerated one reserves 1,025 list entries at most.
void Worksheet::reserveCells(size_t count)
{
    // The blocks themselves are made as cells come; only the list of them is reserved.
    blocks_.reserve(std::min(count, kMaxCells) / kBlockCells + 1);
}

// Cell indexes may change here, but texts stay where they are, since only the packed cells are
// reordered. As it can run inside const calls, an unsorted worksheet must not be read from two
// threads at once.
void Worksheet::normalize() const
{
    if (sorted_)
        return;
    // Cells written out of order: sort them by address (stably, so that the
    // last write to an address comes last), keep that last write, and rebuild
    // the row runs.
    struct Addressed {
        uint64_t key; // row << 16 | column
        PackedCell cell;
    };
    std::vector<Addressed> all;
    all.reserve(cellCount_);
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (size_t i = rows_[r].first, end = runEnd(r); i < end; ++i)
            all.push_back(
                Addressed{uint64_t(rows_[r].row) << 16 | packedColumn(packedAt(i).colTypeStyle), packedAt(i)});
    }
    std::stable_sort(all.begin(), all.end(), [](const Addressed &a, const Addressed &b) { return a.key < b.key; });
    // all holds copies of the cells, so the old blocks can go before the rebuild.
    blocks_.clear();
    cellCount_ = 0;
    rows_.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        // Of several cells with one key only the last passes: writing 1, 2 and 3 to B2 leaves the
        // 3.
        if (i + 1 < all.size() && all[i].key == all[i + 1].key)
            continue;
        const auto row = uint32_t(all[i].key >> 16);
        // Rows now come in ascending order, so each row gets one run: writes to A1, A2 and B1 made
        // three runs and end up as two.
        if (rows_.empty() || rows_.back().row != row)
            rows_.push_back(RowRun{row, uint32_t(cellCount_)});
        appendPacked(all[i].cell);
    }
    rows_.shrink_to_fit();
    sorted_ = true;
}

// Normalizes first so that an address written more than once counts as one cell.
size_t Worksheet::cellCount() const
{
    normalize();
    return cellCount_;
}

// Finds the first run starting after index and steps back one. With runs starting at 0, 3 and 7,
// index 5 finds the run at 7 and returns the row of the one at 3. The index must be that of an
// existing cell.
uint32_t Worksheet::rowOf(size_t index) const
{
    auto run =
        std::upper_bound(rows_.begin(), rows_.end(), index, [](size_t i, const RowRun &r) { return i < r.first; });
    return std::prev(run)->row;
}

// The row comes from the caller because a packed cell does not hold it.
CellView Worksheet::view(const PackedCell &cell, uint32_t row) const
{
    CellView v;
    v.row = row;
    v.col = packedColumn(cell.colTypeStyle);
    v.style = packedStyle(cell.colTypeStyle);
    switch (packedType(cell.colTypeStyle)) {
    case StoredNumber: {
        const uint64_t bits = payloadOf(cell);
        v.type = CellType::Number;
        std::memcpy(&v.number, &bits, sizeof v.number);
        break;
    }
    case StoredText:
        v.type = CellType::Text;
        v.text = storedText(payloadOf(cell));
        break;
    case StoredOther:
        if (cell.payloadHigh == kErrorPayload) {
            v.type = CellType::Error;
            v.error = CellError(uint8_t(cell.payloadLow));
        } else {
            v.type = CellType::Boolean;
            v.boolean = cell.payloadLow != 0;
        }
        break;
    default:
        v.type = CellType::Empty;
        break;
    }
    return v;
}

CellView Worksheet::cellAt(size_t index) const
{
    // Has to precede the range check, since dropping replaced cells can lower cellCount_.
    normalize();
    if (index >= cellCount_)
        throw std::out_of_range("cell index out of range");
    return view(packedAt(index), rowOf(index));
}

// Searches the runs for the row, then that run for the column, which needs one run per row and
// ascending columns. A blank cell is found, with type Empty; an address never written gives
// nothing.
std::optional<CellView> Worksheet::find(uint32_t row, uint32_t col) const
{
    normalize();
    auto run = std::lower_bound(rows_.begin(), rows_.end(), row,
                                [](const RowRun &r, uint32_t wanted) { return r.row < wanted; });
    if (run == rows_.end() || run->row != row)
        return std::nullopt;
    // The first cell of the run at or past `col`.
    size_t first = run->first;
    size_t count = runEnd(size_t(run - rows_.begin())) - first;
    while (count > 0) {
        const size_t half = count / 2;
        // With columns 0, 2 and 5 and col = 2, the middle cell is not smaller, so one candidate
        // remains; column 0 is smaller, so first moves to 1, the match.
        if (packedColumn(packedAt(first + half).colTypeStyle) < col) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    // The end test must come first: when every column in the run is smaller, first points at the
    // next row's cell or past the last one.
    if (first == runEnd(size_t(run - rows_.begin())) || packedColumn(packedAt(first).colTypeStyle) != col)
        return std::nullopt;
    return view(packedAt(first), row);
}

std::optional<CellRange> Worksheet::usedRange() const
{
    std::optional<CellRange> range;
    forEachCell([&](const CellView &c) {
        // A blank with the default style does not widen the range, while one with a border or fill
        // does.
        if (c.type == CellType::Empty && c.style == 0)
            return;
        if (!range) {
            range = CellRange{c.row, c.col, c.row, c.col};
            return;
        }
        range->firstRow = std::min(range->firstRow, c.row);
        range->lastRow = std::max(range->lastRow, c.row);
        range->firstCol = std::min(range->firstCol, c.col);
        range->lastCol = std::max(range->lastCol, c.col);
    });
    return range;
}

std::string Worksheet::usedRangeAddress() const
{
    const auto range = usedRange();
    return range ? rangeAddress(*range) : std::string("$A$1");
}

void Worksheet::setColumnWidth(uint32_t col, double characters)
{
    if (col >= kMaxColumns)
        throw std::out_of_range("column beyond the worksheet limits");
    columnWidths_[col] = characters;
}

// Nothing means the column has no width of its own; the sheet's default is not filled in here.
std::optional<double> Worksheet::columnWidth(uint32_t col) const
{
    auto it = columnWidths_.find(col);
    if (it == columnWidths_.end())
        return std::nullopt;
    return it->second;
}

void Worksheet::setRowHeight(uint32_t row, double points)
{
    if (row >= kMaxRows)
        throw std::out_of_range("row beyond the worksheet limits");
    rowHeights_[row] = points;
}

std::optional<double> Worksheet::rowHeight(uint32_t row) const
{
    auto it = rowHeights_.find(row);
    if (it == rowHeights_.end())
        return std::nullopt;
    return it->second;
}

// ---------------------------------------------------------------------------
// Workbooks

Workbook::Workbook() : styles_(std::make_shared<StyleTable>())
{}

// The returned reference points into a vector, so adding another sheet may invalidate it.
Worksheet &Workbook::addSheet(std::string name)
{
    sheets_.emplace_back(std::move(name), styles_);
    return sheets_.back();
}

Worksheet &Workbook::adoptSheet(Worksheet sheet)
{
    // With the same table the style indexes already fit, so the sheet is moved in whole.
    if (sheet.styles() == styles_) {
        sheets_.push_back(std::move(sheet));
        return sheets_.back();
    }
    Worksheet &target = addSheet(sheet.name());
    target.setVisibility(sheet.visibility());
    target.reserveCells(sheet.cellCount());
    // Remembers the new index of each style met so far, so a style is hashed and compared once
    // however many cells use it.
    std::map<uint32_t, uint32_t> remap;
    sheet.forEachCell([&](const CellView &c) {
        auto it = remap.find(c.style);
        if (it == remap.end())
            it = remap.emplace(c.style, styles_->add(sheet.styles()->at(c.style))).first;
        target.setCell(c.row, c.col, c, it->second);
    });
    target.merges() = sheet.merges();
    for (const auto &[col, width] : sheet.columnWidths())
        target.setColumnWidth(col, width);
    for (const auto &[row, height] : sheet.rowHeights())
        target.setRowHeight(row, height);
    target.setDefaultColumnWidth(sheet.defaultColumnWidth());
    target.setDefaultRowHeight(sheet.defaultRowHeight());
    return target;
}

} // namespace tabrix::workbook
