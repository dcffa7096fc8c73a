#pragma once
// Reading workbooks: open a file, list its sheets cheaply, read one worksheet's
// cells on demand. The format is decided by the file's content, never its name.

#include "workbook/Workbook.h"
#include "workbook/WorkbookError.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabrix::workbook {

enum class FileFormat {
    Xls,  // compound file holding a BIFF5 or BIFF8 workbook stream
    Xlsx, // ZIP package (.xlsx, .xlsm)
};

struct SheetInfo {
    std::string name;
    SheetVisibility visibility = SheetVisibility::Visible;
    SheetKind kind = SheetKind::Worksheet;
};

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;

    virtual FileFormat format() const = 0;
    // All sheets in file order (worksheets and others, see SheetInfo::kind).
    virtual const std::vector<SheetInfo> &sheets() const = 0;
    virtual DateSystem dateSystem() const = 0;
    // The workbook's style table, shared by every worksheet read from it.
    virtual std::shared_ptr<StyleTable> styles() = 0;
    // Reads the cells, merges and layout of sheet `index` (of sheets()).
    // Throws WorkbookError; std::out_of_range for a bad index.
    virtual Worksheet readSheet(size_t index) = 0;

    const std::string &path() const { return path_; }

protected:
    explicit WorkbookReader(std::string path) : path_(std::move(path)) {}

private:
    std::string path_;
};

// The format of a file by its first bytes; nothing when it is neither.
// Throws WorkbookError (FileNotFound, CannotRead).
std::optional<FileFormat> detectFormat(const std::string &path);

// Opens a workbook and reads what listing its sheets needs (the globals stream
// or the workbook part), not the cells. Throws WorkbookError.
std::unique_ptr<WorkbookReader> openWorkbook(const std::string &path);

// Reads every sheet of a workbook into memory. Throws WorkbookError.
Workbook readWorkbook(const std::string &path);

} // namespace tabrix::workbook
