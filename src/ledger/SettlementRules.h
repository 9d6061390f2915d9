#pragma once
// What a settlement does with each listed receivable, worked out on plain
// values: the action of every open month at the settlement and adjustment
// dates, the collection lines (unpaid months before the settlement month,
// grouped by item name and amount), the refund lines (runs of paid months
// from the settlement month on, by item name), the totals, and the texts
// the settlement screen shows for a registration.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/Decimal.h"

namespace Settlement {

// The action codes of the 处理 column; a month settled earlier shows Ok.
inline const QString 补收 = QStringLiteral("补收");
inline const QString 调整 = QStringLiteral("调整");
inline const QString 删除 = QStringLiteral("删除");
inline const QString 不变 = QStringLiteral("不变");
inline const QString 退款 = QStringLiteral("退款");
inline const QString SettledMark = QStringLiteral("Ok");

// The rows the screen has for its lines: collection lines on the ticket,
// refund lines on the voucher, and the lines the tax-control invoice takes.
constexpr int MaxCollectionLines = 4;
constexpr int MaxRefundLines = 7;
constexpr int MaxTaxControlLines = 3;

// A listed receivable as the classification reads it.
struct ListedMonth {
    QString item;     // fee item name (XM)
    QString month;    // ZJ_CNY, "YYYYMM"
    Decimal amount;   // ZJ_JE as shown (two decimals)
    bool paid = false;    // has a receipt date
    bool settled = false; // settled earlier (ZJ_Jzrq): takes no part
    QString account;  // 对应科目 of the item
    QString itemCode; // ZJ_LX
    // Unpaid with a ticket on it already (pre-issued, or the ticket of a
    // settlement whose clearing was refused): collected on that ticket, on
    // no collection line of another.
    bool ticketed = false;
    // The ticket of a ticketed month ("book number"), and whether it was
    // issued before its money (预开, no money recorded on it): its money is
    // recorded on it when its months are collected, and it is voided when
    // they are adjusted away.
    QString ticket = {};
    bool preIssuedTicket = false;
    // Paid and on a refund voucher already (of a settlement whose clearing
    // was refused): refunded on that voucher, on no refund line of another.
    bool refunded = false;
};

// One or more unpaid months of the same item name and amount.
struct CollectionLine {
    QString item;
    int count = 0;
    Decimal price;
    QString account;  // of the last month that joined the line
    QString itemCode; // of the last month that joined the line
    Decimal amount() const { return price.mul(Decimal::fromInt(count), 2); }
};

// A run of consecutive refunded months of one item name.
struct RefundLine {
    QString item;
    QString account; // of the first month of the run
    Decimal amount;
};

struct Classification {
    QStringList actions; // one per listed month; SettledMark where settled earlier
    QList<CollectionLine> collection;
    QList<RefundLine> refunds;
    Decimal collectionTotal;
    Decimal refundTotal;
    // 补收 months collected on a ticket they carry already: the clearing
    // takes their money too, with or without collection lines.
    int ticketedCollected = 0;
    // The pre-issued tickets ("book number") with months both before the
    // settlement month and from it on: no money came for the later ones, so
    // the ticket is voided at the settlement's ticket and its months
    // classified as if they carried none.
    QStringList releasedTickets = {};
    // True when the month (listed) is on a released ticket.
    bool released(const ListedMonth& m) const { return m.ticketed && m.preIssuedTicket && releasedTickets.contains(m.ticket); }
    Decimal netRefund() const { return refundTotal - collectionTotal; }
};

// Classifies every listed month at the settlement month S and the
// adjustment month A (both "YYYYMM"; compared as text, which on six-digit
// months is the order of time): unpaid before S 补收, unpaid from S to A
// 调整, unpaid after A 删除, paid before S 不变, paid from S on 退款. A
// ticketed 补收 month and a refunded 退款 month keep their action but take
// no line and count in no total: their ticket or voucher stands. A ticketed
// month after A is 调整, not 删除, for the same reason. A pre-issued ticket
// with months on either side of S is released (releasedTickets): its months
// are classified as carrying no ticket.
Classification Classify(const QList<ListedMonth>& months, const QString& settlementMonth, const QString& adjustmentMonth);

// Why the screen cannot take the classification; empty when it can. More
// collection or refund lines than the screen holds are refused, and so is a
// settlement that prints its invoice through the tax-control program
// (ticketMode false) with more collection lines than that invoice takes.
QString Refusal(const Classification& c, bool ticketMode);
inline const QString TooManyCollectionLines =
    QStringLiteral("补收的收费项目超过4行，票据容纳不下，不能结账处理！");
inline const QString TooManyRefundLines = QStringLiteral("退款明细超过7行，退款凭证容纳不下，不能结账处理！");
inline const QString TooManyTaxControlLines =
    QStringLiteral("税控发票最多打印3行，补收的收费项目超过3行，请勾选\"无需打印票据\"后再结账处理！");


// 摘要 of a collection line: "结账补收" owner "(" plate ")的" item.
QString CollectionSummary(const QString& owner, const QString& plate, const QString& item);
// 摘要 of a refund line: "结账退" owner "(" plate ")的" item.
QString RefundSummary(const QString& owner, const QString& plate, const QString& item);

// A registration as the screen describes it (Null columns read as empty).
struct RegistrationFacts {
    qint32 id = 0;
    QString 管理处, 车库编号, 车位编号, 车主姓名, 地址, 牌照号, 车型;
    QString 登记日期; // short date text
    bool hasSpace = false; // 车位编号 not Null
};
// The owner text of the summaries: "[address] owner" when listed by space,
// the owner alone when listed by registration.
QString OwnerTextBySpace(const RegistrationFacts& r);
inline QString OwnerTextById(const RegistrationFacts& r) { return r.车主姓名; }
// The payer prefill: address, a blank, owner.
QString PayerPrefill(const RegistrationFacts& r);
// The status line of a listing by space, and of one by registration.
QString StatusBySpace(const RegistrationFacts& r);
QString StatusById(const RegistrationFacts& r);
inline const QString NotRegistered = QStringLiteral("车位尚未登记过");
inline const QString SearchFoundNothing = QStringLiteral("没有找到相应记录，请核对！");

} // namespace Settlement
