// libFuzzer target: a bare BIFF workbook stream (past the container), so that
// the fuzzer's mutations reach the record parsers directly.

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
        auto reader = biff::openBiffStream(std::span<const uint8_t>(data, size), "fuzz.xls");
        for (size_t i = 0; i < reader->sheets().size(); ++i) {
            const Worksheet sheet = reader->readSheet(i);
            size_t cells = 0;
            sheet.forEachCell([&](const CellView &c) { cells += c.text.size() + c.style; });
            (void)cells;
        }
    } catch (const WorkbookError &) {
    }
    return 0;
}
