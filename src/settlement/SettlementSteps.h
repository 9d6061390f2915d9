#pragma once
// The settlement steps worked out on plain values: which steps a settlement
// takes and in what order, the ledger clearing of the classified months by
// action, the invoice lines a settlement records on its ticket, what the
// tax-control print dialog is given and what it hands back.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/Decimal.h"
#include "invoicing/TaxHandOff.h"
#include "ledger/SettlementRules.h"
#include "requests/OutsideRequests.h"

namespace Settlement {

// The steps of 结账步骤, by their number in 确定's Tag.
enum Step { PrintInvoice = 0, RefundVoucher = 1, ClearLedger = 2, Finish = 3 };

// The step the dialog starts with: the invoice when the settlement collects,
// else the refund voucher when it refunds, else the ledger clearing.
Step FirstStep(bool collecting, bool refunding);
// The step after a done one (Finish has none: it closes the dialog).
Step NextStep(Step done, bool refunding);

// The ledger clearing: the ZJ_ID of every month of each action, in the
// order of the list. Months unchanged stay as they are; months settled
// earlier take no part.
struct ClearingPlan {
    QList<qint64> collect; // 补收
    QList<qint64> adjust;  // 调整
    QList<qint64> remove;  // 删除
    QList<qint64> refund;  // 退款
    QList<qint64> keep;    // 不变
    bool empty() const { return collect.isEmpty() && adjust.isEmpty() && remove.isEmpty() && refund.isEmpty(); }
    // Every month the clearing changes (all but those unchanged).
    QList<qint64> changed() const { return collect + adjust + remove + refund; }
};
// actions and ids run in parallel, one per listed month.
ClearingPlan PlanClearing(const QStringList& actions, const QList<qint64>& ids);

// A collection line as the settlement screen's collection grid holds it,
// cells as shown (an empty cell is stored as Null).
struct SheetLine {
    QString item;     // 项目
    QString summary;  // 摘要
    QString unit;     // 单位
    QString quantity; // 数量
    QString price;    // 单价
    QString amount;   // 金额
    QString account;  // 对应科目
    QString itemCode; // 收费项目代号
};

// The ticket a settlement is invoiced on.
struct IssuedTicket {
    QString book;   // 入库单编号
    QString number; // 票据编号
    qint64 ticketId = 0;
    // The tax-control print that printed it, still recording (its months
    // and ticket held): the settlement's recording of the ticket settles
    // it. 0: none.
    qint64 requestId = 0;
};

// The book code of a ticket-book entry "code type": the text before the
// first blank, trimmed; empty when the entry has no blank.
QString BookCodeOfEntry(const QString& entry);

// What the tax-control print dialog is given: the payer, at most three
// lines (a line without a collection line stays empty), the remark made of
// the lines' summaries (a blank before each further line, filled or not),
// the total of the printed lines and its capitals.
TaxPrintHandOff MakeHandOff(const QString& payer, const QList<SheetLine>& lines);

// The ticket handed back: "book,number,id", and the print's request the
// settlement records it for. Empty text (or no book code) means no invoice
// was confirmed.
std::optional<IssuedTicket> ParseHandBack(const TicketHandBack& back);

// How the listing names the outside request holding a month without its
// outcome: in the month's cell "扫码支付尚无结果" (HeldName), whole in the
// row's tip "扫码支付尚无结果（金额 30.00，发送于 2024-06-15 10:01:02）"
// (HeldRemark); one no longer in the journal only as an outside request.
QString HeldName(const OutsideRequests::Entry& request);
QString HeldRemark(const OutsideRequests::Entry& request);

// The texts the steps show.
inline const QString Done = QStringLiteral("结账处理完成");
inline const QString TicketTaken = QStringLiteral("该票据编号已被使用或作废，请重新选择票据编号后再结账！");
inline const QString LedgerChanged =
    QStringLiteral("应收款已在其他地方变动（收款、结账或删除），请重新结账处理！");
inline const QString RegistrationGone = QStringLiteral("车位登记已不存在，不能结账！");
// 结账处理 of a registration settled or cancelled already (%1 the date).
inline const QString AlreadySettled = QStringLiteral("该车位登记已于%1结账，不能再次结账！");
inline const QString AlreadyCancelled = QStringLiteral("该车位登记已于%1注销，不能结账！");
inline const QString PrintSettled =
    QStringLiteral("这张税控发票的打印已在其他收费点登记了结果，本次未记录，请重新结账处理！");

} // namespace Settlement
