/*
 * Builds a floating panel with six check boxes, each placed by fixed coordinates and given its
 * start state from one table. No box is connected to anything here, so ticking one has no effect
 * until its toggle signal is connected through the public pointers.
 */
#include "grid/OptionsPanel.h"

#include "grid/GridStyle.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QPushButton>

namespace tabrix::grid {

QCheckBox *makeCheckBox(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setFont(theme::interfaceFont(12));
    box->setCursor(Qt::PointingHandCursor);
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, style::kText);
    box->setPalette(pal);
    box->adjustSize();
    return box;
}

// The panel owns the boxes as their parent. The public pointers are null until the loop below has
// run, and the start states are set before outside code can connect, so they trigger no handler
// there.
OptionsPanel::OptionsPanel(QWidget *parent)
    : FloatingPanel(QStringLiteral("rzpnl_kz"), QStringLiteral("rzpnl_kz_top"), QStringLiteral(" 选项控制"),
                    QStringLiteral("btn_option_close"), parent)
{
    struct Box {
        // Address of the panel's own pointer member, so that the loop can fill it in.
        QCheckBox **box;
        const char *name;
        QString caption;
        int y;
        bool ticked;
    };
    const Box boxes[] = {
        {&columnFilterOption, "rzchckbx_field_filter", QStringLiteral("字段过滤"), 40, false},
        {&autoWidthOption, "rzchckbx_col_AutoWidth", QStringLiteral("列自动宽度"), 64, false},
        {&footerOption, "rzchckbx_foot", QStringLiteral("页脚"), 88, true},
        {&groupFooterOption, "rzchckbx_group_foot", QStringLiteral("组注脚"), 111, false},
        {&groupBoxOption, "rzchckbx_group_box", QStringLiteral("项部群组"), 135, true},
        {&filterPanelOption, "rzchckbx_fot_filter", QStringLiteral("底部过滤"), 159, true},
    };
    for (const Box &b : boxes) {
        *b.box = makeCheckBox(QString::fromLatin1(b.name), b.caption, this);
        (*b.box)->setChecked(b.ticked);
        (*b.box)->setGeometry(24, b.y, 160, 20);
    }
    setGeometry(40, 144, 209, 193);
    hide();
}

} // namespace tabrix::grid
