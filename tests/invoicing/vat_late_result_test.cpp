// The VAT program's late result of a file recorded as not printed, heard
// by the request host for a window that runs the VAT file (the party's
// registered hearing) once the file's watch is gone and read once by the
// file's party: the number is recorded on the file's row with the book
// that holds it, taken off the free tickets in the same write, and "已作废"
// in the cashier's window then finds it voided in that book (or, for a
// number in no book, sets it aside as outside the books).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cashier/CashierStore.h"
#include "invoicing/UnrecordedPrint.h"
#include "invoicing/VatFileParty.h"
#include "invoicing/VatProgram.h"
#include "invoicing/VatStore.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "support/DbFixture.h"
#include "support/HostFindings.h"
#include "support/FakeVatProgram.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/VatHearing.h"
#include "support/Seed.h"

namespace {

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 0));

// Office 01's file 88800000056.XML, found not printed by the operator.
class VatLateResultTest : public DbTest {
protected:
    OutsideRequests::Entry RefusedFile()
    {
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::VatFile;
        r.office = "01";
        r.payer = "陈明【粤A1】";
        r.code = "88800000056.XML";
        const qint64 id = OutsideRequests::record(db(), r, kAt.addSecs(-600)).id;
        EXPECT_NE(id, 0);
        OutsideRequests::endAlone(db(), id, {OutsideRequests::Event::AnsweredNot, "开票软件的记录中未开出", {}, "1001",
                                             kAt.addSecs(-500)});
        return OutsideRequests::read(db(), id);
    }
    // The program's result for the file, lying in the write-back directory,
    // heard by the party's own hearing for a window of the operator 1001
    // whose payment is not known, with the books of the type.
    void HearLate(const OutsideRequests::Entry& file, const Vat::Result& result, const QStringList& books)
    {
        QTemporaryDir back;
        QFile f(QDir(back.path()).filePath("88800000056_开票结果.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FakeVatProgram::ResultLine("88800000056", result.kind == Vat::Result::Printed, result.number));
        f.close();
        for (const OutsideRequests::Heard& h : VatHearing::hear(db(), "01", back.path(), books, "1001")) {
            EXPECT_EQ(h.row.id, file.id) << "heard with its row";
            told << h.late;
        }
    }
    QList<OutsideRequests::Late> told;
    // Every ticket: book|number|开票日期|作废原因|作废人.
    QStringList Tickets()
    {
        return rows("SELECT 入库单编号, 票据编号, 开票日期, 作废原因, 作废人 FROM 票据 ORDER BY 入库单编号, 票据编号");
    }
};

TEST_F(VatLateResultTest, ThePrintedNumberIsRecordedWithItsBookAndLeavesTheFreeTickets)
{
    const Seed::Ticket freeB01{.book = "B01", .number = "00012343"};
    const Seed::Ticket spoiledB01{.book = "B01", .number = "00012343", .voidedOn = "2024-06-14",
                                  .more = {{"作废原因", "打印错误"}, {"作废人", "1002"}}};
    const Seed::Ticket issuedB01{.book = "B01", .number = "00012343", .issuedOn = "2024-06-14"};
    const Seed::Ticket freeB02{.book = "B02", .number = "00012343"};
    const Seed::Ticket freeB09{.book = "B09", .number = "00012343"};
    const QString spoiled = "B01|00012343|<null>|打印错误|1002";
    const QString issued = "B01|00012343|2024-06-14|<null>|<null>";
    struct Case {
        const char* name;
        QList<Seed::Ticket> tickets;
        bool printed;        // the late result
        QString journal;     // 状态|票据簿|票据号 after it is recorded
        QStringList after;   // the tickets after it is recorded
        bool voided;         // "已作废" in the cashier's window settles it
        QStringList settled; // the tickets after "已作废"
    };
    const QList<Case> cases{
        {"free in its book", {freeB01}, true, "已完成|B01|00012343", {"B01|00012343|<null>|打印后未收款|1001"}, true,
         {"B01|00012343|<null>|打印后未收款|1001"}},
        {"free in the second book, spoiled in the first", {spoiledB01, freeB02}, true, "已完成|B02|00012343",
         {spoiled, "B02|00012343|<null>|打印后未收款|1001"}, true, {spoiled, "B02|00012343|<null>|打印后未收款|1001"}},
        {"voided as spoiled before the result came", {spoiledB01}, true, "已完成|B01|00012343", {spoiled}, true, {spoiled}},
        // Settled all the same: that collection keeps its number.
        {"issued on another collection", {issuedB01}, true, "已完成|B01|00012343", {issued}, true, {issued}},
        // Set aside as a number outside the books: no ticket is voided.
        {"only in a book not of the type", {freeB09}, true, "已完成|<null>|00012343", {"B09|00012343|<null>|<null>|<null>"},
         true, {"B09|00012343|<null>|<null>|<null>"}},
        {"in no book", {}, true, "已完成|<null>|00012343", {}, true, {}},
        {"a late failure", {freeB01}, false, "被拒绝|<null>|<null>", {"B01|00012343|<null>|<null>|<null>"}, false,
         {"B01|00012343|<null>|<null>|<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 票据");
        exec("DELETE FROM 外部请求日志");
        for (const Seed::Ticket& t : c.tickets)
            Seed::add(db(), t);
        const OutsideRequests::Entry file = RefusedFile();
        const Vat::Result result{c.printed ? Vat::Result::Printed : Vat::Result::Failed, c.printed ? "00012343" : ""};

        HearLate(file, result, {"B01", "B02"});
        EXPECT_EQ(rows("SELECT 状态, 票据簿, 票据号 FROM 外部请求日志 WHERE ID = ?", {file.id}), QStringList{c.journal});
        EXPECT_EQ(Tickets(), c.after);
        EXPECT_EQ(TicketStock::booksHoldingFree(db(), "00012343", {"B01", "B02"}).isEmpty(), c.printed)
            << "no location offers a printed number";

        EXPECT_EQ(HostFindings::settled(db(), file.id, OutsideRequests::Finding::Voided, "1003", kAt.addSecs(60)), c.voided);
        EXPECT_EQ(Tickets(), c.settled);
        EXPECT_EQ(scalar("SELECT 了结 FROM 外部请求日志 WHERE ID = ?", {file.id}).toString(), c.voided ? "已作废" : "");
        const bool outsideBooks = c.printed && c.journal.contains("<null>|00012343");
        EXPECT_EQ(scalar("SELECT 结果 FROM 外部请求日志 WHERE ID = ?", {file.id}).toString().contains(UnrecordedPrint::OutsideBooks),
                  outsideBooks);
        EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty() || !c.voided) << "listed no more";
    }
}

// Heard for an operator who draws no book of the file's type, the print is
// recorded in the book of that type (the type kept with the file, else the
// type chosen) that holds its number, whoever drew it, and taken off its
// free tickets there; a book of another type holding the number is not its.
TEST_F(VatLateResultTest, APrintIsRecordedInTheBookOfItsTypeWhoeverDrewIt)
{
    struct Case {
        const char* name;
        QString kept;       // the type kept with the file; "": none (the chosen 01)
        QString journal;    // 状态|票据簿|票据号
        QStringList after;  // the tickets after it is recorded
    };
    const QList<Case> cases{
        {"the type kept with the file", "02", "已完成|B05|00012343",
         {"B01|00012343|<null>|<null>|<null>", "B05|00012343|<null>|打印后未收款|1001"}},
        {"no type kept: the type chosen", "", "已完成|B01|00012343",
         {"B01|00012343|<null>|打印后未收款|1001", "B05|00012343|<null>|<null>|<null>"}},
        {"a type no book of which holds it", "09", "已完成|<null>|00012343",
         {"B01|00012343|<null>|<null>|<null>", "B05|00012343|<null>|<null>|<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 票据");
        exec("DELETE FROM 票据入库单");
        exec("DELETE FROM 外部请求日志");
        Seed::add(db(), Seed::Book{.number = "B01", .type = "01"});
        Seed::add(db(), Seed::Book{.number = "B05", .type = "02"});
        Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00012343"});
        Seed::add(db(), Seed::Ticket{.book = "B05", .number = "00012343"});
        const OutsideRequests::Entry file = RefusedFile();
        if (!c.kept.isEmpty())
            VatStore::keepFileType(db(), file.id, c.kept);
        HearLate(file, {Vat::Result::Printed, "00012343"}, {}); // the operator draws no book of any type
        EXPECT_EQ(rows("SELECT 状态, 票据簿, 票据号 FROM 外部请求日志 WHERE ID = ?", {file.id}), QStringList{c.journal});
        EXPECT_EQ(Tickets(), c.after);
    }
}

// The number leaves the free tickets in the write that records it: when
// that void fails, nothing of the book is written, and the number the
// program printed is kept on its row all the same (made after "not
// printed", unapplied), listed for the operator, the failure told.
TEST_F(VatLateResultTest, AFailedVoidKeepsTheNumberOnItsRowAndTouchesNoTicket)
{
    Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00012343"});
    const OutsideRequests::Entry file = RefusedFile();
    exec("CREATE TRIGGER no_void BEFORE UPDATE OF 作废日期 ON 票据 BEGIN SELECT RAISE(ABORT, 'forced'); END");
    HearLate(file, {Vat::Result::Printed, "00012343"}, {"B01"});
    EXPECT_EQ(rows("SELECT 状态, 票据号, 未入账 FROM 外部请求日志"), QStringList{"已完成|00012343|1"});
    EXPECT_EQ(Tickets(), QStringList{"B01|00012343|<null>|<null>|<null>"});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].error.has_value());
    EXPECT_EQ(OutsideRequests::unapplied(db(), "01").size(), 1);
}

} // namespace
