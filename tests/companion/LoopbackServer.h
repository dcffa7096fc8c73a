/*
 * Listens on a free loopback port and answers each HTTP request with what was registered for its
 * path, or with a 404. A test registers answers with set, builds addresses from baseUrl and reads
 * requests to see what arrived. The answer is looked up when the request comes in, sent after its
 * delay, and the connection is then closed. All of this runs on the event loop, so a test must
 * keep that turning while it waits.
 */
#pragma once

// A tiny HTTP server on 127.0.0.1 for the companion's tests: fixed answers per
// path (the query is ignored for routing but recorded), with optional delays.
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace tabrix::test {

class LoopbackServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        QByteArray contentType = "text/html; charset=utf-8";
    };

    LoopbackServer()
    {
        // Port 0 lets the system pick a free port, which baseUrl reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                accept(socket);
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void set(const QString &path, Answer answer) { answers_[path] = std::move(answer); }

    // Request targets (path and query) in the order they arrived.
    QStringList requests;

    // A port on which nothing listens.
    static quint16 closedPort()
    {
        // Binding makes the system name a free port; closing the probe leaves nobody listening on
        // it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    void accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        // A request may arrive in pieces, so each connection keeps its bytes between readyRead
        // signals until the blank line that ends the headers.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "GET /a?b=1 HTTP/1.1" splits into three parts; part 1, "/a?b=1", is recorded and
            // "/a" selects the answer.
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
            requests << target;
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            const Answer answer = answers_.value(path, Answer{404, "not found", 0, "text/plain"});
            // The client may hang up during the delay and the socket then deletes itself, so the
            // timer must not rely on a bare pointer.
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(answer.delayMs, this, [guard, answer] {
                if (guard.isNull())
                    return;
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
                reply += "Content-Type: " + answer.contentType + "\r\n";
                reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
                reply += "Connection: close\r\n\r\n";
                reply += answer.body;
                guard->write(reply);
                guard->disconnectFromHost();
            });
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer server_;
    QHash<QString, Answer> answers_;
};

} // namespace tabrix::test
