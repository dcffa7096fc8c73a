/*
 * Builds the labels, step buttons and usage text of the merge pages. Each function gives its
 * control a parent, which then owns it, and an object name by which it can be found.
 */
#include "vmerge/MergeControls.h"

#include "widgets/GradientButton.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QTextEdit>

namespace tabrix::vmerge {

namespace {

void styleText(QWidget *w)
{
    // Labels draw their text with the WindowText role and text edits with Text, so setting both
    // lets one helper serve either kind of control.
    theme::setTextColor(w, theme::kDarkBlueText, {QPalette::WindowText, QPalette::Text});
    w->setFont(theme::interfaceFont(12));
}

} // namespace

QLabel *makeMergeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    styleText(label);
    return label;
}

GradientButton *makeStepButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new GradientButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(120, 33);
    return button;
}

QTextEdit *makeUsageText(const char *name, const QStringList &lines, int height, QWidget *parent)
{
    auto *text = new QTextEdit(parent);
    text->setObjectName(QLatin1String(name));
    text->setReadOnly(true);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    text->setFixedHeight(height);
    styleText(text);
    text->setStyleSheet(QStringLiteral("QTextEdit { background: %1; border: 1px solid %2; }")
                            .arg(theme::kPanelBackground.name(), theme::kPanelBorder.name()));
    return text;
}

} // namespace tabrix::vmerge
