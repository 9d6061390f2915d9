// The VAT interface file's kit for the contract of an outside request: the
// real VatFileParty with its file exchange faked, a payment of two months,
// and the program's own result lines (GBK) as the watch hands them over.
#include <gtest/gtest.h>

#include "cashier/CashierStore.h"
#include "common/Sql.h"
#include "invoicing/VatFileParty.h"
#include "invoicing/VatProgram.h"
#include "invoicing/VatStore.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "support/DbFixture.h"
#include "support/FakeVatProgram.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

namespace {

const QString kFile = QStringLiteral("88800000057");

QString numberOf(int n) { return QStringLiteral("000123%1").arg(n, 2, 10, QLatin1Char('0')); }

// The party as the dialog makes it, its carrier the test's.
class CarriedVatFile : public VatFileParty {
public:
    CarriedVatFile(const QSqlDatabase& db, const OutsideRequests::Request& r, Contract::FakeCarrier& c)
        : VatFileParty(db, r, std::make_shared<FileVatProgram>()), carrier(c)
    {
    }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier.carry(back); }
    int waitMs() const override { return carrier.waitMs; }
    Contract::FakeCarrier& carrier;
};

class VatFileKit : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("增值税发票"); }
    void seed(const QSqlDatabase& db) override
    {
        Seed::add(db, Seed::Office{});
        Seed::add(db, Seed::FeeItem{});
        Seed::add(db, Seed::Registration{.id = 7});
        for (const qint64 zjId : {101, 102})
            Seed::add(db, Seed::Month{.registration = 7, .month = zjId == 101 ? "202405" : "202406", .amount = 350,
                                      .more = {{"ZJ_ID", zjId}}});
        Seed::add(db, Seed::Book{.number = "B01"});
        for (int n = 1; n <= 9; ++n)
            Seed::add(db, Seed::Ticket{.book = "B01", .number = numberOf(n)});
    }
    std::shared_ptr<OutsideRequests::Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        return adaptor(db, c, kFile, 57);
    }
    // The dialog names each export's file anew: a name on record is never
    // written again.
    std::shared_ptr<OutsideRequests::Adaptor> askedAnew(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        return adaptor(db, c, QStringLiteral("88800000058"), 58);
    }
    std::shared_ptr<OutsideRequests::Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c,
                                                      const QString& fileNumber, int start)
    {
        OutsideRequests::Request r;
        r.office = "01";
        r.registrationId = 7;
        r.months = months();
        r.amount = Decimal::parse("700.00").value();
        r.payer = "陈明【粤A1】";
        r.operatorCode = "1001";
        auto party = std::make_shared<CarriedVatFile>(db, r, c);
        VatFileParty::File file;
        file.fileNumber = fileNumber;
        file.start = start;
        file.books = {"B01"};
        party->prepare(file);
        // The dialog is there to locate a print, as it always is while its
        // request runs.
        party->locatedBy([] { return true; });
        return party;
    }
    OutsideRequests::Delivery made(int n) const override
    {
        return {true, FakeVatProgram::ResultLine(kFile, true, numberOf(n)), {}};
    }
    OutsideRequests::Delivery notMade() const override
    {
        return {true, FakeVatProgram::ResultLine(kFile, false, {}), {}};
    }
    QList<qint64> months() const override { return {101, 102}; }
    qint64 madeTicket(const QSqlDatabase& db, int n) const override
    {
        return Sql::scalar(db, "SELECT ID FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = ?", {numberOf(n)}).toLongLong();
    }

    // Located by the dialog, a print is completed for the collection the
    // cashier records next; with no dialog there it is kept unapplied, its
    // number voided, for the cashier to settle.
    OutsideRequests::Books madeInTime() const override { return OutsideRequests::Books::Recording; }
    OutsideRequests::Books madeUnwatched() const override { return OutsideRequests::Books::Unapplied; }
    // The dialog locates the printed number in its book and completes it
    // for the file (as it completes one whose result it read for its own
    // payment).
    // The print is located through the host's handle of its row, as the
    // dialog holds it.
    QString match(const QSqlDatabase& db, OutsideRequests::Adaptor& a, qint64 id,
                  const OutsideRequests::Reply& r) override
    {
        located_ = OutsideRequests::Host::match(db, nullptr, held(db, a), OutsideRequests::read(db, id),
                                                OutsideRequests::From::Party, r);
        if (!located_)
            return QStringLiteral("该文件已在其他收费点登记了结果");
        return complete(db, r.made.book, r.made.number);
    }
    void unmatched(const QSqlDatabase&, OutsideRequests::Adaptor&) override
    {
        located_.leaveUnknown();
        located_ = {};
    }
    // Found printed, the operator locates the number by hand for the file;
    // found not printed is the host's.
    void found(const QSqlDatabase& db, OutsideRequests::Adaptor& a, const OutsideRequests::Entry& e,
               OutsideRequests::Said said, const OutsideRequests::Made& read) override
    {
        if (said != OutsideRequests::Said::Made) {
            Kit::found(db, a, e, said, read);
            return;
        }
        located_ = OutsideRequests::Host::match(db, nullptr, held(db, a), e, OutsideRequests::From::Operator);
        if (!located_)
            throw AppError(ErrNo::InvalidUse, QStringLiteral("该文件已在其他收费点登记了结果"));
        if (const QString why = complete(db, read.book, read.number); !why.isEmpty())
            throw AppError(ErrNo::InvalidUse, why);
    }
    // The cashier records the collection on the located ticket, for the
    // file's row.
    bool record(const QSqlDatabase& db, qint64 id, int n) override
    {
        const Decimal month = *Decimal::parse("350.00");
        CashierStore::Collection c;
        c.kind = Cashier::NumberedType;
        c.book = "B01";
        c.number = numberOf(n);
        c.printed = true;
        c.ticketId = madeTicket(db, n);
        c.requestId = id;
        c.userCode = "1001";
        c.now = Clock::now();
        c.officeCode = "01";
        c.deptCode = "D01";
        c.djId = 7;
        c.payer = "陈明【粤A1】";
        c.method = "现金";
        c.userName = c.issuer = c.collector = "张三";
        c.receiptDate = c.issueDate = c.today = QDate(2024, 6, 15);
        c.total = *Decimal::parse("700.00");
        Cashier::InvoiceLine line;
        line.项目 = "月租停车费";
        line.收费项目代号 = "0501";
        line.数量 = 2;
        line.单价 = month;
        line.金额 = c.total;
        line.不含税金额 = c.total;
        c.lines = {line};
        for (qint64 m : months()) {
            c.months << std::pair{m, month};
            c.listed.insert(m, month);
        }
        return CashierStore::recordCollection(db, c).outcome == CashierStore::Recorded::Done;
    }
    // The print's own writes (its number voided when kept unapplied) and
    // the completion of a located one (done, recording for the cashier).
    void failWrites(const QSqlDatabase& db, bool on) override
    {
        Kit::failWrites(db, on);
        if (on)
            Sql::exec(db, "CREATE TRIGGER 测试_入账中 BEFORE UPDATE ON 外部请求日志 WHEN NEW.入账中 = 1"
                          " BEGIN SELECT RAISE(ABORT, '写入失败'); END");
        else
            Sql::exec(db, "DROP TRIGGER 测试_入账中");
    }
    // The collection recorded on ticket n: the months collected with it and
    // the ticket issued.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        return Sql::scalar(db, "SELECT COUNT(*) FROM WYZJ WHERE ZJ_ID IN (101, 102) AND ZJ_SKRQ IS NOT NULL"
                               " AND 票据入库单编号 = 'B01' AND 发票号码 = ?",
                           {numberOf(n)})
                       .toInt() == 2 &&
               Sql::scalar(db, "SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = ?"
                               " AND 开票日期 IS NOT NULL AND 作废日期 IS NULL",
                           {numberOf(n)})
                       .toInt() == 1;
    }

private:
    // The file's party as the dialog holds one for the handle of a row.
    static std::shared_ptr<OutsideRequests::Adaptor> held(const QSqlDatabase& db, const OutsideRequests::Adaptor& a)
    {
        return std::make_shared<VatFileParty>(db, a.request(), std::make_shared<FileVatProgram>());
    }
    // What the dialog says when the located ticket could not be completed.
    QString complete(const QSqlDatabase& db, const QString& book, const QString& number)
    {
        const qint64 ticket =
            Sql::scalar(db, "SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
        switch (VatStore::complete(db, "01", std::nullopt, book, number, ticket, located_, true)) {
        case VatStore::Completion::Done: return {};
        case VatStore::Completion::TicketTaken: return QStringLiteral("该票据已被使用");
        case VatStore::Completion::RequestSettled: break;
        }
        return QStringLiteral("该文件已在其他收费点登记了结果");
    }

    OutsideRequests::Matched located_; // the print being located, as the dialog holds it
};

} // namespace

std::unique_ptr<Contract::Kit> makeVatFileKit() { return std::make_unique<VatFileKit>(); }

// Until the contract runs every kit: the VAT file's replies read as the
// program wrote them.
class VatFileKitTest : public DbTest {};

TEST_F(VatFileKitTest, ItsRepliesReadAsTheProgramWroteThem)
{
    const std::unique_ptr<Contract::Kit> kit = makeVatFileKit();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    const std::shared_ptr<OutsideRequests::Adaptor> party = kit->adaptor(db(), carrier);
    EXPECT_EQ(party->party(), OutsideRequests::Party::VatFile);
    EXPECT_EQ(party->read(kit->notMade()).said, OutsideRequests::Said::NotMade);
    const OutsideRequests::Reply made = party->read(kit->made(3));
    EXPECT_EQ(made.said, OutsideRequests::Said::Made);
    EXPECT_EQ(made.made.number, numberOf(3));
    EXPECT_EQ(made.made.book, "B01") << "the book of the type that holds it free";
}

// A print left unlocated (its window gone) keeps its number on its row and
// holds its ticket; found printed, the operator locates it and the cashier
// records the collection on that very ticket.
TEST_F(VatFileKitTest, APrintLeftUnlocatedIsRecordedOnItsHeldTicketOnceFound)
{
    const std::unique_ptr<Contract::Kit> kit = makeVatFileKit();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    carrier.inSend = kit->made(1);
    const std::shared_ptr<OutsideRequests::Adaptor> party = kit->adaptor(db(), carrier);
    const OutsideRequests::Made printed = party->read(kit->made(1)).made;
    qint64 id = 0;
    {
        const OutsideRequests::Asked asked = OutsideRequests::Host::run(db(), nullptr, party);
        ASSERT_TRUE(asked.toMatch);
        id = asked.id;
    } // its last copy let go, never located
    const OutsideRequests::Entry left = OutsideRequests::read(db(), id);
    EXPECT_EQ(left.state, OutsideRequests::State::Unknown);
    EXPECT_EQ(left.made, OutsideRequests::kept(printed));
    const qint64 ticket = kit->madeTicket(db(), 1);
    EXPECT_EQ(TicketStock::read(db(), ticket).heldBy, id) << "no other road issues that number meanwhile";

    kit->found(db(), *party, left, OutsideRequests::Said::Made, printed);
    ASSERT_EQ(OutsideRequests::read(db(), id).books(), OutsideRequests::Books::Recording);
    ASSERT_TRUE(kit->record(db(), id, 1));
    EXPECT_TRUE(kit->applied(db(), 1));
    EXPECT_EQ(OutsideRequests::read(db(), id).books(), OutsideRequests::Books::Settled);
    EXPECT_EQ(TicketStock::read(db(), ticket).heldBy, 0);
}
