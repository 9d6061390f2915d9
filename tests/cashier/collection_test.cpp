#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "cashier/Cashier.h"
#include "cashier/ScanPayment.h"
#include "cashier/WhitelistPanel.h"
#include "invoicing/VatInvoicePrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "ledger/LedgerMonths.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Gbk.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "requests/OutsideRequests.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/FakeWhitelistGateway.h"
#include "support/Seed.h"
#include "support/DialogAnswer.h"
#include "support/GridClick.h"
#include "support/OtherDesk.h"
#include "whitelist/WhitelistClient.h"

namespace {

using Answer = FakeWhitelistGateway::Answer;

// A registration of 300.00 a month, April paid, May and June due, July
// coming; the department's ticket books, a shared one and its formats.
class CollectionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetProgramFolder(folder.path());
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = " 张丽 ";
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区管理处", .dept = "D01"});
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0501', '222101', '304', '停车服务费', 6)");
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('01', '增值税普通发票', 8, 0)");
        exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信')");
        garageId = Seed::add(db(), Seed::Garage{.office = "01", .code = "1", .name = "一号车库", .feeItem = "0501"});
        exec("INSERT INTO 停车场系统名称 (名称, 说明) VALUES ('Quorvel', '云停车场')");
        exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (?, 'Quorvel', 'K7', 'P88')", {garageId});
        dj = Seed::add(db(), Seed::Registration{.garage = "1", .plate = "粤A1", .owner = "陈明", .registeredOn = "2024-01-05",
                                                .more = {{"联系电话", "138"}, {"地址", "1栋101"}}});
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额) VALUES (?, '0501', 300)", {dj});
        receivable("202404", "2024-04-03");
        receivable("202405");
        receivable("202406");
        receivable("202407");

        // Books: B01 drawn by the department, B02 by D02 which shares it,
        // B03 returned.
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B01', '01'), ('B02', '01'), ('B03', '01'), ('ZQ1', 'ZQ')");
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01'), ('L2', 'D02')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES ('L1', 'B03', '2024-05-01'), ('L2', 'B02', NULL),"
             " ('L1', 'B01', NULL), ('L1', 'ZQ1', NULL)");
        exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02 ')");
        exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期, 作废日期) VALUES ('B01', '00000100', '2024-06-01', NULL),"
             " ('B01', '00000102', NULL, NULL), ('B01', '00000101', NULL, NULL), ('B01', '00000103', NULL, '2024-06-02'),"
             " ('B02', '00000001', NULL, NULL)");
        exec("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 编号字, 票据管理) VALUES ('D01', '停车收据', 'ZD', 0),"
             " ('D09', '月票', 'ZQ', 1), ('D09', '别处收据', 'ZX', 0)");
        Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
        Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
    }
    void TearDown() override
    {
        delete form;
        Clock::reset();
        SetProgramFolder({});
        DbTest::TearDown();
    }
    void receivable(const QString& month, const QString& paid = {}, const QString& amount = "300")
    {
        Seed::add(db(), Seed::Month{.registration = dj, .month = month, .amount = amount,
                                    .received = paid.isEmpty() ? QVariant() : QVariant(paid)});
    }
    void open()
    {
        form = new frm停车费收费;
        form->show();
        form->Form_Load();
        form->Picture3->whitelistClient->setTiming({2000, 1500, 3});
    }
    // Opens the window on the registration and starts the collection.
    void start()
    {
        open();
        QTreeWidgetItem* node = form->registrationTree()->nodeOf(1);
        ASSERT_NE(node, nullptr);
        form->registrationTree()->TreeView1->itemClicked(node, 0);
        form->Command2->click();
        ASSERT_TRUE(form->Picture4->isVisible());
    }
    void chooseType(const QString& text)
    {
        const int i = form->Picture4->Combo4->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        form->Picture4->Combo4->setCurrentIndex(i);
    }
    // Ticks 无需打印票据 and picks the book.
    void inHand(const QString& book)
    {
        form->Picture4->Check6->setChecked(true);
        const int i = form->Picture4->Combo5->findText(book);
        ASSERT_GE(i, 0) << book.toStdString();
        form->Picture4->Combo5->setCurrentIndex(i);
    }
    QStringList items(QComboBox* c) const
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    QStringList months() { return rows("SELECT ZJ_CNY, ZJ_SKRQ, 收款方式, 收款人, 发票号码, 票据入库单编号, updatedate, 收入 FROM WYZJ ORDER BY ZJ_CNY"); }
    QStringList tickets()
    {
        return rows("SELECT 入库单编号, 票据编号, 开票部门编号, 开票日期, 付款人, 开票人, 税号, 地址, 账号, 备注, 管理处, DJ_ID,"
                    " 无需打印票据, 金额, 税额, 预开, 收款日期, 收款人, 收款方式 FROM 票据 WHERE 开票日期 >= '2024-06-10' ORDER BY ID");
    }
    QStringList lines()
    {
        return rows("SELECT 票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 收费项目代号,"
                    " 应税科目, 不含税单价, 不含税金额, 非日常 FROM 票据开票数据 ORDER BY ID");
    }
    // The tables a collection writes, as they stand.
    QStringList everything() { return months() + tickets() + lines() + rows("SELECT * FROM 票据 ORDER BY ID"); }
    QStringList sent() const
    {
        QStringList out;
        for (const auto& r : gateway.received)
            out << Gbk::decode(r.bytes);
        return out;
    }

    QTemporaryDir folder;
    FakeWhitelistGateway gateway;
    frm停车费收费* form = nullptr;
    qint64 garageId = 0;
    qint64 dj = 0;
};

} // namespace

TEST_F(CollectionTest, TheTicketTypesTheirBooksAndFreeNumbers)
{
    open();
    EXPECT_EQ(items(form->Picture4->Combo4), QStringList({"01 增值税普通发票", "ZQ 月票", "ZD 停车收据", "不记录票据信息"}));
    EXPECT_EQ(form->Picture4->Combo4->currentIndex(), 0) << "no saved type: the first";
    EXPECT_EQ(form->Picture4->Combo4->itemData(1).toInt(), 3);
    EXPECT_EQ(form->Picture4->Combo4->itemData(2).toInt(), 2);
    EXPECT_FALSE(form->Picture4->Combo5->isEnabled());

    // The department's own books by code, then the shared department's; a
    // returned book is not offered. Picking one lists its free numbers.
    form->Picture4->Check6->setChecked(true);
    EXPECT_TRUE(form->Picture4->Combo5->isEnabled());
    EXPECT_TRUE(form->Picture4->DTPicker1->isEnabled());
    EXPECT_EQ(items(form->Picture4->Combo5), QStringList({"B01 增值税普通发票", "B02 增值税普通发票"}));
    EXPECT_EQ(form->Picture4->Combo5->currentIndex(), -1);
    form->Picture4->Combo5->setCurrentIndex(0);
    EXPECT_EQ(items(form->Picture4->Combo8), QStringList({"00000101", "00000102"}));
    EXPECT_EQ(form->Picture4->Combo8->currentIndex(), 0);

    // A format unticks the ticket in hand and shows its note; the note stays.
    form->Picture4->DTPicker1->setDate(QDate(2024, 6, 1));
    chooseType("ZD 停车收据");
    EXPECT_FALSE(form->Picture4->Check6->isChecked());
    EXPECT_EQ(form->Picture4->TypeNote->text(), "【注】自定义票据格式，将采用打印票据模式处理。");
    EXPECT_EQ(form->Picture4->DTPicker1->date(), QDate(2024, 6, 15)) << "unticking puts the dates back to today";
    EXPECT_FALSE(form->Picture4->DTPicker1->isEnabled());
    chooseType("01 增值税普通发票");
    EXPECT_TRUE(form->Picture4->TypeNote->isVisibleTo(form->Picture4));

    // 电子发票 locks both boxes, 纸质发票 frees them again.
    form->Picture4->Option2[0]->setEnabled(true);
    form->Picture4->Check6->setChecked(true);
    form->Picture4->Check2->setChecked(true);
    form->Picture4->Option2[0]->setChecked(true);
    EXPECT_FALSE(form->Picture4->Check6->isChecked());
    EXPECT_FALSE(form->Picture4->Check2->isChecked());
    EXPECT_FALSE(form->Picture4->Check6->isEnabled());
    form->Picture4->Option2[1]->setChecked(true);
    EXPECT_TRUE(form->Picture4->Check6->isEnabled());
    EXPECT_TRUE(form->Picture4->Check2->isEnabled());
}

TEST_F(CollectionTest, TheSavedTicketTypeIsPreselected)
{
    struct Case {
        QString saved;
        int chosen;
        int limit;
    };
    const Case cases[] = {{"ZD 停车收据,0\r\n", 2, 200}, {"ZD 停车收据 \r\n", -1, 1}};
    for (const Case& c : cases) {
        QFile f(folder.filePath("ZPDYPJLX.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringEncoder("GBK").encode(c.saved));
        f.close();
        open();
        EXPECT_EQ(form->Picture4->Combo4->currentIndex(), c.chosen) << c.saved.toStdString();
        EXPECT_EQ(form->sheet().lines.limit, c.limit);
        delete form;
        form = nullptr;
    }
}

TEST_F(CollectionTest, ANoPrintCollectionWritesTheMonthsTheLinesAndTheTicket)
{
    start();
    inHand("B01 增值税普通发票");
    form->Picture4->DTPicker1->setDate(QDate(2024, 6, 14));
    form->Picture4->Text5[1]->setText("91440300");
    const qint64 ticketId = form->Picture4->Combo8->currentData().toLongLong();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));
    EXPECT_EQ(boxes.boxes[1].icon, MsgBox::Information);
    EXPECT_EQ(months(), QStringList({"202404|2024-04-03|<null>|<null>|<null>|<null>|<null>|<null>",
                                     "202405|2024-06-14|现金|张丽|00000101|B01|2024-06-15|300",
                                     "202406|2024-06-14|现金|张丽|00000101|B01|2024-06-15|300",
                                     "202407|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(tickets(), QStringList({"B01|00000101|D01|2024-06-15|陈明【粤A1】|张丽|91440300|1栋101|<null>|<null>|01|" +
                                      QString::number(dj) + "|1|600|33.96|0|2024-06-14|张丽|现金"}));
    EXPECT_EQ(lines().join(";").toStdString(),
              ("00000101|B01|" + QString::number(ticketId) + "|月租停车费|202405,202406|月|2|300|600|0.06|33.96|600101|0501|222101|<null>|<null>|0").toStdString());
    // The number is gone, the next one chosen; the lines are empty, the
    // months listed again; the garage is on the parking cloud, so the
    // whitelist panel offers the new end.
    EXPECT_EQ(items(form->Picture4->Combo8), QStringList({"00000102"}));
    EXPECT_EQ(form->Picture4->Combo8->currentIndex(), 0);
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->Text1[1]->text(), "0");
    EXPECT_EQ(form->Text2->text(), "0.00");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RMonth), "202406");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RState), frm停车费收费::PaidMark);
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_TRUE(form->Picture3->isVisible());
    EXPECT_EQ(form->Picture3->Text8[5]->text(), "2024-06-30 23:59:59");
}

TEST_F(CollectionTest, APreIssuedTicketLeavesTheMonthsUnpaid)
{
    start();
    inHand("B01 增值税普通发票");
    form->Picture4->Check2->setChecked(true);
    form->Picture4->Combo3->setCurrentIndex(-1);
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));
    EXPECT_EQ(months().mid(1, 2), QStringList({"202405|<null>|<null>|<null>|00000101|B01|2024-06-15|300",
                                               "202406|<null>|<null>|<null>|00000101|B01|2024-06-15|300"}));
    EXPECT_EQ(rows("SELECT 预开, 收款日期, 收款人, 收款方式, 开票日期 FROM 票据 WHERE 票据编号 = '00000101'"),
              QStringList({"1|<null>|<null>|<null>|2024-06-15"}));
}

// After a pre-issue of May and June on 00000101, the months are listed
// again, ticked, with the pre-issue box still ticked.
class PreIssuedCollectionTest : public CollectionTest {
protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        start();
        inHand("B01 增值税普通发票");
        form->Picture4->Check2->setChecked(true);
        boxes.answer(MsgBox::Yes);
        form->Picture4->Command12->click();
        ASSERT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));
        boxes.clear();
        form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    }
    QStringList ticket(const QString& number)
    {
        return rows("SELECT 预开, 金额, 收款日期, 收款人, 收款方式, 作废日期 FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = ?", {number});
    }
    // 开始收款 for cash, without a pre-issue.
    void startCash()
    {
        form->Command2->click();
        ASSERT_TRUE(form->Picture4->isVisible());
        form->Picture4->Check2->setChecked(false);
        form->Picture4->Combo7->setCurrentIndex(form->Picture4->Combo7->findText("张丽"));
    }
};

TEST_F(PreIssuedCollectionTest, APreIssuedMonthIsCollectedOnItsOwnTicketAlone)
{
    EXPECT_EQ(form->Text2->text(), "600.00") << "the pre-issued months are due";
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1) << "and on no line of a new ticket";
    startCash();
    form->Picture4->Combo3->setCurrentIndex(form->Picture4->Combo3->findText("现金"));
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"收款记录处理完成！"}));
    EXPECT_EQ(months().mid(1, 2), QStringList({"202405|2024-06-15|现金|张丽|00000101|B01|2024-06-15|300",
                                               "202406|2024-06-15|现金|张丽|00000101|B01|2024-06-15|300"}));
    EXPECT_EQ(ticket("00000101"), QStringList{"0|600|2024-06-15|张丽|现金|<null>"});
    EXPECT_EQ(ticket("00000102"), QStringList{"0|<null>|<null>|<null>|<null>|<null>"}) << "no second ticket";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 1);
    EXPECT_FALSE(form->Picture4->isVisible());
}

TEST_F(PreIssuedCollectionTest, APreIssuedMonthIsCollectedWithALaterMonthOnANewTicket)
{
    GridClick::click(form->MSFlexGrid1, 4, frm停车费收费::RMonth); // July
    EXPECT_EQ(form->Text2->text(), "900.00");
    EXPECT_EQ(form->Text1[1]->text(), "300.00") << "only July goes on the new ticket";
    startCash();
    inHand("B01 增值税普通发票");
    EXPECT_EQ(form->Picture4->Combo8->currentText(), "00000102");
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));
    EXPECT_EQ(months().mid(1), QStringList({"202405|2024-06-15|现金|张丽|00000101|B01|2024-06-15|300",
                                            "202406|2024-06-15|现金|张丽|00000101|B01|2024-06-15|300",
                                            "202407|2024-06-15|现金|张丽|00000102|B01|2024-06-15|300"}));
    EXPECT_EQ(ticket("00000101"), QStringList{"0|600|2024-06-15|张丽|现金|<null>"});
    EXPECT_EQ(ticket("00000102"), QStringList{"0|300|2024-06-15|张丽|现金|<null>"});
    EXPECT_EQ(rows("SELECT 票据编号, 摘要, 数量, 金额 FROM 票据开票数据 ORDER BY ID"),
              (QStringList{"00000101|202405,202406|2|600", "00000102|202407|1|300"}));
}

TEST_F(PreIssuedCollectionTest, APreIssuedTicketIsCollectedWholeAndOnceAndNeverPreIssuedAgain)
{
    // June unticked: May's ticket also stands for June.
    GridClick::click(form->MSFlexGrid1, 3, frm停车费收费::RMonth);
    startCash();
    const QStringList before = everything();
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"202406月份与所选月份同在一张预开票据上，须一并收款，本次处理未记录"}));
    EXPECT_EQ(everything(), before);

    // A pre-issue of months pre-issued already is refused.
    boxes.clear();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    startCash();
    form->Picture4->Check2->setChecked(true);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已预开票据，不能再预开票据，请取消[预开票据]后收款"}));
    EXPECT_EQ(everything(), before);

    // Collected at another desk meanwhile: refused, the ticket untouched.
    boxes.clear();
    form->Picture4->Check2->setChecked(false);
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-14', 收款方式 = '微信' WHERE ZJ_CNY = '202405'");
    const QStringList taken = everything();
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"202405月份已在此期间收款或结账，本次处理未记录，请重新选择"}));
    EXPECT_EQ(everything(), taken);
}

TEST_F(CollectionTest, ADepartmentFormatNumbersItsTicketInTheCollection)
{
    // ZD already holds 00000001 and 00000002 without a serial.
    exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期) VALUES ('ZD', '00000001', '2024-01-01'), ('ZD', '00000002', '2024-01-02')");
    start();
    chooseType("ZD 停车收据");
    form->Picture4->Check6->setChecked(true);
    EXPECT_EQ(form->Picture4->Combo5->count(), 0);
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));
    EXPECT_EQ(rows("SELECT 票据编号, 开票部门编号, 无需打印票据, 金额 FROM 票据 WHERE 入库单编号 = 'ZD' ORDER BY 票据编号"),
              QStringList({"00000001|<null>|0|<null>", "00000002|<null>|0|<null>", "00000003|D01|1|600"}));
    EXPECT_EQ(rows("SELECT DISTINCT 发票号码, 票据入库单编号 FROM WYZJ WHERE ZJ_SKRQ = '2024-06-15'"),
              QStringList({"00000003|ZD"}));
    EXPECT_EQ(rows("SELECT 票据编号, 入库单编号 FROM 票据开票数据"), QStringList({"00000003|ZD"}));
    EXPECT_EQ(items(form->Picture4->Combo5), QStringList({"ZD 自定义票据"}));
}

TEST_F(CollectionTest, RefusalsWriteNothing)
{
    exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-06-13'), ('D02', '2024-06-30')");
    start();
    inHand("B01 增值税普通发票");
    const QStringList before = everything();

    struct Case {
        QDate receipt;
        int method;     // Combo3 index
        bool electronic;
        QString message;
        MsgBox::Buttons buttons;
    };
    const Case cases[] = {
        {QDate(2024, 6, 13), 0, false, "该月已封帐,不能收款!", MsgBox::YesNo}, // closed on that very day
        {QDate(2024, 6, 12), 0, false, "该月已封帐,不能收款!", MsgBox::YesNo},
        {QDate(2024, 6, 14), -1, false, "请选择收款方式!", MsgBox::YesNo},
        {QDate(2024, 6, 14), -1, true, "请选择收款方式!", MsgBox::YesNo}, // the electronic road too
    };
    for (const Case& c : cases) {
        boxes.clear();
        form->Picture4->Option2[c.electronic ? 0 : 1]->setEnabled(true);
        form->Picture4->Option2[c.electronic ? 0 : 1]->setChecked(true);
        if (!c.electronic)
            inHand("B01 增值税普通发票");
        form->Picture4->DTPicker1->setDate(c.receipt);
        form->Picture4->Combo3->setCurrentIndex(c.method);
        boxes.answer(MsgBox::No);
        form->Picture4->Command12->click();
        EXPECT_EQ(boxes.texts(), QStringList{c.message}) << c.message.toStdString();
        EXPECT_EQ(boxes.boxes.value(0).buttons, c.buttons);
        EXPECT_EQ(boxes.boxes.value(0).icon, MsgBox::Information);
        EXPECT_TRUE(form->Picture4->isVisible());
        EXPECT_EQ(everything(), before);
    }

    // No number chosen; then 不记录票据信息 in hand has no numbers at all.
    boxes.clear();
    form->Picture4->Option2[1]->setChecked(true);
    inHand("B01 增值税普通发票");
    form->Picture4->Combo3->setCurrentIndex(0);
    form->Picture4->Combo8->setCurrentIndex(-1);
    boxes.answer(MsgBox::Yes);
    boxes.answer(MsgBox::No);
    form->Picture4->Command12->click();
    chooseType("不记录票据信息");
    boxes.answer(MsgBox::Yes);
    boxes.answer(MsgBox::No);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "请选择票据", "确定无需打印发票？", "请选择票据"}));
    EXPECT_EQ(everything(), before);
}

TEST_F(CollectionTest, AFailureInTheMiddleLeavesNothingWritten)
{
    start();
    inHand("B01 增值税普通发票");
    const QStringList before = everything();
    exec("CREATE TRIGGER 断开 BEFORE INSERT ON 票据开票数据 BEGIN SELECT RAISE(ABORT, '线路故障'); END");
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].contains("线路故障")) << boxes.texts()[1].toStdString();
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(form->Picture4->isVisible());
    EXPECT_EQ(items(form->Picture4->Combo8), QStringList({"00000101", "00000102"}));
}

// Another desk holding the database's write lock: the collection waits on
// it with a notice in the window, and when the wait runs out it is refused
// in Chinese with nothing written and the panel left as it was.
TEST_F(CollectionTest, ACollectionOnABusyDatabaseWaitsWithANoticeThenIsRefusedInChinese)
{
    Settings::put("Tolvane", "DatabaseBusyWaitMs", "300");
    ReopenDbConnection();
    start();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    inHand("B01 增值税普通发票");
    const QStringList before = everything();
    OtherDesk desk(dbPath());
    ASSERT_TRUE(desk.holdWriteLock());
    QString seen;
    const StepInWait look(20, [&] {
        const auto* text = form->findChild<QLabel*>("ExchangeNoticeText");
        seen = text ? text->text() : QString();
    });
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_TRUE(seen.startsWith("数据库正被其他收费点占用，请稍候，还剩 ")) << seen.toStdString();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "数据库正被其他收费点占用，等待超时，本次处理未记录，请稍后再试"}));
    ASSERT_TRUE(desk.release());
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(form->Picture4->isVisible());
    EXPECT_EQ(items(form->Picture4->Combo8), QStringList({"00000101", "00000102"}));
}

TEST_F(CollectionTest, ATicketOrAMonthTakenAtAnotherDeskIsRefused)
{
    start();
    inHand("B01 增值税普通发票");
    // Another desk issues the chosen number meanwhile.
    exec("UPDATE 票据 SET 开票日期 = '2024-06-15' WHERE 票据编号 = '00000101'");
    QStringList before = everything();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "票据00000101已被使用，请另选票据"}));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(items(form->Picture4->Combo8), QStringList({"00000102"})) << "the numbers are listed again";

    // Another desk collects June meanwhile: the whole collection is refused.
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款人 = '王强' WHERE ZJ_CNY = '202406'");
    before = everything();
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "202406月份已在此期间收款或结账，本次处理未记录，请重新选择"}));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RMonth), "202406") << "listed again";
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RState), frm停车费收费::PaidMark);
}

// Another desk's scan of June, its outcome not known yet: the collection is
// refused with the request named and where its outcome is recorded.
TEST_F(CollectionTest, AMonthHeldByAnOutsideRequestMeanwhileIsRefusedNamingTheRequest)
{
    start();
    inHand("B01 增值税普通发票");
    OutsideRequests::Request scan;
    scan.office = "01";
    scan.registrationId = dj;
    scan.payer = "陈明";
    scan.months = {scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202406'").toLongLong()};
    scan.amount = Decimal::fromInt(300);
    scan.code = "20123456";
    scan.operatorCode = "1002";
    scan.waitSeconds = 21;
    ASSERT_FALSE(OutsideRequests::record(db(), scan, Clock::now()).refused.has_value());
    const QStringList before = everything();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？",
                                          "202406月份有一笔扫码支付尚无结果（金额 300.00，发送于 2024-06-15 10:00:00），"
                                          "本次处理未记录：该请求正由本收费点的操作员 1002 办理，其结果由该收费点登记，请在其结束后再处理"}));
    EXPECT_EQ(everything(), before);
}

// What a road that took the money says of a month another request holds:
// the request as the journal words it, whole.
TEST_F(CollectionTest, AHeldMonthsReasonNamesTheRequestWhole)
{
    OutsideRequests::Request scan;
    scan.office = "01";
    scan.registrationId = dj;
    scan.payer = "陈明";
    const qint64 june = scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202406'").toLongLong();
    scan.months = {june};
    scan.amount = Decimal::fromInt(300);
    scan.code = "20123456";
    scan.operatorCode = "1002";
    scan.waitSeconds = 21;
    ASSERT_FALSE(OutsideRequests::record(db(), scan, Clock::now()).refused.has_value());
    const Ledger::Refusal held = Ledger::heldRefusal(db(), Ledger::read(db(), june));
    ASSERT_EQ(held.why, Ledger::Why::Held);
    const QString reason = Cashier::RefusalReason(held);
    EXPECT_TRUE(reason.startsWith("202406月份有一笔扫码支付尚无结果（金额 300.00，发送于 2024-06-15 10:00:00），")) << reason.toStdString();
    EXPECT_EQ(reason.count("尚无结果"), 1) << reason.toStdString();
    EXPECT_EQ(reason.count("（"), 1) << reason.toStdString();
}

TEST_F(CollectionTest, AMonthRepricedOrAnAccountClosedMeanwhileIsRefusedAndListedAgain)
{
    struct Case {
        const char* change; // at another desk, between the listing and 确定
        QString text;
        const char* undo;
        QString then{}; // what the listing again says
    } cases[] = {
        {"UPDATE WYZJ SET ZJ_JE = 240 WHERE ZJ_CNY = '202406'", "202406月份的应收金额已变动，本次收款未记录，请重新选择",
         "UPDATE WYZJ SET ZJ_JE = 300 WHERE ZJ_CNY = '202406'"},
        {"UPDATE 车位申请登记表 SET 结账日期 = '2024-06-14'", "该车位登记已在其他收费点结账或注销，本次收款未记录，请重新选择",
         "UPDATE 车位申请登记表 SET 结账日期 = NULL"},
        {"UPDATE WYZJ SET 交易订单号 = 'T1' WHERE ZJ_CNY = '202405'", "202405月份已扫码支付，只能按该笔扫码支付收款，本次处理未记录",
         "UPDATE WYZJ SET 交易订单号 = NULL",
         "所选月份已扫码支付（交易单号 T1），本次收款按该笔扫码支付记录，请按[收款确定及发票处理]按钮，完成票据处理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        start();
        inHand("B01 增值税普通发票");
        exec(c.change);
        const QStringList before = everything();
        boxes.clear();
        boxes.answer(MsgBox::Yes);
        form->Picture4->Command12->click();
        QStringList texts{"确定无需打印发票？", c.text};
        if (!c.then.isEmpty())
            texts << c.then;
        EXPECT_EQ(boxes.texts(), texts);
        EXPECT_EQ(everything(), before);
        exec(c.undo);
        delete form;
        form = nullptr;
    }
}

TEST_F(CollectionTest, PrintedRoadAndItsNo)
{
    int printed = 0;
    start();
    form->ShowVatDialog = [&](frm增值税发票打印&) { ++printed; };
    const QStringList before = everything();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(form->Picture4->isVisible()) << "nothing printed: the panel stays";
    boxes.answer(MsgBox::No);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？", "是否要开始打印票据？"}));
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_TRUE(form->Picture3->isVisible()) << "the whitelist panel opens after No as well";
    EXPECT_EQ(everything(), before);
}

TEST_F(CollectionTest, ThePaperRoadRecordsTheTicketTheDialogHandsBack)
{
    QFile saved(folder.filePath("ZPDYPJLX.INI"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(QStringEncoder("GBK").encode(QStringLiteral("01 增值税普通发票\r\n")));
    saved.close();
    start();
    form->Text1[0]->setText("粤A1");
    form->Picture4->Text5[1]->setText("91440300");
    const qint64 ticketId = scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = '00000102'").toLongLong();
    QStringList handOff;
    form->ShowVatDialog = [&](frm增值税发票打印& d) {
        handOff << d.Label1[0]->text() << d.Label1[2]->text() << Ui::tag(d.MSFlexGrid2) << Ui::tag(&d)
                << QString::number(d.MSFlexGrid1->Rows());
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << d.MSFlexGrid1->TextMatrix(1, c);
        handOff << cells.join("|");
        for (int r = 1; r <= 5; ++r)
            handOff << d.MSFlexGrid2->TextMatrix(r, 1);
        EXPECT_EQ(d.Combo1->currentText(), "01 增值税普通发票");
        EXPECT_EQ(items(d.Picture1->Combo2), QStringList({"B01", "B02"})) << "the saved type's books, by the cashier's rule";
        EXPECT_EQ(d.HandBackSlot, form->Picture4->Command16);
        EXPECT_EQ(Ui::tag(form->Picture4->Command16), "") << "emptied before the dialog shows";
        EXPECT_EQ(d.Payment.registrationId, dj) << "the payment is journaled with the file";
        EXPECT_EQ(d.Payment.months.size(), 2);
        EXPECT_EQ(d.Payment.amount.toString(2), "600.00");
        EXPECT_EQ(d.Payment.payer, "陈明【粤A1】");
        Ui::setTag(d.HandBackSlot, "B01,00000102," + QString::number(ticketId));
    };
    Ui::setTag(form->Picture4->Command16, "B01,00000101,1");
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？"}));
    EXPECT_EQ(handOff, QStringList({"发票类型：01 增值税普通发票", "价税合计：600.00元     税额：33.96元", "01 东区管理处", "前台收款", "2",
                                    "月租停车费|202405,202406|月|2|283.018868|566.04|0.06|33.96|304", "陈明【粤A1】", "91440300",
                                    "1栋101", "", ""}));
    EXPECT_EQ(months(), QStringList({"202404|2024-04-03|<null>|<null>|<null>|<null>|<null>|<null>",
                                     "202405|2024-06-15|现金|张丽|00000102|B01|2024-06-15|300",
                                     "202406|2024-06-15|现金|张丽|00000102|B01|2024-06-15|300",
                                     "202407|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(tickets(), QStringList({"B01|00000102|D01|2024-06-15|陈明【粤A1】|张丽|91440300|1栋101|<null>|<null>|01|" +
                                      QString::number(dj) + "|0|600|33.96|0|2024-06-15|张丽|现金"}))
        << "a printed ticket is not marked 无需打印票据";
    EXPECT_EQ(lines().join(";").toStdString(),
              ("00000102|B01|" + QString::number(ticketId) +
               "|月租停车费|202405,202406|月|2|300|600|0.06|33.96|600101|0501|222101|283.018868|566.04|0")
                  .toStdString());
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->Text1[1]->text(), "0");
    EXPECT_EQ(form->Text1[3]->text(), "0");
    EXPECT_EQ(form->Text1[0]->text(), "粤A1") << "the search box is left alone";
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RState), frm停车费收费::PaidMark);
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_TRUE(form->Picture3->isVisible());
}

TEST_F(CollectionTest, ThePaperRoadRefusesWhatItCannotRecord)
{
    start();
    const qint64 id101 = scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = '00000101'").toLongLong();
    const QStringList before = everything();
    QString handBack;
    int shown = 0;
    form->ShowVatDialog = [&](frm增值税发票打印& d) {
        ++shown;
        Ui::setTag(d.HandBackSlot, handBack);
    };
    const QString voidHint = "收费处理失败。如已经打印好发票，请把该票据做作废处理";
    struct Case {
        QString handBack;
        QStringList boxes;
    } cases[] = {
        {"", {}},                                 // cancelled
        {"B01,00000102", {}},                     // malformed
        {",00000102,5", {}},                      // no book
        {"B01,00000102,x", {}},                   // no ID
        {"B01,00000102," + QString::number(id101), {"票据00000102已被使用，" + voidHint}}, // the ID of another ticket
        {"B01,00000100,1", {"票据00000100已被使用，" + voidHint}}, // an issued ticket
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handBack.toStdString());
        handBack = c.handBack;
        boxes.clear();
        boxes.answer(MsgBox::Yes);
        form->Picture4->Command12->click();
        EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？"}) + c.boxes);
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(form->Picture4->isVisible()) << "nothing written: the panel stays";
        EXPECT_FALSE(form->Picture3->isVisible());
    }

    // A failure in the middle of the recording leaves nothing written.
    exec("CREATE TRIGGER 断开 BEFORE INSERT ON 票据开票数据 BEGIN SELECT RAISE(ABORT, '线路故障'); END");
    handBack = "B01,00000102," + scalar("SELECT ID FROM 票据 WHERE 票据编号 = '00000102'").toString();
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].contains("线路故障"));
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(form->Picture4->isVisible());

    // Types that cannot be printed never show the dialog.
    shown = 0;
    chooseType("ZD 停车收据");
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？", "ZD 停车收据这个票据类型无法打印，请另选票据类型"}));
    form->Picture4->Combo4->setCurrentIndex(-1);
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？", "请选择票据类型"}));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(everything(), before);
}

TEST_F(CollectionTest, PrepaidMonthsAcrossTheYearEndWithAGap)
{
    Clock::set(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-01'");
    receivable("202411", "2024-11-01");
    receivable("202501"); // December is missing
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_EQ(form->Label1[5]->text(), "无需生成账单");
    form->Option1[0]->setChecked(true); // three months: December to February
    EXPECT_EQ(form->Label1[5]->text(), "需生成2份账单");
    EXPECT_TRUE(form->Command4->isEnabled());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_EQ(form->Text2->text(), "300.00") << "January, the one month that exists";
    // Choosing the registration again chooses no period: 开始收款 is free again.
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_TRUE(form->Command2->isEnabled());
    EXPECT_FALSE(form->Option1[0]->isChecked());
    form->Option1[0]->setChecked(true);
    EXPECT_FALSE(form->Command2->isEnabled());

    form->Command4->click();
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, CZY_ID, ZJ_SKRQ FROM WYZJ WHERE ZJ_CNY > '202411' ORDER BY ZJ_CNY"),
              QStringList({"202412|0501|300|叁佰圆整|1001|<null>", "202501|0501|300|<null>|<null>|<null>",
                           "202502|0501|300|叁佰圆整|1001|<null>"}));
    EXPECT_EQ(form->Label1[5]->text(), "无需生成账单");
    EXPECT_FALSE(form->Command4->isEnabled());
    EXPECT_TRUE(form->Command2->isEnabled());
    EXPECT_EQ(form->Text2->text(), "900.00");
    EXPECT_EQ(form->Picture4->MSFlexGrid3->TextMatrix(1, 1).toStdString(), "202412,202501,202502");

    // A custom period of one month unticks what lies beyond it.
    form->Option1[3]->setChecked(true);
    EXPECT_EQ(form->Text2->text(), "300.00");
    EXPECT_EQ(form->Label1[5]->text(), "无需生成账单");
}

// A year paid ahead puts twelve months on one line; the line shows them all.
TEST_F(CollectionTest, AYearAheadShowsEveryMonthOfItsLine)
{
    Clock::set(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-01'");
    receivable("202411", "2024-11-01");
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    form->Option1[2]->setChecked(true);
    form->Command4->click();
    const QString months = form->Picture4->MSFlexGrid3->TextMatrix(1, 1);
    ASSERT_EQ(months.count(','), 11) << months.toStdString();
    const int needed = QFontMetrics(form->Picture4->MSFlexGrid3->font()).horizontalAdvance(months);
    EXPECT_LT(needed, form->Picture4->MSFlexGrid3->columnWidth(1));
}

TEST_F(CollectionTest, AMonthCountTooLargeForAnyPeriodChoosesNone)
{
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    const QString label = form->Label1[5]->text();
    form->Text4->setText("99999999999999999");
    form->Option1[3]->setChecked(true);
    form->Text4->setText("99999999999999999999999");
    EXPECT_EQ(form->Label1[5]->text(), label) << "no period chosen, and no error escapes";
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(CollectionTest, TheWhitelistPanelSendsTheNewEnd)
{
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-01' WHERE ZJ_CNY = '202405'");
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_EQ(form->GarageInterfaceNote, "云停车场");
    ASSERT_TRUE(form->Command11->isEnabled());
    form->Command11->click();
    ASSERT_TRUE(form->Picture3->isVisible());
    QStringList texts;
    for (QLineEdit* t : form->Picture3->Text8) {
        texts << t->text();
        EXPECT_TRUE(t->isReadOnly());
    }
    EXPECT_EQ(texts, QStringList({"粤A1", "陈明", "1栋101", "138", "2024/1/5", "2024-05-31 23:59:59"}));

    const QString message = QString("POST{PlateID=粤A1‖ProjectID=P88‖ParkID=K7‖EndDate=2024-05-31 23:59:59‖TypeID=1‖KeyType=2}");
    struct Case {
        Answer answer;
        QString box;
        bool panelOpen;
    };
    const Case cases[] = {
        {Answer::reply("FAIL: no such plate", 400), "Quorvel白名单上传失败\r\n\r\nFAIL: no such plate", true},
        {Answer::silence(), {}, true},
        {Answer::reply("SUCCESS", 400), "Quorvel白名单上传成功", false},
    };
    bool heldWhileWaiting = false;
    for (const Case& c : cases) {
        boxes.clear();
        gateway.received.clear();
        gateway.script({c.answer});
        heldWhileWaiting = false;
        // While the exchange waits the window paints but is held: a second
        // "上传" starts nothing.
        const StepInWait inWait(200, [&] {
            heldWhileWaiting = form->isVisible() && !form->Picture3->Command9->isEnabled();
            form->Picture3->Command9->click();
        });
        form->Picture3->Command9->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        if (!c.box.isEmpty())
            EXPECT_EQ(boxes.texts()[0], c.box);
        else
            EXPECT_FALSE(boxes.texts()[0].isEmpty());
        EXPECT_EQ(sent(), QStringList{message});
        EXPECT_TRUE(heldWhileWaiting);
        EXPECT_TRUE(form->Picture3->Command9->isEnabled());
        EXPECT_EQ(form->Picture3->isVisible(), c.panelOpen) << c.box.toStdString();
    }

    // A month of nothing to pay counts; a garage without a link refuses.
    boxes.clear();
    form->Command11->click();
    form->Picture3->Text8[5]->setText("");
    form->Picture3->Command9->click();
    EXPECT_EQ(boxes.texts(), QStringList{"有效截止日期非法，不能上传白名单"});
}

TEST_F(CollectionTest, AServiceWithoutANoteOpensNoPanelAfterACollection)
{
    exec("UPDATE 停车场系统名称 SET 说明 = ''");
    start();
    inHand("B01 增值税普通发票");
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"确定无需打印发票？", "收款记录处理完成！"}));
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_FALSE(form->Picture3->isVisible());
    // The garage has a park number: the panel still opens by hand.
    form->Command11->click();
    EXPECT_TRUE(form->Picture3->isVisible());
    EXPECT_EQ(form->Picture3->Text8[5]->text(), "2024-06-30 23:59:59");
}

TEST_F(CollectionTest, TheWhitelistEndIsTheLatestPaidMonthOfTheGarageItemInTheLedger)
{
    // A temporary fee paid in May: the listing shows May (its month 0501
    // unpaid) and the open months, none of which is a paid monthly fee.
    Seed::add(db(), Seed::Month{.registration = dj, .month = "202405", .item = "0502", .amount = 20, .received = "2024-05-06"});
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    form->Command11->click();
    ASSERT_TRUE(form->Picture3->isVisible());
    EXPECT_EQ(form->Picture3->Text8[5]->text(), "2024-04-30 23:59:59");

    // Another registration's paid months do not count.
    const qint64 other = Seed::add(db(), Seed::Registration{.garage = "1", .space = "002", .plate = "粤A2"});
    Seed::add(db(), Seed::Month{.registration = other, .month = "202412", .amount = 300, .received = "2024-06-01"});
    form->Picture3->Command10->click();
    form->Command11->click();
    EXPECT_EQ(form->Picture3->Text8[5]->text(), "2024-04-30 23:59:59");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(";").toStdString();
}

TEST_F(CollectionTest, AGarageWithoutAParkNumber)
{
    exec("DELETE FROM 车库接口设置");
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_FALSE(form->Command11->isEnabled());
    EXPECT_EQ(form->GarageInterfaceNote, "");
    form->Command11->setEnabled(true);
    form->Command11->click();
    EXPECT_EQ(boxes.texts(), QStringList{"没有设置停车场系统接口"});
    EXPECT_FALSE(form->Picture3->isVisible());
}

TEST_F(CollectionTest, TheShownRegistrationKeepsItsGarageWhenAnotherOfficeIsChosen)
{
    // A second office of the department, its garage linked to another park.
    Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D01"});
    const qint64 west = Seed::add(db(), Seed::Garage{.office = "02", .code = "1", .name = "西一车库", .feeItem = "0501"});
    exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (?, 'Quorvel', 'K9', 'P99')", {west});
    Seed::add(db(), Seed::Registration{.office = "02", .garage = "1", .plate = "粤B9"});
    open();
    form->registrationTree()->Combo9->setCurrentIndex(form->registrationTree()->Combo9->findText("01 东区管理处"));
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    ASSERT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), "粤A1");

    // The other office's tree replaces the first; the registration shown
    // stays, and its whitelist goes to its own garage's park.
    form->registrationTree()->Combo9->setCurrentIndex(form->registrationTree()->Combo9->findText("02 西区管理处"));
    ASSERT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), "粤A1");
    form->Command11->click();
    ASSERT_TRUE(form->Picture3->isVisible()) << boxes.texts().join(";").toStdString();
    EXPECT_EQ(form->Picture3->Text8[0]->text(), "粤A1");
    EXPECT_EQ(form->Picture3->Text8[5]->text(), "2024-04-30 23:59:59");
    gateway.script({Answer::reply("SUCCESS", 400)});
    form->Picture3->Command9->click();
    EXPECT_EQ(sent(), QStringList{"POST{PlateID=粤A1‖ProjectID=P88‖ParkID=K7‖EndDate=2024-04-30 23:59:59‖TypeID=1‖KeyType=2}"});
}


// Another parker starts from the panel's defaults: no ticket in hand, no
// pre-issue, a paper invoice, cash, and none of the previous payer's details;
// the remembered ticket type stays.
TEST_F(CollectionTest, AnotherParkerStartsFromThePanelsDefaults)
{
    exec("INSERT INTO 系统设置表 (名称, 值) VALUES ('电子发票接口URL', 'http://127.0.0.1:9/einvoice')");
    Seed::Registration second;
    second.space = "002";
    second.plate = "粤A2";
    second.owner = "林芳";
    const qint64 other = Seed::add(db(), second);
    Seed::add(db(), Seed::Month{.registration = other, .month = "202406", .amount = 300});
    start();
    const QString type = form->Picture4->Combo4->currentText();
    inHand("B01 增值税普通发票");
    ASSERT_EQ(form->Picture4->Combo8->currentText(), "00000101");
    form->Picture4->Combo3->setCurrentIndex(form->Picture4->Combo3->findText("微信"));
    form->Picture4->Text5[1]->setText("91440300");
    form->Picture4->Text5[3]->setText("6222");
    form->Picture4->Text5[4]->setText("备注");
    form->Picture4->Text6[0]->setText("13800000000");
    form->Picture4->Text6[1]->setText("a@b.cn");

    // The same parker again keeps what was chosen.
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_TRUE(form->Picture4->Check6->isChecked());
    EXPECT_EQ(form->Picture4->Combo3->currentText(), "微信");

    ASSERT_NE(form->registrationTree()->nodeOf(2), nullptr);
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(2), 0);
    EXPECT_FALSE(form->Picture4->Check6->isChecked());
    EXPECT_FALSE(form->Picture4->Combo5->isEnabled());
    EXPECT_FALSE(form->Picture4->Combo8->isEnabled());
    EXPECT_FALSE(form->Picture4->Check2->isChecked());
    EXPECT_TRUE(form->Picture4->Option2[1]->isChecked());
    EXPECT_EQ(form->Picture4->Combo3->currentText(), "现金");
    EXPECT_EQ(form->Picture4->Combo4->currentText(), type);
    for (QLineEdit* t : {form->Picture4->Text5[1], form->Picture4->Text5[3], form->Picture4->Text5[4], form->Picture4->Text6[0], form->Picture4->Text6[1]})
        EXPECT_EQ(t->text(), "") << t->objectName().toStdString();
    EXPECT_EQ(form->Picture4->Text5[0]->text(), "林芳【粤A2】");

    // 电子发票 chosen for one parker is not the next one's either.
    form->Picture4->Option2[0]->setChecked(true);
    EXPECT_FALSE(form->Picture4->Check6->isEnabled());
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_TRUE(form->Picture4->Option2[1]->isChecked());
    EXPECT_TRUE(form->Picture4->Check6->isEnabled());
    EXPECT_TRUE(form->Picture4->Check2->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// A difference row collected alone would issue a ticket of a negative total:
// refused before the panel opens and at the collection, nothing written.
TEST_F(CollectionTest, ATicketOfANegativeTotalIsRefused)
{
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-01' WHERE ZJ_CNY IN ('202405', '202406')");
    Seed::add(db(), Seed::Month{.registration = dj, .month = "202406", .amount = -100, .difference = "2024-06-10"});
    open();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_EQ(form->Text2->text(), "-100.00");
    const QStringList before = everything();
    form->Command2->click();
    EXPECT_EQ(boxes.texts(), QStringList{Cashier::CollectionSheet::NegativeTotal});
    EXPECT_FALSE(form->Picture4->isVisible());
    boxes.clear();
    inHand("B01 增值税普通发票");
    boxes.answer(MsgBox::Yes);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList{Cashier::CollectionSheet::NegativeTotal});
    EXPECT_EQ(everything(), before);
}

// The book and number chosen for a ticket in hand, left greyed when the tick
// went, are not carried to another parker's collection.
TEST_F(CollectionTest, AnotherParkerStartsWithNoBookOrNumberInHand)
{
    Seed::add(db(), Seed::Registration{.garage = "1", .space = "002", .plate = "粤A2", .owner = "李雷"});
    start();
    inHand("B01 增值税普通发票");
    ASSERT_EQ(form->Picture4->Combo8->currentText(), "00000101");
    form->Picture4->Check6->setChecked(false);
    EXPECT_EQ(form->Picture4->Combo8->currentText(), "00000101") << "greyed, kept for the same parker";
    QTreeWidgetItem* other = form->registrationTree()->nodeOf(2);
    ASSERT_NE(other, nullptr);
    form->registrationTree()->TreeView1->itemClicked(other, 0);
    EXPECT_EQ(form->Picture4->Combo5->currentText(), "");
    EXPECT_EQ(form->Picture4->Combo8->count(), 0);
    EXPECT_FALSE(form->Picture4->Combo8->isEnabled());
}
