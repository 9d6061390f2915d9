#pragma once
// The carrier of the cashier's web services (the QR payment, the
// e-invoice): the form posted through the cashier's post (its wait with the
// window painting, its failure's box), and what came handed to the request
// host as text; a reply after the wait is handed on as a late answer, once
// the post's own outcome has been.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Http.h"
#include "requests/RequestHost.h"

class QObject;

namespace Cashier {

class WebCarrier {
public:
    // owner: the window that waits; what: what the wait says.
    WebCarrier(QObject* owner, QString url, QString what);

    // Posts body and hands what came back to `back`: a failure before the
    // request reached the service is no sending ("未发出：" and why).
    OutsideRequests::Sending carry(const OutsideRequests::Back& back, const QByteArray& body);
    // What the post itself came to (Failed before carry()).
    const Http::Reply& ran() const { return ran_; }
    // Its text, when it came and is text (read as a reply of the party
    // when its order is not marked: isReply).
    std::optional<QString> ranText(const Http::IsReply& isReply) const;
    // Told the request's ID as it is carried: from then on a late answer
    // may come.
    std::function<void(qint64 id)> carried;

    // A reply as handed to the host: its bytes as they came, with the
    // charset it declares; nothing, with why, for no reply.
    static OutsideRequests::Delivery deliveryOf(const Http::Reply& reply);
    // The text of a delivery in the charset it came in; an unmarked UTF-16
    // or UTF-32 body in the one order in which it is a reply of the party
    // (isReply). Nothing when its bytes are no text, or no one such text.
    static std::optional<QString> textOf(const OutsideRequests::Delivery& d, const Http::IsReply& isReply);
    // What the row says of a reply whose text is not known.
    static QString unreadable() { return QStringLiteral("答复无法识别"); }

private:
    // Replies coming while the post still says its own outcome (its
    // failure's box open), handed on after it.
    struct Posting {
        bool on = false;
        QList<Http::Reply> after;
    };
    QPointer<QObject> owner_;
    QString url_, what_;
    Http::Reply ran_;
    std::shared_ptr<Posting> posting_ = std::make_shared<Posting>();
};

} // namespace Cashier
