#pragma once

#include <QListWidget>
#include <QStringList>

namespace tabrix::test {

// The texts of a list's rows in order; with tickedOnly, of its ticked rows only.
inline QStringList itemTexts(const QListWidget *list, bool tickedOnly = false)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
            items << list->item(i)->text();
    return items;
}

} // namespace tabrix::test
