#include "companion/ServerRequests.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace tabrix::companion {

namespace {

bool hasHttpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0;
}

} // namespace

ServerRequests::ServerRequests(int timeoutMs, QObject *parent) : QObject(parent), timeoutMs_(timeoutMs)
{}

QNetworkReply *ServerRequests::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = manager_.get(request);
    reply->setReadBufferSize(kMaxTextBytes);
    // The transfer time-out only fires when nothing moves; this bounds the whole call.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(timeoutMs_);
    return reply;
}

void ServerRequests::testReachable(const QUrl &url, std::function<void(bool)> done)
{
    if (!url.isValid()) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    QNetworkReply *reply = get(url);
    auto reported = std::make_shared<bool>(false);
    auto report = [reported, done](bool reachable) {
        if (!*reported) {
            *reported = true;
            done(reachable);
        }
    };
    // The status line is enough: stop there instead of reading the body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, report] {
        if (hasHttpStatus(reply)) {
            report(true);
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, report] {
        report(hasHttpStatus(reply));
        reply->deleteLater();
    });
}

void ServerRequests::fetchText(const QUrl &url, std::function<void(std::optional<QByteArray>)> done)
{
    if (!url.isValid()) {
        QTimer::singleShot(0, this, [done] { done(std::nullopt); });
        return;
    }
    QNetworkReply *reply = get(url);
    auto body = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, tooLong] {
        body->append(reply->readAll());
        if (body->size() > kMaxTextBytes) {
            *tooLong = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, tooLong, done] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError || *tooLong) {
            done(std::nullopt);
            return;
        }
        body->append(reply->readAll());
        done(*body);
    });
}

} // namespace tabrix::companion
