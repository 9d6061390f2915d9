#pragma once
// The collection detail report worked out on plain values: the collections
// read in report order are merged into one row per payer, fee item and
// receipt instant, with the range of months paid and their amount, and the
// report closes with the total of the amounts.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/Decimal.h"

namespace CollectionDetail {

// The grid's eleven column headings.
QStringList headings();

// How the rows are ordered.
enum class Sort { None, BySpace, ByReceiptDate };

// One collected ledger row as read: the values of grid columns 1 to 7, the
// month, the amount and the receipt instant.
struct Collection {
    QVariant garage;     // 车库名.车库名
    QVariant spaceName;  // 车位说明表.车位名称; "" without a fixed space
    QVariant space;      // 车位编号, or "非固定车位[<登记ID>]"
    QVariant address;
    QVariant user;
    QVariant plate;
    QVariant item;       // SETUPSFXM.xm
    QString month;       // ZJ_CNY
    Decimal amount;      // ZJ_JE
    QVariant receivedAt; // ZJ_SKRQ
};

// One report row: the texts of grid columns 1 to 10 and the amount.
struct Row {
    QStringList cells;
    Decimal amount;
};

// "00.00": at least two whole digits ("05.00", "123.40").
QString amountText(Decimal a);
// ".00": no leading zero below one (".50", "12.00").
QString totalText(Decimal a);
// The receipt instant in the workstation's date and time form:
// "yyyy/M/d H:mm:ss", or "yyyy/M/d" at midnight.
QString receiptText(const QVariant& v);

// Merges collections that arrive one after another with equal values in
// columns 1 to 7 and an equal receipt instant into one row.
class Grouper {
public:
    void add(const Collection& c);
    // Ends the current row: a following collection starts a new one even
    // when its values are equal (the next query's rows).
    void close()
    {
        finish();
        open_ = false;
    }
    const QList<Row>& rows() const
    {
        finish();
        return rows_;
    }

private:
    void finish() const;

    mutable QList<Row> rows_;
    Collection last_;
    QString firstMonth_, lastMonth_;
    bool open_ = false;
    mutable bool unfinished_ = false;
};

// The total of the rows' amounts.
Decimal total(const QList<Row>& rows);

} // namespace CollectionDetail
