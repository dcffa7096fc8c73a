/*
 * Turns a command code into a move or a set of edges and carries it out with the mouse. For a
 * top-level window the window system is asked first, and MouseDrag takes over when it cannot
 * start; a panel goes straight to MouseDrag. A MouseDrag owns itself: it filters the application's
 * events from construction and deletes itself on release or when its target is gone.
 */
#include "widgets/WindowCommands.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tabrix {

WindowAction windowActionForCommand(int commandCode)
{
    switch (commandCode) {
    case ScMove:
        return {WindowAction::Move, {}};
    case ScSizeLeft:
        return {WindowAction::Resize, Qt::LeftEdge};
    case ScSizeRight:
        return {WindowAction::Resize, Qt::RightEdge};
    case ScSizeTopLeft:
        return {WindowAction::Resize, Qt::TopEdge | Qt::LeftEdge};
    case ScSizeTopRight:
        return {WindowAction::Resize, Qt::TopEdge | Qt::RightEdge};
    case ScSizeBottomLeft:
        return {WindowAction::Resize, Qt::BottomEdge | Qt::LeftEdge};
    case ScSizeBottomRight:
        return {WindowAction::Resize, Qt::BottomEdge | Qt::RightEdge};
    default:
        // The default kind is None, which both callers take as nothing to do.
        return {};
    }
}

namespace {

// Follows the mouse until any button is released, moving or sizing `target`.
// For a top-level window the geometry is in screen coordinates; for a child
// it is kept inside the parent.
class MouseDrag : public QObject {
public:
    MouseDrag(QWidget *target, WindowAction action)
        : target_(target), action_(action), startMouse_(QCursor::pos()), startGeometry_(target->geometry())
    {
        // Filtering on the application, not on the target, keeps the drag alive while the pointer
        // is over other widgets.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The guarded pointer turns null if the target is destroyed during the drag. Deleting this
        // object also drops its event filter.
        if (target_.isNull()) {
            deleteLater();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto *me = static_cast<QMouseEvent *>(event);
            // A move with no button held means the release never arrived here, so the drag ends
            // without following this move.
            if (me->buttons() == Qt::NoButton) {
                finish();
                return false;
            }
            follow(me->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease:
            finish();
            return true;
        default:
            return false;
        }
    }

private:
    void follow(const QPoint &mouse)
    {
        // The offset is taken from the start of the drag, not from the last event. After an edge
        // has stopped at a limit, it moves again only once the pointer is back at the matching
        // place.
        const QPoint delta = mouse - startMouse_;
        QRect g = startGeometry_;
        if (action_.kind == WindowAction::Move) {
            g.moveTopLeft(g.topLeft() + delta);
        } else {
            // The size limit is the largest of the hint, the set minimum and 60 by 40. Each
            // dragged edge stops short of the opposite one, which stays put: with left 100, right
            // 299 and a minimum width of 60, the left edge goes no further than 239.
            const QSize minimum =
                target_->minimumSizeHint().expandedTo(target_->minimumSize()).expandedTo(QSize(60, 40));
            if (action_.edges & Qt::LeftEdge)
                g.setLeft(std::min(g.left() + delta.x(), g.right() - minimum.width()));
            if (action_.edges & Qt::RightEdge)
                g.setRight(std::max(g.right() + delta.x(), g.left() + minimum.width()));
            if (action_.edges & Qt::TopEdge)
                g.setTop(std::min(g.top() + delta.y(), g.bottom() - minimum.height()));
            if (action_.edges & Qt::BottomEdge)
                g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minimum.height()));
        }
        if (QWidget *parent = target_->parentWidget(); parent != nullptr && !target_->isWindow()) {
            const QRect bounds = parent->rect();
            if (action_.kind == WindowAction::Move) {
                // A panel 150 wide in a parent 400 wide may start at 0 to 250. The inner max keeps
                // the upper bound from falling below the lower one, which std::clamp forbids; a
                // panel larger than its parent therefore stays at the left or top.
                g.moveLeft(
                    std::clamp(g.left(), bounds.left(), std::max(bounds.left(), bounds.right() - g.width() + 1)));
                g.moveTop(std::clamp(g.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - g.height() + 1)));
            } else {
                // Sizing cuts off what reaches past the parent and, unlike moving, does not shift
                // the panel.
                g = g.intersected(bounds);
            }
        }
        target_->setGeometry(g);
    }

    void finish()
    {
        // The filter goes at once so that no further event is handled, but deletion waits because
        // this runs inside the object's own eventFilter().
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> target_;
    WindowAction action_;
    QPoint startMouse_;
    QRect startGeometry_;
};

void releaseMouse()
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

} // namespace

void sendSystemCommand(QWidget *window, int commandCode)
{
    const WindowAction action = windowActionForCommand(commandCode);
    if (window == nullptr || action.kind == WindowAction::None)
        return;
    window = window->window();
    // An explicit grab would keep sending the mouse to the grabbing widget during the move or
    // size.
    releaseMouse();
    QWindow *handle = window->windowHandle();
    bool started = false;
    // The handle is null until the widget has a native window, and the offscreen platform has no
    // window manager to ask; both cases leave started false.
    if (handle != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        started =
            action.kind == WindowAction::Move ? handle->startSystemMove() : handle->startSystemResize(action.edges);
    }
    if (!started)
        new MouseDrag(window, action);
}

void startPanelDrag(QWidget *panel, int commandCode)
{
    const WindowAction action = windowActionForCommand(commandCode);
    if (panel == nullptr || action.kind == WindowAction::None)
        return;
    releaseMouse();
    new MouseDrag(panel, action);
}

} // namespace tabrix
