#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;

namespace tabrix::companion {

// The companion's two kinds of request to the maker's server. Both are
// asynchronous and bounded by one time-out for the whole call; each callback
// runs exactly once, from the event loop.
class ServerRequests : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    // Larger answers to a version request are refused.
    static constexpr qsizetype kMaxTextBytes = 64 * 1024;

    explicit ServerRequests(int timeoutMs = kDefaultTimeoutMs, QObject *parent = nullptr);

    // Reachable when the server answers `url` with any HTTP status (the test is
    // whether a connection can be made, not whether the document exists).
    // The answer's body is not waited for.
    void testReachable(const QUrl &url, std::function<void(bool reachable)> done);

    // The body of a successful (2xx) GET of `url`; nothing on any failure,
    // time-out or over-long answer.
    void fetchText(const QUrl &url, std::function<void(std::optional<QByteArray> body)> done);

private:
    QNetworkReply *get(const QUrl &url);

    QNetworkAccessManager manager_;
    int timeoutMs_;
};

} // namespace tabrix::companion
