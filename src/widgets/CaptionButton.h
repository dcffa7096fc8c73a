#pragma once

#include <QAbstractButton>

namespace tabrix {

// A caption button of a frameless window (minimise, maximise or restore,
// close), hanging from the window's top edge, drawn by code in a normal, a hot
// (under the mouse) and a down look.
class CaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Minimize, Maximize, Restore, Close };
    enum class Look { Normal, Hot, Down };

    CaptionButton(const QString &objectName, Glyph glyph, QSize size, QWidget *parent);

    void setGlyph(Glyph glyph);
    Glyph glyph() const { return glyph_; }
    Look look() const;
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Glyph glyph_;
};

} // namespace tabrix
