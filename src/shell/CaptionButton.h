#pragma once

#include <QAbstractButton>

namespace tabrix {

// A caption button of a frameless window (minimise, maximise/restore, close)
// with a normal and a hot (mouse over) look, drawn by code.
class CaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Minimize, Maximize, Restore, Close };

    CaptionButton(Glyph glyph, QSize size, QWidget *parent);
    void setGlyph(Glyph glyph);
    Glyph glyph() const { return glyph_; }
    bool isHot() const { return hot_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Glyph glyph_;
    QSize size_;
    bool hot_ = false;
};

} // namespace tabrix
