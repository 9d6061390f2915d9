#include "platform/Http.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <memory>

#include "platform/ExchangeWait.h"
#include "platform/Gbk.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"

namespace Http {

namespace {

Client* installed = nullptr;
NetworkClient* program = nullptr;

// The body as a stream that can be read once: Qt Network resends a request
// whose connection closed before any reply, and a body it cannot rewind
// turns that resend into a failure. A payment is never sent twice.
class OnceBody : public QIODevice {
public:
    explicit OnceBody(const QByteArray& bytes) : bytes_(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return bytes_.size() - at_ + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(bytes_.size()) - at_);
        if (n <= 0)
            return at_ >= bytes_.size() ? -1 : 0;
        memcpy(data, bytes_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

// The charset a Content-Type declares, lower case and unquoted; blanks
// around its "=" are allowed.
QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray cs = part.mid(eq + 1).trimmed().toLower();
        if (cs.size() >= 2 && cs.startsWith('"') && cs.endsWith('"'))
            cs = cs.mid(1, cs.size() - 2).trimmed();
        return cs;
    }
    return {};
}

// The names that mean GBK (GB 2312 is read as the GBK that contains it).
bool isGbk(const QByteArray& cs)
{
    static const QList<QByteArray> names = {"gbk",       "x-gbk",   "cp936",           "ms936",    "windows-936",
                                            "gb2312",    "gb_2312", "gb_2312-80",      "csgb2312", "iso-ir-58",
                                            "chinese",   "csiso58gb231280"};
    return names.contains(cs);
}

// Bytes in a charset Qt knows, other than GBK and the Unicode ones: only
// when they read without error, hold no substitute nor a character of a
// user-defined area, and the text gives the same bytes back (a byte read
// another way than it is written is not read exactly).
std::optional<QString> decodedExactly(const QByteArray& cs, const QByteArray& bytes)
{
    QStringDecoder decoder(cs.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    for (const char32_t c : text.toUcs4())
        if (c == QChar::ReplacementCharacter || QChar::category(c) == QChar::Other_PrivateUse)
            return std::nullopt;
    QStringEncoder encoder(cs.constData(), QStringConverter::Flag::Stateless);
    const QByteArray again = encoder.encode(text);
    if (encoder.hasError() || again != bytes)
        return std::nullopt;
    return text;
}

// Whole units of one order from `at` on: nothing when a unit is beyond
// U+10FFFF or a half of a pair stands where a character is.
std::optional<QString> unitsIn(const QByteArray& bytes, qsizetype at, int unit, bool little)
{
    const qsizetype size = bytes.size();
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const auto unitAt = [&](qsizetype i) -> char32_t {
        char32_t value = 0;
        for (int k = 0; k < unit; ++k)
            value = (value << 8) | b[i + (little ? unit - 1 - k : k)];
        return value;
    };
    QString text;
    text.reserve((size - at) / unit);
    for (; at < size; at += unit) {
        const char32_t c = unitAt(at);
        if (unit == 4) {
            if (c > 0x10FFFF || QChar::isSurrogate(c))
                return std::nullopt;
            text.append(QChar::fromUcs4(c));
        } else if (QChar::isHighSurrogate(c)) {
            if (at + unit >= size || !QChar::isLowSurrogate(unitAt(at + unit)))
                return std::nullopt;
            text.append(QChar(char16_t(c)));
            at += unit;
            text.append(QChar(char16_t(unitAt(at))));
        } else if (QChar::isLowSurrogate(c)) {
            return std::nullopt;
        } else {
            text.append(QChar(char16_t(c)));
        }
    }
    return text;
}

// UTF-16 and UTF-32 read strictly: only whole units (a body shorter than
// one unit, or with a part of one left over, is not that charset), every
// pair of halves whole, no unit beyond U+10FFFF nor a half of a pair where
// a character is. A charset that names its order is read in it (a leading
// mark in that order is dropped, one in the other order refused); one
// that does not lets a leading mark decide it. With neither, the body is
// read in the one order in which it is a reply of the party (isReply):
// when both orders are (and give different texts) or neither is, which
// text was sent is not known, and the body is not read. The characters a
// reading holds decide nothing: one control, private-use character or
// noncharacter in a reply is no reason to read it in the other order.
std::optional<QString> unicodeExactly(QStringConverter::Encoding encoding, const QByteArray& bytes, const IsReply& isReply)
{
    enum class Order { Unnamed, Little, Big };
    int unit = 2;
    Order named = Order::Unnamed;
    switch (encoding) {
    case QStringConverter::Utf16: break;
    case QStringConverter::Utf16LE: named = Order::Little; break;
    case QStringConverter::Utf16BE: named = Order::Big; break;
    case QStringConverter::Utf32: unit = 4; break;
    case QStringConverter::Utf32LE: unit = 4; named = Order::Little; break;
    case QStringConverter::Utf32BE: unit = 4; named = Order::Big; break;
    default: return std::nullopt;
    }
    if (bytes.size() % unit != 0)
        return std::nullopt;
    // The first unit in either order: a mark (U+FEFF), or a mark read in
    // the other order (U+FFFE).
    const auto firstUnit = [&](bool little) -> char32_t {
        if (bytes.size() < unit)
            return 0;
        char32_t value = 0;
        for (int k = 0; k < unit; ++k)
            value = (value << 8) | uchar(bytes.at(little ? unit - 1 - k : k));
        return value;
    };
    if (named != Order::Unnamed) {
        const bool little = named == Order::Little;
        if (firstUnit(little) == 0xFFFE)
            return std::nullopt; // a mark in the other order
        return unitsIn(bytes, firstUnit(little) == 0xFEFF ? unit : 0, unit, little);
    }
    if (firstUnit(false) == 0xFEFF || firstUnit(true) == 0xFEFF)
        return unitsIn(bytes, unit, unit, firstUnit(true) == 0xFEFF);
    std::optional<QString> big = unitsIn(bytes, 0, unit, false);
    std::optional<QString> little = unitsIn(bytes, 0, unit, true);
    if (big && little && *big == *little)
        return big; // the same text either way
    if (isReply) {
        if (big && !isReply(*big))
            big.reset();
        if (little && !isReply(*little))
            little.reset();
    }
    if (big && little)
        return std::nullopt;
    return big ? big : little;
}

} // namespace

namespace {

// What a request needs while it is in flight, kept together so that a
// request whose wait ended can outlive it.
struct InFlightPost {
    explicit InFlightPost(const QByteArray& body) : once(body) {}
    QNetworkAccessManager manager;
    OnceBody once;
};

// The reply of a request that has finished.
Reply replyOf(QNetworkReply* reply)
{
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->read(MaxReplyBytes + 1);
    result.charset = charsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (result.body.size() > MaxReplyBytes) {
        result.body.clear();
        result.outcome = Reply::Failed;
        result.error = QStringLiteral("服务器的答复超过%1 MB，已停止接收").arg(MaxReplyBytes / (1024 * 1024));
        return result;
    }
    if (reply->error() == QNetworkReply::NoError && result.status >= 200 && result.status < 300) {
        result.outcome = Reply::Ok;
        return result;
    }
    result.outcome = Reply::Failed;
    if (result.status != 0)
        result.error = QStringLiteral("服务器返回错误：HTTP %1 %2")
                           .arg(result.status)
                           .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                           .trimmed();
    else
        result.error = reply->errorString();
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProtocolUnknownError:
        result.unsent = result.status == 0;
        break;
    default: break;
    }
    return result;
}

int g_kept = 0;

// Keeps a request whose wait ended until it ends, then hands its reply to
// late once; its holder is a child of keeper, the client's, whose end
// takes whatever is still kept.
void keepForLateAnswer(QObject* keeper, std::unique_ptr<InFlightPost> post, QNetworkReply* reply, const LateAnswer& late)
{
    InFlightPost* kept = post.release();
    auto* holder = new QObject(keeper);
    ++g_kept;
    auto counted = std::make_shared<bool>(true);
    const auto uncount = [counted] {
        if (*counted) {
            *counted = false;
            --g_kept;
        }
    };
    const QPointer<QNetworkReply> watched(reply);
    QObject::connect(holder, &QObject::destroyed, [kept, uncount, watched] {
        // Gone with its client (the program ending): the request dies
        // without a word, its connection closed.
        if (watched) {
            QObject::disconnect(watched, nullptr, nullptr, nullptr);
            watched->abort();
        }
        delete kept;
        uncount();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, holder, [reply](qint64 received, qint64 total) {
        if (received > MaxReplyBytes || total > MaxReplyBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, holder, [holder, reply, late, uncount] {
        const Reply r = replyOf(reply);
        QObject::disconnect(reply, nullptr, holder, nullptr);
        late(r);
        uncount();
        holder->deleteLater();
    });
}

// A form posted once: never redirected, never from a cache, over HTTP/1.1,
// its body sent as it stands; the exchange's wait keeps the time.
QNetworkRequest formPost(const QUrl& address, qint64 bodySize)
{
    QNetworkRequest request(address);
    request.setRawHeader("CONTENT-TYPE", "application/x-www-form-urlencoded");
    request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    return request;
}

} // namespace

NetworkClient::NetworkClient() : kept_(std::make_unique<QObject>()) {}

// Each kept request goes with its holder, a child of kept_.
NetworkClient::~NetworkClient() = default;

Reply NetworkClient::post(const QString& url, const QByteArray& body, int timeoutMs, const QObject* owner,
                          const LateAnswer& late)
{
    Reply result;
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("服务地址无效：") + url;
        result.unsent = true;
        return result;
    }
    // A manager of its own: a fresh connection, so nothing is ever resent
    // on a pooled connection that the server had closed.
    auto post = std::make_unique<InFlightPost>(body);
    Exchange::Wait wait(owner);
    QPointer<QNetworkReply> reply = post->manager.post(formPost(address, body.size()), &post->once);
    QObject::connect(reply, &QNetworkReply::finished, [&wait] { wait.answer(); });
    // A reply announced or arriving beyond the limit ends the wait at once.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64 total) {
        if (received > MaxReplyBytes || total > MaxReplyBytes) {
            tooLarge = true;
            wait.answer();
        }
    });
    const Exchange::End end = wait.wait(timeoutMs);
    if (end == Exchange::End::Answered && (tooLarge || reply->bytesAvailable() > MaxReplyBytes)) {
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        delete reply;
        result.outcome = Reply::Failed;
        result.error = QStringLiteral("服务器的答复超过%1 MB，已停止接收").arg(MaxReplyBytes / (1024 * 1024));
        return result;
    }
    if (end != Exchange::End::Answered) {
        if (reply) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            if (late && !reply->isFinished()) {
                // The party may still act and answer: its answer is wanted.
                keepForLateAnswer(kept_.get(), std::move(post), reply, late);
            } else {
                // The request dies with its wait: a late reply has nowhere to go.
                reply->abort();
                delete reply;
            }
        }
        if (end == Exchange::End::DeadlinePassed) {
            result.outcome = Reply::TimedOut;
            result.error = QStringLiteral("服务器在%1秒内没有答复").arg((timeoutMs + 999) / 1000);
        } else {
            result.outcome = Reply::Abandoned;
            result.error = QStringLiteral("等待服务器答复时窗口已关闭");
        }
        return result;
    }
    result = replyOf(reply);
    delete reply;
    return result;
}

int keptForLateAnswer() { return g_kept; }

Client& client()
{
    if (installed)
        return *installed;
    if (program)
        return *program;
    static NetworkClient network;
    return network;
}

void setClient(Client* c) { installed = c; }

void setProgramClient(NetworkClient* c) { program = c; }

int timeoutMs()
{
    bool ok = false;
    const int ms = Settings::get(QStringLiteral("Tolvane"), QStringLiteral("WebServiceTimeoutMs")).toInt(&ok);
    return ok && ms > 0 ? ms : 20000;
}

std::optional<QString> replyText(const Reply& reply, const IsReply& isReply)
{
    const QByteArray& cs = reply.charset;
    if (isGbk(cs))
        return Gbk::decodeExactly(reply.body);
    // UTF-8 when none is declared; the charsets Qt reads itself: the Unicode
    // ones and Latin-1.
    const std::optional<QStringConverter::Encoding> own =
        cs.isEmpty() ? QStringConverter::Utf8 : QStringConverter::encodingForName(cs.constData());
    if (!own)
        return decodedExactly(cs, reply.body);
    if (*own == QStringConverter::System)
        return std::nullopt; // whatever this machine uses: not a charset of the reply
    if (*own != QStringConverter::Utf8 && *own != QStringConverter::Latin1)
        return unicodeExactly(*own, reply.body, isReply);
    QStringDecoder decoder(*own, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(reply.body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

PostResult HttpPost(const QString& url, const QByteArray& body, int mode, const QObject* owner, const QString& what,
                    const LateAnswer& late)
{
    PostResult r;
    {
        const int allowed = timeoutMs();
        const Exchange::Notice notice(owner, what, allowed);
        r.reply = client().post(url, body, allowed, owner, late);
    }
    if (r.reply.outcome == Reply::Abandoned) {
        r.value = QString();
        return r;
    }
    if (!r.reply.ok()) {
        MsgBox::show(r.reply.error);
        r.value = QString();
        return r;
    }
    std::optional<QString> text;
    switch (mode) {
    case 1: text = replyText(r.reply); break;
    case 2: r.value = r.reply.body; return r;
    case 3: text = BytesToString(r.reply.body); break;
    default: text = QString(); break;
    }
    r.undecodable = !text;
    r.value = text.value_or(QString());
    return r;
}

std::optional<QString> BytesToString(const QByteArray& bytes)
{
    return Gbk::decodeExactly(bytes);
}

std::optional<QByteArray> Base64Decode(const QString& text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '=')
            break;
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n')
            continue;
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
        if (!alphabet)
            return std::nullopt;
        clean.append(char(u));
    }
    // What follows the first "=" may only be padding and blanks.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq >= 0)
        for (qsizetype i = eq; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u != '=' && u != ' ' && u != '\t' && u != '\r' && u != '\n')
                return std::nullopt;
        }
    if (clean.size() % 4 == 1)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray formValue(const QString& value)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : value.toUtf8()) {
        const quint8 b = quint8(ch);
        if (b == '%' || b == '&' || b == '+' || b < 0x20 || b == 0x7F) {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0xF]);
        } else {
            out.append(ch);
        }
    }
    return out;
}

} // namespace Http
