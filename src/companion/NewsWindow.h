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
class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{598, 417};

    explicit TForm1(QWidget *parent = nullptr);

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
    void RzBmpButton2Click();
    void RzBmpButton1Click();
    void wbDocumentComplete(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void Image1MouseDown();
    void Form_CaptionClick();
    void buildControls();

    GradientPanel *RzPanel4 = nullptr;
    TitleImage *Image1 = nullptr;
    QLabel *Form_Caption = nullptr;
    CaptionButton *RzBmpButton2 = nullptr;
    CaptionButton *RzBmpButton1 = nullptr;
    GradientPanel *rpTop = nullptr;
    GradientPanel *rzTopMain = nullptr;
    GradientPanel *RzPanel1 = nullptr;
    GradientPanel *RzPanel2 = nullptr;
    GradientPanel *RzPanel3 = nullptr;
    QWebEngineView *wb = nullptr;
    GradientPanel *rpBottom = nullptr;

    bool placed_ = false;
};

} // namespace tabrix::companion
