#include "workbook/biff/XlsReader.h"

namespace tabrix::workbook::biff {

std::unique_ptr<WorkbookReader> openXlsWorkbook(const std::string &path)
{
    throw WorkbookError(WorkbookErrorKind::Unsupported, path, "尚不能读取 .xls 文件");
}

} // namespace tabrix::workbook::biff
