/*
 * Imitates a spreadsheet application in memory: callers open or add workbooks, select ranges,
 * copy, paste and save copies through small handle objects. The handles name a workbook by id and
 * a worksheet by index, and methods look these up again in the shared AppState, so a handle to
 * something closed throws AutomationError instead of touching freed data. A typical run opens a
 * book, copies a range to the clipboard, activates and selects in another book, pastes, and ends
 * with SaveCopyAs. Worksheets of opened files are read lazily and copied before their first
 * change.
 */
#include "vmerge/automation/SpreadsheetApplication.h"

#include "sheets/SheetNames.h"
#include "vmerge/automation/Clipboard.h"
#include "vmerge/automation/SheetCache.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::automation {

using namespace tabrix::workbook;

// ---------------------------------------------------------------------------
// State behind the handles

struct BookState {
    // Ids come from AppState::nextId and are not reused, so a handle to a closed workbook cannot
    // reach a newer one.
    uint64_t id = 0;
    QString name;
    QString path; // empty for a new workbook
    // An opened workbook reads its worksheets on first use through its reader
    // (or takes them from the cache while the file is unchanged) and copies
    // one before the first change; a new one keeps them in `created`.
    std::unique_ptr<WorkbookReader> reader;
    // The canonical path, so that different spellings of one file lead to the same cache entries.
    std::string cacheKey;
    std::optional<sheets::FileStamp> stamp; // none when the file could not be examined
    // For a file holding a worksheet, a chart and another worksheet this is {0, 2}; the vectors
    // below and the handles count worksheets alone.
    std::vector<size_t> readerIndex;        // worksheet -> sheet of the reader
    std::vector<std::shared_ptr<const Worksheet>> opened;
    // Null until the worksheet is first changed; from then on this copy takes precedence over the
    // one in opened.
    std::vector<std::unique_ptr<Worksheet>> changed;
    Workbook created;
    std::vector<QString> names;
    std::vector<CellRange> selections;
    size_t activeSheet = 0;
    // Cleared by Paste and otherwise set through setSaved; SaveCopyAs leaves it as it is.
    bool saved = true;

    DateSystem dateSystem() const { return reader ? reader->dateSystem() : created.dateSystem(); }

    // Looks for the changed copy first, then the worksheet already read, and reads from the file
    // last. The index must be valid, as it is not checked here.
    const Worksheet &sheet(size_t index)
    {
        if (!reader)
            return created.sheets()[index];
        if (changed[index])
            return *changed[index];
        if (!opened[index])
            opened[index] = read(index);
        return *opened[index];
    }

    // The worksheet read from the file may also be held by the cache and by other books, so a
    // change goes into a private copy. Later calls return that same copy, so successive pastes
    // accumulate.
    Worksheet &changeSheet(size_t index)
    {
        if (!reader)
            return created.sheets()[index];
        if (!changed[index])
            changed[index] = std::make_unique<Worksheet>(sheet(index));
        return *changed[index];
    }

private:
    // Tries the cache first and reads the file on a miss. Without a stamp the cache is neither
    // asked nor filled, since nothing could tell whether an entry is still current.
    std::shared_ptr<const Worksheet> read(size_t index)
    {
        SheetCache &cache = SheetCache::shared();
        if (stamp) {
            if (auto kept = cache.find(cacheKey, *stamp, readerIndex[index]))
                return kept;
        }
        std::shared_ptr<const Worksheet> fresh;
        try {
            fresh = std::make_shared<const Worksheet>(reader->readSheet(readerIndex[index]));
        } catch (const WorkbookError &e) {
            // Reader failures are rethrown as AutomationError, so callers have a single error type
            // to handle.
            throw AutomationError(std::string(e.what()));
        }
        // Kept only when the file did not change while it was read.
        if (stamp && sheets::fileStamp(path.toStdString()) == stamp)
            cache.put(cacheKey, *stamp, readerIndex[index], fresh);
        return fresh;
    }
};

struct AppState {
    std::shared_ptr<Clipboard> clipboard;
    std::vector<std::unique_ptr<BookState>> books;
    // Holds an id rather than a pointer, so it has to be reset wherever the books are cleared.
    uint64_t activeBook = 0; // 0: none
    uint64_t nextId = 1;
    int addedBooks = 0;
    bool visible = false;
    bool quit = false;

    BookState *find(uint64_t id)
    {
        for (auto &b : books)
            if (b->id == id)
                return b.get();
        return nullptr;
    }
};

namespace {

// Throws when the state is gone or Quit was called. The returned pointer keeps the state alive
// while the calling method works; callers that drop it use the call purely as a check.
std::shared_ptr<AppState> lockApp(const std::weak_ptr<AppState> &app)
{
    auto state = app.lock();
    if (!state || state->quit)
        throw AutomationError(QStringLiteral("电子表格应用程序已退出"));
    return state;
}

BookState &bookOf(AppState &app, uint64_t id)
{
    BookState *book = app.find(id);
    if (!book)
        throw AutomationError(QStringLiteral("工作簿已关闭"));
    return *book;
}

BookState &activeBook(AppState &app)
{
    BookState *book = app.activeBook ? app.find(app.activeBook) : nullptr;
    if (!book)
        throw AutomationError(QStringLiteral("没有活动的工作簿"));
    return *book;
}

// Prepares a book without registering it: the caller assigns the id and adds it to the
// application.
std::unique_ptr<BookState> openBook(const QString &path)
{
    auto book = std::make_unique<BookState>();
    const std::string file = path.toStdString();
    // The stamp is taken before the file is opened, so a change made in between shows up as a
    // mismatch when read() compares stamps.
    book->stamp = sheets::fileStamp(file);
    std::error_code ec;
    book->cacheKey = std::filesystem::weakly_canonical(std::filesystem::path(file), ec).string();
    // Without a canonical path there is no dependable cache key, and dropping the stamp turns the
    // cache off for this book.
    if (ec)
        book->stamp.reset();
    try {
        book->reader = openWorkbook(file);
    } catch (const WorkbookError &e) {
        throw AutomationError(std::string(e.what()));
    }
    const auto &sheets = book->reader->sheets();
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Chart sheets and other kinds are skipped, so they have no name, number or handle here
        // and are absent from saved copies.
        if (sheets[i].kind != SheetKind::Worksheet)
            continue;
        book->readerIndex.push_back(i);
        book->names.push_back(QString::fromStdString(sheets[i].name));
    }
    // These vectors are indexed like names and must keep the same length.
    book->opened.resize(book->names.size());
    book->changed.resize(book->names.size());
    book->selections.resize(book->names.size());
    book->path = path;
    book->name = QFileInfo(path).fileName();
    return book;
}

} // namespace

// ---------------------------------------------------------------------------
// Worksheets and ranges

QString SheetRef::Name() const
{
    auto app = lockApp(app_);
    return bookOf(*app, book_).names.at(sheet_);
}

// Makes the workbook active along with the worksheet, so a following ActiveSheet call returns this
// sheet.
void SheetRef::Activate() const
{
    auto app = lockApp(app_);
    BookState &book = bookOf(*app, book_);
    book.activeSheet = sheet_;
    app->activeBook = book_;
}

// The reference points into the book's own storage and must not be kept once the workbook is
// closed or the application quits.
const Worksheet &SheetRef::model() const
{
    auto app = lockApp(app_);
    return bookOf(*app, book_).sheet(sheet_);
}

RangeRef SheetRef::UsedRange() const
{
    const auto used = model().usedRange();
    // A worksheet without a used range yields a default-constructed range instead of an error.
    return RangeRef(*this, used.value_or(CellRange{}));
}

RangeRef SheetRef::Range(const QString &address) const
{
    // Checks the application alone; a closed workbook is noticed when the returned range is copied
    // or selected.
    lockApp(app_);
    const auto range = parseRangeAddress(address.trimmed().toStdString());
    if (!range)
        throw AutomationError(QStringLiteral("“%1”不是有效的单元格地址").arg(address));
    return RangeRef(*this, *range);
}

void SheetRef::Paste() const
{
    auto app = lockApp(app_);
    BookState &book = bookOf(*app, book_);
    const auto region = app->clipboard->region();
    if (!region)
        throw AutomationError(QStringLiteral("剪贴板中没有可以粘贴的区域"));
    // Just the top-left cell of the selection matters; the pasted area takes its size from the
    // region.
    const CellRange &at = book.selections.at(sheet_);
    // pasteRegion relies on this check. Doing it before changeSheet also means a refused paste
    // does not create a private copy of the worksheet.
    if (!fitsAt(*region, at.firstRow, at.firstCol))
        throw AutomationError(
            QStringLiteral("粘贴区域超出了工作表的范围（%1 行，%2 列）").arg(kMaxRows).arg(kMaxColumns));
    Worksheet &target = book.changeSheet(sheet_);
    try {
        pasteRegion(*region, target, book.dateSystem(), at.firstRow, at.firstCol);
    } catch (const std::length_error &) {
        throw AutomationError(QStringLiteral("工作表“%1”的单元格太多，无法粘贴").arg(book.names.at(sheet_)));
    }
    book.saved = false;
}

QString RangeRef::Address() const
{
    lockApp(sheet_.app_);
    return QString::fromStdString(rangeAddress(range_));
}

// The cells are copied at once, so later changes to the worksheet do not alter what gets pasted,
// and the region can even be pasted back into the same sheet.
void RangeRef::Copy() const
{
    auto app = lockApp(sheet_.app_);
    BookState &book = bookOf(*app, sheet_.book_);
    const Worksheet &sheet = book.sheet(sheet_.sheet_);
    app->clipboard->put(std::make_shared<const CopiedRegion>(copyRegion(sheet, range_, book.dateSystem())));
}

// The selection is remembered per worksheet and does not activate the sheet or its workbook.
void RangeRef::Select() const
{
    auto app = lockApp(sheet_.app_);
    bookOf(*app, sheet_.book_).selections.at(sheet_.sheet_) = range_;
}

// ---------------------------------------------------------------------------
// Workbooks

QString WorkbookRef::Name() const
{
    auto app = lockApp(app_);
    return bookOf(*app, book_).name;
}

// Empty for a workbook made by Add, which has no file.
QString WorkbookRef::FullName() const
{
    auto app = lockApp(app_);
    return bookOf(*app, book_).path;
}

bool WorkbookRef::Saved() const
{
    auto app = lockApp(app_);
    return bookOf(*app, book_).saved;
}

// Sets the flag and nothing else; no file is written.
void WorkbookRef::setSaved(bool saved) const
{
    auto app = lockApp(app_);
    bookOf(*app, book_).saved = saved;
}

int WorkbookRef::count() const
{
    auto app = lockApp(app_);
    return int(bookOf(*app, book_).names.size());
}

void WorkbookRef::SaveCopyAs(const QString &path) const
{
    auto app = lockApp(app_);
    BookState &book = bookOf(*app, book_);
    try {
        if (book.reader) {
            // An opened workbook: every worksheet, read now where not yet.
            Workbook copy;
            copy.setDateSystem(book.dateSystem());
            // sheet(i) returns the changed copy where there is one, so pasted content is included.
            // The copy holds the worksheets in the order of names, which is why activeSheet can be
            // used for it unchanged.
            for (size_t i = 0; i < book.names.size(); ++i)
                copy.adoptSheet(book.sheet(i));
            copy.setActiveSheet(book.activeSheet);
            writeXlsx(copy, path.toStdString());
        } else {
            book.created.setActiveSheet(book.activeSheet);
            writeXlsx(book.created, path.toStdString());
        }
    } catch (const WorkbookError &e) {
        throw AutomationError(std::string(e.what()));
    }
}

WorkbookRef WorkbooksRef::Open(const QString &path) const
{
    auto app = lockApp(app_);
    for (const auto &b : app->books) {
        // Comparing QFileInfo objects matches the file rather than the spelling of its path. A
        // workbook already open is activated as it stands, with its unsaved changes, and not read
        // again.
        if (!b->path.isEmpty() && QFileInfo(b->path) == QFileInfo(path)) {
            app->activeBook = b->id;
            return WorkbookRef(app_, b->id);
        }
    }
    // Opening comes before any change to the application, so a failure leaves the books, the
    // active workbook and the ids untouched.
    auto book = openBook(path);
    book->id = app->nextId++;
    app->activeBook = book->id;
    app->books.push_back(std::move(book));
    // The id is taken from activeBook because book has been moved from by now.
    return WorkbookRef(app_, app->activeBook);
}

WorkbookRef WorkbooksRef::Add() const
{
    auto app = lockApp(app_);
    auto book = std::make_unique<BookState>();
    book->id = app->nextId++;
    // The counter does not go down on closing: after two added books and a Close, the next one is
    // "工作簿3".
    book->name = QStringLiteral("工作簿%1").arg(++app->addedBooks);
    for (const char *name : {"Sheet1", "Sheet2", "Sheet3"}) {
        book->created.addSheet(name);
        book->names.push_back(QString::fromLatin1(name));
    }
    book->selections.resize(book->names.size());
    app->activeBook = book->id;
    app->books.push_back(std::move(book));
    return WorkbookRef(app_, app->activeBook);
}

// Closes all workbooks without regard to unsaved changes. Handles to them throw from now on, while
// the clipboard keeps its region.
void WorkbooksRef::Close() const
{
    auto app = lockApp(app_);
    app->books.clear();
    app->activeBook = 0;
}

int WorkbooksRef::count() const
{
    auto app = lockApp(app_);
    return int(app->books.size());
}

// ---------------------------------------------------------------------------
// The application

SpreadsheetApplication::SpreadsheetApplication(std::shared_ptr<Clipboard> clipboard)
    : state_(std::make_shared<AppState>())
{
    // A null argument selects the program-wide clipboard, so Copy and Paste can use the pointer
    // without a check. Applications given the same clipboard can paste each other's copies.
    state_->clipboard = clipboard ? std::move(clipboard) : Clipboard::shared();
}

SpreadsheetApplication::~SpreadsheetApplication() = default;

WorkbooksRef SpreadsheetApplication::WorkBooks() const
{
    lockApp(state_);
    return WorkbooksRef(state_);
}

SheetRef SpreadsheetApplication::WorkSheets(const QString &name) const
{
    auto app = lockApp(state_);
    BookState &book = activeBook(*app);
    std::vector<std::string> utf8Names;
    for (const QString &n : book.names)
        utf8Names.push_back(n.toStdString());
    // The views point into utf8Names, so they are made after it is complete; growing the vector
    // afterwards could leave them dangling.
    const std::vector<std::string_view> names(utf8Names.begin(), utf8Names.end());
    const std::vector<size_t> found = sheets::sheetsNamed(names, name.toStdString());
    if (found.empty())
        throw AutomationError(QStringLiteral("工作簿“%1”中没有名为“%2”的工作表").arg(book.name, name));
    // Several matches are refused rather than resolved to the first, and the message lists the
    // candidates.
    if (found.size() > 1) {
        QStringList listed;
        for (size_t i : found)
            listed << QStringLiteral("“%1”").arg(book.names[i]);
        throw AutomationError(
            QStringLiteral("工作簿“%1”中有多个工作表的名称与“%2”只差大小写（%3），请按准确的大小写写出工作表名")
                .arg(book.name, name, listed.join(QStringLiteral("、"))));
    }
    return SheetRef(state_, book.id, found.front());
}

SheetRef SpreadsheetApplication::WorkSheets(int number) const
{
    auto app = lockApp(state_);
    BookState &book = activeBook(*app);
    // Numbers start at 1: with three worksheets, 1 to 3 are accepted and 1 becomes index 0.
    if (number < 1 || size_t(number) > book.names.size())
        throw AutomationError(QStringLiteral("工作簿“%1”没有第 %2 个工作表（共 %3 个）")
                                  .arg(book.name)
                                  .arg(number)
                                  .arg(book.names.size()));
    return SheetRef(state_, book.id, size_t(number - 1));
}

SheetRef SpreadsheetApplication::ActiveSheet() const
{
    auto app = lockApp(state_);
    BookState &book = activeBook(*app);
    // activeSheet starts at 0 even when a file has no worksheets, so this check keeps the handle
    // from pointing at nothing.
    if (book.names.empty())
        throw AutomationError(QStringLiteral("工作簿“%1”中没有工作表").arg(book.name));
    return SheetRef(state_, book.id, book.activeSheet);
}

WorkbookRef SpreadsheetApplication::ActiveWorkBook() const
{
    auto app = lockApp(state_);
    return WorkbookRef(state_, activeBook(*app).id);
}

bool SpreadsheetApplication::Visible() const
{
    return lockApp(state_)->visible;
}

void SpreadsheetApplication::setVisible(bool visible)
{
    lockApp(state_)->visible = visible;
}

// After this, calls that go through lockApp throw, including a second Quit, even though the object
// itself still exists.
void SpreadsheetApplication::Quit()
{
    auto app = lockApp(state_);
    app->books.clear();
    app->activeBook = 0;
    app->quit = true;
}

} // namespace tabrix::automation
