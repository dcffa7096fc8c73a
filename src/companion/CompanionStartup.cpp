/*
 * Runs the companion's start-up as a chain of stages: read settings, test the server, fetch the
 * published version, offer an update, request the page and show the window after a delay. Each
 * network answer arrives in a callback that moves stage_ on, and the callbacks ignore answers that
 * do not fit the current stage. Early exits and errors caught by runStep go through end(), which
 * emits finished with 0 for a regular end and 1 for an error.
 */
#include "companion/CompanionStartup.h"

#include "common/Messages.h"
#include "common/Platform.h"
#include "common/TextCodec.h"
#include "companion/PageAddress.h"
#include "companion/UpdaterFiles.h"
#include "companion/VersionCheck.h"

#include <QDir>

#include <exception>

namespace tabrix::companion {

CompanionStartup::CompanionStartup(StartupOptions options, QObject *parent)
    : QObject(parent), options_(std::move(options)), requests_(options_.networkTimeoutMs)
{
    showTimer_.setSingleShot(true);
    // A coarse timer may fire early; the window must not appear before its time.
    showTimer_.setTimerType(Qt::PreciseTimer);
    connect(&showTimer_, &QTimer::timeout, this, [this] {
        stage_ = Stage::Shown;
        emit showRequested();
    });
}

// An unexpected error ends the start-up: it is reported, and the program ends
// instead of lingering without a window.
template <typename Step>
void CompanionStartup::runStep(Step &&step)
{
    try {
        step();
    } catch (const std::exception &e) {
        // Reported before end(), so the user sees the message before finished is emitted.
        reportError(e);
        end(1);
    }
}

void CompanionStartup::start()
{
    // Start-up runs once per object; later calls do nothing.
    if (stage_ != Stage::NotStarted)
        return;
    runStep([this] {
        folder_ = programFolder();
        settings_ = readLinkSettings(QDir(folder_).filePath(kSettingsFileName));
        emit softNameRead(settings_.softName);

        // Comes before the argument check, so it also happens on a start without arguments.
        refreshUpdaters(folder_);

        if (options_.arguments.isEmpty()) {
            const QString caption = settings_.softName.isEmpty() ? kProgramTitle : settings_.softName;
            messages().information(nullptr, kNoArgumentsText, caption);
            end(0);
            return;
        }
        // With two or more arguments the address is built here without a CPU signature; otherwise
        // requestPage builds it later with one.
        if (options_.arguments.size() > 1)
            pageAddress_ = newsPageAddress(settings_.downUrl, options_.arguments, QString());

        // Without both addresses there is nothing to check and nothing to show.
        if (settings_.linkUrl.isEmpty() || settings_.downUrl.isEmpty()) {
            end(0);
            return;
        }
        stage_ = Stage::CheckingServer;
        requests_.testReachable(QUrl(settings_.linkUrl + QStringLiteral("/getip.php")),
                                [this](bool reachable) { onReachability(reachable); });
    });
}

void CompanionStartup::onReachability(bool reachable)
{
    if (stage_ != Stage::CheckingServer)
        return;
    // An unreachable server is no error: the program ends quietly with code 0.
    if (!reachable) {
        end(0);
        return;
    }
    stage_ = Stage::FetchingVersion;
    requests_.fetchText(QUrl(settings_.downUrl + QStringLiteral("/Ver.txt")),
                        [this](const std::optional<QByteArray> &body) { onServerVersion(body); });
}

void CompanionStartup::onServerVersion(const std::optional<QByteArray> &body)
{
    if (stage_ != Stage::FetchingVersion)
        return;
    runStep([this, &body] {
        offerUpdate(body);
        // Checked again because events can be handled while the update question is open, and the
        // stage may have changed by then.
        if (stage_ == Stage::FetchingVersion)
            requestPage();
    });
}

void CompanionStartup::offerUpdate(const std::optional<QByteArray> &serverText)
{
    // A version that cannot be read on either side simply means no offer.
    if (!serverText)
        return;
    const auto published = versionFromIniText(decodeUtf8OrGbk(*serverText));
    // No readable published version also ends here, and the page is still requested afterwards.
    if (!updateOffered(installedVersion(folder_), published))
        return;
    // Either answer leads on to the page; accepting starts the updater alongside and does not end
    // this program.
    if (askConfirm(kUpdateQuestion, kUpdateCaption) == DialogResult::Ok) {
        // A missing updater is not reported.
        startDetached(updaterPath(folder_), {});
    }
}

void CompanionStartup::requestPage()
{
    // Still empty when there was a single argument, and only then is the signature computed here,
    // unless the earlier call gave an empty address.
    if (pageAddress_.isEmpty())
        pageAddress_ = newsPageAddress(settings_.downUrl, options_.arguments, cpuSignature());
    stage_ = Stage::WaitingToShow;
    // The page is requested before the delay starts, so it can load while the window is still
    // hidden.
    emit pageRequested(QUrl(pageAddress_));
    showTimer_.start(options_.showDelayMs);
}

void CompanionStartup::end(int exitCode)
{
    // Set before the signal so that a late network answer fails its stage check; stopping the
    // timer keeps the window from being requested after the end.
    stage_ = Stage::Ended;
    showTimer_.stop();
    emit finished(exitCode);
}

} // namespace tabrix::companion
