#pragma once

#include "context/SheetSelection.h"

#include <QMetaType>
#include <QString>
#include <QTreeWidget>

#include <optional>

namespace tabrix {

// The record a workbook node of the sheet tree carries.
struct TMyData {
    QString workbookPath;
};

// The sheet tree: workbook nodes (level 0) with one worksheet node each per
// table name (level 1), all with three-state check boxes. Ticking a workbook
// node ticks all its worksheets; a workbook whose worksheets differ shows the
// partly ticked state. Reports every mouse press (any button) with the node
// under the mouse, double clicks anywhere, and workbook files dropped on it;
// keeps the node of the last press for the pages (SheetSelection).
class SheetTree : public QTreeWidget, public SheetSelection {
    Q_OBJECT
public:
    explicit SheetTree(QWidget *parent);

    QTreeWidgetItem *addWorkbookNode(const QString &path);
    QTreeWidgetItem *addSheetNode(QTreeWidgetItem *workbook, const QString &tableName);

    // The record of a workbook node; nothing for other nodes.
    static std::optional<TMyData> workbookData(const QTreeWidgetItem *node);
    // 0 for workbook nodes, 1 for worksheet nodes.
    static int level(const QTreeWidgetItem *node);
    // The worksheet nodes in the ticked state, in tree order.
    QList<QTreeWidgetItem *> tickedSheetNodes() const override;
    // The node's position in the whole tree in tree order, from 0; -1 if absent.
    int absoluteIndex(const QTreeWidgetItem *node) const override;
    QTreeWidgetItem *nodeAtAbsoluteIndex(int index) const override;
    QTreeWidgetItem *pressedNode() const override { return pressed_; }
    // Sets the pressed node as a press on it would (tests, and a press by code).
    void setPressedNode(QTreeWidgetItem *node) { pressed_ = node; }
    // Removes every node; no node is pressed then.
    void clearWorkbooks();

signals:
    void nodePressed(QTreeWidgetItem *node, Qt::MouseButton button);
    void doubleClickedAnywhere();
    void filesDropped(const QStringList &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static QStringList localFiles(const QMimeData *mime);

    QTreeWidgetItem *pressed_ = nullptr;
};

} // namespace tabrix

Q_DECLARE_METATYPE(tabrix::TMyData)
