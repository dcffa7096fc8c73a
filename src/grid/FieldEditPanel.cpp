/*
 * Lays out one summary row as five headings over five controls in a small child panel, and paints
 * that panel's rounded background itself. Texts enter through showRow and leave through edit,
 * which reads what the controls show at that moment, so typed text counts as much as a chosen
 * item. The positions are fixed pixels that fit a panel of 345 by 47. The constructor leaves the
 * panel hidden and connects no control, so showing, moving and applying are up to the code that
 * uses it.
 */
#include "grid/FieldEditPanel.h"

#include "grid/FloatingPanel.h"
#include "grid/GridStyle.h"
#include "widgets/Theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace tabrix::grid {

namespace {

constexpr int kHeadingTop = 3;
// Controls reach from y 21 to 41, which leaves 6 pixels below them in the 47-pixel panel.
constexpr int kControlTop = 21;
constexpr int kControlHeight = 20;

// The style takes away the drop-down arrow image but keeps 13 pixels of room, where Selector
// paints its own mark.
const QString kControlStyle =
    QStringLiteral("QLineEdit, QComboBox { background: white; border: 1px solid #82C2E6; border-radius: 2px;"
                   " padding: 0px 1px; color: black; }"
                   "QLineEdit:focus, QComboBox:focus { border-color: #0080C0; }"
                   "QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: center right; width: 13px;"
                   " border: none; }"
                   "QComboBox::down-arrow { image: none; }");

// An editable selector whose drop-down mark is drawn here, in the panel's colours.
class Selector : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first; the other way round its frame and background would cover
        // the mark.
        QComboBox::paintEvent(event);
        QPainter p(this);
        // For a selector 61 pixels wide the mark is centred at x 53.5, inside the drop-down area
        // from 48 to 61.
        style::drawArrow(&p, QPointF(width() - 7.5, height() / 2.0 + 0.5), true, style::kText, 3.5);
    }
};

void placeHeading(const QString &text, int x, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::interfaceFont(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style::kText);
    label->setPalette(pal);
    label->move(x, kHeadingTop);
    label->adjustSize();
    // A press on a heading goes to the panel behind it, so it is reported by pressed() like one on
    // the background.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QComboBox *makeSelector(const QString &name, const QStringList &items, int x, int width, QWidget *parent)
{
    auto *box = new Selector(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Otherwise Enter would add typed text to the items, and shownItem would then find an index
    // for it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFont(theme::interfaceFont(12));
    box->addItems(items);
    box->setGeometry(x, kControlTop, width, kControlHeight);
    box->setStyleSheet(kControlStyle);
    // The list may be wider than its selector: the 36-pixel box for decimals still opens a list of
    // at least 64.
    box->view()->setMinimumWidth(std::max(width, 64));
    return box;
}

// The index of the item whose text the selector shows, -1 when none has it.
int shownItem(const QComboBox *box)
{
    // Typing leaves currentIndex() at the item chosen before, so the text decides and not the
    // index.
    return box->findText(box->currentText(), Qt::MatchExactly);
}

void showText(QComboBox *box, const QString &text)
{
    // The index goes first because setting it replaces the text, and -1 empties it. Setting the
    // text afterwards keeps a value that is no item's.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
    box->setEditText(text);
}

} // namespace

FieldEditPanel::FieldEditPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rzpnl_Field_edit"));
    setFont(theme::interfaceFont(12));
    // Child widgets inherit this cursor, which is why the field, the selectors and the button set
    // their own below.
    setCursor(Qt::SizeAllCursor);

    placeHeading(QStringLiteral("表头字段"), 6, this);
    placeHeading(QStringLiteral("统计方式"), 108, this);
    placeHeading(QStringLiteral("小数位"), 173, this);
    placeHeading(QStringLiteral("货币符"), 213, this);
    placeHeading(QStringLiteral("列对齐"), 255, this);

    fieldNameBox = new QLineEdit(this);
    fieldNameBox->setObjectName(QStringLiteral("edt_field_name"));
    fieldNameBox->setGeometry(6, kControlTop, 98, kControlHeight);
    fieldNameBox->setStyleSheet(kControlStyle);
    fieldNameBox->setCursor(Qt::IBeamCursor);

    kindBox = makeSelector(QStringLiteral("cbb_sum_type"), summaryKindItems(), 108, 61, this);
    // Values are matched to items by position, so both lists must keep the same order.
    const QStringList values = summaryKindItemValues();
    for (int i = 0; i < values.size(); ++i)
        kindBox->setItemData(i, values[i]);
    decimalsBox = makeSelector(QStringLiteral("cbb_xsws"), decimalsItems(), 173, 36, this);
    currencyBox = makeSelector(QStringLiteral("cbb_hbfh"), currencyItems(), 213, 38, this);
    alignmentBox = makeSelector(QStringLiteral("cbb_align"), alignmentItems(), 255, 38, this);
    // Start texts: "累计", "2", "￥" (their first items), and no alignment.
    kindBox->setCurrentIndex(0);
    decimalsBox->setCurrentIndex(0);
    currencyBox->setCurrentIndex(0);
    alignmentBox->setCurrentIndex(-1);
    for (QWidget *w : {static_cast<QWidget *>(kindBox), static_cast<QWidget *>(decimalsBox),
                       static_cast<QWidget *>(currencyBox), static_cast<QWidget *>(alignmentBox)})
        w->setCursor(Qt::ArrowCursor);

    applyButton = new QPushButton(QStringLiteral("确定"), this);
    applyButton->setObjectName(QStringLiteral("btn_ok"));
    // Gives x 297 and y 23: the button ends 5 pixels from the right edge and 4 from the bottom.
    applyButton->setGeometry(345 - 43 - 5, 47 - 20 - 4, 43, 20);
    applyButton->setFont(theme::interfaceFont(12));
    applyButton->setCursor(Qt::PointingHandCursor);
    applyButton->setStyleSheet(
        QStringLiteral("QPushButton { color: #005F8C; border: 1px solid #82C2E6; border-radius: 3px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #C8DFF9); }"
                       "QPushButton:hover { border-color: #0080C0; }"
                       "QPushButton:pressed { background: #A8D4F0; }"));

    closeEditButton = makeCloseButton(QStringLiteral("btn_edit_show_close"), this);
    closeEditButton->setAccessibleName(QStringLiteral("关闭字段编辑"));
    closeEditButton->setGeometry(345 - 20 - 4, 2, 20, 18);

    // The size must agree with the 345 and 47 in the button positions above.
    setGeometry(16, 107, 345, 47);
    // A child that is not hidden explicitly would appear together with its parent.
    hide();
}

void FieldEditPanel::showRow(const QString &field, const QString &sumType, const QString &decimals,
                             const QString &currency, const QString &alignment)
{
    fieldNameBox->setText(field);
    showText(kindBox, sumType);
    showText(decimalsBox, decimals);
    showText(currencyBox, currency);
    showText(alignmentBox, alignment);
}

SummaryEdit FieldEditPanel::edit() const
{
    // The field name is not returned, so the caller has to know which row it put in. Decimals go
    // out as plain text, not checked to be a number.
    SummaryEdit e;
    e.kindItem = shownItem(kindBox);
    e.decimals = decimalsBox->currentText();
    e.currency = currencyBox->currentText();
    e.alignmentItem = shownItem(alignmentBox);
    return e;
}

void FieldEditPanel::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    // Accepting keeps the press from travelling on to the parent widget.
    event->accept();
}

void FieldEditPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel border on pixel centres, from 0.5 to 344.5 across a
    // width of 345, so it is not blurred or cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, style::kHeader);
    g.setColorAt(1, Qt::white);
    p.fillPath(shape, g);
    p.setPen(style::kPanelBorder);
    p.drawPath(shape);
}

} // namespace tabrix::grid
