#pragma once

#include "workbook/WorkbookReader.h"

#include <cstdint>
#include <span>

namespace tabrix::workbook::biff {

// Opens an .xls workbook (BIFF8, or BIFF5 with its code page): reads the
// globals substream only; sheets are read on demand. Throws WorkbookError.
std::unique_ptr<WorkbookReader> openXlsWorkbook(const std::string &path);

// The same over a file's bytes in memory, which must outlive the reader;
// `path` only names the file in errors.
std::unique_ptr<WorkbookReader> openXlsWorkbook(std::span<const uint8_t> file, const std::string &path);

// A bare BIFF workbook stream in memory (the Workbook stream of a compound
// file, without the container), which must outlive the reader.
std::unique_ptr<WorkbookReader> openBiffStream(std::span<const uint8_t> stream, const std::string &path);

class ByteSource;
// A bare BIFF workbook stream from any source.
std::unique_ptr<WorkbookReader> openBiffStream(std::unique_ptr<ByteSource> stream, const std::string &path);

} // namespace tabrix::workbook::biff
