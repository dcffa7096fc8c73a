#pragma once
// The controls both pages of the vertical merge are built from: dark blue
// labels, the read-only usage text, the merge lists and the step buttons; and
// the SheetKey kept behind a row of their worksheet lists.

#include "vmerge/SheetKey.h"

#include <QStringList>

#include <initializer_list>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTextEdit;
class QWidget;

namespace tabrix {
class GradientButton;
}

namespace tabrix::vmerge {

QLabel *makeMergeLabel(const char *name, const QString &text, QWidget *parent);
// A list in the look of styleMergeList.
QListWidget *makeMergeList(const char *name, QWidget *parent);
// A step button of the pages ("①合并检查", "生成合并表"...), 120 x 33.
GradientButton *makeStepButton(const char *name, const QString &caption, QWidget *parent);
// The page's usage text, one line each, read-only, `height` pixels high.
QTextEdit *makeUsageText(const char *name, const QStringList &lines, int height, QWidget *parent);

// Lists that stand side by side as one table keep their rows beside each
// other however one of them is scrolled (wheel, scroll bar, keyboard): a
// scroll of one scrolls the others to the same place. Only `scrollBarOwner`
// shows a vertical scroll bar (the others scroll with it and by the wheel);
// all of them always show a horizontal one, so that they show the same number
// of rows.
void alignListScrolling(std::initializer_list<QListWidget *> lists, QListWidget *scrollBarOwner);

// The row of a list's first selected item; -1 when none is selected.
int selectedRow(const QListWidget *list);

// The worksheet a list row stands for, kept as data behind the row (its text
// cannot always be split back); sheetKeyOf gives an empty key for a null row.
void setSheetKey(QListWidgetItem *item, const SheetKey &key);
SheetKey sheetKeyOf(const QListWidgetItem *item);

} // namespace tabrix::vmerge
