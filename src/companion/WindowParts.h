#pragma once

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

} // namespace tabrix::companion
