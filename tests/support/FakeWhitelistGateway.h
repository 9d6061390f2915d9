#pragma once
// A whitelist gateway on 127.0.0.1 (a free port, or the one asked for) for
// the tests and the demo: it records every message it receives, with the
// number of the connection it came on, and answers each message with the
// next answer of its script.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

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

    // Port 0: a free one. port() is 0 when the port could not be taken.
    explicit FakeWhitelistGateway(quint16 port = 0);
    quint16 port() const { return server.serverPort(); }
    // The answers to the messages to come, in order; a message beyond them
    // gets next's answer to it, or none when next is unset.
    void script(const QList<Answer>& answers) { pending = answers; }
    std::function<Answer(const QByteArray& message)> next;

    // The value of key in a message ("PlateID" of "POST{PlateID=粤A1‖…}");
    // empty when the message has no such pair.
    static QString field(const QByteArray& message, const QString& key);

    QList<Received> received;
    int connections = 0;
    int ended = 0; // connections closed, by either side: all they carried has been received

private:
    void answer(class QTcpSocket* socket, const Answer& a);
    QTcpServer server;
    QList<Answer> pending;
};
