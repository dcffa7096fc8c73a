/*
 * Creates and styles the merge lists, keeps several of them scrolled to the same row, and stores a
 * SheetKey with a list item. The key sits under Qt::UserRole, so a list using setSheetKey can't
 * keep other data in that role.
 */
#include "vmerge/MergeLists.h"

#include "widgets/Theme.h"

#include <QListWidget>
#include <QScrollBar>
#include <QVector>

namespace tabrix::vmerge {

void styleMergeList(QListWidget *list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setFont(theme::interfaceFont(12));
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: white; border: 1px solid %1; }"
                       "QListWidget::item { height: 18px; color: %2; padding-left: 2px; }"
                       "QListWidget::item:selected { background: %3; color: black; }")
            .arg(theme::kPanelBorder.name(), theme::kDarkBlueText.name(), theme::kPanelTitleEnd.name()));
}

QString fieldDisplayText(const QString &name)
{
    QString text = name;
    // The pair is replaced first so that it becomes one space: "a\r\nb" gives "a b", not two
    // spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QListWidget *makeMergeList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    styleMergeList(list);
    return list;
}

void alignListScrolling(std::initializer_list<QListWidget *> lists, QListWidget *scrollBarOwner)
{
    const QVector<QListWidget *> all(lists);
    for (QListWidget *list : all) {
        // A horizontal bar on each list keeps their visible heights alike, even when only one has
        // long rows. Scrolling per item makes a bar's value a row number, so equal values show the
        // same rows.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (list != scrollBarOwner)
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    }
    for (QListWidget *list : all) {
        // Setting another bar fires its own valueChanged; the comparison ends that exchange once
        // the values agree.
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [all, list](int value) {
            for (QListWidget *other : all)
                if (other != list && other->verticalScrollBar()->value() != value)
                    other->verticalScrollBar()->setValue(value);
        });
    }
}

int selectedRow(const QListWidget *list)
{
    // Goes by the selection, not the current item, and gives -1 when nothing is selected.
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void setSheetKey(QListWidgetItem *item, const SheetKey &key)
{
    item->setData(Qt::UserRole, QVariant::fromValue(key));
}

SheetKey sheetKeyOf(const QListWidgetItem *item)
{
    // A null item gives a default-constructed key, as does an item without a stored one.
    return item != nullptr ? item->data(Qt::UserRole).value<SheetKey>() : SheetKey();
}

} // namespace tabrix::vmerge
