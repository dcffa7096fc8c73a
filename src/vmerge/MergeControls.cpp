#include "vmerge/MergeControls.h"

#include "common/GradientButton.h"
#include "common/Theme.h"
#include "vmerge/FieldOrderPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVector>
#include <QTextEdit>

namespace tabrix::vmerge {

namespace {

void styleText(QWidget *w)
{
    theme::setTextColor(w, theme::kDarkBlueText, {QPalette::WindowText, QPalette::Text});
    w->setFont(theme::interfaceFont(12));
}

} // namespace

QLabel *makeMergeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    styleText(label);
    return label;
}

QListWidget *makeMergeList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    styleMergeList(list);
    return list;
}

GradientButton *makeStepButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new GradientButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(120, 33);
    return button;
}

QTextEdit *makeUsageText(const char *name, const QStringList &lines, int height, QWidget *parent)
{
    auto *text = new QTextEdit(parent);
    text->setObjectName(QLatin1String(name));
    text->setReadOnly(true);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    text->setFixedHeight(height);
    styleText(text);
    text->setStyleSheet(QStringLiteral("QTextEdit { background: %1; border: 1px solid %2; }")
                            .arg(theme::kPanelBackground.name(), theme::kPanelBorder.name()));
    return text;
}

void alignListScrolling(std::initializer_list<QListWidget *> lists, QListWidget *scrollBarOwner)
{
    const QVector<QListWidget *> all(lists);
    for (QListWidget *list : all) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (list != scrollBarOwner)
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    }
    for (QListWidget *list : all) {
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [all, list](int value) {
            for (QListWidget *other : all)
                if (other != list && other->verticalScrollBar()->value() != value)
                    other->verticalScrollBar()->setValue(value);
        });
    }
}

int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void setSheetKey(QListWidgetItem *item, const SheetKey &key)
{
    item->setData(Qt::UserRole, QVariant::fromValue(key));
}

SheetKey sheetKeyOf(const QListWidgetItem *item)
{
    return item != nullptr ? item->data(Qt::UserRole).value<SheetKey>() : SheetKey();
}

} // namespace tabrix::vmerge
