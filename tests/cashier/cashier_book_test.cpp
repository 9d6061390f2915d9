// The cashier's opening asks from the book of open requests: every line
// settled in 停车费收费, whatever its party (one added by its adaptor and its
// registration alone included), and no other.
#include <gtest/gtest.h>

#include "cashier/RequestReconciliation.h"
#include "requests/RequestHost.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

// A parking coupon whose requests are settled in the cashier's window.
class TestCoupon : public RowAdaptor {
public:
    // The second text names the cashier window as where this party's requests are settled, which
    // is what makes the reconciliation below ask about them.
    static PartyTexts texts() { return {QStringLiteral("测试停车券"), QStringLiteral("停车费收费"), {}}; }
    using RowAdaptor::RowAdaptor;
    // Builds the adaptor from the entry alone; the database handle is not used.
    static std::shared_ptr<TestCoupon> ofRow(const QSqlDatabase&, const Entry& e) { return std::make_shared<TestCoupon>(e); }
};

class CashierBookTest : public DbTest {
protected:
    // Records one request for registration 7 against the given month, then ends it with no answer
    // so it stays open with an unknown result; the request's ID is returned.
    qint64 unknown(Party party, qint64 month, const QString& code)
    {
        Request r;
        r.party = party;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = {month};
        r.amount = *Decimal::parse(QStringLiteral("30.00"));
        r.code = code;
        r.operatorCode = QStringLiteral("1001");
        const Recorded rec = record(db(), r, QDateTime::currentDateTime());
        // A refusal here would leave no open request for the reconciliation to ask about.
        EXPECT_FALSE(rec.refused.has_value());
        endAlone(db(), rec.id,
                 Ending{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"), QDateTime::currentDateTime()});
        return rec.id;
    }
};

TEST_F(CashierBookTest, TheOpeningAsksEveryLineSettledInTheCashiersWindow)
{
    const qint64 may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
    const qint64 june = Seed::add(db(), Seed::Month{.registration = 7, .month = "202406", .amount = "30.00"});
    // The coupon's party exists only through its registration, so this checks that such a party is
    // still asked about.
    const qint64 coupon = unknown(Registration<TestCoupon>::party(), may, QStringLiteral("Q-1"));
    // The print request's party is settled in another window, so it is the one line that must not
    // be asked.
    const qint64 print = unknown(Party::TaxPrint, june, QStringLiteral("SK2024A 00000001"));
    loginAs("1001", "D01", "P01");

    // Answering No tells the reconciliation that the coupon's request was not completed.
    boxes.answer(MsgBox::No); // 没有完成
    Cashier::RequestReconciliation requests{[] {}};
    requests.reconcileOffice(QStringLiteral("01"));

    // Two boxes: the question about the coupon and its acknowledgment; a box about the print
    // request would make three.
    ASSERT_EQ(boxes.boxes.size(), 2) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("测试停车券结果未知：付款人 陈明，金额 30.00")));
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(QStringLiteral("\n[是] 已完成，登记其结果；[否] 没有完成；[取消] 以后再处理")));
    EXPECT_TRUE(boxes.boxes[1].text.startsWith(QStringLiteral("已登记：核对：没有完成")));
    // Answered as not done, the request is refused and releases its month, which then has no
    // holder.
    EXPECT_EQ(read(db(), coupon).state, State::Refused);
    EXPECT_EQ(holderOfMonth(db(), may), 0);
    EXPECT_EQ(read(db(), print).state, State::Unknown) << "settled in 税控发票打印, not asked here";
}

} // namespace
