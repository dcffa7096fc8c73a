/*
 * Builds and draws a titled panel that floats over other widgets, its cross-shaped close button,
 * and the tinted sheet that covers what lies beneath. The panel's constructor creates the children
 * once, resizeEvent() places them on each size change, and the paint methods take their main
 * colours from GridStyle.h. The panel neither moves nor closes itself in this code: a press on the
 * title bar leaves as titlePressed(), and the close button has to be connected from outside.
 */
#include "grid/FloatingPanel.h"

#include "grid/GridStyle.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace tabrix::grid {

namespace {

class PanelTitle : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, style::kHeader);
        // The title bar is a child and paints over the panel, so one pixel is left free at the
        // left, top and right to keep the panel's own outline visible.
        p.fillRect(rect().adjusted(1, 1, -1, 0), g);
        p.setPen(style::kPanelBorder);
        p.drawLine(1, height() - 1, width() - 2, height() - 1);
    }
};

class CloseButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool hot = underMouse();
        const QRectF r = style::paintButtonFace(&p, rect(), hot ? QColor(0xFF, 0xF1, 0xEE) : QColor(Qt::white),
                                                hot ? QColor(0xF2, 0x9B, 0x8C) : style::kHeader,
                                                hot ? QColor(0xC4, 0x3B, 0x2B) : style::kPanelBorder);
        const QPointF c = r.center();
        // Half the side of the cross. A button of 28 x 20 has an outline of 27 x 19, which gives
        // 19 / 2 - 5 = 4.5, a cross 9 wide.
        const double d = std::min(r.width(), r.height()) / 2 - 5;
        p.setPen(QPen(hot ? QColor(0x8A, 0x1E, 0x12) : style::kText, 1.6));
        p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
        p.drawLine(QPointF(c.x() + d, c.y() - d), QPointF(c.x() - d, c.y() + d));
    }
};

} // namespace

void TintOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor tint = style::kOverlay;
    tint.setAlpha(170);
    p.fillRect(rect(), tint);
}

QPushButton *makeCloseButton(const QString &objectName, QWidget *parent)
{
    auto *button = new CloseButton(parent);
    button->setObjectName(objectName);
    // Makes Qt repaint the button when the mouse enters or leaves; paintEvent() picks its colours
    // from underMouse() and needs that repaint.
    button->setAttribute(Qt::WA_Hover);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("关闭"));
    return button;
}

FloatingPanel::FloatingPanel(const QString &objectName, const QString &titleObjectName, const QString &caption,
                             const QString &closeObjectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFont(theme::interfaceFont(12));
    title_ = new PanelTitle(this);
    title_->setObjectName(titleObjectName);
    title_->setCursor(Qt::SizeAllCursor);
    title_->installEventFilter(this);
    caption_ = new QLabel(caption, title_);
    caption_->setFont(theme::interfaceFont(12, true));
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label covers most of the bar. Letting the mouse through means title_ gets the press, the
    // object eventFilter() compares with.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, style::kText);
    caption_->setPalette(pal);
    close_ = makeCloseButton(closeObjectName, title_);
    close_->setAccessibleName(QStringLiteral("关闭") + caption.trimmed()); // "关闭选项控制", "关闭统计控制"
    close_->resize(28, 20);
}

void FloatingPanel::resizeEvent(QResizeEvent *)
{
    title_->setGeometry(0, 0, width(), kTitleHeight);
    // The caption ends 36 before the right edge and the button, 28 wide with a margin of 5, starts
    // 33 before it, so the two never overlap.
    caption_->setGeometry(4, 0, width() - 40, kTitleHeight);
    close_->move(width() - close_->width() - 5, (kTitleHeight - close_->height()) / 2);
}

bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == title_ && event->type() == QEvent::MouseButtonPress)
        emit titlePressed();
    // The press is reported but not swallowed; the title bar still handles it.
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillPath(shape, style::kPanel);
    p.setPen(style::kPanelBorder);
    p.drawPath(shape);
}

} // namespace tabrix::grid
