#pragma once
// What the pages need from the sheet tree: the ticked worksheets, the node
// pressed last, and a node's place in the tree (the horizontal merge keeps it
// per field tab). The sheet tree (SheetTree, in the catalogue) provides it;
// the result page (a double click opens the pressed worksheet) and the merge
// pages (the ticked worksheets) use it.

#include <QList>

class QTreeWidgetItem;

namespace tabrix {

class SheetSelection {
public:
    virtual ~SheetSelection() = default;

    // The worksheet nodes in the ticked state, in tree order; a worksheet
    // node's parent is its workbook's node.
    virtual QList<QTreeWidgetItem *> tickedSheetNodes() const = 0;
    // The node under the mouse at the last press in the tree (any button);
    // null after a press beside every node and once the tree is cleared.
    virtual QTreeWidgetItem *pressedNode() const = 0;
    // The node's position in the whole tree in tree order, from 0; -1 if absent.
    virtual int absoluteIndex(const QTreeWidgetItem *node) const = 0;
    virtual QTreeWidgetItem *nodeAtAbsoluteIndex(int index) const = 0;
};

} // namespace tabrix
