// libFuzzer target: an .xls file from memory through the container (libgsf),
// the globals and every sheet. Any outcome but a WorkbookError or a workbook
// is a finding.

#include "workbook/WorkbookError.h"
#include "workbook/biff/XlsReader.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <span>

// libgsf reports damaged containers as warnings too; the reader's errors say
// what matters, and printing thousands of warnings slows the fuzzer down.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_log_set_default_handler([](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tabrix::workbook;
    try {
        auto reader = biff::openXlsWorkbook(std::span<const uint8_t>(data, size), "fuzz.xls");
        for (size_t i = 0; i < reader->sheets().size(); ++i) {
            const Worksheet sheet = reader->readSheet(i);
            (void)sheet.usedRangeAddress();
        }
    } catch (const WorkbookError &) {
    }
    return 0;
}
