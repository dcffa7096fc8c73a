#pragma once
// Source workbooks are only ever read. Every workbook file the readers open in
// this process is remembered here, and both writers refuse to write over one of
// them, whatever name the target is given (another spelling of the path, a
// link, a second hard link to the same file). A workbook the user read stays a
// source until the program ends.

#include <string>

namespace tabrix::workbook {

// Remembers `path` as a source workbook (called by the readers).
void noteSourceFile(const std::string &path);

// True when `path` names a file that was read as a source workbook.
bool isSourceFile(const std::string &path);

// Throws WorkbookError (CannotWrite) naming `target` when it is a source workbook.
void refuseSourceTarget(const std::string &target);

} // namespace tabrix::workbook
