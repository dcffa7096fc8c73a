#include "vmerge/VerticalMergePage.h"

#include "vmerge/IrregularMergePage.h"
#include "vmerge/RegularMergePage.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"

#include <QBoxLayout>
#include <QButtonGroup>

namespace tabrix::vmerge {

namespace {

GradientButton *makeMethodButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new GradientButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(130, 33);
    button->setCheckable(true);
    return button;
}

} // namespace

VerticalMergePage::VerticalMergePage(MainContext &context, ResultDisplay &results, QWidget *tsZx, QWidget *mainWindow)
    : QObject(tsZx)
{
    btn_verhb_btn2 = makeMethodButton("btn_verhb_btn2", QStringLiteral("规则表头合并"), tsZx);
    btn_ver_hbbtn3 = makeMethodButton("btn_ver_hbbtn3", QStringLiteral("不规则表头合并"), tsZx);
    methods_ = new QButtonGroup(this);
    methods_->setExclusive(true);
    methods_->addButton(btn_verhb_btn2);
    methods_->addButton(btn_ver_hbbtn3);
    btn_verhb_btn2->setChecked(true);

    // The method pages carry no tabs: the two buttons are the only way between them.
    rzpg_ver_hb = new PageControl(QStringLiteral("rzpg_ver_hb"), tsZx);
    rztbs_ver_hb_Tab_1 = rzpg_ver_hb->addPage(QStringLiteral("rztbs_ver_hb_Tab_1"), QStringLiteral("规则表头合并"));
    rztbs_ver_hb_Tab_2 = rzpg_ver_hb->addPage(QStringLiteral("rztbs_ver_hb_Tab_2"), QStringLiteral("不规则表头合并"));
    rzpg_ver_hb->setActivePage(rztbs_ver_hb_Tab_1);

    // The buttons above, the method pages filling the rest of the page.
    auto *layout = new QVBoxLayout(tsZx);
    layout->setContentsMargins(8, 10, 0, 0);
    layout->setSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(btn_verhb_btn2);
    buttons->addWidget(btn_ver_hbbtn3);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(rzpg_ver_hb, 1);

    regular_ = new RegularMergePage(context, results, rzpg_ver_hb, rztbs_ver_hb_Tab_1, mainWindow);
    connect(btn_verhb_btn2, &QAbstractButton::clicked, regular_, &RegularMergePage::collectHeaders);
    irregular_ = new IrregularMergePage(context, rzpg_ver_hb, rztbs_ver_hb_Tab_2, mainWindow);
    connect(btn_ver_hbbtn3, &QAbstractButton::clicked, irregular_, &IrregularMergePage::collectUsedRegions);
}

QAbstractButton *VerticalMergePage::regularButton() const
{
    return btn_verhb_btn2;
}

QAbstractButton *VerticalMergePage::irregularButton() const
{
    return btn_ver_hbbtn3;
}

} // namespace tabrix::vmerge
