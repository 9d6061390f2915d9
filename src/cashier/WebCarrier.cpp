// The carrier of the cashier's web services; see WebCarrier.h.
#include "cashier/WebCarrier.h"

namespace Cashier {

WebCarrier::WebCarrier(QObject* owner, QString url, QString what)
    : owner_(owner), url_(std::move(url)), what_(std::move(what))
{
}

OutsideRequests::Delivery WebCarrier::deliveryOf(const Http::Reply& reply)
{
    OutsideRequests::Delivery d;
    if (!reply.ok()) {
        d.note = reply.error;
        return d;
    }
    d.came = true;
    d.bytes = reply.body;
    d.charset = reply.charset;
    return d;
}

// Wraps the delivery's bytes and charset in an Ok reply, so they are decoded by the same
// Http::replyText path as a live reply.
std::optional<QString> WebCarrier::textOf(const OutsideRequests::Delivery& d, const Http::IsReply& isReply)
{
    Http::Reply reply;
    reply.outcome = Http::Reply::Ok;
    reply.body = d.bytes;
    reply.charset = d.charset;
    return Http::replyText(reply, isReply);
}

std::optional<QString> WebCarrier::ranText(const Http::IsReply& isReply) const
{
    if (!ran_.ok())
        return std::nullopt;
    return Http::replyText(ran_, isReply);
}

OutsideRequests::Sending WebCarrier::carry(const OutsideRequests::Back& back, const QByteArray& body)
{
    if (carried)
        carried(back.requestId());
    // The lambda holds the shared Posting, so its flag and queue outlive this call. While on is
    // true, HttpPost is still running and replies queue in after; once on is false, they go
    // straight to back.
    const std::shared_ptr<Posting> posting = posting_;
    posting->on = true;
    const Http::LateAnswer late = [back, posting](const Http::Reply& reply) {
        if (posting->on)
            posting->after << reply;
        else
            back(deliveryOf(reply));
    };
    const Http::PostResult post = Http::HttpPost(url_, body, 1, owner_, what_, late);
    posting->on = false;
    ran_ = post.reply;
    // A failure that was never sent hands nothing to back.
    if (post.reply.outcome == Http::Reply::Failed && post.reply.unsent)
        return {false, QStringLiteral("未发出：") + post.reply.error, true};
    // The post's own outcome is handed on first, then the queued replies in arrival order;
    // std::exchange empties the queue for the next carry.
    back(deliveryOf(post.reply));
    for (const Http::Reply& reply : std::exchange(posting->after, {}))
        back(deliveryOf(reply));
    return {true, {}, true};
}

} // namespace Cashier
