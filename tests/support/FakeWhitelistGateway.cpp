/*
 * Serves the fake gateway: each accepted connection gets a number and its own buffer, and bytes
 * gather until the decoded text ends in a closing brace. Each whole message is recorded and
 * answered from the script, then from next, else with silence. Replies go out piece by piece on
 * timers.
 */
#include "support/FakeWhitelistGateway.h"

#include <QPointer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

FakeWhitelistGateway::FakeWhitelistGateway(quint16 port)
{
    server.listen(QHostAddress::LocalHost, port);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Connections are numbered from 1 in the order they are accepted.
            const int number = ++connections;
            socket->setParent(this);
            // Shared with this socket's lambda, so partial reads add up across readyRead signals.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++ended; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, number, buffer] {
                *buffer += socket->readAll();
                // A message is whole at its closing brace: values hold none,
                // and decoding first keeps a GBK second byte from passing
                // for one.
                if (!QString(QStringDecoder("GBK").decode(*buffer)).endsWith(QLatin1Char('}')))
                    return;
                received.append({number, *buffer});
                const QByteArray message = std::exchange(*buffer, {});
                answer(socket, !pending.isEmpty() ? pending.takeFirst() : next ? next(message) : Answer::silence());
            });
        }
    });
}

void FakeWhitelistGateway::answer(QTcpSocket* socket, const Answer& a)
{
    if (a.kind == Answer::Silence)
        return;
    // Pieces are written from timers, so a socket deleted in the meantime is skipped rather than
    // written to.
    QPointer<QTcpSocket> s(socket);
    if (a.kind == Answer::Close) {
        socket->disconnectFromHost();
        return;
    }
    for (qsizetype i = 0; i < a.pieces.size(); ++i) {
        const QByteArray piece = a.pieces[i];
        // With delayMs 100 and gapMs 50, three pieces go out at 100, 150 and 200 ms.
        QTimer::singleShot(a.delayMs + int(i) * a.gapMs, this, [s, piece] {
            if (s) {
                s->write(piece);
                s->flush();
            }
        });
    }
}

QString FakeWhitelistGateway::field(const QByteArray& message, const QString& key)
{
    QString text = QStringDecoder("GBK").decode(message);
    if (!text.startsWith(QLatin1String("POST{")) || !text.endsWith(QLatin1Char('}')))
        return {};
    // Drops the five characters of "POST{" and the closing brace, leaving the pairs joined by
    // U+2016.
    text = text.mid(5, text.size() - 6);
    const QString prefix = key + QLatin1Char('=');
    for (const QString& pair : text.split(QChar(0x2016)))
        if (pair.startsWith(prefix))
            return pair.mid(prefix.size());
    return {};
}
