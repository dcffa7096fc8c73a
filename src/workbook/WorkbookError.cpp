/*
 * Builds the Chinese texts shown to the user when workbook work fails. The WorkbookError
 * constructor has compose() join kind, path and detail into what(), then keeps the three parts.
 * Callers holding an errno can pass the result of systemErrorText() as the detail.
 */
#include "workbook/WorkbookError.h"

#include <cerrno>

namespace tabrix::workbook {

namespace {
std::string compose(WorkbookErrorKind kind, const std::string &path, const std::string &detail)
{
    const std::string file = "“" + path + "”";
    // The tail brings its own punctuation: an empty detail gives just "。", while "磁盘空间不足" gives
    // "：磁盘空间不足" with no full stop after it.
    const std::string tail = detail.empty() ? std::string("。") : "：" + detail;
    switch (kind) {
    // The one kind whose message drops the detail; detail() still returns it.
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
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "工作簿" + file + "出错" + tail;
}
} // namespace

std::string systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return "磁盘空间不足";
    case EFBIG:
        return "文件超过了允许的大小";
    case EDQUOT:
        return "超出磁盘配额";
    case EIO:
        return "读写设备出错";
    case EACCES:
    case EPERM:
        return "没有权限";
    case EROFS:
        return "文件系统是只读的";
    case ENOENT:
        return "文件或文件夹不存在";
    case ENOTDIR:
        return "路径中有一项不是文件夹";
    case EISDIR:
        return "这是一个文件夹";
    case ENAMETOOLONG:
        return "文件名太长";
    case ELOOP:
        return "符号链接太多";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多";
    case ENOMEM:
        return "内存不足";
    case EBUSY:
        return "文件正被使用";
    case EXDEV:
        return "不能跨文件系统改名";
    case ETXTBSY:
        return "文件正被执行";
    case EINTR:
        return "操作被中断";
    case EAGAIN:
        return "资源暂时不可用";
    default:
        return "系统错误 " + std::to_string(error);
    }
}

// The base class is initialised before the members, so compose() reads path and detail before they
// are moved from.
WorkbookError::WorkbookError(WorkbookErrorKind kind, std::string path, std::string detail)
    : std::runtime_error(compose(kind, path, detail)), kind_(kind), path_(std::move(path)), detail_(std::move(detail))
{}

} // namespace tabrix::workbook
