#pragma once
// The payment methods (收款方式列表) the cashier, the settlement and the
// collection report offer.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace PaymentMethods {

struct Method {
    qint64 id = 0; // 收款方式列表.ID, the item data of an entry
    QString name;  // 收款方式, shown and written into the collection records
};

// Every payment method, by ID. Throws AppError.
QList<Method> all(const QSqlDatabase& db);

} // namespace PaymentMethods
