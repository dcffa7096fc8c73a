// libFuzzer target: an .xls file from memory through the container (libgsf),
// the globals and every sheet. Any outcome but a WorkbookError or a workbook
// is a finding.

#include "FuzzSupport.h"

#include "workbook/WorkbookError.h"
#include "workbook/biff/XlsReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tabrix::workbook;
    try {
        auto reader = biff::openXlsWorkbook(std::span<const uint8_t>(data, size), "fuzz.xls");
        for (size_t i = 0; i < reader->sheets().size(); ++i)
            touchCells(reader->readSheet(i));
    } catch (const WorkbookError &) {
    }
    return 0;
}
