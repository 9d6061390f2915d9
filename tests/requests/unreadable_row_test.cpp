// A row whose amount is no number or is beyond what the program's amounts
// hold, whatever the database keeps it as (a damaged or hand-edited row), is
// listed as unreadable, as a row of a party this program does not know is:
// every other row of the office is listed beside it, nothing is asked of it
// and nothing is written on it but the numbers a party made.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestHost.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

class UnreadableRowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Registration{.id = 7});
        for (const char* month : {"202404", "202405", "202406", "202407"})
            months << Seed::add(db(), Seed::Month{.registration = 7, .month = month, .amount = "30.00"});
    }
    // A scan of the month, left unknown; made: answered paid, kept unapplied.
    qint64 scan(qint64 month, bool made)
    {
        Request r;
        r.party = Party::QrPayment;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = {month};
        r.amount = *Decimal::parse(QStringLiteral("30.00"));
        r.code = QStringLiteral("微信 13456789012%1").arg(month);
        r.operatorCode = QStringLiteral("1001");
        const Recorded rec = record(db(), r, QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        EXPECT_FALSE(rec.refused.has_value());
        Ending ending{made ? Event::Answered : Event::NoAnswer, made ? QStringLiteral("已扣款") : QStringLiteral("未得到答复"),
                      {}, QStringLiteral("1001"), QDateTime(QDate(2024, 6, 15), QTime(10, 1))};
        if (made) {
            ending.made.order = QStringLiteral("J%1").arg(month);
            ending.unapplied = true;
        }
        endAlone(db(), rec.id, ending);
        return rec.id;
    }
    QList<qint64> months;
};

QList<qint64> ids(const QList<Entry>& entries)
{
    QList<qint64> out;
    for (const Entry& e : entries)
        out << e.id;
    return out;
}

} // namespace

TEST_F(UnreadableRowTest, ADamagedAmountIsListedAsUnreadableAndStopsNoOtherRow)
{
    struct Case {
        const char* name;
        bool made;     // done and unapplied, else unknown
        const char* amount; // as written into the damaged row
        const char* storedAs; // the storage class the database keeps it in
    };
    const Case cases[] = {
        {"an unknown scan with an amount beyond the decimal", false, "1e30", "real"},
        {"an unknown scan with a negative amount beyond it", false, "-99999999999999999999", "real"},
        {"an unapplied scan with an amount beyond the decimal", true, "1e30", "real"},
        {"an unknown scan with a whole amount beyond the decimal", false, "1e13", "integer"},
        {"an unapplied scan with a whole amount beyond the decimal", true, "10000000000000", "integer"},
        {"an unknown scan with an amount kept as infinity", false, "1e400", "real"},
        {"an unknown scan with an amount that is no number", false, "abc", "text"},
        {"an unapplied scan with an amount grouped by commas", true, "1,234.00", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        const qint64 before = scan(months[0], false);
        const qint64 damaged = scan(months[1], c.made);
        const qint64 madeAndUnapplied = scan(months[2], true);
        const qint64 after = scan(months[3], false);
        exec("UPDATE 外部请求日志 SET 金额 = ? WHERE ID = ?", {QString::fromLatin1(c.amount), damaged});
        ASSERT_EQ(scalar("SELECT typeof(金额) FROM 外部请求日志 WHERE ID = ?", {damaged}).toString(), c.storedAs);

        // Every listing lists every row, the damaged one as such.
        EXPECT_EQ(ids(pending(db(), "01")), c.made ? (QList<qint64>{before, after}) : (QList<qint64>{before, damaged, after}));
        EXPECT_EQ(ids(unapplied(db(), "01")), c.made ? (QList<qint64>{damaged, madeAndUnapplied}) : QList<qint64>{madeAndUnapplied});
        EXPECT_EQ(ids(pending(db(), "01", {Party::QrPayment})), (QList<qint64>{before, after}))
            << "a party's own listing (the earlier request asked again, late answers) takes it for none of its own";
        const Entry row = read(db(), damaged);
        EXPECT_TRUE(row.unreadable.startsWith(QStringLiteral("金额 "))) << row.unreadable.toStdString();

        const QList<BookLine> lines = book(db(), "01");
        ASSERT_EQ(lines.size(), 4);
        const BookLine& line = lines[1];
        ASSERT_EQ(line.entry.id, damaged);
        EXPECT_TRUE(line.question.offers.isEmpty()) << "asked nothing here";
        EXPECT_TRUE(line.settledIn.isEmpty()) << "settled in no window";
        EXPECT_TRUE(line.question.text.contains(QStringLiteral("无法读取"))) << line.question.text.toStdString();
        EXPECT_TRUE(line.question.text.contains(unreadableTodo()));
        EXPECT_EQ(bookCells(line).value(3), QStringLiteral("无法读取"));
        for (const BookLine& other : lines)
            if (other.entry.id != damaged) {
                EXPECT_FALSE(other.question.offers.isEmpty());
                EXPECT_EQ(bookCells(other).value(3), QStringLiteral("30.00"));
            }
        EXPECT_TRUE(heldMonth(db(), damaged).what().contains(QStringLiteral("无法读取")));
        EXPECT_EQ(heldMonth(db(), damaged).todo(), unreadableTodo());

        // Nothing is written on it, by the book, an answer or a settling.
        const QString stateBefore = scalar("SELECT 状态 || '|' || COALESCE(结果, '') FROM 外部请求日志 WHERE ID = ?", {damaged}).toString();
        const Written refused =
            writeFinding(db(), line, c.made ? Finding::Applied : Finding::NotMade, {}, "1001", QDateTime::currentDateTime());
        EXPECT_FALSE(refused.written);
        EXPECT_EQ(refused.text, unreadableTodo());
        EXPECT_THROW(endAlone(db(), damaged,
                              {Event::FoundNotMade, QStringLiteral("核对：没有扣款"), {}, "1001", QDateTime::currentDateTime()}),
                     AppError);
        EXPECT_THROW(settle(db(), damaged, Settlement::Refunded, QStringLiteral("已退款"), "1001", QDateTime::currentDateTime()),
                     AppError);
        EXPECT_EQ(scalar("SELECT 状态 || '|' || COALESCE(结果, '') FROM 外部请求日志 WHERE ID = ?", {damaged}).toString(),
                  stateBefore);
        EXPECT_EQ(holderOfMonth(db(), months[1]), damaged) << "its month stays held";
        EXPECT_FALSE(carryAgain(db(), damaged, 30)) << "not carried to the party again";
        exec("UPDATE 外部请求日志 SET 入账中 = 1 WHERE ID = ?", {damaged});
        EXPECT_FALSE(stopRecording(db(), damaged, QStringLiteral("收款未记录")));
        EXPECT_EQ(scalar("SELECT 状态 || '|' || COALESCE(结果, '') FROM 外部请求日志 WHERE ID = ?", {damaged}).toString(),
                  stateBefore);
        exec("UPDATE 外部请求日志 SET 入账中 = 0 WHERE ID = ?", {damaged});

        // What a party made is never dropped: its numbers are kept on it, or
        // (other than those it holds) on a row of its own, as unreadable.
        const QString amountStored = scalar("SELECT quote(金额) FROM 外部请求日志 WHERE ID = ?", {damaged}).toString();
        Ending late{Event::Answered, QStringLiteral("已扣款"), {}, QStringLiteral("1001"), QDateTime(QDate(2024, 6, 15), QTime(10, 5))};
        late.made.order = QStringLiteral("K%1").arg(damaged);
        const EndResult keptIt = keepUnwritten(db(), damaged, late, {});
        EXPECT_EQ(keptIt.ended, c.made ? Ended::Kept : Ended::Moved);
        const qint64 keeper = c.made ? keptIt.entry.id : damaged;
        ASSERT_NE(keeper, 0);
        const Entry kept = read(db(), keeper);
        EXPECT_EQ(kept.made.order, late.made.order);
        EXPECT_FALSE(kept.unreadable.isEmpty()) << "its amount as the row stores it";
        EXPECT_EQ(scalar("SELECT quote(金额) FROM 外部请求日志 WHERE ID = ?", {keeper}).toString(), amountStored);
        QList<qint64> listed;
        for (const BookLine& l : book(db(), "01"))
            listed << l.entry.id;
        EXPECT_TRUE(listed.contains(keeper));
    }
}
