#pragma once
// What the pages of the main window share: the workbook connection and its
// queries, and what one page offers the others as small interfaces (SheetSelection, StatusLine,
// WaitIndicator, WorkbookFormatChoice, NumericFormatChoice; the result grid is
// reached through ResultDisplay). No widget is shared. The main window owns
// one MainContext and hands it to every page it composes.

#include "context/FormatChoice.h"
#include "context/SheetSelection.h"
#include "context/StatusLine.h"
#include "context/WaitIndicator.h"
#include "sheets/Connection.h"
#include "sheets/Query.h"
#include "sheets/SheetSource.h"

namespace tabrix {

struct MainContext {
    MainContext() = default;
    MainContext(const MainContext &) = delete;
    MainContext &operator=(const MainContext &) = delete;

    // The one workbook connection and the queries on it.
    sheets::Connection connection;
    sheets::Query resultQuery{connection};      // every result shown in the grid
    sheets::Query headerQuery{connection};      // header reads
    sheets::Query unionHeaderQuery{connection}; // header reads of the vertical merge

    // The ticked worksheets and the pressed node (the sheet tree, set by the
    // catalogue page).
    SheetSelection *sheetSelection = nullptr;
    // The main window's status line (set by the main window).
    StatusLine *statusLine = nullptr;
    // The main window's waiting indicator (set by the main window).
    WaitIndicator *waitIndicator = nullptr;

    // The workbook format (set by the catalogue page) and "生成数值专用格式"
    // (set by the horizontal merge).
    WorkbookFormatChoice *workbookFormatChoice = nullptr;
    NumericFormatChoice *numericFormatChoice = nullptr;

    // The workbook format token as chosen now ("Excel 8.0" while none is chosen).
    const char *workbookFormat() const
    {
        return workbookFormatChoice != nullptr ? workbookFormatChoice->workbookFormat() : sheets::kFormatExcel2003;
    }
    // Whether "生成数值专用格式" is ticked now (no when no page offers it).
    bool numericFormatsChosen() const
    {
        return numericFormatChoice != nullptr && numericFormatChoice->numericFormatsChosen();
    }
};

} // namespace tabrix
