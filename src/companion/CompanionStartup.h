#pragma once

#include "companion/LinkSettings.h"
#include "companion/ServerRequests.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace tabrix::companion {

inline const QString kProgramTitle = QStringLiteral("quenda软件");
inline const QString kNoArgumentsText = QStringLiteral("对不起,本程序不能直接运行,也不能删除!");
inline const QString kUpdateQuestion = QStringLiteral("quenda软件有新版可供升级,是否升级?");
inline const QString kUpdateCaption = QStringLiteral("升级提示");

struct StartupOptions {
    QStringList arguments; // command-line arguments, without the program name
    int networkTimeoutMs = ServerRequests::kDefaultTimeoutMs;
    int showDelayMs = 20000; // from the request of the news page to showing the window
};

// The companion's start-up, driven by the event loop:
//
//   start ── settings, caption, updater refresh ── no argument? ── message, end
//     └─ CheckingServer (linkUrl + "/getip.php") ── unreachable ── end quietly
//          └─ FetchingVersion (downUrl + "/Ver.txt") ── newer? ask, maybe start updater
//               └─ WaitingToShow: page requested, delay running ── Shown
//
// Files are read from programFolder(). The window is told what to do through
// the signals; the start-up never shows it early. When nothing will be shown,
// finished() tells the program to end.
class CompanionStartup : public QObject {
    Q_OBJECT
public:
    enum class Stage { NotStarted, CheckingServer, FetchingVersion, WaitingToShow, Shown, Ended };
    Q_ENUM(Stage)

    explicit CompanionStartup(StartupOptions options, QObject *parent = nullptr);

    Stage stage() const { return stage_; }
    const LinkSettings &settings() const { return settings_; }

public slots:
    void start();

signals:
    void softNameRead(const QString &softName);
    void pageRequested(const QUrl &address);
    void showRequested();
    void finished(int exitCode);

private:
    void onReachability(bool reachable);
    void onServerVersion(const std::optional<QByteArray> &body);
    void offerUpdate(const std::optional<QByteArray> &serverText);
    void requestPage();
    void end(int exitCode);
    template <typename Step>
    void runStep(Step &&step);

    StartupOptions options_;
    Stage stage_ = Stage::NotStarted;
    LinkSettings settings_;
    QString folder_;
    QString pageAddress_;
    ServerRequests requests_;
    QTimer showTimer_;
};

} // namespace tabrix::companion
