#pragma once
// Scrolling side-by-side lists as a user does (mouse wheel, scroll bar) and
// reading which row each shows at its top.

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

namespace tabrix::test {

// One notch of the mouse wheel over the list (negative `notches` scroll down).
inline void turnWheel(QListWidget *list, int notches)
{
    const QPointF at(list->viewport()->width() / 2.0, list->viewport()->height() / 2.0);
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

// The row shown at the top of the list.
inline int topRow(const QListWidget *list)
{
    return list->indexAt(QPoint(4, 2)).row();
}

} // namespace tabrix::test
