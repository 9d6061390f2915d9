// The tax-control refund's kit for the contract of an outside request: the
// real refund adaptor with its window-driver run faked, the red letter of
// ticket B001 00012345 printed on the negative book N001 and confirmed in
// the window's second step, as the refund dialog confirms it.
#include "common/Sql.h"
#include "invoicing/TaxRefundParty.h"
#include "support/CarriedRefund.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

using Contract::CarriedRefund;

QString negativeOf(int n) { return QStringLiteral("%1").arg(50000 + n, 8, 10, QLatin1Char('0')); }

Delivery came(const TaxRefundCame& c) { return {true, c.bytes(), {}}; }

class TaxRefundKit final : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("税控退票"); }

    void seed(const QSqlDatabase& db) override
    {
        // Tax-control books drawn by the office, as a refund offers them.
        Sql::exec(db, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('SK', '税控发票', 0)"));
        for (const QString& book : {QStringLiteral("B001"), QStringLiteral("N001")}) {
            Seed::add(db, Seed::Book{.number = book, .type = QStringLiteral("SK"), .more = {{QStringLiteral("税控"), 1}}});
            Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', ?)"), {book});
        }
        refunded_ = Seed::add(db, Seed::Ticket{.book = QStringLiteral("B001"), .number = QStringLiteral("00012345")});
        for (int n = 1; n <= 3; ++n)
            Seed::add(db, Seed::Ticket{.book = QStringLiteral("N001"), .number = negativeOf(n)});
    }

    std::shared_ptr<Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        Request r;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("张三");
        r.tickets = {refunded_};
        r.amount = Decimal::fromInt(540);
        r.code = QStringLiteral("退 B001 00012345");
        r.operatorCode = QStringLiteral("1001");
        return std::make_shared<CarriedRefund>(db, r, &steps_, c);
    }

    // The red letter printed on negative ticket n.
    Delivery made(int n) const override
    {
        return came({TaxRefundCame::Kind::RedLettered, QStringLiteral("N001"), negativeOf(n)});
    }
    // The program could not be worked: nothing was typed.
    Delivery notMade() const override { return came({TaxRefundCame::Kind::NotWorked}); }

    // A refund is for a ticket, never for months.
    QList<qint64> months() const override { return {}; }
    QList<qint64> tickets() const override { return {refunded_}; }
    qint64 madeTicket(const QSqlDatabase& db, int n) const override
    {
        return Sql::scalar(db, QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = 'N001' AND 票据编号 = ?"),
                           {negativeOf(n)})
            .toLongLong();
    }

    // The refund's window drives the program and confirms the red letter's
    // number in its second step.
    bool answersInTheSend() const override { return true; }
    std::optional<Delivery> nothingSure() const override { return came({TaxRefundCame::Kind::Closed}); }
    QList<OwnReply> ownReplies() const override
    {
        using Kind = TaxRefundCame::Kind;
        return {
            {"NotDone", came({Kind::NotDone}), State::Unknown, QStringLiteral("退票未能完成")},
            {"NotRight", came({Kind::NotRight}), State::Unknown, QStringLiteral("退票过程不正确")},
            {"Closed", came({Kind::Closed}), State::Unknown, QStringLiteral("退票时窗口关闭")},
        };
    }
    // The red letter's number confirmed through the host's handle of its
    // row, as the dialog holds it.
    QString match(const QSqlDatabase& db, Adaptor& a, qint64 id, const Reply& r) override
    {
        confirming_ = Host::match(db, nullptr, held(db, a), read(db, id), From::Party, r);
        if (!confirming_)
            return QStringLiteral("该退票已在其他收费点登记了结果");
        return said(TaxStore::confirmRedLetter(db, confirming_, dynamic_cast<TaxRefundParty&>(a), r.made.book,
                                               r.made.number));
    }
    void unmatched(const QSqlDatabase&, Adaptor&) override
    {
        confirming_.leaveUnknown();
        confirming_ = {};
    }
    // The dialog confirms a red letter found in the program's records as one
    // of its run (the operator's word); one found not made is the host's.
    void found(const QSqlDatabase& db, Adaptor& a, const Entry& e, Said said, const Made& read) override
    {
        if (said != Said::Made) {
            Kit::found(db, a, e, said, read);
            return;
        }
        confirming_ = Host::match(db, nullptr, held(db, a), e, From::Operator);
        if (!confirming_)
            throw AppError(ErrNo::InvalidUse, QStringLiteral("该退票已在其他收费点登记了结果"));
        TaxStore::confirmRedLetter(db, confirming_, dynamic_cast<TaxRefundParty&>(a), read.book, read.number);
    }
    // What the dialog says of a red letter confirmed and not recorded.
    static QString said(TaxStore::Recorded r)
    {
        switch (r) {
        case TaxStore::Recorded::Done: return {};
        case TaxStore::Recorded::RefundedGone: return QStringLiteral("原发票已不在其票据簿中");
        case TaxStore::Recorded::RefundedTaken: return QStringLiteral("原发票已在其他收费点开具或作废");
        case TaxStore::Recorded::NegativeTaken: break;
        }
        return QStringLiteral("负数发票已被使用或作废");
    }

    // The red letter n recorded: the refunded invoice and negative ticket n
    // both voided as a red letter.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        return Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 作废原因 = '退票红冲' AND 作废日期 IS NOT NULL"
                                              " AND ((入库单编号 = 'B001' AND 票据编号 = '00012345')"
                                              " OR (入库单编号 = 'N001' AND 票据编号 = ?))"),
                           {negativeOf(n)})
                   .toInt() == 2;
    }

private:
    // The refund's party as the dialog holds one for the handle of a row.
    static std::shared_ptr<Adaptor> held(const QSqlDatabase& db, const Adaptor& a)
    {
        return std::make_shared<TaxRefundParty>(db, a.request(), TaxRefundParty::Refunding{QStringLiteral("退款"), {}});
    }

    qint64 refunded_ = 0;
    Contract::NoTaxSteps steps_;
    Matched confirming_;
};

} // namespace

std::unique_ptr<Contract::Kit> makeTaxRefundKit() { return std::make_unique<TaxRefundKit>(); }
