#pragma once
// A QR payment of registration 7 as the cashier journals it: the months it
// pays, what they bill, its scanned code, its operator and its wait.
#include <QList>
#include <QString>

#include "common/Decimal.h"
#include "requests/OutsideRequests.h"

inline OutsideRequests::Request ScanRequest(const QList<qint64>& months, const QString& amount,
                                            const QString& payer = QStringLiteral("陈明"))
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::QrPayment;
    r.office = QStringLiteral("01");
    r.registrationId = 7;
    r.payer = payer;
    r.months = months;
    r.amount = *Decimal::parse(amount);
    r.code = QStringLiteral("134567890123");
    r.operatorCode = QStringLiteral("1001");
    r.waitSeconds = 30;
    return r;
}
