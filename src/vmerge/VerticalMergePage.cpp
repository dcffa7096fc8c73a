/*
 * Fills the vertical-merge page with two method buttons above a page control and creates one page
 * object for each merge method. A click on a method button goes straight to that object's
 * collecting slot, collectHeaders or collectUsedRegions. The page control and its tabs are created
 * first because the method objects receive them in their constructors.
 */
#include "vmerge/VerticalMergePage.h"

#include "vmerge/IrregularMergePage.h"
#include "vmerge/RegularMergePage.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"

#include <QBoxLayout>
#include <QButtonGroup>

namespace tabrix::vmerge {

namespace {

// The button has to be checkable, or the exclusive group could not keep the chosen method pressed.
GradientButton *makeMethodButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new GradientButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(130, 33);
    button->setCheckable(true);
    return button;
}

} // namespace

// This object becomes a child of verticalModePage and is deleted with it, as are the buttons,
// which have the same parent.
VerticalMergePage::VerticalMergePage(MainContext &context, ResultDisplay &results, QWidget *verticalModePage,
                                     QWidget *mainWindow)
    : QObject(verticalModePage)
{
    regularMergeButton = makeMethodButton("btn_verhb_btn2", QStringLiteral("规则表头合并"), verticalModePage);
    irregularMergeButton = makeMethodButton("btn_ver_hbbtn3", QStringLiteral("不规则表头合并"), verticalModePage);
    methods_ = new QButtonGroup(this);
    // In an exclusive group a click on the pressed button leaves it pressed but still emits
    // clicked, so the user can collect again that way.
    methods_->setExclusive(true);
    methods_->addButton(regularMergeButton);
    methods_->addButton(irregularMergeButton);
    // setChecked does not emit clicked, and the slots are connected further down, so choosing the
    // initial method collects nothing.
    regularMergeButton->setChecked(true);

    // The method pages carry no tabs: the two buttons are the only way between them.
    verticalMergePages = new PageControl(QStringLiteral("rzpg_ver_hb"), verticalModePage);
    regularTab = verticalMergePages->addPage(QStringLiteral("rztbs_ver_hb_Tab_1"), QStringLiteral("规则表头合并"));
    irregularTab = verticalMergePages->addPage(QStringLiteral("rztbs_ver_hb_Tab_2"), QStringLiteral("不规则表头合并"));
    verticalMergePages->setActivePage(regularTab);

    // The buttons above, the method pages filling the rest of the page.
    auto *layout = new QVBoxLayout(verticalModePage);
    layout->setContentsMargins(8, 10, 0, 0);
    layout->setSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(regularMergeButton);
    buttons->addWidget(irregularMergeButton);
    // The stretch takes the spare width and keeps the fixed-size buttons together at the start of
    // the row.
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(verticalMergePages, 1);

    regular_ = new RegularMergePage(context, results, verticalMergePages, regularTab, mainWindow);
    connect(regularMergeButton, &QAbstractButton::clicked, regular_, &RegularMergePage::collectHeaders);
    irregular_ = new IrregularMergePage(context, verticalMergePages, irregularTab, mainWindow);
    connect(irregularMergeButton, &QAbstractButton::clicked, irregular_, &IrregularMergePage::collectUsedRegions);
}

QAbstractButton *VerticalMergePage::regularButton() const
{
    return regularMergeButton;
}

QAbstractButton *VerticalMergePage::irregularButton() const
{
    return irregularMergeButton;
}

} // namespace tabrix::vmerge
