#pragma once
// A party added by one adaptor, in the tests alone: a wallet that pays a
// registration's months. It keeps the contract as the built-in parties do,
// with no other change anywhere: registered under texts of its own, carried
// by a FakeCarrier, its months paid as a scan pays them.
//
// Its reply is the wallet's word: "paid N" (order TN, merchant order MN) or
// "no"; anything else is nothing sure.
#include <QSqlDatabase>
#include <functional>
#include <memory>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"
#include "requests/RequestHost.h"
#include "support/RequestContract.h"

class TestWallet : public OutsideRequests::Adaptor {
public:
    // What a wallet payment is asked for.
    struct Asked {
        QList<qint64> months;
        qint64 registration = 7;
        Decimal amount;
        QString code; // a request with the same code is the same payment asked again
        QString office = QStringLiteral("01");
        QString payer = QStringLiteral("陈明");
        QString operatorCode = QStringLiteral("1001");
    };

    static OutsideRequests::PartyTexts texts() { return {QStringLiteral("测试钱包"), QStringLiteral("停车费收费"), {}}; }

    TestWallet(Asked asked, Contract::FakeCarrier& carrier, const QSqlDatabase& db)
        : asked_(std::move(asked)), carrier_(carrier), db_(db)
    {
    }
    // A row alone: its months paid as a reply would pay them, carried nowhere.
    static std::shared_ptr<TestWallet> ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e)
    {
        static Contract::FakeCarrier nowhere;
        return std::make_shared<TestWallet>(Asked{e.request.months, e.request.registrationId, e.request.amount,
                                                  e.request.code, e.request.office, e.request.payer,
                                                  e.request.operatorCode},
                                            nowhere, db);
    }

    OutsideRequests::Party party() const override { return OutsideRequests::Registration<TestWallet>::party(); }
    OutsideRequests::Request request() const override
    {
        OutsideRequests::Request r;
        r.party = party();
        r.office = asked_.office;
        r.registrationId = asked_.registration;
        r.payer = asked_.payer;
        r.months = asked_.months;
        r.amount = asked_.amount;
        r.code = asked_.code;
        r.operatorCode = asked_.operatorCode;
        return r;
    }
    // Its months payable as a scan pays them (the dry run, taken back).
    OutsideRequests::Check check() const override
    {
        return [db = db_, asked = asked_]() -> Ledger::Result {
            for (qint64 m : asked.months)
                if (Ledger::Result r = Ledger::payByScan(db, Ledger::Payer::registration(asked.registration), {m, std::nullopt},
                                                         QStringLiteral("T"), QStringLiteral("M")))
                    return r;
            return {};
        };
    }
    bool same(const OutsideRequests::Entry& earlier) const override { return earlier.request.code == asked_.code; }
    int waitMs() const override { return carrier_.waitMs; }
    QString waitText() const override { return QStringLiteral("正在等待测试钱包答复"); }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier_.carry(back); }
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override
    {
        using OutsideRequests::Said;
        const QString text = QString::fromUtf8(d.bytes);
        OutsideRequests::Reply r;
        if (text.startsWith(QStringLiteral("paid "))) {
            r.said = Said::Made;
            r.made.order = QStringLiteral("T") + text.mid(5);
            r.made.merchantOrder = QStringLiteral("M") + text.mid(5);
            r.outcome = QStringLiteral("已支付 ") + r.made.order;
        } else if (text == QStringLiteral("no")) {
            r.said = Said::NotMade;
            r.outcome = QStringLiteral("未支付");
        } else {
            r.outcome = QStringLiteral("答复无法识别");
        }
        return r;
    }
    OutsideRequests::Apply apply() override
    {
        OutsideRequests::Apply a;
        a.apply = [this](const OutsideRequests::Entry& row) -> std::optional<OutsideRequests::NotApplied> {
            for (qint64 m : asked_.months)
                if (Ledger::Result r = Ledger::payByScan(db_, Ledger::Payer::registration(asked_.registration).actingFor(row.id),
                                                         {m, std::nullopt}, row.made.order, row.made.merchantOrder))
                    return OutsideRequests::NotApplied{r, r->text()};
            return std::nullopt;
        };
        a.afterNotMade = QStringLiteral("此前已登记为未支付");
        return a;
    }
    void reconnect(const QSqlDatabase& now) override { db_ = now; }
    // Paid or not, from the wallet's records: paid, its order numbers read
    // there, as a payment's are.
    OutsideRequests::Question question(const OutsideRequests::Entry& e) const override
    {
        using namespace OutsideRequests;
        Question q = Adaptor::question(e);
        if (e.state != State::Done && !q.offers.isEmpty() && q.offers[0].finding == Finding::Made)
            q.offers[0].reads = {{ReadNumber::Order, QStringLiteral("请输入该笔支付的交易单号")},
                                 {ReadNumber::MerchantOrder, QStringLiteral("请输入该笔支付的商户订单号")}};
        return q;
    }

private:
    Asked asked_;
    Contract::FakeCarrier& carrier_;
    QSqlDatabase db_;
};
