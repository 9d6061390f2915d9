#pragma once
// What the settlement screen reads: the spaces of a garage, the live
// registration on a space, a registration by its id, the receivables of a
// registration, and the search by owner and plate. Offices, garages, ticket
// stock, staff and payment methods come from their shared readers. Every
// value is bound; amounts are read into Decimal.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "ledger/LedgerMonths.h"
#include "ledger/SettlementRules.h"

namespace SettlementStore {

// The space numbers of a garage of an office, as stored, shorter numbers
// first ("9" before "10"), then by number.
QStringList spaces(const QSqlDatabase& db, const QString& office, const QString& garage);

// The live (not cancelled) registration on a space; the first by 登记ID when
// two hold it.
std::optional<Settlement::RegistrationFacts> liveOnSpace(const QSqlDatabase& db, const QString& office,
                                                         const QString& garage, const QString& space);
// The registration with that id, cancelled or not.
std::optional<Settlement::RegistrationFacts> registration(const QSqlDatabase& db, qint32 id);
// Whether the registration is settled or cancelled as it stands now: the
// dates as the screens show them (short date text), empty while not; none
// when there is no such registration.
struct Closing {
    QString settledOn;   // 结账日期
    QString cancelledOn; // 注销日期
    bool closed() const { return !settledOn.isEmpty() || !cancelledOn.isEmpty(); }
};
std::optional<Closing> closingOf(const QSqlDatabase& db, qint32 id);

// A listed receivable with its receipt date and row id.
struct Receivable {
    Settlement::ListedMonth month;
    Ledger::Month read; // the month as the ledger's owner reads it, at this listing
    QString receiptDate; // short date text; empty while unpaid
    qint64 zjId = 0;
    // The outside request holding the month without its outcome (0 for
    // none), and how the listing names it: in short and whole.
    qint64 heldBy = 0;
    QString heldName = {};
    QString held = {};
};
// Every receivable of the registration whose fee item is known, paid,
// unpaid and settled alike, by item code, month and amount. A month whose
// item name, month or item account is Null cannot be settled: AppError 94,
// nothing listed.
QList<Receivable> receivables(const QSqlDatabase& db, qint32 registrationId);
// The same, limited to the fee items the registration has (or had), by item
// code and month.
QList<Receivable> receivablesOfFeeItems(const QSqlDatabase& db, qint32 registrationId);

// What the search found: where the registration is.
struct Found {
    QString 管理处, 车库编号, 车位编号; // 车位编号 empty without a fixed space
    bool hasSpace = false;
};
// The first registration (by 登记ID) in an office of the department with the
// owner name and/or the plate given (each exactly as typed; an absent
// condition is not applied), cancelled and settled ones included.
std::optional<Found> search(const QSqlDatabase& db, const QString& deptCode, const std::optional<QString>& owner,
                            const std::optional<QString>& plate);

} // namespace SettlementStore
