// The numbers the operator types for a request from its party's records,
// in the book of open requests and in the cashier's own question: held to
// the rule of a reply's numbers and refused with a plain word before
// anything is written; only those the row lacks are asked, and what was
// typed is what the row records (numbers other than the row's kept apart,
// as a second answer is), its text naming the numbers its columns hold.
#include <QPushButton>
#include <gtest/gtest.h>

#include "cashier/RequestReconciliation.h"
#include "cashier/RowAdaptors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestBookWindow.h"
#include "requests/RequestQuestion.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

const QString kPaidAtPrompt = QStringLiteral("请输入该笔支付的支付时间（如 2024-06-15 10:01:02）");

class TypedNumbersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Cashier::RegisterRowAdaptors();
        Seed::add(db(), Seed::Office{});
        Seed::add(db(), Seed::Registration{.id = 7});
        loginAs("1001", "D01", "P01");
    }
    // A request of that party for a month of its own, left unknown with the
    // numbers `onRow` on its row (as the upgrade of the journal's first
    // version leaves a payment: its order numbers, no paying time).
    qint64 unknown(Party party, const Made& onRow = {})
    {
        const int n = monthsUsed++;
        const qint64 month = Seed::add(
            db(), Seed::Month{.registration = 7, .month = QString::number((2020 + n / 12) * 100 + n % 12 + 1), .amount = "30.00"});
        Request r;
        r.party = party;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = {month};
        r.amount = *Decimal::parse(QStringLiteral("30.00"));
        r.code = party == Party::QrPayment ? QStringLiteral("微信 134567890123") : QStringLiteral("C-%1").arg(month);
        r.operatorCode = QStringLiteral("1001");
        const Recorded rec = record(db(), r, QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        EXPECT_FALSE(rec.refused.has_value());
        endAlone(db(), rec.id,
                 Ending{Event::NoAnswer, QStringLiteral("未得到答复"), onRow, QStringLiteral("1001"),
                        QDateTime(QDate(2024, 6, 15), QTime(10, 1))});
        return rec.id;
    }
    // The operator chooses the request's line in the book and presses its
    // first finding (made), typing `typed`.
    void typeInBook(qint64 id, const QStringList& typed)
    {
        frm外部请求核对 book;
        book.show();
        book.Form_Load();
        ASSERT_TRUE(book.ShowRequest(id));
        for (const QString& t : typed)
            boxes.answerInput(t);
        ASSERT_TRUE(book.Command1[0]->isVisible());
        book.Command1[0]->click();
    }
    // The cashier's opening asks the office's open requests: [是] made,
    // then `typed`.
    void typeInCashiersQuestion(const QStringList& typed)
    {
        boxes.answer(MsgBox::Yes);
        for (const QString& t : typed)
            boxes.answerInput(t);
        Cashier::RequestReconciliation requests{[] {}};
        requests.reconcileOffice(QStringLiteral("01"));
    }
    // The prompts of the input boxes shown.
    QStringList asked() const
    {
        QStringList prompts;
        for (const RecordedBox& b : boxes.boxes)
            if (b.buttons == MsgBox::OKCancel && b.icon == MsgBox::NoIcon)
                prompts << b.text;
        return prompts;
    }
    int journalRows() { return scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(); }

    int monthsUsed = 0;
};

Made payment(const char* order, const char* merchantOrder)
{
    Made m;
    m.order = QString::fromUtf8(order);
    m.merchantOrder = QString::fromUtf8(merchantOrder);
    return m;
}

// The row's text names the numbers its columns hold.
void ExpectTextNamesColumns(const Entry& row)
{
    const auto names = [&row](const QString& text) {
        EXPECT_TRUE(row.outcome.contains(text)) << row.outcome.toStdString() << " / " << text.toStdString();
    };
    if (!row.made.order.isEmpty())
        names(QStringLiteral("交易单号 ") + row.made.order);
    if (!row.made.merchantOrder.isEmpty())
        names(QStringLiteral("商户订单号 ") + row.made.merchantOrder);
    if (!row.made.invoiceNumber.isEmpty())
        names(QStringLiteral("发票代码 ") + row.made.invoiceCode + QStringLiteral("，发票号码 ") + row.made.invoiceNumber);
}

} // namespace

// A number holding what a reply's number may not (a control, a
// noncharacter, a leading U+FEFF the database would drop) is refused as it
// is typed, with a plain word; the request stays as it was, nothing of it
// written, whichever number of the finding it is and wherever it is typed.
TEST_F(TypedNumbersTest, ANumberAReplyCouldNotGiveIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        Party party;
        QStringList typed; // up to the number refused
    };
    const Case cases[] = {
        {"an order beginning with U+FEFF", Party::QrPayment, {QStringLiteral("\uFEFF4200003")}},
        {"an order with an inner TAB", Party::QrPayment, {QStringLiteral("4200\t003")}},
        {"an order of U+FFFE then U+FEFF", Party::QrPayment, {QStringLiteral("\uFFFE\uFEFF00")}},
        {"a merchant order with U+FFFF", Party::QrPayment, {QStringLiteral("4200003"), QStringLiteral("S\uFFFF1")}},
        {"a merchant order beginning with U+FEFF", Party::QrPayment,
         {QStringLiteral("4200003"), QStringLiteral("\uFEFFS1")}},
        {"an invoice code with U+FFFE", Party::EInvoice, {QStringLiteral("0440\uFFFE01900111")}},
        {"an invoice number beginning with U+FEFF", Party::EInvoice,
         {QStringLiteral("044001900111"), QStringLiteral("\uFEFF00876543")}},
        {"an invoice number with a control", Party::EInvoice,
         {QStringLiteral("044001900111"), QStringLiteral("0087\u001A6543")}},
    };
    for (const bool inBook : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inBook ? " in the book" : " in the cashier's question"));
            const qint64 id = unknown(c.party);
            const int rowsBefore = journalRows();
            boxes.clear();
            if (inBook)
                typeInBook(id, c.typed);
            else
                typeInCashiersQuestion(c.typed);
            ASSERT_FALSE(boxes.boxes.isEmpty());
            EXPECT_EQ(boxes.boxes.last().text, UnkeepableNumberText);
            const Entry row = read(db(), id);
            EXPECT_EQ(row.state, State::Unknown);
            EXPECT_TRUE(row.made.isEmpty());
            EXPECT_EQ(journalRows(), rowsBefore);
            EXPECT_EQ(holderOfMonth(db(), row.request.months.value(0)), id) << "still held by it";
            // Settled as not made, so that the next case's opening asks its own alone.
            endAlone(db(), id,
                     Ending{Event::FoundNotMade, QStringLiteral("核对：没有扣款"), {}, QStringLiteral("1001"),
                            QDateTime::currentDateTime()});
        }
    }
}

// A number typed as an input method or a grouped display gives it (full
// width, spaces between its groups) is read as the party writes it before
// anything is compared or written, wherever it is typed: the row records
// the party's own numbers and its text names them.
TEST_F(TypedNumbersTest, ANumberTypedFullWidthOrGroupedIsRecordedAsThePartyWritesIt)
{
    Made paid = payment("J4200001", "S20240615");
    paid.paidAt = QDateTime(QDate(2024, 6, 15), QTime(10, 1, 2));
    Made grouped = payment("42000001", "S20240615");
    grouped.paidAt = paid.paidAt;
    Made invoice;
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QStringLiteral("00876543");
    struct Case {
        const char* name;
        Party party;
        QStringList typed;
        Made recorded;
    };
    const Case cases[] = {
        {"a payment typed full width", Party::QrPayment,
         {QStringLiteral("Ｊ４２００００１"), QStringLiteral("Ｓ２０２４０６１５"),
          QStringLiteral("２０２４-０６-１５ １０：０１：０２")},
         paid},
        {"a payment typed in groups", Party::QrPayment,
         {QStringLiteral("4200 0001"), QStringLiteral("S 2024　0615 "), QStringLiteral("2024-06-15 10:01:02")}, grouped},
        {"an invoice typed full width", Party::EInvoice, {QStringLiteral("０４４００１９００１１１"), QStringLiteral("００８７６５４３")},
         invoice},
        {"an invoice typed in groups", Party::EInvoice, {QStringLiteral("0440 0190 0111"), QStringLiteral("0087 6543")},
         invoice},
    };
    for (const bool inBook : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inBook ? " in the book" : " in the cashier's question"));
            const qint64 id = unknown(c.party);
            boxes.clear();
            if (inBook)
                typeInBook(id, c.typed);
            else
                typeInCashiersQuestion(c.typed);
            const Entry row = read(db(), id);
            EXPECT_EQ(row.state, State::Done);
            EXPECT_EQ(row.made, kept(c.recorded));
            ExpectTextNamesColumns(row);
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志 WHERE 上一请求ID = ?", {id}).toInt(), 0);
            // Gone, so that the next case's opening asks its own alone.
            exec("DELETE FROM 外部请求占用");
            exec("DELETE FROM 外部请求日志");
        }
    }
}

// The book asks for the numbers the row lacks, and no other; what is typed
// is recorded on the row itself, whose text names what its columns hold.
TEST_F(TypedNumbersTest, OnlyWhatTheRowLacksIsAskedAndWhatIsTypedIsRecordedOnIt)
{
    Made invoiceCodeOnly;
    invoiceCodeOnly.invoiceCode = QStringLiteral("044001900111");
    struct Case {
        const char* name;
        Party party;
        Made onRow;
        QStringList prompts, typed;
        Made recorded;
    };
    Made paidWithTime = payment("4200001", "S1");
    paidWithTime.paidAt = QDateTime(QDate(2024, 6, 15), QTime(10, 1, 2));
    Made paidOrderOnly = payment("4200002", "S9");
    paidOrderOnly.paidAt = paidWithTime.paidAt;
    Made invoice = invoiceCodeOnly;
    invoice.invoiceNumber = QStringLiteral("00876543");
    const Case cases[] = {
        {"a payment with its order numbers and no paying time", Party::QrPayment, payment("4200001", "S1"),
         {kPaidAtPrompt}, {QStringLiteral("2024-06-15 10:01:02")}, paidWithTime},
        {"a payment with its order alone", Party::QrPayment, payment("4200002", ""),
         {QStringLiteral("请输入该笔支付的商户订单号"), kPaidAtPrompt}, {QStringLiteral("S9"), QStringLiteral("2024-06-15 10:01:02")},
         paidOrderOnly},
        {"an invoice with its code alone", Party::EInvoice, invoiceCodeOnly, {QStringLiteral("请输入该张电子发票的发票号码")},
         {QStringLiteral("00876543")}, invoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = unknown(c.party, c.onRow);
        ASSERT_EQ(read(db(), id).made, kept(c.onRow));
        const int rowsBefore = journalRows();
        boxes.clear();
        typeInBook(id, c.typed);
        EXPECT_EQ(asked(), c.prompts);
        const Entry row = read(db(), id);
        EXPECT_EQ(row.state, State::Done);
        EXPECT_EQ(row.made, kept(c.recorded));
        ExpectTextNamesColumns(row);
        EXPECT_EQ(journalRows(), rowsBefore) << "recorded on the row itself, nothing kept apart";
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_TRUE(boxes.boxes.last().text.startsWith(QStringLiteral("已登记：") + row.outcome.section(QStringLiteral("；"), 0, 0)))
            << boxes.boxes.last().text.toStdString();
    }
}

// Numbers the operator read that differ from those on the row (the book
// of an earlier version asked for all of them, or another desk's answer
// came meanwhile) are another answer: kept apart on a row of their own,
// done and unapplied, whose text and columns name them; the row keeps its
// own numbers and says nothing of the others.
TEST_F(TypedNumbersTest, NumbersReadThatDifferFromTheRowsAreKeptApart)
{
    const qint64 id = unknown(Party::QrPayment, payment("4200001", "S1"));
    const QList<BookLine> lines = book(db(), QStringLiteral("01"));
    ASSERT_EQ(lines.size(), 1);
    Made typed = payment("4200009", "S9");
    typed.paidAt = QDateTime(QDate(2024, 6, 15), QTime(10, 1, 2));
    const Written written = writeFinding(db(), lines[0], Finding::Made, typed, QStringLiteral("1001"),
                                         QDateTime::currentDateTime());
    EXPECT_TRUE(written.written);

    const Entry first = read(db(), id);
    EXPECT_EQ(first.made, payment("4200001", "S1"));
    EXPECT_FALSE(first.outcome.contains(QStringLiteral("4200009"))) << first.outcome.toStdString();
    const qint64 keptId = scalar("SELECT ID FROM 外部请求日志 WHERE 上一请求ID = ?", {id}).toLongLong();
    ASSERT_NE(keptId, 0);
    const Entry keptApart = read(db(), keptId);
    EXPECT_EQ(keptApart.state, State::Done);
    EXPECT_TRUE(keptApart.unapplied);
    EXPECT_EQ(keptApart.made, kept(typed));
    ExpectTextNamesColumns(keptApart);
    EXPECT_TRUE(written.text.contains(QStringLiteral("4200009"))) << written.text.toStdString();
    EXPECT_FALSE(written.text.contains(QStringLiteral("4200001"))) << written.text.toStdString();
}
