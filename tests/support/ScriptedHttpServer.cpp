/*
 * Runs a loopback HTTP server for tests. Each connection's bytes are buffered until a whole
 * request (head plus Content-Length body) is in. The request is then recorded in received and
 * answered with the first scripted answer left, else next's answer, else silence. Answers are
 * written after their delay, stay silent, abort the socket, or wait in held_ until release()
 * answers them oldest first or dropHeld() aborts them.
 */
#include "support/ScriptedHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

QByteArray ScriptedHttpServer::Request::header(const QByteArray& name) const
{
    const QList<QByteArray> lines = head.split('\n');
    // Starts at 1 to skip the request line; the first header whose name matches, ignoring case,
    // wins.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray ScriptedHttpServer::Request::path() const
{
    // The request line ends at the first CR, and its second space-separated part is the target:
    // "POST /api HTTP/1.1" gives "/api", and a line with no space gives empty.
    const QByteArray first = head.left(head.indexOf('\r'));
    const QList<QByteArray> parts = first.split(' ');
    return parts.value(1);
}

QString ScriptedHttpServer::Request::field(const QByteArray& name) const
{
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0 && pair.left(equals) == name)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(quint16 port)
{
    server.listen(QHostAddress::LocalHost, port);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                Request r;
                // head keeps the last header's CRLF but not the blank line; an absent or
                // unreadable Content-Length reads as 0, so the body is empty.
                r.head = buffer->left(end + 2);
                const qsizetype length = r.header("Content-Length").toLongLong();
                if (buffer->size() < end + 4 + length)
                    return;
                r.body = buffer->mid(end + 4, length);
                r.raw = buffer->left(end + 4 + length);
                // Only this request's bytes are removed; one readyRead answers at most one
                // request, so a pipelined second one waits for more data to arrive.
                buffer->remove(0, end + 4 + length);
                received.append(r);
                answer(socket, !pending.isEmpty() ? pending.takeFirst() : next ? next(r) : Answer::silence());
            });
        }
    });
}

void ScriptedHttpServer::answer(QTcpSocket* socket, const Answer& a)
{
    if (a.kind == Answer::Silence)
        return;
    if (a.kind == Answer::Held) {
        held_ << socket;
        return;
    }
    if (a.kind == Answer::Close) {
        socket->abort();
        return;
    }
    // Every status below 300 is labelled OK, and every other one Internal Server Error, whatever
    // its code.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status < 300 ? " OK" : " Internal Server Error") + "\r\n";
    bytes += "Content-Type: " + a.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
    // The reply may fire after the client has gone; QPointer turns a deleted socket into null, so
    // it is skipped instead of written.
    QPointer<QTcpSocket> s(socket);
    QTimer::singleShot(a.delayMs, this, [this, s, bytes] {
        ++replied;
        if (!s)
            return;
        s->write(bytes);
        s->flush();
        s->disconnectFromHost();
    });
}

int ScriptedHttpServer::heldCount() const { return int(held_.size()); }

int ScriptedHttpServer::heldConnected() const
{
    int n = 0;
    for (const QPointer<QTcpSocket>& socket : held_)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

bool ScriptedHttpServer::release(const Answer& a)
{
    if (held_.isEmpty())
        return false;
    const QPointer<QTcpSocket> socket = held_.takeFirst();
    // The oldest entry is removed even when its client has gone, so the next call moves on to the
    // next held request.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    answer(socket, a);
    return true;
}

void ScriptedHttpServer::dropHeld()
{
    for (const QPointer<QTcpSocket>& socket : std::as_const(held_))
        if (socket)
            socket->abort();
    held_.clear();
}

QString ScriptedHttpServer::refusingUrl()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port; after the probe closes, nothing listens there, so
    // connections to it are refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port);
}
