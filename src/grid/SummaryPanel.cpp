/*
 * Keeps the summary rows in six parallel lists that look and act as one table. SummaryLists holds
 * plain pointers to them and writes, empties, reads and selects across all six, which keeps index
 * i the same row everywhere; the widgets themselves are Qt children of the panel. SummaryPanel
 * builds the lists, the overlay and the field edit panel, and keeps the visible lists at one
 * scroll position. It turns row changes and double clicks into signals but does not carry a
 * selection to the other lists: the receiver of listClicked has to do so through select().
 */
#include "grid/SummaryPanel.h"

#include "grid/FieldEditPanel.h"
#include "grid/GridStyle.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace tabrix::grid {

namespace {

constexpr int kListTop = 56;
constexpr int kListBottomMargin = 8; // 193 high in the 257 high panel

QListWidget *makeList(const QString &name, int x, int width, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(x, kListTop, width, 193);
    list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one item for all, which fits because the style sheet below gives them
    // one fixed height.
    list->setUniformItemSizes(true);
    // The five lists read as one table: no scroll bars of their own; they scroll together.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is only invisible; it still holds the scroll position, and the panel links the lists
    // through it.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFont(theme::interfaceFont(12));
    list->setStyleSheet(
        QStringLiteral(
            "QListWidget { background: white; border-top: 1px solid #C8DFF9; border-bottom: 1px solid #C8DFF9; }"
            "QListWidget::item { height: %1px; color: #005F8C; padding-left: 2px; }"
            "QListWidget::item:selected { background: #C8DFF9; color: black; }")
            .arg(SummaryPanel::kItemHeight));
    return list;
}

QLabel *makeHeading(const QString &name, const QString &text, int x, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(theme::interfaceFont(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style::kText);
    label->setPalette(pal);
    label->move(x, 38);
    label->adjustSize();
    return label;
}

} // namespace

QList<QListWidget *> SummaryLists::all() const
{
    return {fieldNameList, kindList, decimalsList, positionList, currencyList, alignmentList};
}

// const although it empties the lists, since the struct itself holds nothing but the pointers.
void SummaryLists::clear() const
{
    for (QListWidget *list : all())
        list->clear();
}

// Each list gets an item even when its text is empty. Leaving one out would shift that list: the
// currency of row 3 would then show in row 2.
void SummaryLists::appendRow(const QString &field, const QString &sumType, const QString &decimals,
                             const QString &position, const QString &currency, const QString &alignment) const
{
    fieldNameList->addItem(field);
    kindList->addItem(sumType);
    decimalsList->addItem(decimals);
    positionList->addItem(position);
    currencyList->addItem(currency);
    alignmentList->addItem(alignment);
}

// Counts one list for all six, which holds as long as rows are added and removed through this
// struct.
int SummaryLists::rowCount() const
{
    return fieldNameList->count();
}

QStringList SummaryLists::row(int i) const
{
    QStringList texts;
    for (QListWidget *list : all()) {
        const QListWidgetItem *item = list->item(i);
        // A row out of range gives six empty texts, so the result has six entries for whatever i.
        texts << (item != nullptr ? item->text() : QString());
    }
    return texts;
}

// Each list that changes its row emits currentRowChanged during the loop, so a caller that also
// handles listClicked must ignore those reports, as ResultPage does with selectingRow_.
void SummaryLists::select(int i) const
{
    for (QListWidget *list : all()) {
        if (i < 0) {
            list->setCurrentRow(-1);
            // Current row and selection are separate states in Qt; dropping the first makes
            // selectedText() empty, clearing the second removes the highlight.
            list->clearSelection();
        } else {
            list->setCurrentRow(i);
        }
    }
}

QString SummaryLists::selectedText(const QListWidget *list)
{
    const QListWidgetItem *item = list->item(list->currentRow());
    return item != nullptr ? item->text() : QString();
}

SummaryPanel::SummaryPanel(QWidget *parent)
    : FloatingPanel(QStringLiteral("rzpnl_sum_kz"), QStringLiteral("rzpnl_sum_option"), QStringLiteral(" 统计控制"),
                    QStringLiteral("btn_sum_option_close"), parent)
{
    makeHeading(QStringLiteral("lbl_fieldname"), QStringLiteral("表头字段(数值)"), 11, this);
    makeHeading(QStringLiteral("lbl_fieldname_sum_type"), QStringLiteral("统计方式"), 139, this);
    makeHeading(QStringLiteral("lbl_fieldname_xsws"), QStringLiteral("小数位数"), 211, this);
    makeHeading(QStringLiteral("lbl_fieldname_curreny_fh"), QStringLiteral("货币符"), 275, this);
    makeHeading(QStringLiteral("lbl_fieldname_align"), QStringLiteral("列对齐"), 321, this);

    // Each of the first three lists overlaps its right neighbour by one pixel (8 + 129 = 137, the
    // next starts at 136); the last two meet exactly at 319.
    lists_.fieldNameList = makeList(QStringLiteral("lst_num_Field"), 8, 129, this);
    lists_.kindList = makeList(QStringLiteral("lst_num_Field_sum_type"), 136, 70, this);
    lists_.decimalsList = makeList(QStringLiteral("lst_num_Field_xsws"), 205, 70, this);
    lists_.currencyList = makeList(QStringLiteral("lst_num_Field_hbfh"), 274, 45, this);
    lists_.alignmentList = makeList(QStringLiteral("lst_num_Field_align"), 319, 45, this);
    lists_.positionList = makeList(QStringLiteral("lst_num_Field_id"), 0, 10, this);
    // Hidden but in use: it takes rows and selection like the others, so the selected row's grid
    // column can be read from it.
    lists_.positionList->hide();
    lists_.fieldNameList->setStyleSheet(lists_.fieldNameList->styleSheet()
                                        + QStringLiteral("QListWidget { border-left: 1px solid #C8DFF9; }"));
    lists_.alignmentList->setStyleSheet(lists_.alignmentList->styleSheet()
                                        + QStringLiteral("QListWidget { border-right: 1px solid #C8DFF9; }"));

    overlay_ = new TintOverlay(this);
    overlay_->setObjectName(QStringLiteral("trnspnl_over"));
    overlay_->hide();
    fieldEdit_ = new FieldEditPanel(this); // above the overlay

    for (QListWidget *list : visibleLists()) {
        // Mouse events of an item view go to its viewport, not to the list, so the filter has to
        // sit there.
        list->viewport()->installEventFilter(this);
        // Covers the mouse and the keys, but stays silent on a click on the row that is already
        // current.
        connect(list, &QListWidget::currentRowChanged, this, [this, list] { emit listClicked(list); });
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (scrolling_)
                return;
            // Setting the other bars makes them emit valueChanged too; the flag stops those calls
            // from starting rounds of their own.
            scrolling_ = true;
            for (QListWidget *other : visibleLists())
                other->verticalScrollBar()->setValue(value);
            scrolling_ = false;
        });
    }

    setGeometry(256, 144, 371, 257);
    // An explicit hide keeps this child hidden when its parent is shown.
    hide();
}

QList<QListWidget *> SummaryPanel::visibleLists() const
{
    return {lists_.fieldNameList, lists_.kindList, lists_.decimalsList, lists_.currencyList, lists_.alignmentList};
}

bool SummaryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The first press of the double click has already selected the row under it. The event is not
    // consumed here; the base class decides about that.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QListWidget *list : visibleLists()) {
            if (watched == list->viewport())
                emit listDoubleClicked(list);
        }
    }
    return FloatingPanel::eventFilter(watched, event);
}

void SummaryPanel::resizeEvent(QResizeEvent *event)
{
    // After the base class, the lists including the hidden one get the new height: 257 - 56 - 8 =
    // 193 at the starting size, and 20 at least once the panel is lower than 84.
    FloatingPanel::resizeEvent(event);
    // The lists follow the panel's bottom.
    for (QListWidget *list : lists_.all())
        list->resize(list->width(), std::max(20, height() - kListTop - kListBottomMargin));
}

} // namespace tabrix::grid
