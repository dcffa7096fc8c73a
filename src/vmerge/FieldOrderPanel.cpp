/*
 * Lets the user reorder and delete worksheet header fields in a list. setFieldNames fills the
 * list, the glyph buttons change it in place, and fieldNames reads it back in row order. A row
 * shows a display text but carries the real name under Qt::UserRole, so names come out exactly as
 * they went in. The list widget holds the only copy of the order, with no second list to keep in
 * step.
 */
#include "vmerge/FieldOrderPanel.h"

#include "grid/GridStyle.h"
#include "vmerge/MergeLists.h"
#include "widgets/GradientButton.h"
#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace tabrix::vmerge {

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 28;

// A small speed button with a drawn glyph on the panels' light gradient.
class GlyphButton : public QAbstractButton {
public:
    enum class Glyph { Up, Down, Delete };

    GlyphButton(const char *name, Glyph glyph, const QString &hint, QWidget *parent)
        : QAbstractButton(parent), glyph_(glyph)
    {
        setObjectName(QLatin1String(name));
        setToolTip(hint);
        // Makes Qt repaint the button when the mouse enters or leaves, without which the
        // underMouse test in paintEvent would show a stale state.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it was, for example in the list.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool hot = underMouse();
        // The first colour changes while the button is down, the second while it is down or
        // hovered, which gives three different looks.
        const QRectF r = grid::style::paintButtonFace(&p, rect(), isDown() ? grid::style::kHeader : QColor(Qt::white),
                                                      isDown() || hot ? QColor(0xA8, 0xD4, 0xF0) : grid::style::kHeader,
                                                      grid::style::kPanelBorder);
        const QPointF c = r.center();
        if (glyph_ == Glyph::Delete) {
            const QColor red(0xC4, 0x3B, 0x2B);
            p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            p.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
        } else {
            // The arrow is shifted one pixel against its direction: a down arrow moves up, an up
            // arrow moves down.
            grid::style::drawArrow(&p, c + QPointF(0, glyph_ == Glyph::Down ? -1 : 1), glyph_ == Glyph::Down,
                                   grid::style::kText, 7);
        }
    }

private:
    Glyph glyph_;
};

} // namespace

FieldOrderPanel::FieldOrderPanel(QWidget *parent)
    : grid::FloatingPanel(QStringLiteral("rzpnl_Field_order"), QStringLiteral("rzpnl_field_sort_top"),
                          QStringLiteral(" 字段顺序设置"), QStringLiteral("btn_field_order_close"), parent)
{
    fieldOrderList = new QListWidget(this);
    fieldOrderList->setObjectName(QStringLiteral("lst_Field_order_list"));
    styleMergeList(fieldOrderList);

    moveUpButton = new GlyphButton("btn_up", GlyphButton::Glyph::Up, QStringLiteral("项目上移!"), this);
    moveDownButton = new GlyphButton("btn_down", GlyphButton::Glyph::Down, QStringLiteral("项目下移!"), this);
    removeButton =
        new GlyphButton("btn_field_order_del", GlyphButton::Glyph::Delete, QStringLiteral("删除所选项目!"), this);
    confirmButton = new GradientButton(QStringLiteral("确定"), this);
    confirmButton->setObjectName(QStringLiteral("btn_centry_field_order"));
    confirmButton->setFont(theme::interfaceFont(12));

    connect(moveUpButton, &QAbstractButton::clicked, this, &FieldOrderPanel::moveSelectedUp);
    connect(moveDownButton, &QAbstractButton::clicked, this, &FieldOrderPanel::moveSelectedDown);
    connect(removeButton, &QAbstractButton::clicked, this, &FieldOrderPanel::removeSelected);

    // resizeEvent uses the controls without null checks, so the size is set after they have been
    // created.
    resize(300, 330);
    // A child widget would otherwise appear together with its parent.
    hide();
}

void FieldOrderPanel::resizeEvent(QResizeEvent *event)
{
    grid::FloatingPanel::resizeEvent(event);
    const int top = kTitleHeight + kMargin;
    // At the starting size of 300 x 330 the buttons begin at 300 - 8 - 64 = 228, and the list is
    // 228 - 16 = 212 wide, from 8 to 220, leaving a gap of 8. The glyph buttons follow each other
    // every 34 pixels, while the confirm button sits at the bottom, at 330 - 8 - 28 = 294.
    const int buttonsLeft = width() - kMargin - kButtonWidth;
    fieldOrderList->setGeometry(kMargin, top, buttonsLeft - 2 * kMargin, height() - top - kMargin);
    moveUpButton->setGeometry(buttonsLeft, top, kButtonWidth, kButtonHeight);
    moveDownButton->setGeometry(buttonsLeft, top + kButtonHeight + 6, kButtonWidth, kButtonHeight);
    removeButton->setGeometry(buttonsLeft, top + 2 * (kButtonHeight + 6), kButtonWidth, kButtonHeight);
    confirmButton->setGeometry(buttonsLeft, height() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
}

void FieldOrderPanel::setFieldNames(const QStringList &names)
{
    fieldOrderList->clear();
    for (const QString &name : names) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(fieldDisplayText(name), fieldOrderList);
        item->setData(Qt::UserRole, name);
    }
}

QStringList FieldOrderPanel::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < fieldOrderList->count(); ++i)
        names << fieldOrderList->item(i)->data(Qt::UserRole).toString();
    return names;
}

void FieldOrderPanel::moveSelected(int step)
{
    const int from = selectedRow(fieldOrderList);
    const int to = from + step;
    // `from` needs its own test: without a selection it is negative, and -1 with step 1 would give
    // the valid looking target 0. At the ends `to` falls outside, as in row 2 of 3 moved down to
    // 3.
    if (from < 0 || to < 0 || to >= fieldOrderList->count())
        return;
    // takeItem passes ownership out and insertItem gives it back, so the same item, with its
    // stored name, changes place.
    QListWidgetItem *item = fieldOrderList->takeItem(from);
    // `to` counts in the list without the taken item: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    fieldOrderList->insertItem(to, item);
    // Taking the item out moves the current row, so it is set again; repeated clicks then keep
    // moving the same field.
    fieldOrderList->setCurrentRow(to);
}

void FieldOrderPanel::moveSelectedUp()
{
    moveSelected(-1);
}

void FieldOrderPanel::moveSelectedDown()
{
    moveSelected(1);
}

void FieldOrderPanel::removeSelected()
{
    const int row = selectedRow(fieldOrderList);
    // takeItem removes the row but does not free the item, hence the delete.
    if (row >= 0)
        delete fieldOrderList->takeItem(row);
}

} // namespace tabrix::vmerge
