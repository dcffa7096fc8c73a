#pragma once
// The display-options panel rzpnl_kz: six check boxes that switch the grid's
// view options. Their start states are those of the window layout; "组注脚"
// starts unticked while group footers are visible.

#include "grid/FloatingPanel.h"

class QCheckBox;

namespace tabrix::grid {

class OptionsPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit OptionsPanel(QWidget *parent);

    QCheckBox *rzchckbx_field_filter = nullptr;  // "字段过滤"
    QCheckBox *rzchckbx_col_AutoWidth = nullptr; // "列自动宽度"
    QCheckBox *rzchckbx_foot = nullptr;          // "页脚"
    QCheckBox *rzchckbx_group_foot = nullptr;    // "组注脚"
    QCheckBox *rzchckbx_group_box = nullptr;     // "项部群组"
    QCheckBox *rzchckbx_fot_filter = nullptr;    // "底部过滤"
};

// A check box in the panels' look.
QCheckBox *makeCheckBox(const QString &objectName, const QString &caption, QWidget *parent);

} // namespace tabrix::grid
