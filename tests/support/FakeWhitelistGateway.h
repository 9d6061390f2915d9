#pragma once
// A whitelist gateway on 127.0.0.1 (a free port) for the tests: it records
// every message it receives, with the number of the connection it came on,
// and answers each message with the next answer of its script.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class FakeWhitelistGateway : public QObject {
public:
    struct Answer {
        enum Kind { Reply, Silence, Close };
        Kind kind = Silence;
        QList<QByteArray> pieces; // written one after the other
        int delayMs = 0;          // before the first piece
        int gapMs = 0;            // between the pieces

        static Answer reply(const QByteArray& bytes, int delayMs = 0) { return {Reply, {bytes}, delayMs, 0}; }
        static Answer split(const QByteArray& first, const QByteArray& second, int gapMs)
        {
            return {Reply, {first, second}, 0, gapMs};
        }
        static Answer silence() { return {}; }
        // Closes the connection without a word.
        static Answer close() { return {Close, {}, 0, 0}; }
    };
    struct Received {
        int connection = 0; // 1 for the first connection
        QByteArray bytes;
    };

    FakeWhitelistGateway();
    quint16 port() const { return server.serverPort(); }
    // The answers to the messages to come, in order; a message beyond them
    // gets no answer.
    void script(const QList<Answer>& answers) { pending = answers; }

    QList<Received> received;
    int connections = 0;

private:
    void answer(class QTcpSocket* socket, const Answer& a);
    QTcpServer server;
    QList<Answer> pending;
};
