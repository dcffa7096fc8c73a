#pragma once

#include <QAbstractButton>

namespace tabrix {

// A push or toggle button with the program's gradient look (mode buttons,
// the open button): normal, hot and down states drawn by code.
class GradientButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GradientButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hot_ = false;
};

} // namespace tabrix
