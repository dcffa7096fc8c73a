#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace tabrix::companion {

// A panel filled with a vertical gradient, with a one-pixel border on the
// chosen edges.
class GradientPanel : public QWidget {
    Q_OBJECT
public:
    GradientPanel(const QString &objectName, QColor top, QColor bottom, QWidget *parent = nullptr);

    void setBorder(QColor colour, Qt::Edges edges);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor top_;
    QColor bottom_;
    QColor border_;
    Qt::Edges borderEdges_;
};

// The title image of the news window: a blue gradient with a soft gloss.
class TitleImage : public QWidget {
    Q_OBJECT
public:
    explicit TitleImage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Minimise and close buttons of the title bar, drawn in their normal, hot
// (under the mouse) and down looks.
class CaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Minimise, Close };
    CaptionButton(const QString &objectName, Glyph glyph, QWidget *parent = nullptr);

    enum class Look { Normal, Hot, Down };
    Look look() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Glyph glyph_;
};

} // namespace tabrix::companion
