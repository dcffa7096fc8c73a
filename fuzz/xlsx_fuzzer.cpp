// libFuzzer target: an .xlsx package from memory through the container
// (libzip), the package parts (expat) and every sheet, read in one piece and
// in small segments on two threads. Anything but a WorkbookError or a
// workbook is a finding, and so is a difference between the two readings.

#include "FuzzSupport.h"

#include "workbook/WorkbookError.h"
#include "workbook/xlsx/XlsxReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tabrix::workbook;

// Every sheet as text: values, styles, merges and sizes; or the error.
std::string readAll(const std::string &bytes, xlsx::SheetReading reading)
{
    std::string out;
    try {
        auto reader = xlsx::openXlsxBuffer(bytes, "fuzz.xlsx", reading);
        for (size_t i = 0; i < reader->sheets().size(); ++i) {
            const Worksheet sheet = reader->readSheet(i);
            touchCells(sheet);
            sheet.forEachCell([&](const CellView &c) {
                out += cellAddress(c.row, c.col) + char('0' + int(c.type)) + std::to_string(c.number);
                out.append(c.text);
                out += std::to_string(int(c.boolean)) + std::to_string(int(c.error));
                out += sheet.styleOf(c).numberFormat + sheet.styleOf(c).font.name;
            });
            for (const CellRange &m : sheet.merges())
                out += rangeAddress(m);
            for (const auto &[col, width] : sheet.columnWidths())
                out += std::to_string(col) + "w" + std::to_string(width);
            for (const auto &[row, height] : sheet.rowHeights())
                out += std::to_string(row) + "h" + std::to_string(height);
            out += "|";
        }
    } catch (const WorkbookError &e) {
        out += e.what();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string whole = readAll(bytes, {4u << 20, 1});
    const std::string segmented = readAll(bytes, {64, 2});
    if (whole != segmented)
        std::abort(); // the segmented reading must agree with the reading in one piece
    return 0;
}
