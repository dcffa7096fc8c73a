#pragma once
// Shared by the fuzz targets.

#include "workbook/Workbook.h"

#include <glib.h>

// libgsf reports damaged containers as warnings too; the reader's errors say
// what matters, and printing thousands of warnings slows the fuzzer down.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_log_set_default_handler([](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
    return 0;
}

// Touches every cell the way callers do, so that bad views show up under ASan.
inline size_t touchCells(const tabrix::workbook::Worksheet &sheet)
{
    size_t sum = sheet.usedRangeAddress().size();
    sheet.forEachCell([&](const tabrix::workbook::CellView &c) { sum += c.text.size() + c.style; });
    return sum;
}
