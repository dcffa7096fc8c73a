#pragma once
// The handler of a worksheet part's XML: rows and cells with their cached
// values and styles (into a CellSink), merged ranges, column widths and
// default sizes (into the worksheet). Used for a whole part, for the rows of
// one segment of it, and for its tail (see SheetPart.cpp).

#include "workbook/xlsx/CellSink.h"
#include "workbook/xlsx/SharedStrings.h"
#include "workbook/xlsx/SheetPart.h"
#include "workbook/xlsx/XmlStream.h"

#include <optional>
#include <string>

namespace tabrix::workbook::xlsx {

// Thrown by a handler that cannot read its piece of a part on its own (a row
// without an address in a segment, layout where only rows may be): the part is
// read again from its start, in one piece.
struct NeedsWholePart {};

class SheetHandler : public XmlHandler {
public:
    struct Options {
        // Null for a segment of rows: layout elements then need the whole part.
        Worksheet *layout = nullptr;
        // Rows must carry their number (a segment or tail cannot know it).
        bool rowsNeedAddress = false;
        // When non-zero: stop after the first row that ends at or past this
        // offset of the part, at sheetData level (see splitOffset()).
        uint64_t splitAfter = 0;
        double defaultRowHeight = 13.5;
    };

    SheetHandler(const SheetSource &source, CellSink &cells, const Options &options);

    void start(std::string_view name, const char **attrs) override;
    void end(std::string_view name) override;

    // After a stop at splitAfter: where the part continues, and the names the
    // rest is written with (qualified, as in the part).
    uint64_t splitOffset() const { return splitOffset_; }
    const std::string &rootName() const { return rootName_; }
    const std::string &sheetDataName() const { return sheetDataName_; }
    const std::string &rowName() const { return rowName_; }
    size_t cellCount() const { return cells_; }
    // The range the part's <dimension> claims, when it has a valid one (a
    // hint only: nothing checks that the cells keep to it).
    const std::optional<CellRange> &dimension() const { return dimension_; }

private:
    enum class ValueType : uint8_t { Number, Shared, Str, Inline, Boolean, Error, Date };

    void startRow(const char **attrs);
    void startCell(const char **attrs);
    void cellChild(std::string_view name);
    void commit();
    std::string address() const;
    std::string shortValue() const { return value_.substr(0, 40); }
    Worksheet &layout();
    void merge(const char *ref);
    void column(const char **attrs);
    void formatDefaults(const char **attrs);

    const SheetSource &source_;
    CellSink &sink_;
    Options options_;
    int depth_ = 0;
    bool inSheetData_ = false;
    bool inCell_ = false;
    bool inInline_ = false;
    bool hasValue_ = false;
    bool hasInline_ = false;
    uint32_t row_ = 0, nextRow_ = 0, nextCol_ = 0;
    uint32_t cellRow_ = 0, cellCol_ = 0;
    uint32_t style_ = 0;
    bool styled_ = false; // a format other than the first
    ValueType type_ = ValueType::Number;
    std::string value_;
    std::string formula_; // of t="str" cells only
    StringItemCollector inline_;
    size_t cells_ = 0;
    std::optional<CellRange> dimension_;
    uint64_t splitOffset_ = 0;
    std::string rootName_, sheetDataName_, rowName_;
};

} // namespace tabrix::workbook::xlsx
