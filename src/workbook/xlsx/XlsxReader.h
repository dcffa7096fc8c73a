#pragma once

#include "workbook/WorkbookReader.h"

#include <string>

namespace tabrix::workbook::xlsx {

// How a large sheet part is read (see SheetPart.cpp): its first segmentBytes
// in one go; the rest, cut after row ends into segments of about that size, by
// up to `threads` threads (0: as many as the machine has, at most 4; 1: the
// calling thread alone reads the segments too).
// The defaults suit every use; tests and the fuzzer make segments small.
struct SheetReading {
    size_t segmentBytes = 4u << 20;
    unsigned threads = 0;
};

// How the sheet parts read so far in this process were read: in segments,
// read again in one piece after an attempt in segments, and the segments that
// were more than plain XML (read with expat, not the plain scanner). For tests.
struct SegmentCounts {
    size_t segmented = 0;
    size_t reread = 0;
    size_t expat = 0;
};
SegmentCounts segmentCounts();

// Opens an .xlsx or .xlsm package. Reads the package relationships and the
// workbook part only; styles and shared strings are read at the first
// readSheet() or styles(), each sheet's cells when it is read. Throws WorkbookError.
std::unique_ptr<WorkbookReader> openXlsxWorkbook(const std::string &path, SheetReading reading = {});

// The same for a package held in memory (`displayName` names it in errors).
std::unique_ptr<WorkbookReader> openXlsxBuffer(std::string bytes, const std::string &displayName,
                                               SheetReading reading = {});

} // namespace tabrix::workbook::xlsx
