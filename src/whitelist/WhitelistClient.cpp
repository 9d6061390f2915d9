#include "whitelist/WhitelistClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <optional>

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

WhitelistResult WhitelistClient::send(const WhitelistMessage& message)
{
    if (m_busy)
        return failed(WhitelistFailure::Busy, QStringLiteral("上一条白名单尚在上传中"));
    if (const auto error = message.error())
        return failed(WhitelistFailure::BadMessage, describe(*error));
    const WhitelistGateway gateway = WhitelistGateway::fromSettings();
    if (gateway.failure != WhitelistFailure::None)
        return failed(gateway.failure, gateway.problem);

    // Everything the exchange touches lives on this stack frame, so that a
    // window closed (and this client destroyed) during the wait leaves
    // nothing dangling: the wait ends as abandoned.
    m_busy = true;
    const QPointer<WhitelistClient> self(this);
    const Timing timing = m_timing;
    const QByteArray bytes = message.bytes();

    QTcpSocket socket;
    QEventLoop loop;
    QTimer connectTimer;
    QTimer replyTimer;
    QTimer pauseTimer;
    for (QTimer* t : {&connectTimer, &replyTimer, &pauseTimer})
        t->setSingleShot(true);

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
        loop.quit();
    };
    // Looks at everything received so far, once the pause after sending is over.
    const auto classify = [&] {
        if (result || !sent || pauseTimer.isActive())
            return;
        const QString text = WhitelistGbk::decode(received);
        const bool hasAnswer = text.contains(QLatin1String("SUCCESS")) || text.contains(QLatin1String("FAIL"));
        if (text == QLatin1String("Hello") || (!hasAnswer && WhitelistGbk::decode(latest) == QLatin1String("Hello"))) {
            if (peerClosed)
                return finish(failed(WhitelistFailure::ClosedWithoutReply,
                                     QStringLiteral("白名单网关未答复即关闭了连接")));
            if (resends >= timing.maxHelloResends)
                return finish(failed(WhitelistFailure::TooManyHello,
                                     QStringLiteral("白名单网关反复要求重发，已放弃上传")));
            ++resends;
            received.clear();
            latest.clear();
            socket.write(bytes);
            replyTimer.start(timing.replyTimeoutMs);
            return;
        }
        if (text.contains(QLatin1String("SUCCESS")))
            return finish(answered(WhitelistOutcome::Accepted, text));
        if (text.contains(QLatin1String("FAIL")))
            return finish(answered(WhitelistOutcome::Refused, text));
        if (peerClosed)
            finish(failed(WhitelistFailure::ClosedWithoutReply, QStringLiteral("白名单网关未答复即关闭了连接")));
    };

    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connectTimer.stop();
        socket.write(bytes);
        sent = true;
        pauseTimer.start(PauseAfterSendMs);
        replyTimer.start(timing.replyTimeoutMs);
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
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
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, closedByPeer);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError && sent)
            closedByPeer();
        else
            finish(failed(WhitelistFailure::SocketError, socket.errorString()));
    });
    QObject::connect(&pauseTimer, &QTimer::timeout, &loop, classify);
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        finish(failed(WhitelistFailure::ConnectTimeout, QStringLiteral("连接白名单网关超时")));
    });
    QObject::connect(&replyTimer, &QTimer::timeout, &loop, [&] {
        finish(failed(WhitelistFailure::ReplyTimeout, QStringLiteral("白名单网关答复超时")));
    });
    QObject::connect(this, &QObject::destroyed, &loop, [&] {
        finish(failed(WhitelistFailure::Abandoned, QStringLiteral("窗口已关闭，白名单上传中止")));
    });

    connectTimer.start(timing.connectTimeoutMs);
    socket.connectToHost(gateway.host, gateway.port);
    if (!result)
        loop.exec();

    // No further signal may reach the lambdas above once this frame unwinds.
    socket.disconnect();
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.disconnectFromHost();
    socket.abort();
    if (self)
        m_busy = false;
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
            m_disabled.append(w);
        }
    }
}

WhitelistExchangeGuard::~WhitelistExchangeGuard()
{
    for (const QPointer<QWidget>& w : m_disabled)
        if (w)
            w->setEnabled(true);
}
