#pragma once
// The web services' traffic: a form-encoded POST to an address and its
// reply, with one bounded wait for connect and reply through the shared
// exchange wait (the windows keep painting). Each request stands alone: a
// fresh connection, no redirect followed, never resent; a reply arriving
// after its wait ended is dropped with the request, unless the caller asked
// for it (a LateAnswer: a request that moves money or issues an invoice). A
// reply is read up to MaxReplyBytes; a longer one is a failure.
#include <QByteArray>
#include <functional>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QObject;

namespace Http {

struct Reply {
    enum Outcome {
        Ok,        // a 2xx status with its body
        Failed,    // no 2xx reply: refused, unreachable, TLS, another status
        TimedOut,  // nothing complete within the time allowed
        Abandoned, // the owner was destroyed or the program is quitting
    };
    Outcome outcome = Failed;
    int status = 0;
    QByteArray body;
    QByteArray charset; // from the reply's Content-Type, lower case; empty when none
    QString error;      // what went wrong, for the operator
    // Failed before the request could reach the party: an invalid address,
    // a refused connection, an unknown host, a failed TLS handshake.
    bool unsent = false;
    bool ok() const { return outcome == Ok; }
};

// The reply to a request whose wait ended without it (the deadline, the
// owner gone, the program quitting): the request is kept while the program
// runs and, when it ends, its reply (Ok or Failed) is handed here once.
using LateAnswer = std::function<void(const Reply&)>;
// How many requests are kept for a late answer now.
int keptForLateAnswer();

// The most of a reply that is read.
inline constexpr qint64 MaxReplyBytes = 4 * 1024 * 1024;

class Client {
public:
    virtual ~Client() = default;
    // POSTs body as application/x-www-form-urlencoded to url, waiting at
    // most timeoutMs for connect and reply together. With late, a reply
    // that comes after the wait is handed to it.
    virtual Reply post(const QString& url, const QByteArray& body, int timeoutMs, const QObject* owner,
                       const LateAnswer& late = {}) = 0;
};

// The client on Qt Network (http and https; certificates checked). The
// requests it keeps for a late answer are its own: they end with it, each
// reply aborted and its late answer never handed over.
class NetworkClient : public Client {
public:
    NetworkClient();
    ~NetworkClient() override;
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;
    Reply post(const QString& url, const QByteArray& body, int timeoutMs, const QObject* owner,
               const LateAnswer& late = {}) override;

private:
    std::unique_ptr<QObject> kept_; // the parent of each request kept for a late answer
};

// The client in use: one installed by a test, else the program's (that of
// its application object, ended with it while the application still
// stands), else one of its own for a program without such an object.
Client& client();
// Tests may install another (not owned; nullptr restores).
void setClient(Client* c);
// The program's client, owned by its application object (nullptr as it goes).
void setProgramClient(NetworkClient* c);

// The time allowed for a web service's answer: setting Tolvane/WebServiceTimeoutMs,
// 20 seconds when absent or not a positive number.
int timeoutMs();

// Whether a text is a well-formed reply of the party that sent it (it
// parses as the party's JSON or XML, with the fields the party gives).
using IsReply = std::function<bool(const QString& text)>;

// The reply's text in the charset it declares (UTF-8 when it declares
// none): GBK and the names for it, GB 18030, Latin-1, UTF-16 and every other
// charset Qt knows; nothing when the charset is unknown or the bytes are not
// exactly that charset (an invalid or undefined sequence is never replaced).
// UTF-16 and UTF-32 without a named order take the order a leading mark
// says; with no mark, the one order in which the body is a well-formed
// reply of the party (isReply), whatever characters it holds: when both
// orders are (and give different texts) or neither is, nothing. Without
// isReply, an unmarked body is read only when one order alone gives whole
// characters, or both give the same text. A part of a unit left over is
// not that charset.
std::optional<QString> replyText(const Reply& reply, const IsReply& isReply = {});

// The cashier's post: the body text travels as UTF-8. While it waits, what
// (what is waited for) shows with the seconds left (Exchange::Notice). A
// failure (also a time-out) shows its description in a box with the
// application title and gives no text; an abandoned wait shows nothing.
// Result by mode: 1 the reply text, 2 the reply bytes, 3 the reply bytes
// through BytesToString, any other mode empty text. A reply whose bytes
// cannot be read as text (modes 1 and 3) gives empty text and undecodable:
// it came, but what it says is unknown.
struct PostResult {
    Reply reply;
    QVariant value;
    bool undecodable = false;
    bool abandoned() const { return reply.outcome == Reply::Abandoned; }
};
// With late, a reply after the wait is handed there (its box not shown).
PostResult HttpPost(const QString& url, const QByteArray& body, int mode, const QObject* owner,
                    const QString& what = QStringLiteral("正在等待服务器答复"), const LateAnswer& late = {});

// GBK bytes as text; nothing when the last byte is a lead byte alone or a
// sequence GBK does not define.
std::optional<QString> BytesToString(const QByteArray& bytes);
// Base64 (the standard alphabet) as bytes. Line breaks and blanks are
// skipped; "=" ends the data; any other character outside the alphabet,
// or a lone character in the last group, gives nothing.
std::optional<QByteArray> Base64Decode(const QString& text);

// A form value as UTF-8 with "%", "&", "+" and the control characters
// percent-encoded, so a typed value cannot add a field; every other byte
// travels as it is.
QByteArray formValue(const QString& value);

} // namespace Http
