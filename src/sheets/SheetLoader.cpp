/*
 * Identifies the state of a workbook file by size and modification time, and opens workbooks from
 * disk. fileStamp() reports trouble through an optional text, which the loader's stamp() turns
 * into a QueryError. A missing file is no error in either: both return nothing.
 */
#include "sheets/SheetLoader.h"

#include "sheets/QueryError.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace tabrix::sheets {

std::optional<FileStamp> fileStamp(const std::string &path, std::string *problem)
{
    namespace fs = std::filesystem;
    auto refuse = [&](const std::string &text) -> std::optional<FileStamp> {
        if (problem != nullptr)
            *problem = text;
        return std::nullopt;
    };
    std::error_code ec;
    // Captures ec by reference, so the message describes whichever call failed last.
    auto cannotExamine = [&] { return refuse("无法访问工作簿“" + path + "”：" + ec.message()); };
    const fs::file_status status = fs::status(fs::path(path), ec);
    // Must come before the test of ec, since status() may set an error code for a missing file
    // too. The problem text stays untouched here.
    if (status.type() == fs::file_type::not_found)
        return std::nullopt;
    if (ec)
        return cannotExamine();
    if (status.type() != fs::file_type::regular)
        return refuse("“" + path + "”不是工作簿文件。");
    FileStamp s;
    s.size = fs::file_size(fs::path(path), ec);
    if (ec)
        return cannotExamine();
    const auto time = fs::last_write_time(fs::path(path), ec);
    if (ec)
        return cannotExamine();
    s.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return s;
}

namespace {
class FileSheetLoader final : public SheetLoader {
public:
    std::optional<FileStamp> stamp(const std::string &path) override
    {
        std::string problem;
        std::optional<FileStamp> s = fileStamp(path, &problem);
        // The text alone tells a refusal from a missing file, as both come back without a stamp.
        if (!problem.empty())
            throw QueryError(problem);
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
    // The loader has no state of its own, so all callers share one instance, made on the first
    // call.
    static const auto loader = std::make_shared<FileSheetLoader>();
    return loader;
}

} // namespace tabrix::sheets
