/*
 * Gives each row of one table column an integer key, so that comparing keys compares values: equal
 * values share a key and lower keys sort first. The constructor sorts the rows by kind, orders the
 * distinct numbers, dates and texts separately, and hands out keys in consecutive blocks. For each
 * key it keeps one row that has the value, not the value itself, so findKey() needs the same
 * unchanged table and column to search a block by halving. Building and searching must use the
 * same orders, those of orderedBits() and compareTexts().
 */
#include "grid/core/ColumnIndex.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace tabrix::grid {

using sheets::ValueKind;

namespace {

// Bits of a double that sort as the numbers do (negative zero as zero, all NaNs alike and last).
uint64_t orderedBits(double v)
{
    // Negative zero compares equal to 0 and is replaced by plain zero here, so both get the same
    // bits.
    if (v == 0)
        v = 0;
    if (std::isnan(v))
        return ~uint64_t(0);
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // Negative numbers are inverted, so a larger magnitude sorts lower; the others get the top bit
    // and land above them. For example -2 becomes 0x3FFF..., -1 becomes 0x400F... and 1 becomes
    // 0xBFF0....
    return (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
}

// Stable LSD radix sort of `rows` by bits[row], 16 bits per pass; passes in
// which every row has the same digit are skipped.
void sortRowsByBits(std::vector<uint32_t> &rows, const uint64_t *bits, std::vector<uint32_t> &buffer)
{
    if (rows.size() < 2)
        return;
    // One entry more than there are digits: digit d is counted at d + 1, so that after the running
    // sum counts[d] is the first place for digit d. Digits 5, 2, 5 give counts[2] = 0 and
    // counts[5] = 1.
    std::vector<uint32_t> counts(65537);
    buffer.resize(rows.size());
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0);
        for (uint32_t row : rows)
            ++counts[((bits[row] >> shift) & 0xFFFF) + 1];
        if (std::any_of(counts.begin(), counts.end(), [&](uint32_t c) { return c == rows.size(); }))
            continue;
        for (size_t i = 1; i < counts.size(); ++i)
            counts[i] += counts[i - 1];
        // Going through the rows in their present order and advancing the place each time keeps
        // equal digits in order, on which the next pass depends.
        for (uint32_t row : rows)
            buffer[counts[(bits[row] >> shift) & 0xFFFF]++] = row;
        // The result is back in `rows` after each pass, however many passes were skipped.
        rows.swap(buffer);
    }
}

QCollator &chineseCollator()
{
    static QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator;
}

bool isAscii(std::string_view s)
{
    // Read as unsigned, because plain char may be signed and bytes from 0x80 up would then be
    // negative.
    for (unsigned char ch : s) {
        if (ch >= 0x80)
            return false;
    }
    return true;
}

QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Plain ASCII texts: letters without regard to case first, as the collation
// orders them; on a tie lower case before upper case.
int compareAscii(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(lower(a[i]));
        const auto cb = static_cast<unsigned char>(lower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With one text the beginning of the other, the shorter comes first.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // The texts differ at most in case here. Upper-case bytes are the smaller ones, so the
    // comparison is turned round: "ab" comes before "aB".
    return a == b ? 0 : (a > b ? -1 : 1);
}

// The order of texts in a column: ASCII columns by compareAscii, others by the
// Chinese collation; texts the collation finds equal by their bytes.
int compareTexts(std::string_view a, std::string_view b, bool ascii)
{
    if (ascii)
        return compareAscii(a, b);
    const int c = chineseCollator().compare(toQString(a), toQString(b));
    if (c != 0)
        return c;
    // The byte order keeps different texts from comparing equal, so 0 means the same text;
    // distinct texts need distinct keys.
    return a == b ? 0 : (a < b ? -1 : 1);
}

} // namespace

ColumnIndex::ColumnIndex(const sheets::ResultTable &table, size_t column, IndexScratch *scratch)
{
    const size_t rows = table.rowCount();
    keys_.assign(rows, 0);

    IndexScratch local;
    // A caller's scratch lets several indexes reuse the same memory; without one the local buffers
    // serve.
    IndexScratch &work = scratch != nullptr ? *scratch : local;
    std::vector<uint64_t> &bits = work.bits;
    // Entries may be left from an earlier use. That does no harm, as bits are read just for number
    // and date rows, which are written below.
    bits.resize(rows);
    std::vector<uint32_t> &numbers = work.rows;
    numbers.clear();
    numbers.reserve(rows);
    std::vector<uint32_t> dates;
    // The map holds views, not copies, so the table's texts must stay in place until the
    // constructor ends.
    std::unordered_map<std::string_view, uint32_t> textIds;
    std::vector<uint32_t> textFirstRow;
    // UINT32_MAX stands for "none seen yet" in these three; otherwise they keep the first row of
    // their kind.
    uint32_t firstBlank = UINT32_MAX;
    uint32_t firstFalse = UINT32_MAX;
    uint32_t firstTrue = UINT32_MAX;

    for (size_t r = 0; r < rows; ++r) {
        const uint32_t row = uint32_t(r);
        switch (table.kind(r, column)) {
        case ValueKind::Null:
            if (firstBlank == UINT32_MAX)
                firstBlank = row;
            break;
        case ValueKind::Boolean:
            if (table.number(r, column) != 0) {
                if (firstTrue == UINT32_MAX)
                    firstTrue = row;
            } else if (firstFalse == UINT32_MAX) {
                firstFalse = row;
            }
            break;
        case ValueKind::Number:
            bits[r] = orderedBits(table.number(r, column));
            numbers.push_back(row);
            break;
        case ValueKind::DateTime:
            bits[r] = orderedBits(table.number(r, column));
            dates.push_back(row);
            break;
        case ValueKind::Text: {
            const std::string_view text = table.text(r, column);
            // An empty text counts as blank and shares the key of the null cells.
            if (text.empty()) {
                if (firstBlank == UINT32_MAX)
                    firstBlank = row;
                break;
            }
            // A new text gets the next number in order of appearance; a known one keeps its
            // number.
            const auto [it, added] = textIds.try_emplace(text, uint32_t(textFirstRow.size()));
            if (added)
                textFirstRow.push_back(row);
            // Holds the text's number for now; the last loop turns it into the final key.
            keys_[r] = it->second;
            break;
        }
        }
    }

    // Texts in their order (see compareTexts).
    const size_t textCount = textFirstRow.size();
    std::vector<uint32_t> textOrder(textCount);
    std::iota(textOrder.begin(), textOrder.end(), 0);
    std::vector<std::string_view> texts(textCount);
    for (const auto &[text, id] : textIds) {
        texts[id] = text;
        // One text outside ASCII switches the whole column to the Chinese collation, since a
        // column needs a single order.
        asciiTexts_ = asciiTexts_ && isAscii(text);
    }
    if (textCount > 1 && asciiTexts_) {
        std::sort(textOrder.begin(), textOrder.end(),
                  [&](uint32_t a, uint32_t b) { return compareAscii(texts[a], texts[b]) < 0; });
    } else if (textCount > 1) {
        // Sort keys once per text rather than a collation per comparison.
        QCollator &collator = chineseCollator();
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(textCount);
        for (size_t id = 0; id < textCount; ++id)
            sortKeys.push_back(collator.sortKey(toQString(texts[id])));
        std::sort(textOrder.begin(), textOrder.end(), [&](uint32_t a, uint32_t b) {
            const int c = sortKeys[a].compare(sortKeys[b]);
            if (c != 0)
                return c < 0;
            // The same tie-break as in compareTexts(); a different one would send the search in
            // findKey() the wrong way.
            return texts[a] < texts[b];
        });
    }

    // Numbers and dates are sorted apart, so a number and a date with the same numeric value get
    // different keys.
    sortRowsByBits(numbers, bits.data(), work.buffer);
    sortRowsByBits(dates, bits.data(), work.buffer);

    // Keys in order: blank, FALSE, TRUE, numbers, dates, texts.
    uint32_t next = 0;
    const uint32_t blankKey = next;
    if (firstBlank != UINT32_MAX) {
        hasBlank_ = true;
        representatives_.push_back(firstBlank);
        ++next;
    }
    // Without a FALSE this equals the key of whatever comes next, but then no row uses it, and the
    // member falseKey_ is left alone.
    const uint32_t falseKey = next;
    if (firstFalse != UINT32_MAX) {
        falseKey_ = falseKey;
        representatives_.push_back(firstFalse);
        ++next;
    }
    const uint32_t trueKey = next;
    if (firstTrue != UINT32_MAX) {
        trueKey_ = trueKey;
        representatives_.push_back(firstTrue);
        ++next;
    }
    numberBegin_ = next;
    for (const std::vector<uint32_t> *sorted : {&numbers, &dates}) {
        if (sorted == &dates)
            dateBegin_ = next;
        for (size_t i = 0; i < sorted->size(); ++i) {
            const uint32_t row = (*sorted)[i];
            // A new key starts where the bits change. With numbers 5, 3, 5 in rows 0 to 2 and
            // nothing before them, the sorted rows are 1, 0, 2 and the keys of rows 0 to 2 become
            // 1, 0, 1. The stable sort makes the first such row the representative.
            if (i == 0 || bits[row] != bits[(*sorted)[i - 1]]) {
                representatives_.push_back(row);
                ++next;
            }
            keys_[row] = next - 1;
        }
    }
    const uint32_t textBase = next;
    textBegin_ = next;
    std::vector<uint32_t> textRank(textCount);
    for (size_t rank = 0; rank < textCount; ++rank) {
        // The inverse of textOrder: texts "c", "a", "b" numbered 0, 1, 2 have the order 1, 2, 0
        // and so the ranks 2, 0, 1.
        textRank[textOrder[rank]] = uint32_t(rank);
        representatives_.push_back(textFirstRow[textOrder[rank]]);
    }

    for (size_t r = 0; r < rows; ++r) {
        switch (table.kind(r, column)) {
        case ValueKind::Null:
            keys_[r] = blankKey;
            break;
        case ValueKind::Boolean:
            keys_[r] = table.number(r, column) != 0 ? trueKey : falseKey;
            break;
        case ValueKind::Text:
            // Reads the text's number from keys_[r] and overwrites it with the final key, so this
            // loop must visit each row once. Number and date rows already have theirs.
            keys_[r] = table.text(r, column).empty() ? blankKey : textBase + textRank[keys_[r]];
            break;
        default:
            break;
        }
    }
}

// Returns the key of `value`, or kNoKey when the column does not contain it.
uint32_t ColumnIndex::findKey(const sheets::ResultTable &table, size_t column, const sheets::Value &value) const
{
    if (isBlank(value))
        return hasBlank_ ? 0 : kNoKey;
    // Searches the half-open range [begin, end); an empty block has begin == end and gives kNoKey
    // at once.
    auto search = [&](uint32_t begin, uint32_t end, auto &&compareWith) -> uint32_t {
        // compareWith(key) < 0: the value lies before that key's value.
        while (begin < end) {
            const uint32_t mid = begin + (end - begin) / 2;
            const int c = compareWith(mid);
            if (c == 0)
                return mid;
            if (c < 0)
                end = mid;
            else
                begin = mid + 1;
        }
        return kNoKey;
    };
    switch (value.kind) {
    case ValueKind::Boolean:
        return value.number != 0 ? trueKey_ : falseKey_;
    case ValueKind::Number:
    case ValueKind::DateTime: {
        const uint64_t probe = orderedBits(value.number);
        const bool date = value.kind == ValueKind::DateTime;
        // Each kind is searched in its own block, so a number never matches a date: numbers end
        // where dates begin, and dates where texts begin.
        return search(date ? dateBegin_ : numberBegin_, date ? textBegin_ : dateBegin_, [&](uint32_t key) {
            const uint64_t bits = orderedBits(table.number(representatives_[key], column));
            return probe < bits ? -1 : probe > bits ? 1 : 0;
        });
    }
    case ValueKind::Text:
        // Texts are the last block and run to the end of the keys. The column's asciiTexts_
        // decides the order, not the value: a value outside ASCII is compared by compareAscii() in
        // an ASCII column and simply not found.
        return search(textBegin_, distinctCount(), [&](uint32_t key) {
            return compareTexts(value.text, table.text(representatives_[key], column), asciiTexts_);
        });
    default:
        return kNoKey;
    }
}

} // namespace tabrix::grid
