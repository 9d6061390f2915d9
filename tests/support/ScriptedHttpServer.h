#pragma once
// An HTTP server on 127.0.0.1 (a free port, or the one asked for) for the
// tests of the web services and the demo: it records every request it
// receives, raw, and answers each with the next answer of its script.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class ScriptedHttpServer : public QObject {
public:
    struct Answer {
        enum Kind { Reply, Silence, Close, Held };
        Kind kind = Reply;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        int delayMs = 0;

        static Answer ok(const QByteArray& body, int delayMs = 0) { return {Reply, 200, body, "text/plain; charset=utf-8", delayMs}; }
        static Answer page(int code, const QByteArray& body) { return {Reply, code, body, "text/html; charset=utf-8", 0}; }
        static Answer silence() { return {Silence, 0, {}, {}, 0}; }
        // Closes the connection without a word.
        static Answer close() { return {Close, 0, {}, {}, 0}; }
        // Keeps the request open until release() answers it: an answer
        // given after the client stopped waiting, or never.
        static Answer held() { return {Held, 0, {}, {}, 0}; }
    };
    struct Request {
        QByteArray raw;     // request line, headers and body as received
        QByteArray head;    // request line and headers
        QByteArray body;
        QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
        QByteArray method() const { return head.left(head.indexOf(' ')); }
        QByteArray path() const;
        // A field of a form-encoded body, percent-decoded as UTF-8; empty
        // when the body has no such field.
        QString field(const QByteArray& name) const;
    };

    // Port 0: a free one. port() is 0 when the port could not be taken.
    explicit ScriptedHttpServer(quint16 port = 0);
    quint16 port() const { return server.serverPort(); }
    QString url(const QString& path = QStringLiteral("/api")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    // The answers to the requests to come, in order; a request beyond them
    // gets next's answer to it, or none when next is unset.
    void script(const QList<Answer>& answers) { pending = answers; }
    std::function<Answer(const Request&)> next;

    QList<Request> received;
    int connections = 0;
    int replied = 0; // replies whose time came, written or not (their connection gone)

    // Requests held (Answer::held) and not yet released, oldest first.
    int heldCount() const;
    // Those of them whose client is still connected.
    int heldConnected() const;
    // Answers the oldest held request with a; false when none is held or
    // its client has gone.
    bool release(const Answer& a);
    // Closes every held request without a word.
    void dropHeld();

    // A loopback address where nothing listens.
    static QString refusingUrl();

private:
    void answer(class QTcpSocket* socket, const Answer& a);
    QTcpServer server;
    QList<Answer> pending;
    QList<QPointer<QTcpSocket>> held_;
};
