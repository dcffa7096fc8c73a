/*
 * Keeps child widgets placed against their parent through event filters, without a layout. Each
 * anchor function creates an object owned by the child, which watches the parent for resizes and
 * is deleted with the child. The all-sides anchor also watches the child, so that moving it sets
 * new distances.
 */
#include "widgets/Anchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tabrix {

namespace {

class AllSidesAnchor : public QObject {
public:
    explicit AllSidesAnchor(QWidget *child) : QObject(child), child_(child)
    {
        remember();
        child->installEventFilter(this);
        child->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A visible child reports apply()'s own setGeometry() back here at once, and applying_
        // keeps that from being remembered. Otherwise a size clamped to 0 would overwrite the
        // distances: with left_ and right_ 10 and a parent 15 wide, right_ would become 5.
        if (watched == child_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            if (!applying_)
                remember();
        } else if (watched == child_->parentWidget() && event->type() == QEvent::Resize) {
            apply();
        }
        return false;
    }

private:
    void remember()
    {
        const QWidget *parent = child_->parentWidget();
        const QRect g = child_->geometry();
        left_ = g.left();
        top_ = g.top();
        // Measured from left plus width, because QRect::right() lies one pixel short of that. A
        // child at 10, 150 wide, in a parent of 200 gives 40; at 260 apply() makes it 210 wide.
        right_ = parent->width() - (g.left() + g.width());
        bottom_ = parent->height() - (g.top() + g.height());
    }

    void apply()
    {
        const QWidget *parent = child_->parentWidget();
        applying_ = true;
        child_->setGeometry(left_, top_, std::max(0, parent->width() - left_ - right_),
                            std::max(0, parent->height() - top_ - bottom_));
        applying_ = false;
    }

    QWidget *child_;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    bool applying_ = false;
};

class BottomAnchor : public QObject {
public:
    BottomAnchor(QWidget *child, int margin) : QObject(child), child_(child), margin_(margin)
    {
        child->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            // The child's y is read afresh on each resize, so a moved child keeps its new top.
            // Parent height 300, y 40 and margin 10 give 250.
            const int height = child_->parentWidget()->height() - child_->y() - margin_;
            child_->resize(child_->width(), std::max(0, height));
        }
        return false;
    }

private:
    QWidget *child_;
    int margin_;
};

} // namespace

void anchorBottom(QWidget *child, int margin)
{
    if (child != nullptr && child->parentWidget() != nullptr)
        new BottomAnchor(child, margin);
}

void anchorToAllSides(QWidget *child)
{
    if (child != nullptr && child->parentWidget() != nullptr)
        new AllSidesAnchor(child);
}

} // namespace tabrix
