// 外部请求核对 from its menu: the book of the office's open requests of every
// party, a party added by one adaptor among them, each settled from its
// line by the finding chosen, written by the host.
#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/screens.h"
#include "platform/FlexGrid.h"
#include "requests/RequestBookWindow.h"
#include "requests/RequestHost.h"
#include "shell/MDIForm1.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/Seed.h"
#include "support/TextsFit.h"

namespace {

using namespace OutsideRequests;

// A party this program adds by its adaptor and its registration alone.
class TestCoupon : public RowAdaptor {
public:
    // The test at the end of this file expects the first of these texts, 测试停车券, in column 0 of
    // this party's line in the book.
    static PartyTexts texts() { return {QStringLiteral("测试停车券"), QStringLiteral("停车费收费"), {}}; }
    using RowAdaptor::RowAdaptor;
    // The adaptor is built from the entry alone; the database handle is not used.
    static std::shared_ptr<TestCoupon> ofRow(const QSqlDatabase&, const Entry& e) { return std::make_shared<TestCoupon>(e); }
    // Gives the party that Registration<TestCoupon> assigns. The test records a request under it
    // exactly as it does for the built-in parties, so the book has to list this one too.
    static Party registered() { return Registration<TestCoupon>::party(); }
};

class RequestBookWindowTest : public DbTest {
protected:
    // Each of the three months is seeded for registration 7, so every request the tests record can
    // take a month of its own.
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Office{});
        RegisterScreens();
        loginAs("1001", "D01", "P01");
        main = new MDIForm1;
        main->show();
        for (const char* month : {"202405", "202406", "202407"})
            months << Seed::add(db(), Seed::Month{.registration = 7, .month = month, .amount = "30.00"});
    }
    void TearDown() override
    {
        delete main.data();
        DbTest::TearDown();
    }
    // Records a request for registration 7 with one month and 30.00. A QrPayment request takes a
    // wallet-style code and every other party takes C-1. The record must not be refused, and its
    // id is returned.
    qint64 recorded(Party party, qint64 month)
    {
        Request r;
        r.party = party;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = {month};
        r.amount = *Decimal::parse(QStringLiteral("30.00"));
        r.code = party == Party::QrPayment ? QStringLiteral("微信 134567890123") : QStringLiteral("C-1");
        r.operatorCode = QStringLiteral("1001");
        const Recorded rec = record(db(), r, QDateTime::currentDateTime());
        EXPECT_FALSE(rec.refused.has_value());
        return rec.id;
    }
    // Ends the request with NoAnswer, which leaves it open and listed in the book.
    qint64 unknown(Party party, qint64 month)
    {
        const qint64 id = recorded(party, month);
        endAlone(db(), id, Ending{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"),
                                  QDateTime::currentDateTime()});
        return id;
    }
    // Ends the request as answered, with an order built from its id (id 12 gives R12) and marked
    // unapplied. This is the state the refund's void finding settles.
    qint64 madeUnapplied(Party party, qint64 month)
    {
        const qint64 id = recorded(party, month);
        Ending made{Event::Answered, QStringLiteral("已完成"), {}, QStringLiteral("1001"), QDateTime::currentDateTime()};
        made.made.order = QStringLiteral("R") + QString::number(id);
        made.unapplied = true;
        endAlone(db(), id, made);
        return id;
    }
    // Returns null when the entry is missing or when the window in front is not the book.
    frm外部请求核对* openFromMenu()
    {
        QAction* entry = main->MenuControl(QStringLiteral("外部请求核对"));
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        // The entry is enabled first, as a post with the right would have it.
        entry->setEnabled(true);
        entry->trigger();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? dynamic_cast<frm外部请求核对*>(sub->widget()) : nullptr;
    }
    int rowOf(frm外部请求核对* w, qint64 id)
    {
        // Row 0 is the header, so the search starts at 1 and matches each row's RowData against
        // the id. It returns -1 when the request is not listed.
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->RowData(r).toLongLong() == id)
                return r;
        return -1;
    }
    // Chooses the request's line and presses the finding button of that caption.
    void settle(frm外部请求核对* w, qint64 id, const QString& caption)
    {
        const int row = rowOf(w, id);
        // In this void helper, a failed ASSERT returns from settle only. The test goes on, and its
        // row checks then fail.
        ASSERT_GE(row, 1);
        ASSERT_TRUE(w->ShowRequest(id));
        EXPECT_EQ(w->MSFlexGrid1->Row(), row);
        // Only visible buttons count, so a finding that the chosen line does not offer is reported
        // as a failure.
        for (QPushButton* b : w->Command1)
            if (b->isVisible() && b->text() == caption) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no finding " << caption.toStdString();
    }
    QPointer<MDIForm1> main;
    QList<qint64> months;
};

TEST_F(RequestBookWindowTest, TheMenuShowsEveryPartysOpenRequestsAndEachIsSettledThere)
{
    const qint64 scan = unknown(Party::QrPayment, months[0]);
    const qint64 refund = madeUnapplied(Party::TaxRefund, months[1]);
    const qint64 coupon = unknown(TestCoupon::registered(), months[2]);
    frm外部请求核对* w = openFromMenu();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("外部请求核对"));
    // One header row plus one line for each of the three parties.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 4) << "three lines under the header, no party left out";
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(rowOf(w, coupon), 0), QStringLiteral("测试停车券"));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(rowOf(w, refund), 0), QStringLiteral("税控退票"));

    struct Case {
        qint64 id;
        const char* finding;
        State state;
        Settlement settlement;
    };
    const Case cases[] = {
        {scan, "没有扣款", State::Refused, Settlement::None},
        {refund, "负数发票已作废留存，登记作废", State::Done, Settlement::Voided},
        {coupon, "没有完成", State::Refused, Settlement::None},
    };
    // Each settlement removes one line. After the first pass left is 2 and 3 rows are expected,
    // then 2, then 1, which is the header alone.
    int left = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finding);
        settle(w, c.id, QString::fromUtf8(c.finding));
        const Entry row = read(db(), c.id);
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.settlement, c.settlement);
        EXPECT_EQ(row.endedBy, QStringLiteral("1001"));
        EXPECT_EQ(rowOf(w, c.id), -1) << "listed no more";
        EXPECT_EQ(w->MSFlexGrid1->Rows(), --left + 1);
    }
    // Once all three are settled, none of the months is held by a request any more.
    for (const qint64 m : months)
        EXPECT_EQ(holderOfMonth(db(), m), 0);
    // Every message shown while settling must be a registration notice.
    for (const QString& told : boxes.texts())
        EXPECT_TRUE(told.startsWith(QStringLiteral("已登记："))) << told.toStdString();
}

} // namespace

// The book opens inside the main window's area whatever is open beside it,
// and every line's findings show their words whole, the refund's long
// red-letter caption among them.
TEST_F(RequestBookWindowTest, OpensInsideTheAreaAndEachLinesFindingsShowWhole)
{
    main->resize(1024, 700);
    unknown(Party::QrPayment, months[0]);
    unknown(Party::TaxPrint, months[1]);
    madeUnapplied(Party::TaxRefund, months[2]);
    // Another screen open already: the area would cascade the book beside it.
    main->OpenScreen(QStringLiteral("车型设置"));
    frm外部请求核对* book = openFromMenu();
    ASSERT_TRUE(book);
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    // The sub-window's edges are checked against the viewport's rectangle, the visible part of the
    // area.
    const QRect area = main->mdiArea()->viewport()->rect();
    EXPECT_GE(sub->geometry().left(), area.left());
    EXPECT_GE(sub->geometry().top(), area.top());
    EXPECT_LE(sub->geometry().right(), area.right()) << "the book opened beyond the area's right edge";
    ASSERT_EQ(book->lines().size(), 3);
    // A desk whose captions take more room than the design's (a larger
    // font): each button still shows its words whole.
    QFont larger = book->font();
    // Enlarging the font by 1.4 widens every caption, the long refund caption among them.
    larger.setPointSizeF(larger.pointSizeF() * 1.4);
    book->setFont(larger);
    for (const BookLine& line : book->lines()) {
        // Each line is shown in turn, so the findings buttons checked are the ones that line
        // offers.
        ASSERT_TRUE(book->ShowRequest(line.entry.id));
        ExpectTextsFit(book, "line of " + partyText(line.entry.request.party).toStdString());
    }
}
