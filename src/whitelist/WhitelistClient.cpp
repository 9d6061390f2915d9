#include "whitelist/WhitelistClient.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "platform/ExchangeWait.h"
#include "platform/Gbk.h"
#include "platform/Settings.h"

namespace {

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

} // namespace WhitelistReply

WhitelistResult WhitelistClient::send(const WhitelistMessage& message)
{
    if (busy_)
        return failed(WhitelistFailure::Busy, QStringLiteral("上一条白名单尚在上传中，本条白名单未上传"));
    if (const auto error = message.error())
        return failed(WhitelistFailure::BadMessage, describe(*error));
    const WhitelistGateway gateway = WhitelistGateway::fromSettings();
    if (gateway.failure != WhitelistFailure::None)
        return failed(gateway.failure, gateway.problem);

    // Everything the exchange touches lives on this stack frame, so that a
    // window closed (and this client destroyed) during the wait leaves
    // nothing dangling: the wait ends as abandoned.
    busy_ = true;
    const QPointer<WhitelistClient> self(this);
    const Timing timing = timing_;
    const QByteArray bytes = message.bytes();

    QTcpSocket socket;
    Exchange::Wait wait(this, QStringLiteral("正在等待停车云白名单网关答复"));
    QTimer pauseTimer;
    pauseTimer.setSingleShot(true);

    std::optional<WhitelistResult> result;
    QByteArray received;
    // The latest arrival on its own: a "Hello" after a text that was no
    // reply still asks for the message again.
    QByteArray latest;
    bool sent = false;
    bool peerClosed = false;
    int resends = 0;

    const auto finish = [&](const WhitelistResult& r) {
        if (result)
            return;
        result = r;
        wait.answer();
    };
    const auto closedWithoutReply = [&] {
        finish(failed(WhitelistFailure::ClosedWithoutReply, QStringLiteral("白名单网关未答复即关闭了连接")));
    };
    // Looks at everything received so far, once the pause after sending is over.
    const auto classify = [&] {
        if (result || !sent || pauseTimer.isActive())
            return;
        switch (WhitelistReply::classify(received, latest)) {
        case WhitelistReply::Kind::SendAgain:
            if (peerClosed)
                return closedWithoutReply();
            if (resends >= timing.maxHelloResends)
                return finish(failed(WhitelistFailure::TooManyHello,
                                     QStringLiteral("白名单网关反复要求重发，已放弃上传")));
            ++resends;
            received.clear();
            latest.clear();
            socket.write(bytes);
            wait.restartDeadline(timing.replyTimeoutMs);
            return;
        case WhitelistReply::Kind::Accepted:
            return finish(answered(WhitelistOutcome::Accepted, Gbk::decode(received)));
        case WhitelistReply::Kind::Refused:
            return finish(answered(WhitelistOutcome::Refused, Gbk::decode(received)));
        case WhitelistReply::Kind::Incomplete:
            if (peerClosed)
                closedWithoutReply();
            return;
        }
    };

    QObject::connect(&socket, &QTcpSocket::connected, &pauseTimer, [&] {
        socket.write(bytes);
        sent = true;
        pauseTimer.start(PauseAfterSendMs);
        wait.restartDeadline(timing.replyTimeoutMs);
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &pauseTimer, [&] {
        latest = socket.readAll();
        received += latest;
        classify();
    });
    const auto closedByPeer = [&] {
        if (!sent)
            return;
        const QByteArray rest = socket.readAll();
        if (!rest.isEmpty()) {
            latest = rest;
            received += rest;
        }
        peerClosed = true;
        classify();
    };
    QObject::connect(&socket, &QTcpSocket::disconnected, &pauseTimer, closedByPeer);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &pauseTimer, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError && sent)
            closedByPeer();
        else
            finish(failed(WhitelistFailure::SocketError, socket.errorString()));
    });
    QObject::connect(&pauseTimer, &QTimer::timeout, &pauseTimer, classify);

    socket.connectToHost(gateway.host, gateway.port);
    switch (result ? Exchange::End::Answered : wait.wait(timing.connectTimeoutMs)) {
    case Exchange::End::Answered: break;
    case Exchange::End::DeadlinePassed:
        result = sent ? failed(WhitelistFailure::ReplyTimeout, QStringLiteral("白名单网关答复超时"))
                      : failed(WhitelistFailure::ConnectTimeout, QStringLiteral("连接白名单网关超时"));
        break;
    case Exchange::End::Abandoned:
        result = failed(WhitelistFailure::Abandoned,
                        wait.ownerGone() ? QStringLiteral("窗口已关闭，白名单上传中止")
                                         : QStringLiteral("程序正在退出，白名单上传中止，未上传"));
        break;
    }

    // No further signal may reach the lambdas above once this frame unwinds.
    socket.disconnect();
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.disconnectFromHost();
    socket.abort();
    if (self)
        busy_ = false;
    return *result;
}

namespace WhitelistReplyText {

QString accepted() { return QStringLiteral("Quorvel白名单上传成功"); }

QString refused(const QString& reply) { return QStringLiteral("Quorvel白名单上传失败\r\n\r\n") + reply; }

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
    for (const QPointer<QWidget>& w : disabled_)
        if (w)
            w->setEnabled(true);
}
