#include "workbook/WorkbookWriter.h"

namespace tabrix::workbook {

void writeXls(const Workbook &, const std::string &path)
{
    throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "尚不能写入 .xls 文件");
}

} // namespace tabrix::workbook
