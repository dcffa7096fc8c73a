#pragma once
// The shared-string table (ECMA-376 Part 1, 18.4) and the text rules common to
// it and inline strings: rich-text runs are joined, phonetic runs (rPh) are
// dropped, and "_xHHHH_" escapes are decoded.

#include "workbook/xlsx/ZipArchive.h"

#include <memory>
#include <string>
#include <vector>

namespace tabrix::workbook::xlsx {

// Replaces each "_xHHHH_" escape (a UTF-16 code unit in hex, the way the
// format stores control characters) by its character, in place. "_x005F_"
// stands for "_", so "_x005F_x000D_" reads as the text "_x000D_". Unpaired
// surrogates become U+FFFD.
void decodeEscapes(std::string &text);

// Collects the text of one string item (<si> or <is>): <t> directly inside it
// or inside runs <r>, skipping phonetic runs. Feed it every element of the item.
class StringItemCollector {
public:
    void start(std::string_view name);
    void end(std::string_view name);
    // Where the handler should direct character data now (null outside <t>).
    std::string *sink() { return inText_ && phoneticDepth_ == 0 ? &text_ : nullptr; }
    // The finished text, escapes decoded; clears the collector.
    std::string take();

private:
    std::string text_;
    bool inText_ = false;
    int phoneticDepth_ = 0;
};

// Reads the shared strings. Throws WorkbookError (Damaged, TooLarge when the
// texts exceed the memory budget).
std::shared_ptr<const std::vector<std::string>> readSharedStrings(const ZipArchive &archive, const std::string &part);

} // namespace tabrix::workbook::xlsx
