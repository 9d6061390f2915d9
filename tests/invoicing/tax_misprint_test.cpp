// The tax-control print against a program that prints what the dialog did
// not expect: the books it offers, a number printed outside the chosen book,
// and a program that prints red-letter invoices on their own numbers.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "invoicing/TaxInvoicePrint.h"
#include "invoicing/TaxRefund.h"
#include "platform/Clock.h"
#include "invoicing/TaxRefundParty.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestDriver.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeWindowDriver.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"

namespace {

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// D01 prints on B001 (ordinary) and refunds on N001 (negative invoices).
class TaxMisprintTest : public DbTest {
protected:
    // A case of a table on the fixture's books as they were seeded: no
    // request, no hold, no void, no invoice lines.
    void startAfresh()
    {
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL");
        exec("DELETE FROM 票据开票数据");
    }
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = "张丽";
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('SK', '税控发票', 0)");
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 负数发票) VALUES ('B001', 'SK', 1, 0), ('N001', 'SK', 1, 1)");
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('R1', 'D01')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'B001'), ('R1', 'N001')");
        exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (77, 'B001', '00012345'), (78, 'B001', '00012346'),"
             " (79, 'B001', '00012347'), (92, 'N001', '00050001'), (93, 'N001', '00050002')");
        exec("INSERT INTO 票据税控机 (ID, 使用单位, 软件名称, 启动后名称) VALUES (1, 'D01', '/opt/skp', '开票')");
        exec("INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (1, '1001', 'op1', 'pw')");
        exec("INSERT INTO SKSfxm (税控ID, 项目编号, XM_Num, XM_Name, XM_Xu) VALUES (1, '0501', 'A17', '停车费', 2)");
        int n = 0;
        for (const auto& [type, keys, remark] : QList<std::tuple<QString, QString, QString>>{
                 {"键盘操作", "^n", ""}, {"键盘操作", "", "输入付款人"}, {"键盘操作", "", "按经营项目编号1"},
                 {"键盘操作", "", "输入单价1"}, {"键盘操作", "{F9}", ""}, {"获取发票编号", "", ""}})
            exec("INSERT INTO SKStep (SK_ID, Operate_step, Operate_type, KeyString, Remark) VALUES (1, ?, ?, ?, ?)",
                 {++n, type, keys, remark});
        n = 0;
        for (const auto& [type, keys, remark] : QList<std::tuple<QString, QString, QString>>{
                 {"键盘操作", "^r", ""}, {"键盘操作", "", "输入原发票代码"}, {"键盘操作", "{TAB}", ""},
                 {"键盘操作", "", "输入原发票号码"}, {"键盘操作", "{F9}", ""}, {"获取发票编号", "", ""}})
            exec("INSERT INTO SKTPStep (SK_ID, Operate_step, Operate_type, KeyString, Remark) VALUES (1, ?, ?, ?, ?)",
                 {++n, type, keys, remark});
    }
    void TearDown() override
    {
        Clock::reset();
        DbTest::TearDown();
    }

    void openOn(frm税控发票打印& d)
    {
        d.Form_Load();
        TaxPrintHandOff h;
        h.payer = "张三【粤A12345】";
        h.lines.append({"停车费", "0501", "180", "3", "540.00"});
        h.total = Decimal::parse("540.00").value();
        h.office = "01";
        h.registrationId = 7;
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(0);
    }
};

} // namespace

TEST_F(TaxMisprintTest, ThePrintOffersTheOrdinaryBooksAndTheRefundEveryTaxBookTheNegativeFirst)
{
    FakeWindowDriver driver;
    frm税控发票打印 print;
    print.Form_Load();
    EXPECT_EQ(items(print.Combo2), QStringList{"B001 税控发票"}) << "the negative book is never printed on";
    frm税控发票退票处理 refund;
    refund.Form_Load();
    EXPECT_EQ(items(refund.Combo1), (QStringList{"N001 税控发票", "B001 税控发票"}));
}

TEST_F(TaxMisprintTest, ANumberPrintedOutsideTheChosenBookIsVoidedAndTheOperatorTold)
{
    const QString mismatch = "税控机上的发票号码与数据库内发票号码不匹配！\r\n可能选择票据簿有无，请重新选择票据簿\r\n\r\n";
    struct Case {
        QString printed;
        QString told;
        QStringList voided;
    };
    const QList<Case> cases{
        {"00050002", mismatch + "税控机已打印出发票00050002，已在票据簿N001中按打印错误作废，请将这张发票收起作废",
         {"N001|00050002|2026-03-05 09:30:00|打印错误|1001"}},
        {"00099999", mismatch + "税控机已打印出发票00099999，数据库内没有这个号码的空白发票，未能登记作废，请将这张发票收起作废并核对票据簿",
         {}},
        {"已打印", mismatch + "税控机已打印出发票已打印，数据库内没有这个号码的空白发票，未能登记作废，请将这张发票收起作废并核对票据簿",
         {}},
    };
    for (const Case& c : cases) {
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL");
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {c.printed};
        boxes.clear();
        frm税控发票打印 d;
        openOn(d);
        d.Command1_Click();
        EXPECT_EQ(boxes.texts(), QStringList{c.told}) << c.printed.toStdString();
        EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废日期, 作废原因, 作废人 FROM 票据 WHERE 作废日期 IS NOT NULL"), c.voided)
            << c.printed.toStdString();
        EXPECT_TRUE(d.HandBack().isEmpty());
        EXPECT_TRUE(d.Command1->isEnabled());
    }
}

// A print answered No, its red-letter refund and a new print. On a program
// that takes the negative invoice from its own numbers (as the stand-in
// does, on the book marked for them) and on one that takes the next blank of
// the ordinary book (an office whose books carry no mark): the reprint is
// the next ordinary number left and nothing is skipped.
TEST_F(TaxMisprintTest, ARefundAndAReprintSkipNoNumber)
{
    struct Case {
        const char* name;
        int marked; // 负数发票 of N001
        QStringList books; // the refund's books, as listed
        QString negativeBook;
        QString negative; // the red letter's number
        QString reprint;  // its hand-back
        QStringList voided;
        QString reprintHeld;
    };
    const QList<Case> cases{
        {"the negative invoices' own book", 1, {"N001 税控发票", "B001 税控发票"}, "N001 税控发票", "00050001",
         "B001,00012346,78", {"B001|00012345|退票红冲", "N001|00050001|退票红冲"}, "78"},
        {"no book marked: the ordinary book", 0, {"B001 税控发票", "N001 税控发票"}, "B001 税控发票", "00012346",
         "B001,00012347,79", {"B001|00012345|退票红冲", "B001|00012346|退票红冲"}, "79"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        boxes.clear();
        exec("UPDATE 票据入库单 SET 负数发票 = ? WHERE 入库单编号 = 'N001'", {c.marked});
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {"00012345", c.negative, c.reprint.section(',', 1, 1)};
        {
            frm税控发票打印 d;
            openOn(d);
            boxes.answer(MsgBox::No); // 税控发票是否正确打印了？
            d.Command1_Click();
            d.Option1[0]->setChecked(true);
            d.Option1_Click(0);
            const DialogAnswer<frm税控发票退票处理> refund([&](frm税控发票退票处理* r) {
                EXPECT_EQ(items(r->Combo1), c.books);
                r->Text2->setText("144031900111");
                r->Combo1->setCurrentIndex(r->Combo1->findText(c.negativeBook));
                emit r->Combo1->activated(r->Combo1->currentIndex());
                r->Command1_Click();
                r->Command2_Click();
            });
            boxes.answer(MsgBox::Yes); // 退票过程是否正确？
            boxes.answer(MsgBox::Yes); // 请确认打印出的负数发票的号码是否为：…?
            boxes.answer(MsgBox::OK);  // 退票操作完成！
            boxes.answer(MsgBox::Yes); // the reprint: 税控发票是否正确打印了？
            d.Command3_Click();
            EXPECT_TRUE(refund.answered());
            EXPECT_EQ(d.HandBack().toText(), c.reprint);
            QStringList started;
            for (const QString& op : driver.log)
                if (op == "keys ^n" || op == "keys ^r")
                    started << op.mid(5);
            EXPECT_EQ(started, (QStringList{"^n", "^r", "^n"})) << "the print, its red-letter refund, the reprint";
        }
        EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"), c.voided);
        // The print not right held its number until its refund took it over;
        // the red letter recorded settles it.
        const QString negativeBook = c.negativeBook.section(' ', 0, 0);
        EXPECT_EQ(rows("SELECT 对方, 状态, 结果, 未入账, COALESCE(了结, '') FROM 外部请求日志 ORDER BY ID LIMIT 2"),
                  (QStringList{"税控发票|已完成|票据簿 B001，票号 00012345；已退票红冲（负数发票 " + c.negative + "）|0|已红冲",
                               "税控退票|已完成|票据簿 " + negativeBook + "，票号 " + c.negative + "|0|"}));
        EXPECT_EQ(rows("SELECT 对象ID FROM 外部请求占用 ORDER BY 对象ID"), QStringList{c.reprintHeld}) << "the reprint's alone";
    }
}

// A print kept unapplied and red-lettered in the program itself (已退票 in
// the book of open requests) takes a blank of the books a refund offers,
// the negative book or an ordinary tax-control one; a number of a book of
// another kind of ticket is refused, nothing written.
TEST_F(TaxMisprintTest, TheBooksRedLetterTakesABlankOfTheRefundsBooks)
{
    exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控) VALUES ('P001', 'SK', 0)");
    exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'P001')");
    exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (94, 'P001', '00000001')");
    struct Case {
        const char* name;
        OutsideRequests::Made read;
        QString refused; // empty: written
        QStringList voided;
    };
    const QList<Case> cases{
        {"the negative book", TaxStore::printedTicket("N001", "00050002"), {},
         {"00012345|退票红冲", "00050002|退票红冲"}},
        {"an ordinary tax-control book", TaxStore::printedTicket("B001", "00012347"), {},
         {"00012345|退票红冲", "00012347|退票红冲"}},
        {"a book that is not tax-control", TaxStore::printedTicket("P001", "00000001"),
         "票据簿P001不是在用的税控发票票据簿，本次未记录", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        boxes.clear();
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {"00012345"};
        {
            frm税控发票打印 d;
            openOn(d);
            boxes.answer(MsgBox::No); // 税控发票是否正确打印了？: kept unapplied on its number
            d.Command1_Click();
        }
        const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
        ASSERT_EQ(book.size(), 1);
        ASSERT_EQ(book[0].question.offers.size(), 2);
        ASSERT_EQ(book[0].question.offers[1].finding, OutsideRequests::Finding::RedLettered);
        const OutsideRequests::Written written = OutsideRequests::writeFinding(
            db(), book[0], OutsideRequests::Finding::RedLettered, c.read, "1001", Clock::now());
        EXPECT_EQ(written.written, c.refused.isEmpty()) << written.text.toStdString();
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(written.text, c.refused);
        }
        EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"), c.voided);
        EXPECT_EQ(OutsideRequests::book(db(), "01").size(), c.refused.isEmpty() ? 0 : 1);
    }
}

// A print answered not right printed its number all the same: that number
// is never offered again. Its refund not done (left unknown and found not
// made, or greyed out by the reason), the print stays held and listed in
// the book of open requests until it is voided there; while its refund has
// no outcome its line offers neither and says why.
TEST_F(TaxMisprintTest, ANumberPrintedNotRightIsHeldAndListedUntilItIsVoided)
{
    struct Case {
        const char* name;
        int reason;
        bool refund; // its refund run, left unknown
        OutsideRequests::Finding settled; // in the book
        QStringList voided;               // 票据编号|作废原因
    };
    const QList<Case> cases{
        {"its refund left unknown, then found not made; voided", 0, true, OutsideRequests::Finding::Voided,
         {"00012345|打印后未能记录"}},
        {"its refund greyed out by the reason; red-lettered in the program", 3, false,
         OutsideRequests::Finding::RedLettered, {"00012345|退票红冲", "00050001|退票红冲"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        boxes.clear();
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {"00012345"};
        if (c.refund)
            driver.clipboardAfterCopy << ""; // the red letter's number not read
        driver.clipboardAfterCopy << "00012346";
        {
            frm税控发票打印 d;
            openOn(d);
            boxes.answer(MsgBox::No); // 税控发票是否正确打印了？
            d.Command1_Click();
            ASSERT_FALSE(d.Picture2->isHidden()) << "the failure panel";
            d.Option1[c.reason]->setChecked(true);
            d.Option1_Click(c.reason);
            EXPECT_EQ(d.Check1->isEnabled(), c.refund);
            EXPECT_TRUE(d.Check2->isChecked()) << "printed again";
            const DialogAnswer<frm税控发票退票处理> refund([](frm税控发票退票处理* r) {
                r->Text2->setText("144031900111");
                r->Combo1->setCurrentIndex(r->Combo1->findText("N001 税控发票"));
                emit r->Combo1->activated(r->Combo1->currentIndex());
                r->Command1_Click();
                r->reject();
            });
            if (c.refund)
                boxes.answer(MsgBox::OK); // the red letter's number not read: its outcome unknown
            boxes.answer(MsgBox::Yes);    // the reprint: 税控发票是否正确打印了？
            d.Command3_Click();
            EXPECT_EQ(refund.answered(), c.refund);
            EXPECT_EQ(d.HandBack().toText(), "B001,00012346,78") << "the reprint on the next number";
        }
        const QString print = "税控发票|已完成|票据簿 B001，票号 00012345；未入账：未正确打印|1";
        QStringList journal{print};
        if (c.refund)
            journal << "税控退票|未知|退票未能完成|0";
        journal << "税控发票|已完成|票据簿 B001，票号 00012346|0"; // the reprint, recorded next by its caller
        EXPECT_EQ(rows("SELECT 对方, 状态, 结果, 未入账 FROM 外部请求日志 ORDER BY ID"), journal);
        frm税控发票打印 next;
        openOn(next);
        EXPECT_EQ(items(next.Combo1), QStringList{"00012347"}) << "neither printed number offered at the next print";

        QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
        ASSERT_EQ(book.size(), c.refund ? 2 : 1);
        const OutsideRequests::BookLine printLine = book[0];
        EXPECT_EQ(printLine.kind, OutsideRequests::BookLine::Kind::Unapplied);
        if (c.refund) {
            // Its refund holds the number now: neither the void nor the red
            // letter can be written until its outcome is, and the line says so.
            EXPECT_TRUE(printLine.question.offers.isEmpty());
            EXPECT_TRUE(printLine.question.text.contains("票据 B001 00012345已被税控退票尚无结果"))
                << printLine.question.text.toStdString();
            EXPECT_TRUE(printLine.question.text.contains("现在不能作废或登记退票")) << printLine.question.text.toStdString();
            const OutsideRequests::Written early = OutsideRequests::writeFinding(
                db(), printLine, OutsideRequests::Finding::Voided, {}, "1001", Clock::now());
            EXPECT_FALSE(early.written);
            EXPECT_TRUE(early.text.startsWith("票据 B001 00012345已被税控退票尚无结果")) << early.text.toStdString();
            const OutsideRequests::BookLine refundLine = book[1];
            ASSERT_EQ(refundLine.question.offers.size(), 2);
            EXPECT_EQ(refundLine.question.offers[1].text, "未开出（原发票仍列在本核对中，待作废）");
            const OutsideRequests::Written notRefunded = OutsideRequests::writeFinding(
                db(), refundLine, OutsideRequests::Finding::NotMade, {}, "1001", Clock::now());
            EXPECT_TRUE(notRefunded.written) << notRefunded.text.toStdString();
            book = OutsideRequests::book(db(), "01");
            ASSERT_EQ(book.size(), 1) << "the print listed still";
        }
        ASSERT_EQ(book[0].question.offers.size(), 2) << "voided, or red-lettered in the program's records";
        EXPECT_EQ(book[0].question.offers[0].finding, OutsideRequests::Finding::Voided);
        EXPECT_EQ(book[0].question.offers[1].finding, OutsideRequests::Finding::RedLettered);
        EXPECT_EQ(book[0].question.offers[1].reads.size(), 2) << "its negative book and number read";
        EXPECT_EQ(rows("SELECT 对象ID FROM 外部请求占用 WHERE 对象ID = 77"), QStringList{"77"}) << "held by the print";
        const OutsideRequests::Made read = c.settled == OutsideRequests::Finding::RedLettered
                                               ? TaxStore::printedTicket("N001", "00050001")
                                               : OutsideRequests::Made{};
        const OutsideRequests::Written settled = OutsideRequests::writeFinding(db(), book[0], c.settled, read, "1001", Clock::now());
        EXPECT_TRUE(settled.written) << settled.text.toStdString();
        EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"), c.voided);
        EXPECT_EQ(scalar("SELECT 了结 FROM 外部请求日志 WHERE ID = ?", {printLine.entry.id}).toString(),
                  c.settled == OutsideRequests::Finding::Voided ? "已作废" : "已红冲");
        EXPECT_EQ(rows("SELECT 对象ID FROM 外部请求占用"), QStringList{"78"}) << "the reprint's alone";
        EXPECT_TRUE(OutsideRequests::book(db(), "01").isEmpty()) << "settled";
    }
}

namespace {

int printsSent(const FakeWindowDriver& driver) { return int(driver.log.count("keys {F9}")); }

} // namespace

// Every print on the tax-control program, journaled: whatever the program
// did, the invoice it made is recorded once (the print done with its
// ticket) or listed as unknown; none is printed twice for one invoice; a
// program that could not be worked writes nothing but its refused row.
TEST_F(TaxMisprintTest, EveryPrintIsRecordedOnceOrListedAsUnknown)
{
    enum class Road { InTime, Refused, LateAnswer, NoAnswer, ClosedDuringTheRun };
    struct Case {
        const char* name;
        Road road;
        QStringList journal; // 代码|状态|结果|票据簿|票据号
        QString handedBack;
        int prints;          // F9 sent to the program
    };
    // The ticket printed is on record in its columns; 结果 is for the operator.
    const QString printed = "B001 00012345|已完成|票据簿 B001，票号 00012345|B001|00012345";
    const QList<Case> cases{
        {"answer in time", Road::InTime, {printed}, "B001,00012345,77", 1},
        {"refused", Road::Refused, {"B001 00012345|被拒绝|税控软件未能操作|<null>|<null>"}, "", 0},
        {"late answer, then a retry", Road::LateAnswer, {printed}, "B001,00012345,77", 1},
        {"no answer, then a retry", Road::NoAnswer,
         {"B001 00012345|被拒绝|税控软件的记录中未开出|<null>|<null>", printed}, "B001,00012345,77", 2},
        {"window closed during the run", Road::ClosedDuringTheRun, {"B001 00012345|未知|打印时窗口关闭|<null>|<null>"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        FakeWindowDriver driver;
        boxes.clear();
        QString handedBack;
        const auto dialog = [&](const std::function<void(frm税控发票打印&)>& body) {
            frm税控发票打印 d;
            openOn(d);
            d.show();
            body(d);
            handedBack = d.HandBack().toText();
        };
        switch (c.road) {
        case Road::InTime:
            dialog([&](frm税控发票打印& d) {
                boxes.answer(MsgBox::Yes);
                d.Command1_Click();
            });
            break;
        case Road::Refused:
            driver.windowPresent = false;
            driver.programFile = false;
            dialog([&](frm税控发票打印& d) { d.Command1_Click(); });
            break;
        case Road::LateAnswer:
        case Road::NoAnswer:
            driver.clipboardAfterCopy = {"", "00012345"};
            dialog([&](frm税控发票打印& d) { d.Command1_Click(); });
            EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"未知"});
            // The invoice comes back to be printed: the earlier print is
            // settled before anything is sent.
            dialog([&](frm税控发票打印& d) {
                boxes.clear();
                boxes.answer(c.road == Road::LateAnswer ? MsgBox::Yes : MsgBox::No); // what the program's records show
                if (c.road == Road::NoAnswer)
                    boxes.answer(MsgBox::Yes); // the reprint came out right
                d.Command1_Click();
                ASSERT_FALSE(boxes.texts().isEmpty());
                EXPECT_TRUE(boxes.texts()[0].startsWith("上次为这张发票的打印（B001 00012345，")) << boxes.texts()[0].toStdString();
            });
            break;
        case Road::ClosedDuringTheRun: {
            auto* d = new frm税控发票打印;
            openOn(*d);
            const StepInWait closes(0, [&] { delete d; });
            d->Command1_Click();
            EXPECT_TRUE(closes.ran());
            break;
        }
        }
        EXPECT_EQ(rows("SELECT 代码, 状态, 结果, 票据簿, 票据号 FROM 外部请求日志 WHERE 对方 = '税控发票' ORDER BY ID"), c.journal);
        EXPECT_EQ(handedBack, c.handedBack);
        EXPECT_EQ(printsSent(driver), c.prints) << "never twice for one invoice";
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL OR 开票日期 IS NOT NULL").toInt(), 0);
    }
}

// The red-letter refund, journaled: recorded once with both voids (a
// recording that failed tried again under the same request), or left
// unknown when its number never came, the dialog closed before recording
// (after a failed recording too) or went during the run.
TEST_F(TaxMisprintTest, EveryRefundIsRecordedOnceOrListedAsUnknown)
{
    enum class Road { InTime, NoAnswer, ClosedBeforeRecording, ClosedDuringTheRun, FailedThenAgain, FailedThenClosed };
    struct Case {
        const char* name;
        Road road;
        QString journal;
        QStringList voided;
    };
    const QList<Case> cases{
        {"answer in time", Road::InTime, "退 B001 00012345|已完成|票据簿 N001，票号 00050001", {"00012345|退票红冲", "00050001|退票红冲"}},
        {"no answer", Road::NoAnswer, "退 B001 00012345|未知|退票未能完成", {}},
        {"closed before recording", Road::ClosedBeforeRecording, "退 B001 00012345|未知|对话框关闭时未记录", {}},
        {"window closed during the run", Road::ClosedDuringTheRun, "退 B001 00012345|未知|退票时窗口关闭", {}},
        {"recording failed, then again", Road::FailedThenAgain, "退 B001 00012345|已完成|票据簿 N001，票号 00050001",
         {"00012345|退票红冲", "00050001|退票红冲"}},
        {"recording failed, then closed", Road::FailedThenClosed, "退 B001 00012345|未知|对话框关闭时未记录", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {c.road == Road::NoAnswer ? "" : "00050001"};
        boxes.clear();
        if (c.road == Road::ClosedDuringTheRun) {
            auto* r = new frm税控发票退票处理;
            r->Form_Load();
            r->SetHandOff({"打印机无动作（打印机联机正常）", "540.00", "00012345", "B001 税控发票", 77, "01", 7, "张三"});
            r->Text2->setText("144031900111");
            r->Combo1->setCurrentIndex(r->Combo1->findText("N001 税控发票"));
            const StepInWait closes(0, [&] { delete r; });
            r->Command1_Click();
            EXPECT_TRUE(closes.ran());
        } else {
            frm税控发票退票处理 r;
            r.Form_Load();
            r.SetHandOff({"打印机无动作（打印机联机正常）", "540.00", "00012345", "B001 税控发票", 77, "01", 7, "张三"});
            r.Text2->setText("144031900111");
            r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
            emit r.Combo1->activated(r.Combo1->currentIndex());
            if (c.road != Road::NoAnswer)
                boxes.answer(MsgBox::Yes); // 退票过程是否正确？
            r.Command1_Click();
            if (c.road == Road::FailedThenAgain || c.road == Road::FailedThenClosed) {
                // The voids written, the request's end fails: all is taken back.
                exec("CREATE TRIGGER t BEFORE UPDATE ON 外部请求日志 BEGIN SELECT RAISE(ABORT, 'end refused'); END");
                boxes.answer(MsgBox::Yes);
                r.Command2_Click();
                exec("DROP TRIGGER t");
                EXPECT_TRUE(boxes.texts().last().contains("end refused")) << boxes.texts().join("; ").toStdString();
                EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"已发送"});
            }
            if (c.road == Road::InTime || c.road == Road::FailedThenAgain) {
                boxes.answer(MsgBox::Yes);
                r.Command2_Click();
            } else {
                r.show();
                r.close(); // the window's own close
            }
        }
        EXPECT_EQ(rows("SELECT 代码, 状态, 结果 FROM 外部请求日志"), QStringList{c.journal});
        EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"), c.voided);
        EXPECT_EQ(printsSent(driver), c.road == Road::ClosedDuringTheRun ? 0 : 1) << "gone at its first step";
    }
}

namespace {

// A print of the invoice on openOn's hand-off, sent for ticket ticketId
// (its book and number the code) ten minutes ago and left unknown, or left
// sent by a desk killed while it asked whether the invoice came out.
qint64 unknownPrint(const QSqlDatabase& db, qint64 ticketId, const QString& code, bool killed)
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::TaxPrint;
    r.office = "01";
    r.registrationId = 7;
    r.payer = "张三【粤A12345】";
    r.amount = Decimal::parse("540.00").value();
    r.tickets = {ticketId};
    r.code = code;
    r.operatorCode = "1002";
    const qint64 id = OutsideRequests::record(db, r, Clock::now().addSecs(-600)).id;
    if (killed)
        Sql::exec(db, "UPDATE 外部请求日志 SET 进程标识 = 'killed' WHERE ID = ?", {id});
    else
        OutsideRequests::endAlone(db, id, {OutsideRequests::Event::NoAnswer, "打印时窗口关闭", {}, "1002", Clock::now().addSecs(-590)});
    return id;
}

} // namespace

// An earlier print of the invoice left unknown, found printed in the
// program's records: what came out is the ticket it was sent for, whatever
// number is chosen now; a ticket issued or voided meanwhile by another desk
// goes to no invoice, the print recorded as made and listed to be set aside.
TEST_F(TaxMisprintTest, AnEarlierPrintFoundPrintedIsTheNumberItWasSentFor)
{
    enum class Meanwhile { Nothing, Issued, Voided };
    struct Case {
        const char* name;
        QString chosen;
        Meanwhile meanwhile;
        QString handedBack;
        QString journal; // 状态|结果|票据簿|票据号|未入账
        bool told;       // the operator told the number goes to no invoice
        bool killed = false; // the earlier print's desk was killed, its row left sent
    };
    const QString recorded = "已完成|票据簿 B001，票号 00012346|B001|00012346|0";
    const QString unapplied = "已完成|票据簿 B001，票号 00012346；未入账：该号码已在其他收费点开具或作废|B001|00012346|1";
    const QList<Case> cases{
        {"the number sent for is chosen now", "00012346", Meanwhile::Nothing, "B001,00012346,78", recorded, false},
        {"another number is chosen now", "00012347", Meanwhile::Nothing, "B001,00012346,78", recorded, false},
        {"issued meanwhile by another desk", "00012347", Meanwhile::Issued, "", unapplied, true},
        {"voided meanwhile by another desk", "00012347", Meanwhile::Voided, "", unapplied, true},
        {"its desk killed while it asked, another number chosen now", "00012347", Meanwhile::Nothing, "B001,00012346,78",
         recorded, false, true},
    };
    const QString question = "上次为这张发票的打印（B001 00012346，2026-03-05 09:20:00）结果未知。\r\n"
                             "为免重复开票，请先在税控软件的记录中查看这张发票是否已经开出："
                             "\n[是] 已开出，其号码为当时所选的00012346；[否] 未开出，重新打印；[取消] 以后再处理";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL");
        FakeWindowDriver driver;
        boxes.clear();
        const qint64 earlier = unknownPrint(db(), 78, "B001 00012346", c.killed);
        if (c.meanwhile == Meanwhile::Issued)
            exec("UPDATE 票据 SET 开票日期 = '2026-03-05' WHERE ID = 78");
        if (c.meanwhile == Meanwhile::Voided)
            exec("UPDATE 票据 SET 作废日期 = '2026-03-05', 作废原因 = '打印错误' WHERE ID = 78");
        frm税控发票打印 d;
        openOn(d);
        d.Combo1->setCurrentIndex(d.Combo1->findText(c.chosen));
        ASSERT_EQ(d.Combo1->currentText(), c.chosen);
        boxes.answer(MsgBox::Yes); // printed, say the program's records
        d.Command1_Click();
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_EQ(boxes.texts()[0], question);
        EXPECT_EQ(boxes.texts().size(), c.told ? 2 : 1) << boxes.texts().join("; ").toStdString();
        EXPECT_EQ(d.HandBack().toText(), c.handedBack);
        EXPECT_EQ(rows("SELECT 状态, 结果, 票据簿, 票据号, 未入账 FROM 外部请求日志"), QStringList{c.journal});
        EXPECT_EQ(printsSent(driver), 0) << "nothing printed again";
        QList<qint64> toSetAside;
        for (const OutsideRequests::Entry& e : OutsideRequests::unapplied(db(), "01"))
            if (e.request.party == OutsideRequests::Party::TaxPrint)
                toSetAside << e.id;
        EXPECT_EQ(toSetAside, c.told ? QList<qint64>{earlier} : QList<qint64>{});
        EXPECT_EQ(rows("SELECT 请求ID, 对象ID FROM 外部请求占用"), QStringList{QString::number(earlier) + "|78"})
            << "its ticket held by the print until its caller records it, or, kept unapplied, until it is set aside";
        EXPECT_EQ(d.HandBack().requestId, c.told ? 0 : earlier);
        EXPECT_EQ(rows("SELECT 票据编号 FROM 票据 WHERE ID = 79 AND 开票日期 IS NULL AND 作废日期 IS NULL"),
                  QStringList{"00012347"})
            << "the number chosen now is untouched";
    }
}

namespace {

// A refund of ticket 77 (B001 00012345), sent ten minutes ago from a dialog
// that closed before recording it.
qint64 unknownRefund(const QSqlDatabase& db)
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::TaxRefund;
    r.office = "01";
    r.registrationId = 7;
    r.payer = "张三";
    r.amount = Decimal::parse("540.00").value();
    r.tickets = {77};
    r.code = "退 B001 00012345";
    r.operatorCode = "1002";
    const qint64 id = OutsideRequests::record(db, r, Clock::now().addSecs(-600)).id;
    OutsideRequests::endAlone(db, id,
                              {OutsideRequests::Event::NoAnswer, "对话框关闭时未记录", {}, "1002", Clock::now().addSecs(-590)});
    return id;
}

const RefundHandOff kRefundOf77{"打印机无动作（打印机联机正常）", "540.00", "00012345", "B001 税控发票", 77, "01", 7, "张三"};

} // namespace

// A refund left unknown holds its ticket: the refund dialog opening again
// for that invoice has the operator record what the program's records show,
// the red letter with its negative number or no refund, each from the
// operator and freeing the ticket; a refund found not made is run again.
TEST_F(TaxMisprintTest, ARefundLeftUnknownIsSettledWhenItsDialogOpensAgain)
{
    struct Case {
        const char* name;
        MsgBox::Result found;
        QStringList journal; // 状态|结果|处理人
        QStringList voided;
        int runs; // red letters asked of the program
    };
    const QStringList both{"00012345|退票红冲", "00050001|退票红冲"};
    const QList<Case> cases{
        {"refunded", MsgBox::Yes, {"已完成|票据簿 N001，票号 00050001|1001"}, both, 0},
        {"not refunded, then run again", MsgBox::No,
         {"被拒绝|税控软件的记录中未退票|1001", "已完成|票据簿 N001，票号 00050001|1001"}, both, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        unknownRefund(db());
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {"00050001"};
        boxes.clear();
        frm税控发票退票处理 r;
        r.Form_Load();
        r.SetHandOff(kRefundOf77);
        r.show();
        EXPECT_TRUE(boxes.texts().isEmpty()) << "asked when the refund is to be run";
        r.Text2->setText("144031900111");
        r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
        emit r.Combo1->activated(r.Combo1->currentIndex());
        boxes.answer(c.found); // what the program's records show
        if (c.found == MsgBox::No)
            boxes.answer(MsgBox::Yes); // 退票过程是否正确？
        r.Command1_Click();
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_TRUE(boxes.texts()[0].startsWith("税控退票（退 B001 00012345，")) << boxes.texts()[0].toStdString();
        EXPECT_TRUE(boxes.texts()[0].endsWith(
            "结果未知。\r\n为免重复退票，请先在税控软件的记录中查看是否已经开出负数发票：\n"
            "[是] 已开出，在第二步选择其负数发票号码后按[负数发票确定]；[否] 未开出，重新退票；[取消] 以后再处理"))
            << boxes.texts()[0].toStdString();
        EXPECT_FALSE(r.Command1->isEnabled()) << "a red letter found made is never run again";
        EXPECT_TRUE(r.Frame2->isEnabled());
        boxes.answer(MsgBox::Yes); // 请确认打印出的负数发票的号码
        r.Command2_Click();
        EXPECT_EQ(boxes.texts().last(), "退票操作完成！") << boxes.texts().join("; ").toStdString();
        EXPECT_EQ(rows("SELECT 状态, 结果, 处理人 FROM 外部请求日志 ORDER BY ID"), c.journal);
        EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"), c.voided);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0) << "its ticket is free";
        EXPECT_EQ(int(driver.log.count("keys ^r")), c.runs);
    }
}

// A refund whose run read its red letter off the program (N001 00050002)
// and whose dialog closed before the number was confirmed is left unknown,
// that number held by its row. The next refund of the invoice asks first;
// found refunded, that number is offered first, on its own book whichever
// is chosen, and recorded with both voids: no second red letter, no number
// held for ever.
TEST_F(TaxMisprintTest, TheRedLetterAnEarlierRunReadIsOfferedFirstAndRecorded)
{
    FakeWindowDriver driver;
    driver.clipboardAfterCopy = {"00050002"};
    {
        frm税控发票退票处理 first;
        first.Form_Load();
        first.SetHandOff(kRefundOf77);
        first.Text2->setText("144031900111");
        first.Combo1->setCurrentIndex(first.Combo1->findText("N001 税控发票"));
        emit first.Combo1->activated(first.Combo1->currentIndex());
        boxes.answer(MsgBox::Yes); // 退票过程是否正确？
        first.Command1_Click();
        ASSERT_TRUE(first.Frame2->isEnabled());
        first.show();
        first.close(); // before 负数发票确定
    }
    const QString earlier = scalar("SELECT ID FROM 外部请求日志").toString();
    ASSERT_EQ(rows("SELECT 状态, 票据簿, 票据号 FROM 外部请求日志"), QStringList{"未知|N001|00050002"});
    ASSERT_EQ(scalar("SELECT 请求ID FROM 外部请求占用 WHERE 对象ID = 93").toString(), earlier) << "held by its row";

    boxes.clear();
    frm税控发票退票处理 next;
    next.Form_Load();
    next.SetHandOff(kRefundOf77);
    next.Text2->setText("144031900111");
    next.Combo1->setCurrentIndex(next.Combo1->findText("B001 税控发票"));
    emit next.Combo1->activated(next.Combo1->currentIndex());
    boxes.answer(MsgBox::Yes); // found refunded in the program's records
    next.Command1_Click();
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("结果未知。")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(int(driver.log.count("keys ^r")), 1) << "no second red letter";
    EXPECT_TRUE(next.Frame2->isEnabled());
    EXPECT_EQ(next.Combo1->currentText(), "N001 税控发票");
    EXPECT_EQ(items(next.Combo2), (QStringList{"00050002", "00050001"}));
    EXPECT_EQ(next.Combo2->currentText(), "00050002");
    boxes.clear();
    boxes.answer(MsgBox::Yes); // 请确认打印出的负数发票的号码是否为：00050002?
    next.Command2_Click();
    EXPECT_EQ(boxes.texts(), (QStringList{"请确认打印出的负数发票的号码是否为：00050002?", "退票操作完成！"}));
    EXPECT_EQ(rows("SELECT ID, 状态, 结果, 未入账 FROM 外部请求日志"),
              QStringList{earlier + "|已完成|票据簿 N001，票号 00050002|0"});
    EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"),
              (QStringList{"00012345|退票红冲", "00050002|退票红冲"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
}

// A refund left unknown is in the book of open requests with the refund's
// own question: found refunded there, the red letter's negative book and
// number read from the program's records are recorded with both voids and
// the ticket freed; found not refunded, it ends so, its ticket free.
TEST_F(TaxMisprintTest, ARefundLeftUnknownIsSettledFromTheBook)
{
    struct Case {
        const char* name;
        OutsideRequests::Finding finding;
        OutsideRequests::Made read;
        QString journal; // 状态|结果
        QStringList voided;
    };
    const QList<Case> cases{
        {"refunded", OutsideRequests::Finding::Made, TaxStore::printedTicket("N001", "00050001"),
         "已完成|票据簿 N001，票号 00050001", {"00012345|退票红冲", "00050001|退票红冲"}},
        {"not refunded", OutsideRequests::Finding::NotMade, {}, "被拒绝|税控软件的记录中未退票", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const qint64 refund = unknownRefund(db());
        TaxRefundParty registered(db(), {}); // its party known, as at the program's start
        const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
        ASSERT_EQ(book.size(), 1);
        const OutsideRequests::BookLine& line = book[0];
        EXPECT_EQ(line.entry.id, refund);
        EXPECT_EQ(line.settledIn, "外部请求核对");
        EXPECT_TRUE(line.question.text.startsWith("税控退票（退 B001 00012345，")) << line.question.text.toStdString();
        ASSERT_EQ(line.question.offers.size(), 2);
        EXPECT_EQ(line.question.offers[0].reads.size(), 2) << "the negative book and number read";
        const OutsideRequests::Written written =
            OutsideRequests::writeFinding(db(), line, c.finding, c.read, "1001", Clock::now());
        EXPECT_TRUE(written.written) << written.text.toStdString();
        EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList{c.journal});
        EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"), c.voided);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0) << "its ticket is free";
        EXPECT_TRUE(OutsideRequests::book(db(), "01").isEmpty()) << "listed no more";
    }
}

// A refund left unknown found refunded in the book takes its red letter
// only on a book of the kinds a refund offers: one of another kind of ticket
// (not tax-control, or fixed-amount) holding a blank of that number is
// refused in words, nothing written, the refund listed as it was.
TEST_F(TaxMisprintTest, ARefundsRedLetterFromTheBookIsRefusedOnABookOfAnotherKind)
{
    exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('DE', '定额发票', 1)");
    exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控) VALUES ('P001', 'SK', 0), ('F001', 'DE', 1)");
    exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'P001'), ('R1', 'F001')");
    exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (94, 'P001', '00050001'), (95, 'F001', '00050001')");
    const qint64 refund = unknownRefund(db());
    TaxRefundParty registered(db(), {}); // its party known, as at the program's start
    const QStringList journal = rows("SELECT * FROM 外部请求日志");
    const QStringList tickets = rows("SELECT * FROM 票据 ORDER BY ID");
    for (const char* book : {"P001", "F001"}) {
        SCOPED_TRACE(book);
        const QList<OutsideRequests::BookLine> lines = OutsideRequests::book(db(), "01");
        ASSERT_EQ(lines.size(), 1);
        const OutsideRequests::Written written = OutsideRequests::writeFinding(
            db(), lines[0], OutsideRequests::Finding::Made, TaxStore::printedTicket(book, "00050001"), "1001", Clock::now());
        EXPECT_FALSE(written.written);
        EXPECT_EQ(written.text, QString("票据簿") + book + "不是在用的税控发票票据簿，本次未记录");
        EXPECT_EQ(rows("SELECT * FROM 外部请求日志"), journal);
        EXPECT_EQ(rows("SELECT * FROM 票据 ORDER BY ID"), tickets);
        EXPECT_EQ(scalar("SELECT 请求ID FROM 外部请求占用 WHERE 对象ID = 77").toLongLong(), refund) << "its ticket held";
    }
    const QList<OutsideRequests::BookLine> lines = OutsideRequests::book(db(), "01");
    ASSERT_EQ(lines.size(), 1);
    const OutsideRequests::Written written = OutsideRequests::writeFinding(
        db(), lines[0], OutsideRequests::Finding::Made, TaxStore::printedTicket("N001", "00050001"), "1001", Clock::now());
    EXPECT_TRUE(written.written) << written.text.toStdString();
    EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"),
              (QStringList{"B001|00012345|退票红冲", "N001|00050001|退票红冲"}));
}

// A refund whose red letter's number was not read may have printed it all
// the same: pressed again, the operator is told its outcome is unknown and
// asked what the program's records show before anything is typed; printed,
// its negative number is chosen and recorded, never printed a second time.
TEST_F(TaxMisprintTest, ARefundWhoseNumberWasNotReadIsAskedBeforeItRunsAgain)
{
    struct Case {
        const char* name;
        MsgBox::Result found;
        QStringList journal; // 状态|结果
        int runs;            // red letters asked of the program
    };
    const QList<Case> cases{
        {"printed after all", MsgBox::Yes, {"已完成|票据簿 N001，票号 00050001"}, 1},
        {"not printed", MsgBox::No, {"被拒绝|税控软件的记录中未退票", "已完成|票据簿 N001，票号 00050001"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {"", "00050001"};
        boxes.clear();
        frm税控发票退票处理 r;
        r.Form_Load();
        r.SetHandOff(kRefundOf77);
        r.Text2->setText("144031900111");
        r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
        emit r.Combo1->activated(r.Combo1->currentIndex());
        r.Command1_Click();
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].contains("这次退票是否已经开出负数发票未知")) << boxes.texts()[0].toStdString();
        EXPECT_FALSE(boxes.texts()[0].contains("[打印发票]")) << "the refund has no such button";
        EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"未知"});

        boxes.clear();
        boxes.answer(c.found); // what the program's records show
        if (c.found == MsgBox::No)
            boxes.answer(MsgBox::Yes); // 退票过程是否正确？
        r.Command1_Click();
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_TRUE(boxes.texts()[0].contains("结果未知。\r\n为免重复退票")) << boxes.texts()[0].toStdString();
        EXPECT_EQ(int(driver.log.count("keys ^r")), c.runs) << "asked before anything is typed";
        EXPECT_TRUE(r.Frame2->isEnabled());
        r.Combo2->setCurrentIndex(r.Combo2->findText("00050001"));
        boxes.answer(MsgBox::Yes); // 请确认打印出的负数发票的号码
        r.Command2_Click();
        EXPECT_EQ(boxes.texts().last(), "退票操作完成！") << boxes.texts().join("; ").toStdString();
        EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志 ORDER BY ID"), c.journal);
        EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"),
                  (QStringList{"00012345|退票红冲", "00050001|退票红冲"}));
    }
}

// A refund of an invoice whose ticket a print done and kept unapplied holds
// for another number it printed is refused before anything is typed, told
// what holds it: a request with an outcome, to be settled where its party's
// are.
TEST_F(TaxMisprintTest, ARefundOfATicketHeldByAPrintKeptUnappliedSaysWhatHoldsIt)
{
    FakeWindowDriver driver;
    const qint64 print = unknownPrint(db(), 77, "B001 00012345", false);
    OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText("B001", "00012346"),
                                   TaxStore::printedTicket("B001", "00012346")};
    printed.unapplied = true;
    OutsideRequests::reply(db(), print, OutsideRequests::From::Operator, printed, {}, "1002", Clock::now());
    ASSERT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList{"已完成|1"});
    frm税控发票退票处理 r;
    r.Form_Load();
    r.SetHandOff(kRefundOf77);
    r.Text2->setText("144031900111");
    r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
    emit r.Combo1->activated(r.Combo1->currentIndex());
    r.Command1_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"所选票据已被一笔外部请求占用：税控发票已完成，尚未入账（金额 540.00，发送于 "
                                         "2026-03-05 09:20:00），本次未发送，请先在[外部请求核对]中核对并登记其结果"});
    EXPECT_TRUE(driver.log.isEmpty()) << "nothing typed";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 1);
}
