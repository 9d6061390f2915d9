#include "invoicing/TaxRefundParty.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/WindowDriver.h"

namespace {

using Kind = TaxRefundCame::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {Kind::RedLettered, "red-lettered"}, {Kind::NotWorked, "not-worked"}, {Kind::NotDone, "not-done"},
    {Kind::NotRight, "not-right"},       {Kind::Closed, "closed"},
};

// What a refund's answer may hold at most: a kind, a book, a number.
constexpr qsizetype kMaxBytes = 1024;

} // namespace

QByteArray TaxRefundCame::bytes() const
{
    QJsonObject o;
    for (const KindName& k : kKinds)
        if (k.kind == kind)
            o.insert(QStringLiteral("kind"), QString::fromLatin1(k.name));
    o.insert(QStringLiteral("book"), book);
    o.insert(QStringLiteral("number"), number);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<TaxRefundCame> TaxRefundCame::of(const QByteArray& bytes)
{
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QStringList keys{QStringLiteral("kind"), QStringLiteral("book"), QStringLiteral("number")};
    if (o.size() != keys.size())
        return std::nullopt;
    for (const QString& key : keys)
        if (!o.value(key).isString())
            return std::nullopt;
    for (const KindName& k : kKinds)
        if (o.value(QStringLiteral("kind")).toString() == QLatin1String(k.name))
            return TaxRefundCame{k.kind, o.value(QStringLiteral("book")).toString(),
                                 o.value(QStringLiteral("number")).toString()};
    return std::nullopt;
}

TaxRefundParty::TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Desk desk)
    : db_(db), request_(request), desk_(std::move(desk))
{
    request_.party = party();
}

TaxRefundParty::TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request)
    : TaxRefundParty(db, request, Desk{})
{
}

OutsideRequests::PartyTexts TaxRefundParty::texts()
{
    return {QStringLiteral("税控退票"), QStringLiteral("税控发票退票处理"), {}};
}

OutsideRequests::Party TaxRefundParty::party() const { return OutsideRequests::Registration<TaxRefundParty>::party(); }

bool TaxRefundParty::same(const OutsideRequests::Entry& earlier) const
{
    return earlier.request.party == party() && !request_.tickets.isEmpty() &&
           earlier.request.tickets.contains(request_.tickets.first());
}

int TaxRefundParty::waitMs() const { return TaxSteps::kSurelyOverSecs * 1000; }

QString TaxRefundParty::waitText() const { return QStringLiteral("正在操作税控发票打印软件，请勿动鼠标和键盘"); }

OutsideRequests::Sending TaxRefundParty::send(const OutsideRequests::Back& back)
{
    const TaxSteps::End end =
        TaxSteps::ReplayTaxSteps(TaxSteps::Table::Refund, desk_.setup, WindowDriver::current(), *desk_.steps);
    OutsideRequests::Delivery d;
    d.came = true;
    d.bytes = desk_.came(end).bytes();
    back(d);
    return {true, {}, true};
}

OutsideRequests::Reply TaxRefundParty::read(const OutsideRequests::Delivery& d)
{
    using OutsideRequests::Said;
    const std::optional<TaxRefundCame> came = TaxRefundCame::of(d.bytes);
    if (!came)
        return {Said::Nothing, QStringLiteral("税控软件的结果无法识别")};
    switch (came->kind) {
    case Kind::RedLettered: {
        OutsideRequests::Reply printed{Said::Made, OutsideRequests::ticketText(came->book, came->number)};
        printed.made.book = came->book.trimmed();
        printed.made.number = came->number.trimmed();
        return printed;
    }
    case Kind::NotWorked: return {Said::NotMade, QStringLiteral("税控软件未能操作")};
    case Kind::NotDone: return {Said::Nothing, QStringLiteral("退票未能完成")};
    case Kind::NotRight: return {Said::Nothing, QStringLiteral("退票过程不正确")};
    case Kind::Closed: return {Said::Nothing, QStringLiteral("退票时窗口关闭")};
    }
    return {Said::Nothing, QStringLiteral("税控软件的结果无法识别")};
}
