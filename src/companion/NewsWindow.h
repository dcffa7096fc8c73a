#pragma once

#include <QSize>
#include <QUrl>
#include <QWidget>

class QLabel;
class QWebEngineView;

namespace tabrix {
class CaptionButton;
}

namespace tabrix::companion {

using tabrix::CaptionButton;
class GradientPanel;
class TitleImage;

// The companion's only window: frameless, always on top, with its own title
// bar, showing the maker's news page. It is created hidden; the start-up
// decides whether and when it is shown, and which page it loads.
class NewsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{598, 417};

    explicit NewsWindow(QWidget *parent = nullptr);

    // The caption label and the window title.
    void setSoftName(const QString &softName);
    void navigate(const QUrl &address);

    QWebEngineView *browser() const { return wb; }

signals:
    // The page has been adjusted after loading (scroll bars and border off).
    void pageStyled();
    // The user closed the window: the program ends.
    void closed();

public slots:
    void minimizeWindow();
    void closeWindow();
    void stylePage(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAboveTaskBar();
    void startMove();
    void startMoveFromCaption();
    void buildControls();

    GradientPanel *titleBar = nullptr;
    TitleImage *titleImage = nullptr;
    QLabel *captionLabel = nullptr;
    CaptionButton *minimizeButton = nullptr;
    CaptionButton *closeButton = nullptr;
    GradientPanel *rpTop = nullptr;
    GradientPanel *rzTopMain = nullptr;
    GradientPanel *upperBand = nullptr;
    GradientPanel *bodyPanel = nullptr;
    GradientPanel *pageFrame = nullptr;
    QWebEngineView *wb = nullptr;
    GradientPanel *rpBottom = nullptr;

    bool placed_ = false;
};

} // namespace tabrix::companion
