// The companion's start-up against an HTTP server on loopback.
#include "companion/CompanionStartup.h"
#include "common/Platform.h"

#include "LoopbackServer.h"
#include "RecordingMessages.h"
#include "TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::companion;
using tabrix::test::LoopbackServer;
using Shown = tabrix::test::RecordingMessages::Shown;

namespace {

// Long enough for an answer over loopback, short enough that the time-out cases end quickly.
constexpr int kTimeoutMs = 600;
constexpr int kDelayMs = 300;
// Longer than run() waits for the start-up to end.
constexpr int kNeverInTimeMs = 60000;

// One program folder with settings, versions and a recording updater, one
// server, and what the start-up did.
class Startup : public ::testing::Test {
protected:
    // Sets up the case in which an update is offered: the server answers and has 2.6, the folder
    // has 2.5, and an updater is installed. Tests change just what they need. One test calls this
    // again for each of its cases, so it must restore every file and answer that those cases
    // alter.
    void SetUp() override
    {
        setProgramFolderForTesting(qs(dir.path().string()));
        server.set("/getip.php", {200, "127.0.0.1"});
        server.set("/Ver.txt", {200, "[SoftAtt]\r\nVer=2.6\r\n", 0, "text/plain"});
        server.set("/index.php", {200, "<html><body>news</body></html>"});
        writeSettings(server.baseUrl(), server.baseUrl());
        writeFile("Ver.txt", "[SoftAtt]\r\nVer=2.5\r\n");
        installUpdater();
    }
    // The program folder is set for the whole process, so it must not stay pointed at this test's
    // temporary folder.
    void TearDown() override { setProgramFolderForTesting(QString()); }

    static QString qs(const std::string &s) { return QString::fromStdString(s); }

    void writeFile(const std::string &name, const QByteArray &bytes)
    {
        QFile f(qs(dir.file(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file reads as empty, so a comparison with expected contents fails without a
    // separate check.
    QByteArray readFile(const std::string &name)
    {
        QFile f(qs(dir.file(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An empty argument leaves the key in the file without a value, which is how the tests arrange
    // a missing address.
    void writeSettings(const QString &linkUrl, const QString &downUrl)
    {
        writeFile("quenda.dll", ("[down_link]\r\nlink_url=" + linkUrl + "\r\nfolder=soft\r\ndown_url=" + downUrl
                                 + "\r\nsoft_name=表格合并\r\n")
                                    .toUtf8());
    }
    // The updater records each start in a file beside it.
    void installUpdater()
    {
        // The script finds its folder from its own path, so the working folder does not matter. It
        // appends, so a second start would leave a second line.
        writeFile("Z_UrEradUduvev", "#!/bin/sh\necho started >> \"$(dirname \"$0\")/updater-started.txt\"\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(qs(dir.file("Z_UrEradUduvev")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The updater runs detached: give it a moment to write its record.
    bool updaterStarted(int waitMs = 3000)
    {
        return QTest::qWaitFor([this] { return QFile::exists(qs(dir.file("updater-started.txt"))); }, waitMs);
    }

    // Runs the start-up until it ends or asks to show the window.
    void run(QStringList arguments = {"qw_ogzn_mstqrf"})
    {
        StartupOptions options;
        options.arguments = std::move(arguments);
        options.networkTimeoutMs = kTimeoutMs;
        options.showDelayMs = kDelayMs;
        // Replaces the start-up object of an earlier run, so its connections go with it.
        startup = std::make_unique<CompanionStartup>(options);
        QObject::connect(startup.get(), &CompanionStartup::softNameRead,
                         [this](const QString &name) { softName = name; });
        QObject::connect(startup.get(), &CompanionStartup::pageRequested, [this](const QUrl &url) {
            page = url.toString();
            // The stage is read inside the signal, because it has moved on by the time run()
            // returns. The clock starts here too, so shownAfterMs measures the time from page
            // request to showing.
            stageAtPage = startup->stage();
            clock.start();
        });
        QObject::connect(startup.get(), &CompanionStartup::showRequested, [this] {
            ++shows;
            shownAfterMs = clock.elapsed();
        });
        QObject::connect(startup.get(), &CompanionStartup::finished, [this](int code) { exitCode = code; });
        // Called after the connections are made, so signals sent during start() itself are not
        // missed.
        startup->start();
        // qWaitFor() keeps the event loop running, which the timers and the network need. A failed
        // ASSERT leaves run() alone; the test's own checks still follow.
        ASSERT_TRUE(QTest::qWaitFor([this] { return shows > 0 || exitCode.has_value(); }, 10000));
    }

    // Picks out the questions and leaves other kinds of message aside, so tests that want silence
    // also check messages->shown.
    QStringList confirmTexts()
    {
        QStringList out;
        for (const Shown &s : messages->shown) {
            if (s.kind == Shown::Confirm)
                out << s.caption + ": " + s.text;
        }
        return out;
    }

    test::TempDir dir;
    LoopbackServer server;
    test::MessageRecorder messages;
    // Declared after the folder, the server and the recorder, so it is destroyed before them.
    std::unique_ptr<CompanionStartup> startup;
    QString softName;
    QString page;
    CompanionStartup::Stage stageAtPage{};
    QElapsedTimer clock;
    int shows = 0;
    qint64 shownAfterMs = -1;
    std::optional<int> exitCode;
};

// Caption and question joined in the form confirmTexts() builds.
const QString kOffer = kUpdateCaption + ": " + kUpdateQuestion;

TEST_F(Startup, NewerVersionIsOfferedAndTheUpdaterStartsOnlyOnOk)
{
    run();
    EXPECT_EQ(softName, QStringLiteral("表格合并"));
    EXPECT_EQ(confirmTexts(), QStringList{kOffer});
    // Must come before the record is read, since the updater runs on its own and may write it
    // after run() has returned.
    EXPECT_TRUE(updaterStarted());
    EXPECT_EQ(readFile("updater-started.txt"), "started\n");
    // The page itself is not among the requests: the start-up hands over its address by signal,
    // and nothing here loads it.
    EXPECT_EQ(server.requests, (QStringList{"/getip.php", "/Ver.txt"}));

    // The page is requested at once, the window allowed only after the delay.
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(server.baseUrl()) + "/index\\.php\\?cpuid=[0-9A-F]{32}$")
            .match(page)
            .hasMatch())
        << page.toStdString();
    EXPECT_EQ(stageAtPage, CompanionStartup::Stage::WaitingToShow);
    EXPECT_EQ(shows, 1);
    // Measured from the page request, so at least the 300 ms of kDelayMs must have passed.
    EXPECT_GE(shownAfterMs, kDelayMs);
    EXPECT_EQ(startup->stage(), CompanionStartup::Stage::Shown);
    // Showing the window is not the end of the program, so finished has not been sent.
    EXPECT_FALSE(exitCode.has_value());
}

TEST_F(Startup, CancelStartsNothingAndTheNewsStillShows)
{
    messages->confirmAnswer = DialogResult::Cancel;
    // The second argument takes the place of the processor signature in the address and adds
    // soft_id=2.
    run({"qw_ogzn_mstqrf", "ABC"});
    EXPECT_EQ(confirmTexts(), QStringList{kOffer});
    EXPECT_FALSE(updaterStarted(500));
    EXPECT_EQ(page, server.baseUrl() + "/index.php?soft_id=2&&cpuid=ABC");
    EXPECT_EQ(shows, 1);
}

TEST_F(Startup, MissingUpdaterFailsSilently)
{
    QFile::remove(qs(dir.file("Z_UrEradUduvev")));
    run();
    EXPECT_EQ(confirmTexts(), QStringList{kOffer});
    // The question is the one message; the failed start of the updater adds none, and the window
    // is still shown.
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(shows, 1);
}

// Server answers and local versions: only a readable, strictly newer server
// version is offered; nothing else shows a message, and the news always shows.
TEST_F(Startup, ServerTextsAndLocalVersions)
{
    // An empty local text stands for no Ver.txt at all, not for an empty file.
    struct Case {
        const char *name;
        QByteArray local;
        LoopbackServer::Answer version;
        bool offered;
    };
    const QByteArray v26 = "[SoftAtt]\r\nVer=2.6\r\n";
    // The 404 case carries a valid version text, so it is the status that rules it out. The slow
    // case answers after 600 + 400 = 1000 ms, past the 600 ms time-out. "2.6b" is refused whole
    // and not read as 2.6.
    const Case cases[] = {
        {"older local", "[SoftAtt]\nVer=2.5", {200, v26}, true},
        {"equal", "[SoftAtt]\nVer=2.6", {200, v26}, false},
        {"newer local", "[SoftAtt]\nVer=3", {200, v26}, false},
        {"further line", "[SoftAtt]\nVer=2.5", {200, "[SoftAtt]\r\nVer=2.6\r\nDate=1\r\n"}, true},
        {"no closing bracket", "[SoftAtt]\nVer=2.5", {200, "[SoftAtt\r\nVer=2.6"}, true},
        {"no section", "[SoftAtt]\nVer=2.5", {200, "Ver=2.6"}, false},
        {"not a number", "[SoftAtt]\nVer=2.5", {200, "[SoftAtt]\nVer=2.6b"}, false},
        {"empty answer", "[SoftAtt]\nVer=2.5", {200, ""}, false},
        {"error status", "[SoftAtt]\nVer=2.5", {404, v26}, false},
        {"too slow", "[SoftAtt]\nVer=2.5", {200, v26, kTimeoutMs + 400}, false},
        {"local unreadable", "[SoftAtt]\nVer=x", {200, v26}, false},
        {"local missing", "", {200, v26}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left; old shows or exitCode values would end the next wait
        // at once.
        messages->shown.clear();
        shows = 0;
        page.clear();
        exitCode.reset();
        if (c.local.isEmpty())
            QFile::remove(qs(dir.file("Ver.txt")));
        else
            writeFile("Ver.txt", c.local);
        server.set("/Ver.txt", c.version);
        // Cancelling keeps the updater from being started in the cases that make an offer.
        messages->confirmAnswer = DialogResult::Cancel;
        run();
        EXPECT_EQ(confirmTexts(), c.offered ? QStringList{kOffer} : QStringList{});
        // Counts messages of every kind, so an error box in a case without an offer would be
        // noticed too.
        EXPECT_EQ(messages->shown.size(), c.offered ? 1u : 0u);
        EXPECT_FALSE(page.isEmpty());
        EXPECT_EQ(shows, 1);
    }
}

TEST_F(Startup, AnyHttpAnswerMeansReachable)
{
    // Even a 500 proves that the server answers, so the start-up goes on to ask for the version.
    server.set("/getip.php", {500, "down for maintenance"});
    run();
    EXPECT_EQ(server.requests, (QStringList{"/getip.php", "/Ver.txt"}));
    EXPECT_EQ(shows, 1);
}

// Nothing to show: the program ends quietly, without asking or loading anything.
TEST_F(Startup, EndsQuietlyWhenTheServerCannotBeUsed)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // A loopback port without a listener, so connecting fails without waiting for the time-out.
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort());
    const Case cases[] = {
        {"nothing listens", [&] { writeSettings(closed, closed); }},
        // The answer would come long after run() stops waiting: ending at all is the time-out's work.
        {"no answer in time",
         [&] {
             server.set("/getip.php", {200, "x", kNeverInTimeMs});
         }},
        {"no settings file", [&] { QFile::remove(qs(dir.file("quenda.dll"))); }},
        {"no server address", [&] { writeSettings(QString(), server.baseUrl()); }},
        {"no page address", [&] { writeSettings(server.baseUrl(), QString()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case, such as the removed settings file or the delayed answer. It
        // must run before arrange(), whose changes it would otherwise overwrite.
        SetUp();
        server.requests.clear();
        shows = 0;
        page.clear();
        exitCode.reset();
        c.arrange();
        run();
        // Also shows that the start-up ended by itself: had run() given up waiting, there would be
        // no exit code.
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(messages->shown.empty());
        EXPECT_TRUE(page.isEmpty());
        EXPECT_EQ(shows, 0);
        // Looks for the version request alone, because the case without an answer in time does
        // send /getip.php.
        EXPECT_FALSE(server.requests.contains("/Ver.txt"));
        EXPECT_FALSE(updaterStarted(500));
    }
}

TEST_F(Startup, WithoutArgumentsShowsTheMessageAndEndsAfterRefreshingTheUpdaters)
{
    writeFile("Update", "old update");
    writeFile("Update_bak", "new update");
    // An empty argument list, which replaces the default with its one argument.
    run({});
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, Shown::Information);
    EXPECT_EQ(messages->shown[0].text, kNoArgumentsText);
    // The caption is the soft_name from the settings file, so the settings are read even on this
    // short path.
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("表格合并"));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(server.requests.isEmpty());
    // The pending copy has taken the program's place although the start-up ended early and sent no
    // request.
    EXPECT_EQ(readFile("Update"), "new update");
    EXPECT_FALSE(QFile::exists(qs(dir.file("Update_bak"))));
}

} // namespace
