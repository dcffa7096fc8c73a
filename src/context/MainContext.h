#pragma once
// What the pages of the main window share: the workbook connection and its
// queries, the fields that pass between the working modes, the sheet tree and
// the status line and the waiting indicator as small interfaces
// (SheetSelection, StatusLine, WaitIndicator; the result grid is reached
// through ResultDisplay), and the few controls that more than
// one page still uses. The main window owns one MainContext and hands it to
// every page it composes.

#include "context/SheetSelection.h"
#include "context/StatusLine.h"
#include "context/WaitIndicator.h"
#include "sheets/Connection.h"
#include "sheets/Query.h"
#include "sheets/SheetSource.h"

#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QString>

#include <memory>

class QCheckBox;
class QWidget;

namespace tabrix {

// The spreadsheet application that the irregular-header merge drives; it stays
// open for the user until the main window is destroyed.
class AutomationApp {
public:
    virtual ~AutomationApp() = default;
    virtual void closeAllWorkbooks() = 0;
    virtual void quit() = 0;
};

struct MainContext {
    MainContext() = default;
    MainContext(const MainContext &) = delete;
    MainContext &operator=(const MainContext &) = delete;

    // The one workbook connection and the queries on it.
    sheets::Connection adoc_Excel;
    sheets::Query adoExcel{adoc_Excel};      // every result shown in the grid
    sheets::Query qry_get_field{adoc_Excel}; // header reads
    sheets::Query qry_temp{adoc_Excel};      // header reads of the vertical merge

    // The ticked worksheets and the pressed node (the sheet tree, set by the
    // catalogue page).
    SheetSelection *sheetSelection = nullptr;
    // The main window's status line (set by the main window).
    StatusLine *statusLine = nullptr;
    // The main window's waiting indicator (set by the main window).
    WaitIndicator *waitIndicator = nullptr;
    // The spreadsheet application of the irregular-header merge, if one was started.
    std::unique_ptr<AutomationApp> targetApp;

    // Controls several pages use; set by the main window as it builds itself.
    QPointer<QWidget> window;
    QPointer<QRadioButton> rrb2003;
    QPointer<QRadioButton> rrb2007;
    // "生成数值专用格式" on the horizontal merge's result page; read at every binding.
    QPointer<QCheckBox> rzchckbx_format;

    // The workbook format token: "Excel 8.0" while "Excel2003版" is selected,
    // "Excel 12.0" while "Excel2007-2010版" is. Read from the buttons each time,
    // never stored.
    const char *WorkbookFormat() const
    {
        return rrb2007 != nullptr && rrb2007->isChecked() ? sheets::kFormatExcel2007 : sheets::kFormatExcel2003;
    }
};

} // namespace tabrix
