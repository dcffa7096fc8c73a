#pragma once
// The display-options panel optionsPanel: six check boxes that switch the grid's
// view options. Their start states are those of the window layout; "组注脚"
// starts unticked while group footers are visible.

#include "grid/FloatingPanel.h"

class QCheckBox;

namespace tabrix::grid {

class OptionsPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit OptionsPanel(QWidget *parent);

    QCheckBox *columnFilterOption = nullptr; // "字段过滤"
    QCheckBox *autoWidthOption = nullptr;    // "列自动宽度"
    QCheckBox *footerOption = nullptr;       // "页脚"
    QCheckBox *groupFooterOption = nullptr;  // "组注脚"
    QCheckBox *groupBoxOption = nullptr;     // "项部群组"
    QCheckBox *filterPanelOption = nullptr;  // "底部过滤"
};

// A check box in the panels' look.
QCheckBox *makeCheckBox(const QString &objectName, const QString &caption, QWidget *parent);

} // namespace tabrix::grid
