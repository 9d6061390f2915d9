#pragma once
// The ticket side of a collection at the cashier, on plain values: the
// ticket kinds with their line limits, the preselected type, the notes a
// type shows, the department numbering, the pairing of the ticked months
// with the invoice lines (with each month's share of its line), the
// prepaid period with the count of bills still to generate, and the
// whitelist end date of a parker.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "ledger/TicketStock.h"
#include "cashier/CollectionSheet.h"
#include "common/Decimal.h"
#include "platform/VbRuntime.h"

namespace Cashier {

// What the item data of a ticket-type entry holds.
enum TicketKind {
    NumberedType = 1,   // a ticket type whose tickets carry numbers
    DepartmentFormat = 2, // the department's own format, numbered by the department
    DrawnFormat = 3,    // a format whose numbers are drawn as books
    UnnumberedType = 4, // a ticket type printed through the export file
    NoTicketKind = 99,  // "不记录票据信息"
};

// One entry of the ticket-type list.
struct TicketEntry {
    QString code; // 票据类型代号, or the format's 编号字
    QString name; // 票据类型, or the format's 格式名称
    int kind = NumberedType;
    int lines = 0; // 行数; 0 for the formats and the last entry
    QString text() const;
};
inline const QString NoTicketText = QStringLiteral("不记录票据信息");

// The lines a type allows: its count, or 200 when that is 0.
int LineLimitOf(int count);

// The first field of the saved ticket-type file (GBK, one value a line):
// the first line up to its first comma.
QString SavedTypeOf(const QByteArray& file);
// The entry chosen when the list is made: the first one when there is no
// saved type (no file), else the first whose text equals it exactly, or -1.
int PreselectedType(const QStringList& entries, const std::optional<QString>& saved);

// The note a kind shows ("【注】…"); empty for the kinds that leave it.
QString TypeNote(int kind);
// Kinds 2, 3 and 4 cannot be a ticket in hand: they untick 无需打印票据.
bool UnticksNoPrint(int kind);
// The kinds whose books are listed (1, 3 and 4).
bool HasBooks(int kind);

// The book code of an entry text: the text before its first blank.
using Vb::CodeBeforeBlank;

// Department numbering, as the ticket book numbers a department format.
using TicketStock::CustomNumberText;
using TicketStock::NextCustomNumber;

// A ticked receivable as the pairing sees it.
struct TickedMonth {
    int row = 0;     // grid row, 1-based
    qint64 zjId = 0;
    QString item;    // 收费项目
    Decimal amount;  // 金额 as shown
};
// The months paired with one invoice line and their shares of its amount.
struct LineReceivables {
    QList<int> rows;
    QList<qint64> ids;
    QList<Decimal> shares;
};
struct Pairing {
    QString refusal; // the message when the months and the lines do not match
    QList<LineReceivables> lines; // one per invoice line
    bool ok() const { return refusal.isEmpty(); }
    // Every paired month with its share, by line and within a line in order.
    QList<std::pair<qint64, Decimal>> months() const;
};
// Pairs each ticked month with the first line of its item and amount and
// splits each line's amount over its months (the last takes the rest).
// Refused when a month has no line ("票据记录与所选择收费项目不符，请核对")
// or a line has no month ("您没有选择任何应收，不需要做收费！").
Pairing PairMonths(const QList<TickedMonth>& months, const InvoiceLines& lines);

// The shares of a 税额分摊 text ("50|50.00|").
QList<Decimal> SharesOf(const QString& text);

// The prepaid period of n months from today: the months after the current
// one up to the period's end (today plus n months).
struct PrepaidPeriod {
    int current = 0; // this month
    int first = 0;   // next month
    int last = 0;    // the period's end
};
PrepaidPeriod PeriodOf(const QDate& today, int months);
// The key of a receivable within a registration: month and fee item (the
// item as the database compares codes).
QString BillKey(int month, const QString& item);
// The bills still to generate for the period: for each active fee item,
// each month of the period without a row of that item.
int MissingBills(const QStringList& activeItems, const QSet<QString>& existing, const PrepaidPeriod& period);
// "需生成k份账单" or "无需生成账单".
QString BillCountText(int missing);

// The whitelist end date: the latest month of the garage's monthly fee
// item that is paid or costs nothing, as
// "YYYY-MM-DD 23:59:59" with the month's last day; empty when the garage has
// no fee item or no row qualifies.
QString WhitelistEndDate(const QList<ReceivableRow>& rows, const QString& garageFeeItem);
// The same over a registration's receivables as the ledger holds them (a
// month with a receipt date is paid), whatever the cashier lists.
QString WhitelistEndDate(const QList<Receivable>& ledger, const QString& garageFeeItem);

} // namespace Cashier
