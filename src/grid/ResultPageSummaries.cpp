// ResultPage: the summary panel, its field edit panel and "生成统计".

#include "grid/ResultPage.h"

#include "common/AppError.h"
#include "common/Messages.h"
#include "context/MainContext.h"
#include "context/WaitIndicator.h"
#include "grid/FieldEditPanel.h"
#include "grid/ResultGrid.h"
#include "grid/ResultPanel.h"
#include "grid/SummaryPanel.h"
#include "grid/core/SummaryEdit.h"
#include "widgets/WindowCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace tabrix::grid {

namespace {

// Replaces item k of `list` by `text`; nothing when the list has no item k.
void writeItem(QListWidget *list, int k, const QString &text)
{
    // item() gives null for a row out of range, which includes the -1 that currentRow() returns in
    // a list without a current row, so callers can pass currentRow() on unchecked.
    if (QListWidgetItem *item = list->item(k))
        item->setText(text);
}

} // namespace

void ResultPage::connectSummaryHandlers()
{
    ResultPanel *p = panel_;
    SummaryPanel *s = p->summaryPanel;
    FieldEditPanel *e = s->fieldEdit();
    connect(p->generateSummariesButton, &QPushButton::clicked, this, &ResultPage::generateSummaries);
    connect(p->summaryPanelButton, &QPushButton::clicked, this, &ResultPage::showSummaryPanel);
    connect(s->closeButton(), &QPushButton::clicked, this, &ResultPage::closeSummaryPanel);
    connect(s, &FloatingPanel::titlePressed, this, &ResultPage::startSummaryPanelMove);

    const SummaryLists &l = s->lists();
    // Pairs each visible list with the handler that reads its row; the hidden position list sends
    // no listClicked and has no entry.
    const std::pair<QListWidget *, void (ResultPage::*)()> clicks[] = {
        {l.fieldNameList, &ResultPage::selectRowOfFieldNameList},
        {l.kindList, &ResultPage::selectRowOfKindList},
        {l.decimalsList, &ResultPage::selectRowOfDecimalsList},
        {l.currencyList, &ResultPage::selectRowOfCurrencyList},
        {l.alignmentList, &ResultPage::selectRowOfAlignmentList},
    };
    // The table is captured by copy because the local array is gone by the time a signal arrives.
    connect(s, &SummaryPanel::listClicked, this, [this, clicks](QListWidget *list) {
        for (const auto &[source, handler] : clicks) {
            if (source == list)
                (this->*handler)();
        }
    });
    connect(s, &SummaryPanel::listDoubleClicked, this, &ResultPage::openFieldEditPanel);

    connect(e, &FieldEditPanel::pressed, this, &ResultPage::startFieldEditPanelMove);
    connect(e->closeEditButton, &QPushButton::clicked, this, &ResultPage::closeFieldEditPanel);
    // activated comes from a user's choice, not from setting a box in code, so filling the boxes
    // for a row does not write back to the lists.
    connect(e->kindBox, &QComboBox::activated, this, &ResultPage::writeChosenKind);
    connect(e->decimalsBox, &QComboBox::activated, this, &ResultPage::writeChosenDecimals);
    connect(e->currencyBox, &QComboBox::activated, this, &ResultPage::writeChosenCurrency);
    connect(e->applyButton, &QPushButton::clicked, this, &ResultPage::applyFieldEdit);
}

// ---------------------------------------------------------------- the summary panel

void ResultPage::showSummaryPanel()
{
    summaryPanel()->show();
    summaryPanel()->raise();
}

void ResultPage::closeSummaryPanel()
{
    summaryPanel()->hide();
}

void ResultPage::startSummaryPanelMove()
{
    startPanelDrag(summaryPanel(), ScMove);
}

// Brings all six lists to the row that one of them reported. A click on row 3 of the kind list
// arrives here with 3, select(3) moves the other five, and their own reports return at the flag.
// An index of -1 clears the selection.
void ResultPage::selectSummaryRow(int index)
{
    // Each list reports its own change of row; those reports come back here and are ignored.
    if (selectingRow_)
        return;
    // The signals are direct calls made while select() runs, so the flag is up for all of them and
    // may drop right after it.
    selectingRow_ = true;
    summaryLists().select(index);
    selectingRow_ = false;
}

void ResultPage::selectRowOfFieldNameList()
{
    // The row is read from the list that reported, since the others still stand on the old row at
    // this moment.
    selectSummaryRow(summaryLists().fieldNameList->currentRow());
}

void ResultPage::selectRowOfKindList()
{
    selectSummaryRow(summaryLists().kindList->currentRow());
}

void ResultPage::selectRowOfDecimalsList()
{
    selectSummaryRow(summaryLists().decimalsList->currentRow());
}

void ResultPage::selectRowOfCurrencyList()
{
    selectSummaryRow(summaryLists().currencyList->currentRow());
}

void ResultPage::selectRowOfAlignmentList()
{
    selectSummaryRow(summaryLists().alignmentList->currentRow());
}

void ResultPage::openFieldEditPanel()
{
    SummaryPanel *s = summaryPanel();
    QWidget *overlay = s->overlay();
    const int title = s->titleBar()->height();
    // Starts below the title bar, which stays uncovered, and takes the panel's size at the moment
    // of opening.
    overlay->setGeometry(0, title, s->width(), s->height() - title);
    FieldEditPanel *e = fieldEditPanel();
    e->show();
    overlay->show();
    e->raise();
    const SummaryLists &l = summaryLists();
    // A double click below the items opens the panel too; with no row selected the five texts are
    // empty.
    e->showRow(SummaryLists::selectedText(l.fieldNameList), SummaryLists::selectedText(l.kindList),
               SummaryLists::selectedText(l.decimalsList), SummaryLists::selectedText(l.currencyList),
               SummaryLists::selectedText(l.alignmentList));
}

// ---------------------------------------------------------------- the field edit panel

void ResultPage::startFieldEditPanelMove()
{
    startPanelDrag(fieldEditPanel(), ScMove);
}

void ResultPage::closeFieldEditPanel()
{
    fieldEditPanel()->hide();
    // The overlay is a widget of its own and has to be hidden as well, or it would go on covering
    // the lists.
    summaryPanel()->overlay()->hide();
}

// Changes the text in the list alone; the grid's column keeps its settings until applyFieldEdit().
void ResultPage::writeChosenKind()
{
    const QListWidget *list = summaryLists().kindList;
    writeItem(summaryLists().kindList, list->currentRow(), fieldEditPanel()->kindBox->currentText());
}

void ResultPage::writeChosenDecimals()
{
    // The row selected in the kind list: all six lists share one selected row.
    const int k = summaryLists().kindList->currentRow();
    writeItem(summaryLists().decimalsList, k, fieldEditPanel()->decimalsBox->currentText());
}

void ResultPage::writeChosenCurrency()
{
    const QListWidget *list = summaryLists().currencyList;
    writeItem(summaryLists().currencyList, list->currentRow(), fieldEditPanel()->currencyBox->currentText());
}

void ResultPage::applyFieldEdit()
{
    guarded(mainWindow_, [&] {
        const SummaryLists &l = summaryLists();
        // The hidden position list holds the grid column that belongs to the selected row.
        const int n = parseInteger(SummaryLists::selectedText(l.positionList));
        // This is a copy, so the edits below reach the grid through setColumn().
        ColumnSettings column = grid()->column(n);
        const FieldEditPanel *e = fieldEditPanel();
        const SummaryEdit edit = e->edit();
        try {
            applySummaryEdit(column, edit);
        } catch (...) {
            grid()->setColumn(n, column); // what was applied before the failure stays applied
            throw;
        }
        grid()->setColumn(n, column);
        // Kind, decimals and currency were written to their lists when chosen; the alignment
        // follows here, once setColumn() has succeeded. A negative alignmentItem leaves the row's
        // text as it is.
        if (edit.alignmentItem >= 0)
            writeItem(l.alignmentList, l.alignmentList->currentRow(), e->alignmentBox->currentText());
        // Not reached after a failure, so the edit panel stays open then.
        closeFieldEditPanel();
    });
}

// ---------------------------------------------------------------- "生成统计"

void ResultPage::generateSummaries()
{
    guarded(mainWindow_, [&] {
        // Declared before untick and so destroyed after it: the option is reset while the wait is
        // still on.
        WaitGuard waiting(context_.waitIndicator);
        NumericFormatChoice *option = context_.numericFormatChoice;
        // The option is unticked afterwards whatever its state before, also after a failure.
        struct Untick {
            ResultPage *page;
            NumericFormatChoice *option;
            ~Untick()
            {
                if (option != nullptr)
                    option->chooseNumericFormats(false);
                page->forceNumericFormats_ = false;
            }
        } untick{this, option};
        if (option != nullptr)
            option->chooseNumericFormats(true);
        else
            forceNumericFormats_ = true;
        // appendRow() adds at the end, so rows appended during the binding would follow the old
        // ones if the lists were not emptied first.
        clearSummaryLists();
        bindGridToQuery(context_.resultQuery);
    });
}

} // namespace tabrix::grid
