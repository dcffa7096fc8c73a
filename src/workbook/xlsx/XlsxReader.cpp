/*
 * Reads an .xlsx package through the WorkbookReader interface. Both open functions wrap their
 * input in a ZipArchive and hand it to a reader, whose constructor reads the workbook part. Styles
 * and shared strings are loaded on first need and then kept, so sheets read later reuse them.
 * readSheet() needs the styles loaded before the cells.
 */
#include "workbook/xlsx/XlsxReader.h"

#include "workbook/xlsx/Package.h"
#include "workbook/xlsx/SharedStrings.h"
#include "workbook/xlsx/SheetPart.h"
#include "workbook/xlsx/StylesPart.h"
#include "workbook/xlsx/ZipArchive.h"

#include <new>
#include <stdexcept>

namespace tabrix::workbook::xlsx {

namespace {

class XlsxWorkbookReader final : public WorkbookReader {
public:
    // The base class takes the path before the archive is moved, and archive_ must stay declared
    // before book_, which is read through it.
    XlsxWorkbookReader(std::unique_ptr<ZipArchive> archive, SheetReading reading)
        : WorkbookReader(archive->path()), archive_(std::move(archive)), book_(readWorkbookPart(*archive_)),
          reading_(reading)
    {
        infos_.reserve(book_.sheets.size());
        // Keeps the order of book_.sheets, so an index into sheets() is also the index for
        // readSheet().
        for (const SheetEntry &entry : book_.sheets)
            infos_.push_back(entry.info);
    }

    FileFormat format() const override { return FileFormat::Xlsx; }
    const std::vector<SheetInfo> &sheets() const override { return infos_; }
    DateSystem dateSystem() const override { return book_.dateSystem; }

    std::shared_ptr<StyleTable> styles() override
    {
        guarded([&] { loadStyles(); });
        return styles_;
    }

    Worksheet readSheet(size_t index) override
    {
        if (index >= book_.sheets.size())
            throw std::out_of_range("sheet index out of range");
        const SheetEntry &entry = book_.sheets[index];
        // Calling styles() here also fills styleOfXf_, which the SheetSource below relies on.
        Worksheet sheet(entry.info.name, styles());
        sheet.setVisibility(entry.info.visibility);
        // Returns before the part check, so a chartsheet whose part is absent is no error.
        if (entry.info.kind == SheetKind::Chartsheet)
            return sheet; // a chart has no cells
        if (entry.part.empty() || !archive_->contains(entry.part))
            archive_->fail(WorkbookErrorKind::Damaged, "工作表“" + entry.info.name + "”缺少其部件");
        guarded([&] {
            loadStrings();
            sheet.setSharedStrings(strings_);
            const SheetSource source{*archive_, entry.part, book_.dateSystem, styleOfXf_, strings_, reading_};
            readSheetPart(source, sheet);
        });
        return sheet;
    }

private:
    // Memory exhaustion inside the reader is the workbook's size, not a crash.
    template <typename F>
    void guarded(F &&work)
    {
        // Only bad_alloc is translated; other exceptions pass through unchanged.
        try {
            work();
        } catch (const std::bad_alloc &) {
            archive_->fail(WorkbookErrorKind::TooLarge, "内存不足");
        }
    }

    void loadStyles()
    {
        if (styles_)
            return;
        auto table = std::make_shared<StyleTable>();
        // A part that is named but absent from the package is passed on as an empty name.
        std::string stylesPart = archive_->contains(book_.stylesPart) ? book_.stylesPart : std::string();
        styleOfXf_ = readStyles(*archive_, stylesPart, book_.themePart, *table);
        // Set last, because a non-null styles_ marks the load as done: if readStyles() throws, the
        // next call starts again with a fresh table.
        styles_ = std::move(table);
    }

    void loadStrings()
    {
        if (strings_)
            return;
        const bool present = !book_.sharedStringsPart.empty() && archive_->contains(book_.sharedStringsPart);
        strings_ = readSharedStrings(*archive_, present ? book_.sharedStringsPart : std::string());
    }

    std::unique_ptr<ZipArchive> archive_;
    WorkbookPart book_;
    SheetReading reading_;
    std::vector<SheetInfo> infos_;
    std::shared_ptr<StyleTable> styles_;
    std::vector<uint32_t> styleOfXf_;
    std::shared_ptr<const std::vector<std::string>> strings_;
};

std::unique_ptr<WorkbookReader> open(std::unique_ptr<ZipArchive> archive, SheetReading reading)
{
    // Copied before the move, since the handler below can no longer reach the archive.
    const std::string path = archive->path();
    try {
        return std::make_unique<XlsxWorkbookReader>(std::move(archive), reading);
    } catch (const std::bad_alloc &) {
        throw WorkbookError(WorkbookErrorKind::TooLarge, path, "内存不足");
    }
}

} // namespace

std::unique_ptr<WorkbookReader> openXlsxWorkbook(const std::string &path, SheetReading reading)
{
    return open(ZipArchive::openFile(path), reading);
}

std::unique_ptr<WorkbookReader> openXlsxBuffer(std::string bytes, const std::string &displayName, SheetReading reading)
{
    return open(ZipArchive::openBuffer(std::move(bytes), displayName), reading);
}

} // namespace tabrix::workbook::xlsx
