// What the journal reads back and compares: its times whatever form the
// driver hands them in, its parties exactly, the numbers a party made as
// they are kept, and a held month's words built from the request's facts.
#include <QDateTime>
#include <gtest/gtest.h>

#include "common/Numbers.h"
#include "common/Sql.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/ServerClock.h"

namespace {

using OutsideRequests::Ended;
using OutsideRequests::Ending;
using OutsideRequests::Event;
using OutsideRequests::HeldMonth;
using OutsideRequests::Made;
using OutsideRequests::Party;
using OutsideRequests::Request;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class JournalRecordsTest : public DbTest {
protected:
    qint64 sent(Party p = Party::TaxPrint, int waitSeconds = 0)
    {
        Request r;
        r.party = p;
        r.office = QStringLiteral("01");
        r.amount = Decimal::fromInt(10);
        r.waitSeconds = waitSeconds;
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, kAt);
        EXPECT_FALSE(rec.refused.has_value());
        return rec.id;
    }
    static Made printed(const QString& book, const QString& number)
    {
        Made m;
        m.book = book;
        m.number = number;
        return m;
    }
    static Made invoice(const QString& code, const QString& number)
    {
        Made m;
        m.invoiceCode = code;
        m.invoiceNumber = number;
        return m;
    }
    OutsideRequests::EndResult made(qint64 id, const Made& m)
    {
        return OutsideRequests::endAlone(db(), id, Ending{Event::Answered, QStringLiteral("已开出"), m,
                                                          QStringLiteral("1002"), kAt.addSecs(60)});
    }
    int rowsOfJournal() { return scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(); }
};

} // namespace

// The server's driver hands a datetime column over typed, its text with a T
// and milliseconds; the journal reads its times the same in either form, so
// a request still in its wait is not taken for one without a due time.
TEST_F(JournalRecordsTest, JournalTimesReadTheSameInEitherFormTheDriverHandsThem)
{
    const qint64 id = sent(Party::QrPayment, 3600);
    const QDateTime due = OutsideRequests::read(db(), id).dueAt;
    ASSERT_TRUE(due.isValid());
    exec("UPDATE 外部请求日志 SET 发送时间 = ?, 到期时间 = ? WHERE ID = ?",
         {QString("2024-06-15T10:01:02.347"), due.toString("yyyy-MM-dd'T'HH:mm:ss.zzz"), id});
    const OutsideRequests::Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.sentAt, kAt);
    EXPECT_EQ(e.dueAt, due);
    EXPECT_TRUE(OutsideRequests::pending(db(), "01").isEmpty()) << "still in its wait";
    EXPECT_EQ(OutsideRequests::heldMonth(e, OutsideRequests::serverNow(db())).now, HeldMonth::Now::Waiting);
}

// Every party reads back as itself; a text that names no party is an
// error, never taken for another, and a row of it reads as a party this
// program does not know.
TEST_F(JournalRecordsTest, EveryPartyReadsBackAsItselfAndAnUnknownOneAsUnknown)
{
    const QList<Party> all = OutsideRequests::parties();
    for (Party p : {Party::QrPayment, Party::EInvoice, Party::VatFile, Party::TaxPrint, Party::TaxRefund})
        EXPECT_TRUE(all.contains(p)) << OutsideRequests::partyText(p).toStdString();
    QStringList texts;
    for (Party p : all) {
        const QString text = OutsideRequests::partyText(p);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(texts.contains(text));
        texts << text;
        EXPECT_FALSE(OutsideRequests::settledIn(p).isEmpty());
        EXPECT_EQ(OutsideRequests::partyOf(text), p);
    }
    for (const char* unknown : {"其他", "", "扫码支付 ", "扫码"})
        EXPECT_THROW(OutsideRequests::partyOf(QString::fromUtf8(unknown)), AppError) << unknown;

    const qint64 id = sent(Party::EInvoice);
    exec("UPDATE 外部请求日志 SET 对方 = '支付宝' WHERE ID = ?", {id});
    const OutsideRequests::Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.request.party, OutsideRequests::UnknownParty) << "never read as a scan payment";
    EXPECT_EQ(e.partyName, "支付宝");
}

// The same answer again is the same answer, its numbers compared as the
// journal keeps them: a book given with blanks, or blank, or in other
// letters' case (its key takes A and a alike), is the book kept.
TEST_F(JournalRecordsTest, TheSameAnswerAgainIsTheSameWhateverBlanksOrLetterCaseItsBookCarries)
{
    struct Case {
        const char* what;
        Made first, again;
    };
    const Case cases[] = {
        {"a book with a trailing blank", printed("B01", "00000001"), printed("B01 ", "00000001")},
        {"a book kept with one", printed("B01 ", "00000002"), printed("B01", "00000002")},
        {"a blank book", printed("", "00000003"), printed(" ", "00000003")},
        {"a blank book first", printed(" ", "00000004"), printed("", "00000004")},
        {"a book in lower case", printed("B01", "00000005"), printed("b01", "00000005")},
        {"a book kept in lower case", printed("sk1", "00000006"), printed("SK1 ", "00000006")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = sent();
        ASSERT_EQ(made(id, c.first).ended, Ended::Moved);
        const int before = rowsOfJournal();
        OutsideRequests::EndResult again;
        ASSERT_NO_THROW(again = made(id, c.again));
        EXPECT_EQ(again.ended, Ended::AlreadySo);
        EXPECT_EQ(rowsOfJournal(), before) << "kept apart as other numbers";
    }
}

// A number is on record once, with a book (or an invoice code) or none,
// and whether the journal kept its book empty or Null (as an earlier
// version did).
TEST_F(JournalRecordsTest, ANumberWithoutItsBookOrCodeIsOnRecordOnce)
{
    struct Case {
        const char* what;
        Made first, second;
        const char* keptNull; // the column the first row keeps as Null, as an earlier version did
        QString refusal;
    };
    const Case cases[] = {
        {"no book", printed("", "00000011"), printed("", "00000011"), nullptr,
         "票据 00000011 已登记在另一笔请求上，本次未记录，请核对"},
        {"a blank book", printed("", "00000012"), printed(" ", "00000012"), nullptr,
         "票据 00000012 已登记在另一笔请求上，本次未记录，请核对"},
        {"no book kept Null", printed("", "00000013"), printed("", "00000013"), "票据簿",
         "票据 00000013 已登记在另一笔请求上，本次未记录，请核对"},
        {"no invoice code", invoice("", "00000014"), invoice("", "00000014"), nullptr,
         "发票 00000014 已登记在另一笔请求上，本次未记录，请核对"},
        {"no invoice code kept Null", invoice("", "00000015"), invoice("", "00000015"), "发票代码",
         "发票 00000015 已登记在另一笔请求上，本次未记录，请核对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 first = sent();
        const qint64 second = sent();
        ASSERT_EQ(made(first, c.first).ended, Ended::Moved);
        if (c.keptNull)
            exec(QString("UPDATE 外部请求日志 SET %1 = NULL WHERE ID = ?").arg(c.keptNull), {first});
        try {
            made(second, c.second);
            ADD_FAILURE() << "the number recorded for a second request";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), c.refusal);
        }
        EXPECT_EQ(OutsideRequests::read(db(), second).state, OutsideRequests::State::Sent);
    }
    // The unique key holds it whatever the writer.
    const qint64 other = sent();
    EXPECT_THROW(Sql::exec(db(), "UPDATE 外部请求日志 SET 票据簿 = '', 票据号 = '00000011' WHERE ID = ?", {other}), AppError);
}

// A held month is named from its request's facts: what it is, what can be
// done now and the screen where its outcome is recorded.
TEST_F(JournalRecordsTest, AHeldMonthIsNamedFromItsRequestsFacts)
{
    const qint64 open = sent(Party::EInvoice);
    const qint64 waiting = sent(Party::VatFile, 3600);
    exec("UPDATE 外部请求日志 SET 操作员 = '1003' WHERE ID = ?", {waiting});
    const qint64 recording = sent(Party::TaxPrint);
    OutsideRequests::endAlone(db(), recording, Ending{Event::Answered, QStringLiteral("已开出"), printed("SK1", "00000021"),
                                                      QStringLiteral("1002"), kAt, false, true});
    const ServerClockAhead later(60);
    struct Case {
        qint64 id;
        HeldMonth::Now now;
        QString settledIn, what, todo;
    };
    const Case cases[] = {
        {open, HeldMonth::Now::Settle, "停车费收费", "电子发票尚无结果（金额 10.00，发送于 2024-06-15 10:01:02）",
         "请先在[停车费收费]中核对并登记其结果"},
        // Carried at its desk, its due time renewed for as long as it is:
        // the desk and its operator are named, never a time.
        {waiting, HeldMonth::Now::Waiting, "增值税发票打印", "增值税发票尚无结果（金额 10.00，发送于 2024-06-15 10:01:02）",
         "该请求正由本收费点的操作员 1003 办理，其结果由该收费点登记，请在其结束后再处理"},
        {recording, HeldMonth::Now::Recording, "外部请求核对",
         "税控发票已完成，尚未入账（金额 10.00，发送于 2024-06-15 10:01:02）", "该请求正在本收费点入账，请在其结束后再处理"},
        {0, HeldMonth::Now::Settle, "", "外部请求尚无结果", "请先核对并登记其结果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const HeldMonth h = OutsideRequests::heldMonth(db(), c.id);
        EXPECT_EQ(h.request, c.id);
        EXPECT_EQ(h.now, c.now);
        EXPECT_EQ(h.settledIn, c.settledIn);
        EXPECT_EQ(h.what(), c.what);
        EXPECT_EQ(h.todo(), c.todo);
        Ledger::Refusal held{1, QStringLiteral("202405"), Ledger::Why::Held, c.id};
        OutsideRequests::word(db(), held);
        EXPECT_EQ(held.settledIn, c.settledIn);
        EXPECT_EQ(held.heldReason(), "202405月份有一笔" + c.what + "，" + c.todo);
    }
}

// What the journal keeps of a number is what it compares: a number the
// rule of a party's numbers takes reads back as given (and the same answer
// again is the same); one it refuses would come back from the database as
// another, and the journal refuses it, nothing written.
TEST_F(JournalRecordsTest, ANumberTheRuleTakesReadsBackAsGivenAndNoOtherIsWritten)
{
    struct Case {
        const char* what;
        QString order;
        bool keepable;
    };
    const Case cases[] = {
        {"plain digits", QStringLiteral("4200003"), true},
        {"an inner U+FEFF", QStringLiteral("42\uFEFF00004"), true},
        {"a trailing U+FEFF", QStringLiteral("4200005\uFEFF"), true},
        {"a leading U+FEFF", QStringLiteral("\uFEFF4200006"), false},
        {"a leading U+FFFE", QStringLiteral("\uFFFE4200007"), false},
        {"U+FFFF", QStringLiteral("42\uFFFF00008"), false},
        {"a TAB", QStringLiteral("42\t00009"), false},
        {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("4200010"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Numbers::keepable(c.order), c.keepable);
        // The database itself, the number bound as the journal binds it.
        const qint64 probe = sent(Party::QrPayment);
        exec("UPDATE 外部请求日志 SET 交易单号 = ? WHERE ID = ?", {c.order, probe});
        const QString keptAs = scalar("SELECT 交易单号 FROM 外部请求日志 WHERE ID = ?", {probe}).toString();
        exec("UPDATE 外部请求日志 SET 交易单号 = NULL WHERE ID = ?", {probe});
        if (c.order.contains(QLatin1Char('\t'))) {
            EXPECT_EQ(keptAs, c.order) << "a control is kept, but read as no number by the party's readers";
        } else {
            EXPECT_EQ(keptAs == c.order, c.keepable) << keptAs.toStdString();
        }

        const qint64 id = sent(Party::QrPayment);
        Made m;
        m.order = c.order;
        const int before = rowsOfJournal();
        if (c.keepable) {
            ASSERT_EQ(made(id, m).ended, Ended::Moved);
            EXPECT_EQ(OutsideRequests::read(db(), id).made.order, c.order);
            EXPECT_EQ(made(id, m).ended, Ended::AlreadySo);
        } else {
            EXPECT_THROW(made(id, m), AppError);
            EXPECT_EQ(OutsideRequests::read(db(), id).state, OutsideRequests::State::Sent);
            EXPECT_TRUE(OutsideRequests::read(db(), id).made.isEmpty());
            EXPECT_EQ(OutsideRequests::keepUnwritten(db(), id, Ending{Event::Answered, QStringLiteral("已扣款"), m,
                                                                      QStringLiteral("1002"), kAt.addSecs(60)},
                                                     {})
                          .ended,
                      Ended::AlreadySo);
            EXPECT_TRUE(OutsideRequests::read(db(), id).made.isEmpty());
        }
        EXPECT_EQ(rowsOfJournal(), before);
    }
}

// A second answer naming other numbers, on a row whose send time reads as
// no time (a damaged or hand-edited row), is kept on a row of its own sent
// when the answer came, whether written as the answer or kept by the
// driver's fallback: never a database error, its numbers never lost.
TEST_F(JournalRecordsTest, ASecondAnswerOnARowSentAtNoTimeIsKeptApart)
{
    struct Case {
        const char* sentAt; // as the damaged row holds it
        bool fallback;      // kept by keepUnwritten, else answered
    };
    const Case cases[] = {
        {"", false}, {"0000-00-00 00:00:00", false}, {"2024-02-30 10:00:00", false},
        {"", true},  {"0000-00-00 00:00:00", true},  {"2024-02-30 10:00:00", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentAt) + (c.fallback ? " kept by the fallback" : " answered"));
        const qint64 id = sent(Party::QrPayment);
        Made first, second;
        first.order = QStringLiteral("J%1").arg(++n);
        second.order = QStringLiteral("K%1").arg(n);
        ASSERT_EQ(made(id, first).ended, Ended::Moved);
        exec("UPDATE 外部请求日志 SET 发送时间 = ? WHERE ID = ?", {QString::fromLatin1(c.sentAt), id});
        ASSERT_FALSE(OutsideRequests::read(db(), id).sentAt.isValid());

        const Ending answer{Event::Answered, QStringLiteral("已扣款"), second, QStringLiteral("1002"), kAt.addSecs(120)};
        const OutsideRequests::EndResult r =
            c.fallback ? OutsideRequests::keepUnwritten(db(), id, answer, {}) : OutsideRequests::endAlone(db(), id, answer);
        ASSERT_EQ(r.ended, Ended::Kept);
        const OutsideRequests::Entry kept = OutsideRequests::read(db(), r.entry.id);
        EXPECT_EQ(kept.previousId, id);
        EXPECT_EQ(kept.made.order, second.order);
        EXPECT_TRUE(kept.unapplied);
        EXPECT_EQ(kept.sentAt, answer.at) << "sent when the answer came";
        EXPECT_EQ(OutsideRequests::read(db(), id).made.order, first.order);
    }
}

// An answer naming the numbers the row holds and one it lacks completes
// the row; one that names another number than the row's, or leaves one of
// the row's out, is another answer, kept apart.
TEST_F(JournalRecordsTest, AnAnswerCompletingTheRowsNumbersIsTheRowsOwn)
{
    const auto payment = [](const char* order, const char* merchantOrder) {
        Made m;
        m.order = QString::fromUtf8(order);
        m.merchantOrder = QString::fromUtf8(merchantOrder);
        return m;
    };
    struct Case {
        const char* what;
        Made onRow, answered;
        Ended ended;
    };
    const Case cases[] = {
        {"the merchant order the row lacks", payment("J1", ""), payment("J1", "S1"), Ended::Moved},
        {"the same numbers", payment("J2", "S2"), payment("J2", "S2"), Ended::Moved},
        {"another order", payment("J3", "S3"), payment("J3X", "S3"), Ended::Kept},
        {"another order and merchant order", payment("J4", "S4"), payment("J4X", "S4X"), Ended::Kept},
        {"the row's merchant order left out", payment("J5", "S5"), payment("J5X", ""), Ended::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = sent(Party::QrPayment);
        // Left unknown with the numbers of an answer that could not be written.
        OutsideRequests::endAlone(db(), id, Ending{Event::NoAnswer, QStringLiteral("未得到答复"), c.onRow,
                                                   QStringLiteral("1002"), kAt.addSecs(30)});
        ASSERT_EQ(OutsideRequests::read(db(), id).made, c.onRow);
        const OutsideRequests::EndResult r = made(id, c.answered);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_EQ(OutsideRequests::read(db(), id).made, c.ended == Ended::Moved ? c.answered : c.onRow)
            << "the row's own numbers stay";
        if (c.ended == Ended::Kept) {
            EXPECT_EQ(r.entry.made, c.answered);
        }
    }
    // The row's own order with another merchant order (or none) beside it
    // cannot be another payment: refused, nothing written.
    for (const Made& answered : {payment("J6", "S6X"), payment("J6", "")}) {
        SCOPED_TRACE(answered.merchantOrder.toStdString());
        const qint64 id = sent(Party::QrPayment);
        OutsideRequests::endAlone(db(), id, Ending{Event::NoAnswer, QStringLiteral("未得到答复"), payment("J6", "S6"),
                                                   QStringLiteral("1002"), kAt.addSecs(30)});
        const int before = rowsOfJournal();
        try {
            made(id, answered);
            ADD_FAILURE() << "written";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::InvalidUse);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("交易单号 J6已登记在该请求上"))) << e.description().toStdString();
        }
        EXPECT_EQ(rowsOfJournal(), before);
        EXPECT_EQ(OutsideRequests::read(db(), id).made, payment("J6", "S6"));
        EXPECT_EQ(OutsideRequests::read(db(), id).state, OutsideRequests::State::Unknown);
        exec("DELETE FROM 外部请求日志 WHERE ID = ?", {id});
    }
}
