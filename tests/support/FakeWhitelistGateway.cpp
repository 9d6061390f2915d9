#include "support/FakeWhitelistGateway.h"

#include <QPointer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

FakeWhitelistGateway::FakeWhitelistGateway()
{
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            const int number = ++connections;
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, number, buffer] {
                *buffer += socket->readAll();
                // A message is whole at its closing brace: values hold none,
                // and decoding first keeps a GBK second byte from passing
                // for one.
                if (!QString(QStringDecoder("GBK").decode(*buffer)).endsWith(QLatin1Char('}')))
                    return;
                received.append({number, *buffer});
                buffer->clear();
                answer(socket, pending.isEmpty() ? Answer::silence() : pending.takeFirst());
            });
        }
    });
}

void FakeWhitelistGateway::answer(QTcpSocket* socket, const Answer& a)
{
    if (a.kind == Answer::Silence)
        return;
    QPointer<QTcpSocket> s(socket);
    if (a.kind == Answer::Close) {
        socket->disconnectFromHost();
        return;
    }
    for (qsizetype i = 0; i < a.pieces.size(); ++i) {
        const QByteArray piece = a.pieces[i];
        QTimer::singleShot(a.delayMs + int(i) * a.gapMs, this, [s, piece] {
            if (s) {
                s->write(piece);
                s->flush();
            }
        });
    }
}
