// The e-invoice's kit for the contract of an outside request: the real
// adaptor, its post faked, the service's own replies.
#include <QSqlQuery>

#include "cashier/EInvoiceParty.h"
#include "support/CarriedBy.h"
#include "support/RequestContract.h"
#include "support/Seed.h"
#include "support/WebReplies.h"

namespace {

using namespace OutsideRequests;

// The invoice's number n: told apart by n.
QString numberOf(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// Contract kit for the e-invoice party. seed must run before adaptor, months and applied, because
// they read the ids it stores in djId_ and months_.
class EInvoiceKit : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("电子发票"); }
    void seed(const QSqlDatabase& db) override
    {
        Seed::add(db, Seed::Office{});
        Seed::add(db, Seed::FeeItem{});
        // The id returned here becomes col.djId in adaptor.
        djId_ = Seed::add(db, Seed::Registration{.id = 7});
        months_ = {Seed::add(db, Seed::Month{.registration = djId_, .month = "202405", .amount = "30.00"}),
                   Seed::add(db, Seed::Month{.registration = djId_, .month = "202406", .amount = "30.00"})};
    }
    std::shared_ptr<Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        const Decimal month = *Decimal::parse(QStringLiteral("30.00"));
        WebStore::EInvoiceRecord record;
        // record.c is filled in place through this reference.
        CashierStore::Collection& col = record.c;
        col.officeCode = QStringLiteral("01");
        col.deptCode = QStringLiteral("D01");
        col.djId = djId_;
        col.payer = QStringLiteral("陈明【粤A1】");
        col.method = QStringLiteral("现金");
        col.userName = col.issuer = col.collector = QStringLiteral("张三");
        col.receiptDate = col.issueDate = col.today = QDate(2024, 6, 15);
        // Two seeded months at 30.00 each give the 60.00 total; the single line has 数量 2 at 30.00,
        // with 金额 and 不含税金额 equal to that total.
        col.total = *Decimal::parse(QStringLiteral("60.00"));
        Cashier::InvoiceLine line;
        line.项目 = QStringLiteral("月租停车费");
        line.收费项目代号 = QStringLiteral("0501");
        line.数量 = 2;
        line.单价 = month;
        line.金额 = col.total;
        line.不含税金额 = col.total;
        col.lines = {line};
        // Each seeded month appears in both col.months and col.listed at 30.00.
        for (qint64 m : months_) {
            col.months << std::pair{m, month};
            col.listed.insert(m, month);
        }
        // The real Cashier::EInvoiceParty, wrapped in CarriedBy so that its post goes through the
        // fake carrier c.
        return std::make_shared<CarriedBy<Cashier::EInvoiceParty>>(c, db, record, Cashier::EInvoiceRequest{}, months_,
                                                                   QStringLiteral("1001"), nullptr, QString());
    }
    // Issued reply for invoice n: the number is numberOf(n) (for example, n = 1 gives 00000001),
    // and the PDF link also carries n.
    Delivery made(int n) const override
    {
        return {true,
                WebReplies::eInvoiceIssued(QStringLiteral("<FP_DM>044001900111</FP_DM><FP_HM>") + numberOf(n) +
                                           QStringLiteral("</FP_HM><PDF_URL><![CDATA[http://fp.example/pdf?id=%1]]>"
                                                          "</PDF_URL>")
                                               .arg(n)),
                {}};
    }
    Delivery notMade() const override { return {true, WebReplies::eInvoiceRefused(QStringLiteral("开具失败")), {}}; }
    QList<qint64> months() const override { return months_; }
    Books foundMade() const override { return Books::Unapplied; }
    // True only if every month's WYZJ row carries invoice number numberOf(n) and a non-null
    // ZJ_SKRQ. A failed query or a missing row gives false.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        for (qint64 m : months_) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 发票号码, ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?"));
            q.addBindValue(m);
            if (!q.exec() || !q.next() || q.value(0).toString() != numberOf(n) || q.value(1).isNull())
                return false;
        }
        return true;
    }

private:
    // Stays 0 until seed runs.
    qint64 djId_ = 0;
    QList<qint64> months_;
};

} // namespace

std::unique_ptr<Contract::Kit> makeEInvoiceKit();
std::unique_ptr<Contract::Kit> makeEInvoiceKit() { return std::make_unique<EInvoiceKit>(); }
