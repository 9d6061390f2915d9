#pragma once
// The texts with which the ledger refuses a change of a month, each with the
// month ("YYYYMM") in %1, and the other refusals of the money screens. The
// screens show them after the transaction has been abandoned; nothing of the
// refused change is written.
#include <QString>

namespace LedgerTexts {

inline const QString MonthGone = QStringLiteral("%1月份的应收款已被删除或已转到其他户，本次处理未记录，请重新选择");
inline const QString MonthTaken = QStringLiteral("%1月份已在此期间收款或结账，本次处理未记录，请重新选择");
inline const QString MonthRepriced = QStringLiteral("%1月份的应收金额已变动，本次收款未记录，请重新选择");
inline const QString MonthPaidByScan = QStringLiteral("%1月份已扫码支付，只能按该笔扫码支付收款，本次处理未记录");
inline const QString MonthNotPaid = QStringLiteral("%1月份尚未收款，不能退款");
inline const QString MonthRefunded = QStringLiteral("%1月份已生成退款凭证，不能再次退款，请重新结账处理");
inline const QString MonthPreIssued = QStringLiteral("%1月份已预开票据，只能按该票据收款，本次处理未记录");
inline const QString MonthAccountSettled = QStringLiteral("%1月份所属的帐户已结账，本次处理未记录");
inline const QString MonthTicketShared =
    QStringLiteral("%1月份与所选月份同在一张预开票据上，须一并收款，本次处理未记录");
// A month held by an outside request without its outcome (%2 what it is,
// in the office's words, %3 what to do and where).
inline const QString MonthHeld = QStringLiteral("%1月份有一笔%2，本次处理未记录，%3");
// The same, where the text around it says what became of the change.
inline const QString MonthHeldBy = QStringLiteral("%1月份有一笔%2，%3");
// A held month whose request is not named.
inline const QString AnOutsideRequest = QStringLiteral("外部请求尚无结果");
inline const QString SettleItFirst = QStringLiteral("请先核对并登记其结果");
inline const QString MonthOutsidePlan = QStringLiteral("%1月份的应收款是结账分类后新增的，本次结账未处理，请重新分类后再结账");
// A ticket (%1 as the operator reads it: "原发票00012345") gone from its
// book, or issued, voided or written off since it was chosen.
inline const QString TicketGone = QStringLiteral("%1已不在其票据簿中，本次处理未记录");
inline const QString TicketTaken = QStringLiteral("%1已开出或作废，本次处理未记录");

// A collection for a registration settled or cancelled at another desk.
inline const QString AccountClosed = QStringLiteral("该车位登记已在其他收费点结账或注销，本次收款未记录，请重新选择");
// Months listed that a scan paid and no collection recorded (%1 its order number).
inline const QString ResumePaidScan =
    QStringLiteral("所选月份已扫码支付（交易单号 %1），本次收款按该笔扫码支付记录，请按[收款确定及发票处理]按钮，完成票据处理");
// Closing the cashier with a scan paid and not yet recorded.
inline const QString CloseWithPaidScan =
    QStringLiteral("扫码支付已成功，但本次收款尚未记录，退出后请重新收款并按该笔扫码支付记录。确定要退出吗？");

} // namespace LedgerTexts
