/*
 * Implements WorkbookReader over a BIFF stream; the factory functions differ in where the bytes
 * come from and hand one reader class its ByteSource. Construction reads the globals and fills the
 * sheet list, then readSheet() parses one substream per call. The sheets share the reader's style
 * table, XF cache, decoder and shared strings, and readSheet() changes some of these, so
 * concurrent calls on one reader need outside locking.
 */
#include "workbook/biff/XlsReader.h"

#include "workbook/biff/BiffStrings.h"
#include "workbook/biff/Globals.h"
#include "workbook/biff/GsfContainer.h"
#include "workbook/biff/SheetReader.h"
#include "workbook/biff/XfStyles.h"

#include <stdexcept>

namespace tabrix::workbook::biff {

namespace {

class XlsWorkbookReader final : public WorkbookReader {
public:
    XlsWorkbookReader(const std::string &path, std::unique_ptr<ByteSource> stream)
        : WorkbookReader(path), stream_(std::move(stream)), globals_(readGlobals(*stream_, this->path())),
          styles_(std::make_shared<StyleTable>()), xfStyles_(globals_, styles_), decoder_(globals_.codepage)
    {
        sheets_.reserve(globals_.sheets.size());
        for (const SheetEntry &s : globals_.sheets)
            sheets_.push_back(SheetInfo{s.name, s.visibility, s.kind});
    }

    FileFormat format() const override { return FileFormat::Xls; }
    const std::vector<SheetInfo> &sheets() const override { return sheets_; }
    DateSystem dateSystem() const override { return globals_.dateSystem; }
    std::shared_ptr<StyleTable> styles() override { return styles_; }

    Worksheet readSheet(size_t index) override
    {
        // at() throws std::out_of_range for an index past the last sheet.
        const SheetEntry &entry = globals_.sheets.at(index);
        // The first readSheet() call loads the shared strings and later calls reuse them; without
        // an SST the pointer stays null.
        if (globals_.hasSst && !sharedStrings_)
            sharedStrings_ = std::make_shared<const std::vector<std::string>>(
                readSharedStrings(*stream_, globals_.sstOffset, path()));
        Worksheet sheet(entry.name, styles_);
        sheet.setVisibility(entry.visibility);
        SheetContext ctx{path(), globals_, sharedStrings_, xfStyles_, decoder_};
        readSheetStream(*stream_, entry, ctx, sheet);
        return sheet;
    }

private:
    // Members are initialised in this order: globals_ is read through stream_, then xfStyles_
    // takes globals_ and styles_, and decoder_ takes the code page. Moving one up would make it
    // use a member not yet built.
    std::unique_ptr<ByteSource> stream_;
    Globals globals_;
    std::shared_ptr<StyleTable> styles_;
    XfStyles xfStyles_;
    CodepageDecoder decoder_;
    std::vector<SheetInfo> sheets_;
    std::shared_ptr<const std::vector<std::string>> sharedStrings_;
};

} // namespace

std::unique_ptr<WorkbookReader> openXlsWorkbook(const std::string &path)
{
    return std::make_unique<XlsWorkbookReader>(path, openWorkbookStream(path));
}

std::unique_ptr<WorkbookReader> openXlsWorkbook(std::span<const uint8_t> file, const std::string &path)
{
    return std::make_unique<XlsWorkbookReader>(path, openWorkbookStream(file, path));
}

std::unique_ptr<WorkbookReader> openBiffStream(std::span<const uint8_t> stream, const std::string &path)
{
    return std::make_unique<XlsWorkbookReader>(path, std::make_unique<MemorySource>(stream));
}

std::unique_ptr<WorkbookReader> openBiffStream(std::unique_ptr<ByteSource> stream, const std::string &path)
{
    return std::make_unique<XlsWorkbookReader>(path, std::move(stream));
}

} // namespace tabrix::workbook::biff
