#pragma once
// The lists of the vertical merge's pages and of the field-order panel: their
// look, the text of a field-name row, the selected row, the SheetKey kept
// behind a worksheet row, and lists scrolled together. Below both
// vmerge/MergeControls.h and vmerge/FieldOrderPanel.h, which include it.

#include "vmerge/SheetKey.h"

#include <QString>

#include <initializer_list>

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace tabrix::vmerge {

// The look of the merge page's lists: white rows one line high, dark blue text.
void styleMergeList(QListWidget *list);
// A list in the look of styleMergeList.
QListWidget *makeMergeList(const char *name, QWidget *parent);

// A list row's text for a field name: the name with its line breaks shown as
// blanks, so that every row of the lists stays one line high.
QString fieldDisplayText(const QString &name);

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
