#pragma once
// An in-process spreadsheet application over the workbook model. It offers the
// members the irregular-header merge drives, with the names and meaning the
// classic automation server gave them: WorkBooks (Open, Add, Close),
// WorkSheets by name or number, Activate, ActiveSheet, UsedRange, Address,
// Range, Copy, Select, Paste, ActiveWorkBook, Saved, Visible and Quit.
//
// - Open reads a workbook (worksheets are read when first used) and never
//   writes it; the only member that writes a file is SaveCopyAs.
// - Add makes a workbook with the worksheets Sheet1, Sheet2 and Sheet3.
// - Copy puts the region on the program's shared Clipboard (and its text on
//   the system clipboard); Paste on any application's worksheet takes it from
//   there, at the top-left cell of that worksheet's selection.
// - Objects are handles that name their workbook by id: a handle that outlives
//   its workbook or its application gives an AutomationError, never a dangling
//   reference. Every failure is an AutomationError with a Chinese message.

#include "common/AppError.h"
#include "workbook/Workbook.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace tabrix::automation {

class Clipboard;
struct AppState;

class AutomationError : public AppError {
public:
    using AppError::AppError;
};

class RangeRef;

class SheetRef {
public:
    QString Name() const;
    // Makes this the active worksheet, and its workbook the active workbook.
    void Activate() const;
    // The range spanning every used cell; $A$1 for an empty worksheet.
    RangeRef UsedRange() const;
    // The range at an A1-style address ("$A$3:$F$20", "A22"); corners in any order.
    RangeRef Range(const QString &address) const;
    // Pastes the clipboard's region with its top-left cell at this worksheet's
    // selection (A1 until a range of it is selected).
    void Paste() const;

    // The model of the worksheet (read on first use), for checks and tools.
    const workbook::Worksheet &model() const;

private:
    friend class SpreadsheetApplication;
    friend class RangeRef;
    SheetRef(std::weak_ptr<AppState> app, uint64_t book, size_t sheet)
        : app_(std::move(app)), book_(book), sheet_(sheet)
    {}
    std::weak_ptr<AppState> app_;
    uint64_t book_;
    size_t sheet_;
};

class RangeRef {
public:
    // Absolute A1 style: "$A$1:$F$20", a single cell "$A$1".
    QString Address() const;
    // Copies the region (values, formats, styles, merges inside it, widths,
    // heights) to the clipboard.
    void Copy() const;
    // Makes this range its worksheet's selection.
    void Select() const;

    const workbook::CellRange &cells() const { return range_; }

private:
    friend class SheetRef;
    RangeRef(SheetRef sheet, const workbook::CellRange &range) : sheet_(std::move(sheet)), range_(range) {}
    SheetRef sheet_;
    workbook::CellRange range_;
};

class WorkbookRef {
public:
    QString Name() const;
    // The file the workbook was opened from; empty for a new workbook.
    QString FullName() const;
    bool Saved() const;
    // True marks the workbook as saved, so that closing it asks nothing.
    void setSaved(bool saved) const;
    // Writes the workbook to `path` as .xlsx, opening on its active worksheet.
    // The workbook itself stays as it is (not saved, still open).
    void SaveCopyAs(const QString &path) const;
    // The number of worksheets.
    int count() const;

private:
    friend class SpreadsheetApplication;
    friend class WorkbooksRef;
    WorkbookRef(std::weak_ptr<AppState> app, uint64_t book) : app_(std::move(app)), book_(book) {}
    std::weak_ptr<AppState> app_;
    uint64_t book_;
};

class WorkbooksRef {
public:
    // Reads the workbook at `path` and makes it the active workbook. A workbook
    // already open from that path is made active again.
    WorkbookRef Open(const QString &path) const;
    // A new workbook with Sheet1, Sheet2 and Sheet3, made the active workbook.
    WorkbookRef Add() const;
    // Closes every workbook of the application (nothing is written).
    void Close() const;
    int count() const;

private:
    friend class SpreadsheetApplication;
    explicit WorkbooksRef(std::weak_ptr<AppState> app) : app_(std::move(app)) {}
    std::weak_ptr<AppState> app_;
};

class SpreadsheetApplication {
public:
    // A new application, hidden, without workbooks, copying to `clipboard`
    // (the program's shared clipboard when null).
    explicit SpreadsheetApplication(std::shared_ptr<Clipboard> clipboard = nullptr);
    ~SpreadsheetApplication();
    SpreadsheetApplication(const SpreadsheetApplication &) = delete;
    SpreadsheetApplication &operator=(const SpreadsheetApplication &) = delete;

    WorkbooksRef WorkBooks() const;
    // A worksheet of the active workbook: by name (the one spelt exactly so,
    // else the one that differs only in case, as sheetsNamed() finds it; an
    // AutomationError when several differ only in case) or by number from 1.
    SheetRef WorkSheets(const QString &name) const;
    SheetRef WorkSheets(int number) const;
    SheetRef ActiveSheet() const;
    WorkbookRef ActiveWorkBook() const;

    bool Visible() const;
    void setVisible(bool visible);
    // Closes every workbook and ends the application: every later call fails.
    void Quit();

private:
    std::shared_ptr<AppState> state_;
};

} // namespace tabrix::automation
