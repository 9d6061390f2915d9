/*
 * Sends one whitelist message to the gateway over TCP and turns the gateway's reply into a
 * WhitelistResult. send refuses while another send is running, when the message has a bad field,
 * or when the gateway settings are unusable. Otherwise it runs a GatewayExchange on its own stack
 * frame. The exchange connects and writes the bytes once connected. After a pause it classifies
 * everything received so far with WhitelistReply::Reader: a "Hello" means send again, up to
 * maxHelloResends times, SUCCESS means accepted, and FAIL means refused. Deadlines, socket errors,
 * the peer closing and an abandoned wait end it as Failed. WhitelistReplyText words the results
 * for the operator, and WhitelistExchangeGuard disables controls for the length of an exchange.
 */
#include "whitelist/WhitelistClient.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/ExchangeWait.h"
#include "platform/Gbk.h"
#include "platform/Settings.h"

namespace {

// A failure carries its text in detail; reply stays empty.
WhitelistResult failed(WhitelistFailure failure, const QString& detail)
{
    WhitelistResult r;
    r.outcome = WhitelistOutcome::Failed;
    r.failure = failure;
    r.detail = detail;
    return r;
}

WhitelistResult answered(WhitelistOutcome outcome, const QString& reply)
{
    WhitelistResult r;
    r.outcome = outcome;
    r.reply = reply;
    return r;
}

} // namespace

// The host is checked first, so a missing host is reported even when the port is bad as well.
// Examples: "abc" fails toUInt, and "0" and "70000" fall outside 1..65535; all three give BadPort
// and leave port unset.
WhitelistGateway WhitelistGateway::fromSettings()
{
    WhitelistGateway g;
    g.host = Settings::get(QStringLiteral("Tolvane"), QStringLiteral("WhitelistHost")).trimmed();
    const QString portText =
        Settings::get(QStringLiteral("Tolvane"), QStringLiteral("WhitelistPort"), QString::number(DefaultPort))
            .trimmed();
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (g.host.isEmpty()) {
        g.failure = WhitelistFailure::NoHost;
        g.problem = QStringLiteral("未设置白名单网关的地址（设置 Tolvane/WhitelistHost），白名单未上传");
    } else if (!ok || port == 0 || port > 65535) {
        g.failure = WhitelistFailure::BadPort;
        g.problem = QStringLiteral("白名单网关的端口设置无效（设置 Tolvane/WhitelistPort：%1），白名单未上传").arg(portText);
    } else {
        g.port = quint16(port);
    }
    return g;
}

WhitelistClient::WhitelistClient(QObject* parent) : QObject(parent) {}

// None gives empty text; every other problem gives "白名单字段 <key> <problem>，无法上传".
QString WhitelistClient::describe(const WhitelistFieldError& error)
{
    QString what;
    switch (error.problem) {
    case WhitelistFieldProblem::Separator: what = QStringLiteral("含有“‖”"); break;
    case WhitelistFieldProblem::Brace: what = QStringLiteral("含有“{”或“}”"); break;
    case WhitelistFieldProblem::Equals: what = QStringLiteral("含有“=”"); break;
    case WhitelistFieldProblem::LineBreak: what = QStringLiteral("含有换行"); break;
    case WhitelistFieldProblem::NotGbk: what = QStringLiteral("含有GBK无法表示的字符"); break;
    case WhitelistFieldProblem::NotADate: what = QStringLiteral("不是有效的日期"); break;
    case WhitelistFieldProblem::None: return QString();
    }
    return QStringLiteral("白名单字段 %1 %2，无法上传").arg(error.key, what);
}

namespace WhitelistReply {

// The whole-buffer form of Reader::kind. A reply that is exactly "Hello", or a latest arrival of
// "Hello" with no SUCCESS or FAIL seen, asks for a resend. SUCCESS is tested before FAIL, so a
// reply holding both counts as accepted.
Kind classify(const QByteArray& received, const QByteArray& latest)
{
    const QString text = Gbk::decode(received);
    const bool hasAnswer = text.contains(QLatin1String("SUCCESS")) || text.contains(QLatin1String("FAIL"));
    if (text == QLatin1String("Hello") || (!hasAnswer && Gbk::decode(latest) == QLatin1String("Hello")))
        return Kind::SendAgain;
    if (text.contains(QLatin1String("SUCCESS")))
        return Kind::Accepted;
    if (text.contains(QLatin1String("FAIL")))
        return Kind::Refused;
    return Kind::Incomplete;
}

Reader::Reader() : decoder_("GBK") {}

// The stateful GBK decoder keeps a character split across two arrivals whole.
void Reader::add(const QByteArray& arrival)
{
    bytes_ += arrival.size();
    const qsizetype before = text_.size();
    text_ += decoder_.decode(arrival);
    // Only where the new text could complete a word is looked at again.
    if (!success_)
        success_ = text_.indexOf(QLatin1String("SUCCESS"), std::max<qsizetype>(0, before - 6)) >= 0;
    if (!fail_)
        fail_ = text_.indexOf(QLatin1String("FAIL"), std::max<qsizetype>(0, before - 3)) >= 0;
    // Only an arrival of exactly the 5 bytes "Hello" counts, and each arrival overwrites the flag.
    latestHello_ = arrival.size() == 5 && Gbk::decode(arrival) == QLatin1String("Hello");
}

void Reader::clear()
{
    // Resetting the decoder keeps a half character of the old reply from joining the next one.
    decoder_.resetState();
    text_.clear();
    latestHello_ = success_ = fail_ = false;
    bytes_ = 0;
}

Kind Reader::kind() const
{
    if (text_ == QLatin1String("Hello") || (!success_ && !fail_ && latestHello_))
        return Kind::SendAgain;
    if (success_)
        return Kind::Accepted;
    if (fail_)
        return Kind::Refused;
    return Kind::Incomplete;
}

} // namespace WhitelistReply

namespace {

// One exchange of a message with the gateway. It lives on the frame of
// WhitelistClient::send(), everything it touches with it, so that a window
// closed (and the client destroyed) during the wait leaves nothing
// dangling: the wait ends as abandoned.
class GatewayExchange {
public:
    GatewayExchange(const QObject* owner, const QByteArray& bytes, const WhitelistClient::Timing& timing)
        : bytes_(bytes), timing_(timing), wait_(owner, QStringLiteral("正在等待停车云白名单网关答复"))
    {
        pauseTimer_.setSingleShot(true);
        // Memory for the reply is bounded even between two arrivals.
        socket_.setReadBufferSize(WhitelistReply::MaxBytes + 1);
        ConnectSignals();
    }
    ~GatewayExchange()
    {
        // No further signal may reach this exchange once it unwinds.
        socket_.disconnect();
        // A graceful close is tried only on a live connection; abort then drops whatever is left
        // without waiting.
        if (socket_.state() == QAbstractSocket::ConnectedState)
            socket_.disconnectFromHost();
        socket_.abort();
    }
    GatewayExchange(const GatewayExchange&) = delete;
    GatewayExchange& operator=(const GatewayExchange&) = delete;

    // Connects, sends and waits for the answer, the deadline or the end of
    // the owner or the program.
    WhitelistResult Run(const QString& host, quint16 port)
    {
        socket_.connectToHost(host, port);
        // If a signal already ended the exchange during connectToHost, result_ is set and the wait
        // is skipped.
        switch (result_ ? Exchange::End::Answered : wait_.wait(timing_.connectTimeoutMs)) {
        case Exchange::End::Answered: break;
        case Exchange::End::DeadlinePassed:
            // sent_ tells the two deadlines apart: once connected, the handler restarted the
            // deadline with replyTimeoutMs.
            result_ = sent_ ? failed(WhitelistFailure::ReplyTimeout, QStringLiteral("白名单网关答复超时：网关可能已收到该消息，可以放心重新上传"))
                            : failed(WhitelistFailure::ConnectTimeout, QStringLiteral("连接白名单网关超时"));
            break;
        case Exchange::End::Abandoned:
            result_ = failed(WhitelistFailure::Abandoned,
                             wait_.ownerGone() ? QStringLiteral("窗口已关闭，白名单上传中止")
                                               : QStringLiteral("程序正在退出，白名单上传中止，未上传"));
            break;
        }
        return *result_;
    }

private:
    void ConnectSignals()
    {
        // Every connection uses pauseTimer_, a member, as its context, so none outlives the
        // exchange.
        QObject::connect(&socket_, &QTcpSocket::connected, &pauseTimer_, [this] {
            socket_.write(bytes_);
            sent_ = true;
            // Classify does nothing until this pause ends, so the arrivals during it are judged
            // together.
            pauseTimer_.start(WhitelistClient::PauseAfterSendMs);
            wait_.restartDeadline(timing_.replyTimeoutMs);
        });
        QObject::connect(&socket_, &QTcpSocket::readyRead, &pauseTimer_, [this] { Arrived(socket_.readAll()); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, &pauseTimer_, [this] { ClosedByPeer(); });
        QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &pauseTimer_,
                         [this](QAbstractSocket::SocketError e) {
                             // After sending, the gateway closing is handled as a close, so a
                             // reply already received is still classified.
                             if (e == QAbstractSocket::RemoteHostClosedError && sent_)
                                 ClosedByPeer();
                             else
                                 Finish(failed(WhitelistFailure::SocketError, socket_.errorString()));
                         });
        QObject::connect(&pauseTimer_, &QTimer::timeout, &pauseTimer_, [this] { Classify(); });
    }

    void Finish(const WhitelistResult& r)
    {
        // The first result wins; later signals change nothing.
        if (result_)
            return;
        result_ = r;
        wait_.answer();
    }

    void ClosedWithoutReply()
    {
        Finish(failed(WhitelistFailure::ClosedWithoutReply, QStringLiteral("白名单网关未答复即关闭了连接")));
    }

    void ClosedByPeer()
    {
        // A close before sending is not handled here; the exchange then ends by its deadline or by
        // an error signal.
        if (!sent_)
            return;
        peerClosed_ = true;
        // Bytes still buffered are read before the reply is judged.
        const QByteArray rest = socket_.readAll();
        if (!rest.isEmpty())
            return Arrived(rest);
        Classify();
    }

    void Arrived(const QByteArray& bytes)
    {
        if (result_)
            return;
        // The limit is checked before the bytes are added. Example with a limit of 1024: 900 bytes
        // held and 200 arriving ends the exchange as ReplyTooLong.
        if (reply_.size() + bytes.size() > WhitelistReply::MaxBytes)
            return Finish(failed(WhitelistFailure::ReplyTooLong,
                                 QStringLiteral("白名单网关的答复超过%1 KB，已停止接收").arg(WhitelistReply::MaxBytes / 1024)));
        reply_.add(bytes);
        Classify();
    }

    // Looks at everything received so far, once the pause after sending is over.
    void Classify()
    {
        // No judgement before sending or while the pause runs; the timer's timeout calls Classify
        // again.
        if (result_ || !sent_ || pauseTimer_.isActive())
            return;
        switch (reply_.kind()) {
        case WhitelistReply::Kind::SendAgain: return SendAgain();
        case WhitelistReply::Kind::Accepted: return Finish(answered(WhitelistOutcome::Accepted, reply_.text()));
        case WhitelistReply::Kind::Refused: return Finish(answered(WhitelistOutcome::Refused, reply_.text()));
        case WhitelistReply::Kind::Incomplete:
            // Incomplete text is waited on while the connection is open, and fails once the peer
            // has closed it.
            if (peerClosed_)
                ClosedWithoutReply();
            return;
        }
    }

    // The gateway asked for the message again.
    void SendAgain()
    {
        // A resend is impossible after the peer has closed.
        if (peerClosed_)
            return ClosedWithoutReply();
        // With maxHelloResends 2, two resends go out and a third "Hello" fails the exchange.
        if (resends_ >= timing_.maxHelloResends)
            return Finish(failed(WhitelistFailure::TooManyHello, QStringLiteral("白名单网关反复要求重发，已放弃上传")));
        ++resends_;
        // The old "Hello" is cleared so it cannot trigger another resend.
        reply_.clear();
        socket_.write(bytes_);
        wait_.restartDeadline(timing_.replyTimeoutMs);
    }

    const QByteArray bytes_;
    const WhitelistClient::Timing timing_;
    QTcpSocket socket_;
    Exchange::Wait wait_;
    QTimer pauseTimer_;
    std::optional<WhitelistResult> result_;
    // Everything since the message last went out, at most MaxBytes.
    WhitelistReply::Reader reply_;
    bool sent_ = false;
    bool peerClosed_ = false;
    int resends_ = 0;
};

} // namespace

WhitelistResult WhitelistClient::send(const WhitelistMessage& message)
{
    // The flag refuses a second send while an exchange is still waiting.
    if (busy_)
        return failed(WhitelistFailure::Busy, QStringLiteral("上一条白名单尚在上传中，本条白名单未上传"));
    if (const auto error = message.error())
        return failed(WhitelistFailure::BadMessage, describe(*error));
    const WhitelistGateway gateway = WhitelistGateway::fromSettings();
    if (gateway.failure != WhitelistFailure::None)
        return failed(gateway.failure, gateway.problem);

    busy_ = true;
    // The wait can outlive this client; busy_ is reset only if it still exists.
    const QPointer<WhitelistClient> self(this);
    WhitelistResult result;
    {
        // The scope destroys the exchange, and its socket with it, before the result is returned.
        GatewayExchange exchange(this, message.bytes(), timing_);
        result = exchange.Run(gateway.host, gateway.port);
    }
    if (self)
        busy_ = false;
    return result;
}

namespace WhitelistReplyText {

QString accepted() { return QStringLiteral("Quorvel白名单上传成功"); }

// Example: for {"code":1,"msg": "bad card"} the scan skips msg, its quote and the colon, then the
// blank and the opening quote, and returns "bad card". Anything other than a colon after msg and
// its quotes gives empty text.
QString gatewayWords(const QString& reply)
{
    // msg, its quotes and colon, then the text up to its closing quote, the
    // next member or the end of the object: one pass over the reply.
    qsizetype at = reply.indexOf(QLatin1String("msg"));
    if (at < 0)
        return {};
    at += 3;
    const auto skip = [&](QChar c) {
        while (at < reply.size() && reply[at] == c)
            ++at;
    };
    skip(QLatin1Char('"'));
    if (at >= reply.size() || reply[at] != QLatin1Char(':'))
        return {};
    ++at;
    skip(QLatin1Char(' '));
    skip(QLatin1Char('"'));
    qsizetype end = at;
    while (end < reply.size() && reply[end] != QLatin1Char('"') && reply[end] != QLatin1Char(',') &&
           reply[end] != QLatin1Char('}'))
        ++end;
    return reply.mid(at, end - at).trimmed();
}

QString refused(const QString& reply)
{
    const QString words = gatewayWords(reply);
    // Without the gateway's own words, the raw reply is shown.
    if (words.isEmpty())
        return QStringLiteral("Quorvel白名单上传失败\r\n\r\n") + reply;
    return QStringLiteral("Quorvel白名单上传失败\r\n\r\n") + words + QStringLiteral("\r\n（网关答复：") + reply +
           QStringLiteral("）");
}

} // namespace WhitelistReplyText

WhitelistExchangeGuard::WhitelistExchangeGuard(std::initializer_list<QWidget*> controls)
    : WhitelistExchangeGuard(QList<QWidget*>(controls))
{
}

WhitelistExchangeGuard::WhitelistExchangeGuard(const QList<QWidget*>& controls)
{
    for (QWidget* w : controls) {
        // Only controls not disabled on their own account; their window may
        // be disabled as a whole meanwhile.
        if (w && !w->testAttribute(Qt::WA_ForceDisabled)) {
            w->setEnabled(false);
            disabled_.append(w);
        }
    }
}

WhitelistExchangeGuard::~WhitelistExchangeGuard()
{
    // QPointer skips controls destroyed during the exchange.
    for (const QPointer<QWidget>& w : disabled_)
        if (w)
            w->setEnabled(true);
}
