// libFuzzer target: an .xlsx package from memory through the container
// (libzip), the package parts (expat) and every sheet. Any outcome but a
// WorkbookError or a workbook is a finding.

#include "FuzzSupport.h"

#include "workbook/WorkbookError.h"
#include "workbook/xlsx/XlsxReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tabrix::workbook;
    try {
        auto reader = xlsx::openXlsxBuffer(std::string(reinterpret_cast<const char *>(data), size), "fuzz.xlsx");
        for (size_t i = 0; i < reader->sheets().size(); ++i) {
            const Worksheet sheet = reader->readSheet(i);
            size_t sum = touchCells(sheet) + sheet.merges().size();
            sheet.forEachCell([&](const CellView &c) { sum += sheet.styleOf(c).numberFormat.size(); });
            if (sum == 0)
                continue;
        }
    } catch (const WorkbookError &) {
    }
    return 0;
}
