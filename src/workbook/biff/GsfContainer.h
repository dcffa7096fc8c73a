#pragma once
// The compound-file container of .xls workbooks, through libgsf: finding the
// workbook stream when reading, creating the file when writing.

#include "workbook/biff/ByteSource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tabrix::workbook::biff {

// Opens the file at `path` and returns its workbook stream: the "Workbook"
// stream of a compound file (else "Book", names compared case-insensitively),
// or the whole file when it is a bare BIFF stream without a container.
// Throws WorkbookError: CannotRead, Damaged (a broken container), Encrypted
// (an encrypted .xlsx package), NotAWorkbook (no workbook stream; a Word or
// PowerPoint document is named as such).
std::unique_ptr<ByteSource> openWorkbookStream(const std::string &path);

// The same over bytes in memory; `path` only names the file in errors. The
// bytes must outlive the returned source.
std::unique_ptr<ByteSource> openWorkbookStream(std::span<const uint8_t> bytes, const std::string &path);

// Writes the pieces, one after the other, as the "Workbook" stream of a new
// compound file into the open file descriptor `fd`, which stays open. `path`
// only names the file in errors. Throws WorkbookError CannotWrite.
void writeCompoundWorkbook(int fd, const std::vector<std::span<const uint8_t>> &pieces, const std::string &path);

} // namespace tabrix::workbook::biff
