#pragma once
// The result grid's side of the main window: the floating result panel
// rzpnl_kz_cxgrid with its grid, tool bar and floating panels, and the
// handlers that load a worksheet and bind results to the grid.

#include <QObject>

class QPushButton;
class QWidget;

namespace tabrix {
struct MainContext;
}

namespace tabrix::grid {

class ResultPage : public QObject {
    Q_OBJECT
public:
    // Creates rzpnl_kz_cxgrid as a child of `mainWindow`.
    ResultPage(MainContext &context, QWidget *mainWindow);

    QWidget *resultPanel() const { return panel_; }
    QPushButton *closeButton() const { return closeButton_; }

public slots:
    void btn_cxGrid_closeClick();
    // Loading a worksheet on a double click in the sheet tree comes with the grid.
    void RzCheckTree1DblClick() {}

private:
    MainContext &context_;
    QWidget *panel_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};

} // namespace tabrix::grid
