#pragma once
// The exchange with the parking-cloud whitelist gateway: one TCP connection
// per message. The message goes out as soon as the connection stands; the
// gateway answers with a text holding "SUCCESS" (accepted) or "FAIL"
// (refused), or with exactly "Hello" to have the message sent again on the
// same connection. A reply may arrive in pieces: they are gathered until
// the text can be classified, "SUCCESS" tested before "FAIL"; an arrival that
// is exactly "Hello" asks again also after a text that was no reply.
//
// send() waits through the platform's exchange wait, so the window keeps
// painting meanwhile; each window (registration, cashier) keeps its own
// client, and one client runs one exchange at a time. Both waits, for the
// connection and for the reply, are bounded, and so are the resends on
// "Hello"; a connection the gateway closes without a reply is a failure too,
// and so is a wait abandoned because the client went or the program quits.
//
// The gateway's address is an installation setting: group "Tolvane", keys
// "WhitelistHost" (no default: without it nothing is sent) and
// "WhitelistPort" (default 6272).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <initializer_list>

#include "whitelist/WhitelistMessage.h"

class QWidget;

enum class WhitelistOutcome { Accepted, Refused, Failed };

enum class WhitelistFailure {
    None,
    NoHost,             // no gateway host set; nothing was sent
    BadPort,            // the port setting is no port; nothing was sent
    BadMessage,         // the message holds a value that cannot travel; nothing was sent
    Busy,               // this client's exchange is still in flight; nothing was sent
    SocketError,        // the socket failed (refused, unreachable, reset ...)
    ConnectTimeout,     // no connection within the time allowed
    ReplyTimeout,       // no classifiable reply within the time allowed
    ClosedWithoutReply, // the gateway closed the connection without a classifiable reply
    TooManyHello,       // the gateway kept asking for the message again
    ReplyTooLong,       // the gateway sent more than a reply can hold
    Abandoned,          // the client was destroyed or the program quit while waiting
};

// What the gateway has said since the message last went out.
namespace WhitelistReply {
enum class Kind {
    Accepted,   // the text holds "SUCCESS"
    Refused,    // the text holds "FAIL" (and no "SUCCESS")
    SendAgain,  // exactly "Hello", or a latest arrival of exactly "Hello" after no answer
    Incomplete, // nothing to act on yet
};
// received: every byte since the last send; latest: the last arrival.
Kind classify(const QByteArray& received, const QByteArray& latest);

// The most a reply may hold; a gateway that sends more is cut off.
inline constexpr qsizetype MaxBytes = 64 * 1024;

// The same classification, kept up as the arrivals come: each byte is
// decoded and looked at once, however many pieces the reply comes in.
class Reader {
public:
    Reader();
    void add(const QByteArray& arrival);
    void clear();
    Kind kind() const;
    qsizetype size() const { return bytes_; }
    // Everything received, decoded from GBK.
    const QString& text() const { return text_; }

private:
    QStringDecoder decoder_;
    QString text_;
    bool latestHello_ = false;
    bool success_ = false;
    bool fail_ = false;
    qsizetype bytes_ = 0;
};
} // namespace WhitelistReply

struct WhitelistResult {
    WhitelistOutcome outcome = WhitelistOutcome::Failed;
    WhitelistFailure failure = WhitelistFailure::None;
    // The gateway's reply, decoded from GBK (accepted or refused).
    QString reply;
    // For a failure: what went wrong, for the operator (the socket's own
    // error text for a socket error).
    QString detail;
    bool accepted() const { return outcome == WhitelistOutcome::Accepted; }
    bool refused() const { return outcome == WhitelistOutcome::Refused; }
};

// The gateway's address from the settings store; problem holds the failure
// text when no message can be sent there.
struct WhitelistGateway {
    QString host;
    quint16 port = 0;
    WhitelistFailure failure = WhitelistFailure::None;
    QString problem;

    static constexpr quint16 DefaultPort = 6272;
    static WhitelistGateway fromSettings();
};

class WhitelistClient : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int connectTimeoutMs = 10000;
        // Counted from each send (the first one and each resend).
        int replyTimeoutMs = 20000;
        int maxHelloResends = 5;
    };
    // The pause after the message goes out on connecting, before a reply is
    // looked at; it paces messages sent one after the other.
    static constexpr int PauseAfterSendMs = 100;

    explicit WhitelistClient(QObject* parent = nullptr);

    void setTiming(const Timing& timing) { timing_ = timing; }
    Timing timing() const { return timing_; }

    // Sends one message to the gateway of the settings and returns when it
    // is accepted, refused or has failed; window events are handled
    // meanwhile. While an exchange is in flight a further send returns a
    // Busy failure at once and leaves the exchange in flight alone.
    WhitelistResult send(const WhitelistMessage& message);
    bool isBusy() const { return busy_; }

    // The operator's text for a value that cannot travel.
    static QString describe(const WhitelistFieldError& error);

private:
    Timing timing_;
    bool busy_ = false;
};

// What the operator is told of the gateway's answer, in every window that
// talks to it.
namespace WhitelistReplyText {
// "Quorvel白名单上传成功"
QString accepted();
// The gateway's own words in a reply ("当前车辆已存在" of
// "FAIL {msg:当前车辆已存在,result:101}", quoted or not); empty when it
// gave none.
QString gatewayWords(const QString& reply);
// "Quorvel白名单上传失败", two line breaks (CR LF each), then the gateway's
// own words with the reply on a detail line after them, or the reply alone
// when it gave no words.
QString refused(const QString& reply);
} // namespace WhitelistReplyText

// Holds widgets for as long as it lives: disables them (those enabled when
// it is made) and enables them again afterwards. The registration window
// holds itself as a whole during an exchange, so that nothing in it can start
// a second exchange or change what the end of the wait writes. Widgets
// destroyed meanwhile are skipped.
class WhitelistExchangeGuard {
public:
    explicit WhitelistExchangeGuard(std::initializer_list<QWidget*> controls);
    explicit WhitelistExchangeGuard(const QList<QWidget*>& controls);
    ~WhitelistExchangeGuard();
    WhitelistExchangeGuard(const WhitelistExchangeGuard&) = delete;
    WhitelistExchangeGuard& operator=(const WhitelistExchangeGuard&) = delete;

private:
    QList<QPointer<QWidget>> disabled_;
};
