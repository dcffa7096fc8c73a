#include "sheets/SheetLoader.h"

#include "sheets/QueryError.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace tabrix::sheets {

namespace {
class FileSheetLoader final : public SheetLoader {
public:
    std::optional<FileStamp> stamp(const std::string &path) override
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::file_status status = fs::status(fs::path(path), ec);
        if (status.type() == fs::file_type::not_found)
            return std::nullopt;
        if (ec)
            throw QueryError("无法访问工作簿“" + path + "”：" + ec.message());
        if (status.type() != fs::file_type::regular)
            throw QueryError("“" + path + "”不是工作簿文件。");
        FileStamp s;
        s.size = fs::file_size(fs::path(path), ec);
        if (ec)
            throw QueryError("无法访问工作簿“" + path + "”：" + ec.message());
        const auto time = fs::last_write_time(fs::path(path), ec);
        if (ec)
            throw QueryError("无法访问工作簿“" + path + "”：" + ec.message());
        s.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
        return s;
    }

    std::unique_ptr<workbook::WorkbookReader> open(const std::string &path) override
    {
        return workbook::openWorkbook(path);
    }
};
} // namespace

std::shared_ptr<SheetLoader> fileSheetLoader()
{
    static const auto loader = std::make_shared<FileSheetLoader>();
    return loader;
}

} // namespace tabrix::sheets
