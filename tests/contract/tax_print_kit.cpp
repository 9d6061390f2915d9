// The tax-control print's kit for the contract of an outside request: the
// real print adaptor with its window-driver run faked, a print of two
// months on a ticket of book B001, recorded by its caller as the settlement
// steps record it.
#include "common/Sql.h"
#include "invoicing/TaxPrintParty.h"
#include "platform/Clock.h"
#include "settlement/SettlementStepsStore.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

class CarriedPrint final : public TaxPrintParty {
public:
    CarriedPrint(const QSqlDatabase& db, const Request& r, Contract::FakeCarrier& c) : TaxPrintParty(db, r), carrier_(c)
    {
    }
    Sending send(const Back& back) override { return carrier_.carry(back); }
    int waitMs() const override { return carrier_.waitMs; }

private:
    Contract::FakeCarrier& carrier_;
};

QString numberOf(int n) { return QStringLiteral("%1").arg(12344 + n, 8, 10, QLatin1Char('0')); }

Delivery came(const TaxPrintCame& c) { return {true, c.bytes(), {}}; }

class TaxPrintKit final : public Contract::Kit {
public:
    // withMonths: a print of two months; else an invoice of no months.
    explicit TaxPrintKit(bool withMonths = true) : withMonths_(withMonths) {}
    QString name() const override { return QStringLiteral("税控发票"); }

    void seed(const QSqlDatabase& db) override
    {
        Seed::add(db, Seed::Office{});
        Seed::add(db, Seed::Registration{.id = 7});
        months_.clear();
        for (const char* m : {"202401", "202402"})
            months_ << Seed::add(db, Seed::Month{.registration = 7, .month = m, .amount = QStringLiteral("50.00")});
        Seed::add(db, Seed::Book{.number = QStringLiteral("B001")});
        ticket_ = Seed::add(db, Seed::Ticket{.book = QStringLiteral("B001"), .number = numberOf(1)});
        for (int n = 2; n <= 3; ++n)
            Seed::add(db, Seed::Ticket{.book = QStringLiteral("B001"), .number = numberOf(n)});
    }

    std::shared_ptr<Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        Request r;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("张三【粤A12345】");
        r.months = withMonths_ ? months_ : QList<qint64>();
        r.tickets = {ticket_};
        r.amount = Decimal::fromInt(100);
        r.code = QStringLiteral("B001 ") + numberOf(1);
        r.operatorCode = QStringLiteral("1001");
        return std::make_shared<CarriedPrint>(db, r, c);
    }

    // The operator says the invoice came out right on ticket n.
    Delivery made(int n) const override
    {
        return came({TaxPrintCame::Kind::Printed, QStringLiteral("B001"), numberOf(n)});
    }
    // The program could not be worked: nothing was typed.
    Delivery notMade() const override { return came({TaxPrintCame::Kind::NotWorked}); }

    QList<qint64> months() const override { return withMonths_ ? months_ : QList<qint64>(); }
    QList<qint64> tickets() const override { return {ticket_}; }
    qint64 madeTicket(const QSqlDatabase& db, int n) const override
    {
        return Sql::scalar(db, QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = 'B001' AND 票据编号 = ?"), {numberOf(n)})
            .toLongLong();
    }

    // The print's window drives the program, and the operator says what
    // came out, within the run.
    bool answersInTheSend() const override { return true; }
    std::optional<Delivery> nothingSure() const override { return came({TaxPrintCame::Kind::Closed}); }
    QList<OwnReply> ownReplies() const override
    {
        using Kind = TaxPrintCame::Kind;
        return {
            {"Misprinted", came({Kind::Misprinted, {}, {}, QStringLiteral("号码不在所选票据簿")}), State::Done,
             QStringLiteral("号码不在所选票据簿")},
            {"NoNumber", came({Kind::NoNumber}), State::Unknown, QStringLiteral("未能获取发票号码")},
            {"Stopped", came({Kind::Stopped}), State::Unknown, QStringLiteral("税控软件操作未能完成")},
            {"FocusLost", came({Kind::FocusLost}), State::Unknown, QStringLiteral("税控软件的窗口已不在最前面")},
            {"NoChoice", came({Kind::NoChoice}), State::Unknown, QStringLiteral("未选择发票号码")},
            {"Closed", came({Kind::Closed}), State::Unknown, QStringLiteral("打印时窗口关闭")},
            // Printed, not right: its number never free again, held and
            // listed until it is voided (last: it voids the ticket).
            {"PrintedWrongly", came({Kind::PrintedWrongly, QStringLiteral("B001"), numberOf(1)}), State::Done,
             OutsideRequests::ticketText(QStringLiteral("B001"), numberOf(1)) + QStringLiteral("；未入账：未正确打印"),
             true},
        };
    }

    // A print of months is recorded by its caller: the invoice, the months
    // ticketed with it, the request settled with them.
    Books madeInTime() const override { return Books::Recording; }
    bool record(const QSqlDatabase& db, qint64 id, int n) override
    {
        SettlementStepsStore::InvoiceRecording r;
        r.issue.ticketId = madeTicket(db, n);
        r.issue.book = QStringLiteral("B001");
        r.issue.number = numberOf(n);
        r.issue.deptCode = QStringLiteral("D01");
        r.issue.issueDate = QDate(2024, 6, 15);
        r.issue.payer = QStringLiteral("张三");
        r.issue.issuer = QStringLiteral("张三");
        r.issue.amount = Decimal::fromInt(100);
        r.issue.receiptDate = QDate(2024, 6, 15);
        r.issue.collector = QStringLiteral("张三");
        r.issue.method = QStringLiteral("现金");
        r.registrationId = 7;
        r.collectedMonths = months_;
        for (qint64 m : months_)
            r.listed.insert(m, Decimal::fromInt(50));
        r.today = QDate(2024, 6, 15);
        r.userCode = QStringLiteral("1001");
        r.requestId = id;
        r.now = Clock::now();
        return SettlementStepsStore::recordInvoice(db, r) == SettlementStepsStore::Outcome::Done;
    }
    // Its made answer writes the row alone: done, recording for its caller.
    void failWrites(const QSqlDatabase& db, bool on) override
    {
        if (on)
            Sql::exec(db, QStringLiteral("CREATE TRIGGER 测试_入账中 BEFORE UPDATE ON 外部请求日志 WHEN NEW.入账中 = 1"
                                         " BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
        else
            Sql::exec(db, QStringLiteral("DROP TRIGGER 测试_入账中"));
    }

    // Printed on ticket n, for these months: the months ticketed with it and
    // the ticket issued.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        for (qint64 m : months_)
            if (Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM WYZJ WHERE ZJ_ID = ? AND 票据入库单编号 = 'B001'"
                                               " AND 发票号码 = ?"),
                            {m, numberOf(n)})
                    .toInt() != 1)
                return false;
        return Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'B001' AND 票据编号 = ?"
                                              " AND 开票日期 IS NOT NULL AND 作废日期 IS NULL"),
                           {numberOf(n)})
                   .toInt() == 1;
    }

private:
    bool withMonths_ = true;
    QList<qint64> months_;
    qint64 ticket_ = 0;
};

} // namespace

std::unique_ptr<Contract::Kit> makeTaxPrintKit() { return std::make_unique<TaxPrintKit>(); }
std::unique_ptr<Contract::Kit> makeTaxPrintKitOfNoMonths() { return std::make_unique<TaxPrintKit>(false); }
