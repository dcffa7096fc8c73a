#pragma once
// The controls both pages of the vertical merge are built from: dark blue
// labels, the read-only usage text and the step buttons. The lists and their
// helpers are in vmerge/MergeLists.h, which the field-order panel shares.

#include "vmerge/MergeLists.h"

#include <QStringList>

class QLabel;
class QTextEdit;
class QWidget;

namespace tabrix {
class GradientButton;
}

namespace tabrix::vmerge {

QLabel *makeMergeLabel(const char *name, const QString &text, QWidget *parent);
// A step button of the pages ("①合并检查", "生成合并表"...), 120 x 33.
GradientButton *makeStepButton(const char *name, const QString &caption, QWidget *parent);
// The page's usage text, one line each, read-only, `height` pixels high.
QTextEdit *makeUsageText(const char *name, const QStringList &lines, int height, QWidget *parent);

} // namespace tabrix::vmerge
