#pragma once
// Drag payloads between the column headers and the group-by box.

#include <QMimeData>
#include <QString>

namespace tabrix::grid {

// A column header dragged out of the header (data column).
inline const QString kColumnMime = QStringLiteral("application/x-tabrix-grid-column");
// A grouped column's chip dragged out of the group-by box (data column).
inline const QString kGroupMime = QStringLiteral("application/x-tabrix-grid-group");

inline QMimeData *columnMime(const QString &type, int column)
{
    auto *mime = new QMimeData;
    mime->setData(type, QByteArray::number(column));
    return mime;
}

// The data column a payload carries, -1 when it is none of ours.
inline int columnOf(const QMimeData *mime, const QString &type)
{
    if (mime == nullptr || !mime->hasFormat(type))
        return -1;
    bool ok = false;
    const int column = mime->data(type).toInt(&ok);
    return ok ? column : -1;
}

// Whether a drag carries a header or a chip.
inline bool isGridDrag(const QMimeData *mime)
{
    return columnOf(mime, kColumnMime) >= 0 || columnOf(mime, kGroupMime) >= 0;
}

// The data column a header or chip drag carries, -1 for other drags.
inline int droppedColumn(const QMimeData *mime)
{
    const int column = columnOf(mime, kColumnMime);
    return column >= 0 ? column : columnOf(mime, kGroupMime);
}

} // namespace tabrix::grid
