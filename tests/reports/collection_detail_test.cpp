// The detail report's rules on plain values: rows merged per payer, item and
// receipt instant, the month range, the amount and total forms.
#include <QDateTime>
#include <gtest/gtest.h>

#include "reports/CollectionDetail.h"

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace CollectionDetail;

TEST(DetailFormats, AmountTotalAndReceiptTexts)
{
    // Each case gives an amount in fen, its amountText and its totalText. amountText pads the
    // whole part to two digits after any sign, so -50 fen gives "-00.50". totalText drops a zero
    // whole part, giving ".50" and "-.50".
    const QList<std::tuple<qint64, const char*, const char*>> amounts = {
        {500, "05.00", "5.00"},      {50, "00.50", ".50"},       {0, "00.00", ".00"},
        {123450, "1234.50", "1234.50"}, {-500, "-05.00", "-5.00"}, {-50, "-00.50", "-.50"},
        {1000, "10.00", "10.00"},
    };
    for (const auto& [fen, amount, total] : amounts) {
        EXPECT_EQ(amountText(Decimal::fromFen(fen)), QString::fromLatin1(amount)) << fen;
        EXPECT_EQ(totalText(Decimal::fromFen(fen)), QString::fromLatin1(total)) << fen;
    }
    // receiptText writes a valid instant as year/month/day with no leading zeros and adds the time
    // unless it is midnight. It fills in seconds where the text had none. Text that is not a valid
    // date or time comes back unchanged, and a null value gives "".
    const QList<std::pair<QVariant, const char*>> receipts = {
        {QVariant(QString("2024-07-05")), "2024/7/5"},
        {QVariant(QString("2024-07-05T10:03:09.000")), "2024/7/5 10:03:09"},
        {QVariant(QString("2024-07-05 09:30:00")), "2024/7/5 9:30:00"},
        {QVariant(QString("2024-07-05 00:00:00")), "2024/7/5"},
        {QVariant(QString("2024-07-05 23:59:59")), "2024/7/5 23:59:59"},
        {QVariant(QString("2024/7/5 9:30")), "2024/7/5 9:30:00"},
        {QVariant(QString("2024-02-30 10:00:00")), "2024-02-30 10:00:00"}, // no such day: shown as stored
        {QVariant(QString("2024-07-05 24:00:00")), "2024-07-05 24:00:00"},
        {QVariant(QDateTime(QDate(2024, 12, 1), QTime(0, 0))), "2024/12/1"},
        {QVariant(), ""},
    };
    for (const auto& [value, text] : receipts)
        EXPECT_EQ(receiptText(value), QString::fromLatin1(text)) << value.toString().toStdString();
}

TEST(DetailGrouper, OneRowPerPayerItemAndInstant)
{
    // Builds a collection for one payer and plate, varying space, item, month, amount and receipt
    // instant.
    const auto c = [](const char* space, const char* item, const char* month, qint64 fen, const char* at) {
        return Collection{QString("一号车库"), QString("A"), QString::fromUtf8(space), QString("1栋"), QString("陈明"),
                          QString("粤A1"), QString::fromUtf8(item), QString::fromLatin1(month), Decimal::fromFen(fen),
                          QString::fromLatin1(at)};
    };
    Grouper g;
    g.add(c("007", "月租停车费", "202402", 30000, "2024-02-05 10:00:00"));
    g.add(c("007", "月租停车费", "202401", 30000, "2024-02-05 10:00:00")); // same instant: one row
    g.add(c("007", "月租停车费", "202403", 30000, "2024-03-05 10:00:00")); // another instant
    g.add(c("007", "临时停车费", "202403", 5000, "2024-03-05 10:00:00"));  // another item
    // close() ends the current groups, so the next row forms a row of its own though its key
    // equals the row before.
    g.close();
    g.add(c("007", "临时停车费", "202403", 500, "2024-03-05 10:00:00"));   // the next query's row
    ASSERT_EQ(g.rows().size(), 4);
    // The merged row spans its lowest to highest month, 202401-202402, though 202402 came first;
    // it sums 300.00 twice to 600.00.
    EXPECT_EQ(g.rows()[0].cells.join('|'), "一号车库|A|007|1栋|陈明|粤A1|月租停车费|202401-202402|600.00|2024/2/5 10:00:00");
    EXPECT_EQ(g.rows()[1].cells[7], "202403-202403");
    EXPECT_EQ(g.rows()[2].cells[8], "50.00");
    EXPECT_EQ(g.rows()[3].cells[8], "05.00");
    // total adds every row's amount: 600 + 300 + 50 + 5 yuan.
    EXPECT_EQ(total(g.rows()), Decimal::fromFen(60000 + 30000 + 5000 + 500));
}

TEST(DetailGrouper, NullAndEmptyValuesAreDifferentGroups)
{
    Grouper g;
    // The second field and the address are null here.
    Collection a{QString("G"), QVariant(), QString("1"), QVariant(), QString("u"), QString("p"), QString("i"),
                 QString("202401"), Decimal::fromInt(1), QString("2024-01-01")};
    Collection b = a;
    // An empty address differs from a null one, so b starts a second group.
    b.address = QString("");
    g.add(a);
    g.add(a);
    g.add(b);
    ASSERT_EQ(g.rows().size(), 2);
    // The two equal a rows merged, so 1 + 1 gives 02.00, and the null second field shows as an
    // empty cell.
    EXPECT_EQ(g.rows()[0].cells[8], "02.00");
    EXPECT_EQ(g.rows()[0].cells[1], "");
}
