#pragma once
// What the receivables generation reads, without widgets: the payers of a
// garage that are billable from a month on, and for each payer its active
// fee items and the months it already has.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

#include "common/Sql.h"

#include "registration/Receivables.h"

namespace ReceivableStore {

// A payer as the grid shows it. Registrations: start and end are 登记日期
// and 注销日期, the item fields stay invalid. Ownership periods: start and end
// are 计费日期 and 结账日期; address, space name, customer and ZL_ID stay invalid.
struct Candidate {
    QVariant id, garage, space, spaceName, owner, address, start, end, customer, zl, zh, item, itemName, amount;
};

// The payers of the kind in the garage not ended before endsAfter, by garage
// and space number (shorter numbers first). Registrations are those of the
// user type and not settled (a settled registration is never billed);
// ownership periods those with a fee item and a positive fee.
QList<Candidate> candidates(const QSqlDatabase& db, Receivables::PayerKind kind, const QString& userType,
                            const QString& office, const QString& garage, const QDate& endsAfter);

// The reads the writer makes for every payer, each statement prepared at its
// first use and reused for every payer after it. Each throws AppError
// (ObjectClosed once the connection is closed).
class PayerReads {
public:
    explicit PayerReads(const QSqlDatabase& db);

    // The active fee items (终止日期 Null) of a registration in the order
    // they were added; a Null 实收金额 is marked nullAmount.
    QList<Receivables::FeeItem> activeFeeItems(qint64 registrationId);

    // The keys (Receivables::keyOf) of the payer's rows in WYZJ over
    // first..last, read under a write lock on the server.
    QSet<QString> existingKeys(Receivables::PayerKind kind, qint64 id, int first, int last);

    // The same for many payers at once, by one statement per
    // kPayersPerRead of them: every id of ids is a key of the answer.
    static constexpr int kPayersPerRead = 32;
    QHash<qint64, QList<Receivables::FeeItem>> activeFeeItems(const QList<qint64>& registrationIds);
    QHash<qint64, QSet<QString>> existingKeys(Receivables::PayerKind kind, const QList<qint64>& ids, int first, int last);

private:
    Sql::Statement& statement(std::optional<Sql::Statement>& s, const QString& sql);
    // ids[from] and up to kPayersPerRead - 1 after it as a statement's
    // values, the last repeated to fill its places.
    static QVariantList someOf(const QList<qint64>& ids, qsizetype from);

    QSqlDatabase db_;
    std::optional<Sql::Statement> items_;
    std::optional<Sql::Statement> keysDj_;
    std::optional<Sql::Statement> keysCw_;
    std::optional<Sql::Statement> manyItems_;
    std::optional<Sql::Statement> manyKeysDj_;
    std::optional<Sql::Statement> manyKeysCw_;
};

} // namespace ReceivableStore
