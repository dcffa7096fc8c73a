#pragma once

#include <QListWidget>
#include <QPoint>
#include <QTest>

namespace tabrix::test {

// Where a click on row `row` of a list lands: the row's centre, or, for a row
// the list does not have, its empty part below the items.
inline QPoint rowPoint(const QListWidget *list, int row)
{
    if (const QListWidgetItem *item = list->item(row))
        return list->visualItemRect(item).center();
    return QPoint(10, list->viewport()->height() - 5);
}

inline void clickRow(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, row));
}

// A double click as a user makes it: the first click selects the row, the
// second opens it.
inline void doubleClickRow(QListWidget *list, int row)
{
    const QPoint at = rowPoint(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace tabrix::test
