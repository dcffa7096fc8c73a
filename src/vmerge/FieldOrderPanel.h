#pragma once
// The field-order panel fieldOrderPanel: one worksheet's header fields in a
// list, with buttons to move the selected field up or down and to delete it,
// and "确定" to write the list back. Its title bar " 字段顺序设置" drags it and
// its close glyph drops the edits; the page that opens it handles those and
// "确定", the panel itself only edits its list.
//
// Every row of the list keeps its field name as data, so a name holding ","
// or a line break stays one name whatever the row shows.

#include "grid/FloatingPanel.h"

#include <QStringList>

class QAbstractButton;
class QListWidget;

namespace tabrix::vmerge {

class FieldOrderPanel : public grid::FloatingPanel {
    Q_OBJECT
public:
    explicit FieldOrderPanel(QWidget *parent);

    QAbstractButton *moveUpButton = nullptr;   // hint "项目上移!"
    QAbstractButton *moveDownButton = nullptr; // hint "项目下移!"
    QAbstractButton *removeButton = nullptr;   // hint "删除所选项目!"
    QAbstractButton *confirmButton = nullptr;  // "确定"
    QListWidget *fieldOrderList = nullptr;

    // Empties the list and fills it with `names`, one row each, in order.
    void setFieldNames(const QStringList &names);
    // The names of the rows, in their order.
    QStringList fieldNames() const;

public slots:
    // Moves the selected row one place up (down) and keeps it selected;
    // nothing at the top (bottom) or without a selected row.
    void moveSelectedUp();
    void moveSelectedDown();
    // Deletes the selected row; nothing without one.
    void removeSelected();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void moveSelected(int step);
};

} // namespace tabrix::vmerge
