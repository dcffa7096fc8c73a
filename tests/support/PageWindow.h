#pragma once
// A bare window with what the main window hands its pages through the
// context (the window, the status label, the wait panel) and the result page
// under them, with what the tests and the benchmarks read of its grid.

#include "context/MainContext.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/ResultPage.h"
#include "grid/SummaryPanel.h"
#include "widgets/WaitPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSize>
#include <QStringList>
#include <QWidget>

namespace tabrix::test {

// The status line of a page window: its label.
struct LabelStatusLine : StatusLine {
    void showStatus(const QString &text) override { label->setText(text); }
    void withdrawStatus(const QString &text) override
    {
        if (label->text() == text)
            label->clear();
    }
    QLabel *label = nullptr;
};

// The waiting indicator of a page window: its waiting panel.
struct PanelWaitIndicator : WaitIndicator {
    void showWaiting() override { panel->showNow(); }
    void hideWaiting() override { panel->hide(); }
    WaitPanel *panel = nullptr;
};

// The format choices of a page window: its two radio buttons and its check box.
struct ButtonFormatChoice : WorkbookFormatChoice, NumericFormatChoice {
    const char *workbookFormat() const override
    {
        return excel2007->isChecked() ? sheets::kFormatExcel2007 : sheets::kFormatExcel2003;
    }
    bool numericFormatsChosen() const override { return numericFormats->isChecked(); }
    void chooseNumericFormats(bool chosen) override { numericFormats->setChecked(chosen); }
    QRadioButton *excel2007 = nullptr;
    QCheckBox *numericFormats = nullptr;
};

struct PageWindow {
    explicit PageWindow(QSize size = {985, 648})
    {
        window.resize(size);
        statusLabel = new QLabel(&window);
        loading = new WaitPanel(QStringLiteral("rzpnl_loading"), QStringLiteral("正在生成数据,请稍候..."), &window);
        status.label = statusLabel;
        context.statusLine = &status;
        waitIndicator.panel = loading;
        context.waitIndicator = &waitIndicator;
        results = new grid::ResultPage(context, &window);
    }

    // "Excel2003版" and "Excel2007-2010版" (one ticked) and "生成数值专用格式",
    // where no page of the window brings its own (the catalogue, the
    // horizontal merge).
    void addFormatControls(bool excel2007 = false)
    {
        xlsFormatButton = new QRadioButton(QStringLiteral("Excel2003版"), &window);
        xlsxFormatButton = new QRadioButton(QStringLiteral("Excel2007-2010版"), &window);
        (excel2007 ? xlsxFormatButton : xlsFormatButton)->setChecked(true);
        format = new QCheckBox(QStringLiteral("生成数值专用格式"), &window);
        formatChoice.excel2007 = xlsxFormatButton;
        formatChoice.numericFormats = format;
        context.workbookFormatChoice = &formatChoice;
        context.numericFormatChoice = &formatChoice;
    }

    grid::ResultGrid &grid() { return *results->grid(); }
    const grid::SummaryLists &lists() { return results->summaryLists(); }
    int shownRecords() { return grid().model()->rowCount(); }
    QStringList columnCaptions()
    {
        QStringList captions;
        for (int c = 0; c < grid().columnCount(); ++c)
            captions << grid().column(c).caption;
        return captions;
    }

    MainContext context;
    QWidget window;
    QLabel *statusLabel = nullptr;
    LabelStatusLine status;
    WaitPanel *loading = nullptr;
    PanelWaitIndicator waitIndicator;
    QRadioButton *xlsFormatButton = nullptr;
    QRadioButton *xlsxFormatButton = nullptr;
    QCheckBox *format = nullptr;
    ButtonFormatChoice formatChoice;
    grid::ResultPage *results = nullptr;
};

} // namespace tabrix::test
