#pragma once
// The distinct values of one result column, numbered in ascending order, and
// for each row the number of its value: sorting, grouping and filtering work on
// these numbers (keys) instead of comparing cells.
//
// Order of values: blanks (null or empty text) first, then FALSE, TRUE,
// numbers, dates and texts; numbers and dates by value, texts in the Chinese
// collation (pinyin order, as the spreadsheet sorts them), ties by bytes.

#include "sheets/ResultTable.h"

#include <cstdint>
#include <vector>

namespace tabrix::grid {

// Working memory of index builds, kept by the caller between builds so that
// large results do not allocate (and fault in) fresh buffers every time.
struct IndexScratch {
    std::vector<uint64_t> bits;
    std::vector<uint32_t> rows;
    std::vector<uint32_t> buffer;
};

class ColumnIndex {
public:
    ColumnIndex() = default;
    ColumnIndex(const sheets::ResultTable &table, size_t column, IndexScratch *scratch = nullptr);

    // The key of row's value: equal values have equal keys, and a smaller key
    // means a smaller value.
    uint32_t key(size_t row) const { return keys_[row]; }
    const std::vector<uint32_t> &keys() const { return keys_; }
    uint32_t distinctCount() const { return uint32_t(representatives_.size()); }
    // A row that holds the value of `key`.
    uint32_t representative(uint32_t key) const { return representatives_[key]; }
    // When the column has blanks, their key is 0.

    static constexpr uint32_t kNoKey = UINT32_MAX;
    // The key of `value` in this column (built from `table`'s `column`), or
    // kNoKey when no row holds it. A binary search: O(log distinct values).
    uint32_t findKey(const sheets::ResultTable &table, size_t column, const sheets::Value &value) const;

private:
    std::vector<uint32_t> keys_;
    std::vector<uint32_t> representatives_;
    bool hasBlank_ = false;
    uint32_t falseKey_ = kNoKey;
    uint32_t trueKey_ = kNoKey;
    // Keys of numbers [numberBegin_, dateBegin_), dates [dateBegin_, textBegin_), texts [textBegin_, end).
    uint32_t numberBegin_ = 0;
    uint32_t dateBegin_ = 0;
    uint32_t textBegin_ = 0;
    bool asciiTexts_ = true; // texts ordered by the plain ASCII rule, not the collation
};

// Whether a value counts as blank: null or an empty text.
inline bool isBlank(const sheets::Value &v)
{
    return v.kind == sheets::ValueKind::Null || (v.kind == sheets::ValueKind::Text && v.text.empty());
}

} // namespace tabrix::grid
