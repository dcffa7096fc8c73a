#include "workbook/xlsx/XlsxReader.h"

namespace tabrix::workbook::xlsx {

std::unique_ptr<WorkbookReader> openXlsxWorkbook(const std::string &path)
{
    throw WorkbookError(WorkbookErrorKind::Unsupported, path, "尚不能读取 .xlsx 文件");
}

} // namespace tabrix::workbook::xlsx
