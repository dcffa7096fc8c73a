#pragma once
// The field-order panel rzpnl_Field_order: one worksheet's header fields in a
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

    QWidget *rzpnl_field_sort_top() const { return titleBar(); }
    QAbstractButton *btn_field_order_close() const;
    QAbstractButton *btn_up = nullptr;                 // hint "项目上移!"
    QAbstractButton *btn_down = nullptr;               // hint "项目下移!"
    QAbstractButton *btn_field_order_del = nullptr;    // hint "删除所选项目!"
    QAbstractButton *btn_centry_field_order = nullptr; // "确定"
    QListWidget *lst_Field_order_list = nullptr;

    // Empties the list and fills it with `names`, one row each, in order.
    void setFieldNames(const QStringList &names);
    // The names of the rows, in their order.
    QStringList fieldNames() const;

public slots:
    // Moves the selected row one place up (down) and keeps it selected;
    // nothing at the top (bottom) or without a selected row.
    void btn_upClick();
    void btn_downClick();
    // Deletes the selected row; nothing without one.
    void btn_field_order_delClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void moveSelected(int step);
};

} // namespace tabrix::vmerge
