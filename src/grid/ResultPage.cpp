#include "grid/ResultPage.h"

#include "shell/MainContext.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace tabrix::grid {

ResultPage::ResultPage(MainContext &context, QWidget *mainWindow) : QObject(mainWindow), context_(context)
{
    panel_ = new QWidget(mainWindow);
    panel_->setObjectName(QStringLiteral("rzpnl_kz_cxgrid"));
    panel_->setGeometry(231, 85, 744, 526);
    panel_->setAutoFillBackground(true);

    auto *title = new QLabel(QStringLiteral("合并表格操作区"), panel_);
    title->setObjectName(QStringLiteral("lbl_fieldname2"));
    title->move(16, 10);

    closeButton_ = new QPushButton(panel_);
    closeButton_->setObjectName(QStringLiteral("btn_cxGrid_close"));
    closeButton_->setGeometry(panel_->width() - 22 - 6, 6, 22, 20);
    closeButton_->hide();
    connect(closeButton_, &QPushButton::clicked, this, &ResultPage::btn_cxGrid_closeClick);
}

void ResultPage::btn_cxGrid_closeClick()
{
    panel_->hide();
}

} // namespace tabrix::grid
