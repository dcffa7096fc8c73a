/*
 * Shows workbooks as top nodes with their sheets below, each with a check box, and turns mouse
 * presses, double clicks and file drops into signals. Qt keeps a workbook's box in step with its
 * sheets, so the ticked sheets are read from the second level alone. Searches and indexes walk the
 * tree in one order, each workbook followed by its sheets. The tree opens no files itself: whoever
 * receives the signals adds the nodes.
 */
#include "catalogue/SheetTree.h"

#include "widgets/Theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace tabrix {

namespace {

// Where addWorkbookNode stores a workbook's data and workbookData finds it; roles from
// Qt::UserRole up are free for applications.
constexpr int kDataRole = Qt::UserRole + 1;

// Image index 0: a workbook (a green book with a white grid).
QIcon workbookIcon()
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath book;
    // The half coordinates put the one-pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    book.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.fillPath(book, QColor(0x1F, 0x8A, 0x4C));
    p.setPen(QColor(0x14, 0x5F, 0x34));
    p.drawPath(book);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(7.5, 4), QPointF(7.5, 12));
    p.drawLine(QPointF(4, 6.5), QPointF(12, 6.5));
    p.drawLine(QPointF(4, 9.5), QPointF(12, 9.5));
    p.drawRect(QRectF(4, 4, 8, 8));
    return QIcon(pm);
}

// Image index 1: a worksheet (a white page with a blue header row and grid).
QIcon sheetIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, 12, 12), Qt::white);
    p.fillRect(QRect(2, 2, 12, 3), QColor(0x5A, 0xA9, 0xDD));
    p.setPen(QColor(0xB5, 0xCF, 0xE2));
    // Draws at x = 6 and 10, and the next loop at y = 8 and 11, below the header band that ends at
    // y = 4.
    for (int x = 6; x < 14; x += 4)
        p.drawLine(x, 5, x, 13);
    for (int y = 8; y < 14; y += 3)
        p.drawLine(2, y, 13, y);
    p.setPen(QColor(0x3A, 0x78, 0xA8));
    // An outline drawn with a one-pixel pen is one pixel larger than its rectangle, so 11 by 11
    // here frames the 12 by 12 page.
    p.drawRect(QRect(2, 2, 11, 11));
    return QIcon(pm);
}

} // namespace

SheetTree::SheetTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("RzCheckTree1"));
    setColumnCount(1);
    header()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long paths are not shortened: the column grows to its contents and the scroll bar appears.
    // The last section must not stretch, because stretching would override the resize mode of this
    // single column.
    setTextElideMode(Qt::ElideNone);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setFont(theme::interfaceFont(12));
    setStyleSheet(QStringLiteral("QTreeWidget { background: white; border: 1px solid #82C2E6; color: #003A57; }"
                                 "QTreeWidget::item { height: 20px; }"
                                 "QTreeWidget::item:selected { background: #C8DFF9; color: #003A57; }"));
}

QTreeWidgetItem *SheetTree::addWorkbookNode(const QString &path)
{
    auto *node = new QTreeWidgetItem(this, QStringList{path});
    node->setIcon(0, workbookIcon());
    // With auto tristate, ticking a workbook ticks all its sheets, and ticking one sheet of three
    // leaves the workbook partially checked.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    node->setCheckState(0, Qt::Unchecked);
    node->setData(0, kDataRole, QVariant::fromValue(TMyData{path}));
    node->setToolTip(0, path);
    return node;
}

QTreeWidgetItem *SheetTree::addSheetNode(QTreeWidgetItem *workbook, const QString &tableName)
{
    auto *node = new QTreeWidgetItem(workbook, QStringList{tableName});
    node->setIcon(0, sheetIcon());
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

// Gives nothing for a null node, for a sheet node, or for a top node that carries no workbook
// data.
std::optional<TMyData> SheetTree::workbookData(const QTreeWidgetItem *node)
{
    if (node == nullptr || node->parent() != nullptr)
        return std::nullopt;
    const QVariant v = node->data(0, kDataRole);
    if (!v.canConvert<TMyData>())
        return std::nullopt;
    return v.value<TMyData>();
}

// Counts the parents: 0 for a workbook, 1 for a sheet. Null also gives 0, so the result does not
// prove that there is a node.
int SheetTree::level(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p != nullptr; p = p->parent())
        ++depth;
    return depth;
}

QList<QTreeWidgetItem *> SheetTree::tickedSheetNodes() const
{
    QList<QTreeWidgetItem *> ticked;
    // The iterator takes a non-const tree, hence the cast; the loop only reads. Collapsed nodes
    // are visited too.
    for (QTreeWidgetItemIterator it(const_cast<SheetTree *>(this)); *it; ++it) {
        if (level(*it) == 1 && (*it)->checkState(0) == Qt::Checked)
            ticked.append(*it);
    }
    return ticked;
}

// Position in top-to-bottom order, as if fully expanded. With workbook A holding two sheets and
// then workbook B, A is 0, its sheets 1 and 2, and B is 3. A node not in the tree gives -1.
int SheetTree::absoluteIndex(const QTreeWidgetItem *node) const
{
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<SheetTree *>(this)); *it; ++it, ++index) {
        if (*it == node)
            return index;
    }
    return -1;
}

QTreeWidgetItem *SheetTree::nodeAtAbsoluteIndex(int index) const
{
    if (index < 0)
        return nullptr;
    QTreeWidgetItemIterator it(const_cast<SheetTree *>(this));
    // Stops at the end of the tree, where the iterator yields null, so an index that is too large
    // returns null.
    for (int i = 0; *it && i < index; ++i)
        ++it;
    return *it;
}

void SheetTree::clearWorkbooks()
{
    // clear() deletes the nodes, so the remembered one is dropped first; otherwise it would
    // dangle, even for code that runs during the clearing.
    pressed_ = nullptr;
    clear();
}

void SheetTree::mousePressEvent(QMouseEvent *event)
{
    pressed_ = itemAt(event->position().toPoint());
    // Sent before the base class handles the press, so listeners still see the previous selection.
    // The node is null when the press hit empty space.
    emit nodePressed(pressed_, event->button());
    QTreeWidget::mousePressEvent(event);
}

void SheetTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class acts first, then the signal follows for any spot, even an empty one.
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClickedAnywhere();
}

QStringList SheetTree::localFiles(const QMimeData *mime)
{
    QStringList files;
    if (mime == nullptr || !mime->hasUrls())
        return files;
    // Keeps the order of the drop and leaves out web links, so a mixed drop still yields its
    // files.
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void SheetTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Answers as dragEnterEvent does. The base class judges drags by the item data it knows and would
// refuse plain files.
void SheetTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base class is not called, as it would try to insert the dropped data as items. The files go
// out in one signal, so the receiver can treat them as one group.
void SheetTree::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(files);
}

} // namespace tabrix
