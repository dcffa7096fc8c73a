#include "workbook/WorkbookError.h"

namespace tabrix::workbook {

namespace {
std::string compose(WorkbookErrorKind kind, const std::string &path, const std::string &detail)
{
    const std::string file = "“" + path + "”";
    const std::string tail = detail.empty() ? std::string("。") : "：" + detail;
    switch (kind) {
    case WorkbookErrorKind::FileNotFound:
        return "找不到文件" + file + "。";
    case WorkbookErrorKind::CannotRead:
        return "无法读取文件" + file + tail;
    case WorkbookErrorKind::NotAWorkbook:
        return "文件" + file + "不是 Excel 工作簿" + tail;
    case WorkbookErrorKind::Encrypted:
        return "工作簿" + file + "已加密（设有打开密码），无法读取" + tail;
    case WorkbookErrorKind::Damaged:
        return "工作簿" + file + "已损坏" + tail;
    case WorkbookErrorKind::Unsupported:
        return "不支持工作簿" + file + "的格式" + tail;
    case WorkbookErrorKind::TooLarge:
        return "工作簿" + file + "超出可读取的范围" + tail;
    case WorkbookErrorKind::CannotWrite:
        return "无法写入文件" + file + tail;
    }
    return "工作簿" + file + "出错" + tail;
}
} // namespace

WorkbookError::WorkbookError(WorkbookErrorKind kind, std::string path, std::string detail)
    : std::runtime_error(compose(kind, path, detail)), kind_(kind), path_(std::move(path)),
      detail_(std::move(detail))
{
}

} // namespace tabrix::workbook
