// A VAT invoice the program printed for a collection is remembered until the
// collection is recorded: the file's journal row is done but unapplied from
// the dialog's completion, the recording settles it in its own transaction,
// and a collection refused or never recorded leaves it listed when the
// cashier opens, for the operator to say the invoice was voided.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QFile>
#include <QPointer>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

#include "cashier/Cashier.h"
#include "cashier/CollectionPanel.h"
#include "cashier/WebStore.h"
#include "invoicing/InterfaceDirs.h"
#include "invoicing/VatInvoicePrint.h"
#include "invoicing/UnrecordedPrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "invoicing/VatFileParty.h"
#include "invoicing/VatProgram.h"
#include "invoicing/VatStore.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/ExchangeWait.h"
#include "platform/FlexGrid.h"
#include "platform/Gbk.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "platform/Errors.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeVatProgram.h"
#include "support/JournalEnds.h"
#include "support/ScanAnswers.h"
#include "support/Seed.h"
#include "support/VatHearing.h"
#include "support/WindowSystemClose.h"

namespace {

using Answer = FakeVatProgram::Answer;

const QString kVoidHint = QStringLiteral("收费处理失败。如已经打印好发票，请把该票据做作废处理");

// A registration of 300.00 a month with May and June due, the VAT type 01
// saved as the cashier's choice, its book B01 with 00000102 free, and the
// office's interface directories answered by the fake VAT program.
class PrintedUnappliedTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetProgramFolder(program.path());
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = "张丽";
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区管理处", .dept = "D01"});
        exec("UPDATE 设置管理处 SET 编号字 = '888', 起始编号 = 57 WHERE GYD_DH = '01'");
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0501', '222101', '304', '停车服务费', 6)");
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('01', '增值税普通发票', 8, 0)");
        exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金')");
        Seed::add(db(), Seed::Garage{.office = "01", .code = "1", .name = "一号车库", .feeItem = "0501"});
        dj = Seed::add(db(), Seed::Registration{.garage = "1", .plate = "粤A1", .owner = "陈明", .registeredOn = "2024-01-05"});
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额) VALUES (?, '0501', 300)", {dj});
        for (const char* month : {"202405", "202406"})
            Seed::add(db(), Seed::Month{.registration = dj, .month = month, .amount = "300"});
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B01', '01')");
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES ('L1', 'B01', NULL)");
        exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B01', '00000102')");
        QStringList dirs;
        for (const char* d : {"export", "back", "backup", "manual"}) {
            dirs << root.filePath(QString::fromLatin1(d));
            QDir().mkpath(dirs.last());
        }
        ASSERT_EQ(InterfaceDirs::write(program.path(), "01", {dirs[0], dirs[1], dirs[2], dirs[3]}), "");
        QFile saved(program.filePath("ZPDYPJLX.INI"));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write(Gbk::encode("01 增值税普通发票\r\n"));
        saved.close();
        fake = new FakeVatProgram(dirs[0], dirs[1]);
    }
    void TearDown() override
    {
        delete form;
        delete fake;
        Clock::reset();
        SetProgramFolder({});
        DbTest::TearDown();
    }
    // A fresh cashier window, its questions on opening answered from answers.
    void reopen(const QList<MsgBox::Result>& answers = {})
    {
        delete form;
        boxes.clear();
        for (MsgBox::Result r : answers)
            boxes.answer(r);
        form = new frm停车费收费;
        form->show();
        form->Form_Load();
    }
    // The parker's May and June collected on the printed road: the program
    // prints 00000102, the operator completes the dialog; then, before the
    // cashier records, meanwhile runs.
    void collectPrinted(const std::function<void(frm增值税发票打印&)>& meanwhile = {})
    {
        reopen();
        form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
        form->Command2->click();
        ASSERT_TRUE(form->Picture4->isVisible());
        form->ShowVatDialog = [&](frm增值税发票打印& d) {
            d.show();
            fake->script << Answer::printed("00000102");
            d.Command1->click();
            d.Picture1->Command2->click();
            if (meanwhile)
                meanwhile(d);
        };
        boxes.clear();
        boxes.answer(MsgBox::Yes);
        form->Picture4->Command12->click();
    }
    QString journal() { return rows("SELECT 状态, 结果, 未入账 FROM 外部请求日志").join(";"); }
    QString paid() { return rows("SELECT ZJ_CNY, 发票号码 FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL ORDER BY ZJ_CNY").join(";"); }
    QString question(const QString& outcome) const
    {
        return "增值税发票已打印但未入账：付款人 陈明【粤A1】，金额 600.00，发送于 2024-06-15 10:00:00（票据簿 B01，票号 00000102" +
               outcome + "）。该发票是否已做作废处理？\n[是] 已作废；[否] 以后再处理";
    }

    QTemporaryDir program, root;
    FakeVatProgram* fake = nullptr;
    frm停车费收费* form = nullptr;
    qint64 dj = 0;
};

} // namespace

TEST_F(PrintedUnappliedTest, ARecordedCollectionLeavesItsInvoiceDoneAndApplied)
{
    collectPrinted();
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？"}));
    EXPECT_EQ(paid(), "202405|00000102;202406|00000102");
    EXPECT_EQ(journal(), "已完成|票据簿 B01，票号 00000102；已入账|0");
    EXPECT_EQ(rows("SELECT 了结, 入账中 FROM 外部请求日志"), QStringList{"已入账|0"});
    reopen();
    EXPECT_EQ(boxes.texts(), QStringList()) << "nothing left to settle";
}

// The months taken at another desk between the listing and the recording:
// the collection is refused, the invoice stays unapplied with the reason,
// and the cashier asks for it until the operator says it was voided.
TEST_F(PrintedUnappliedTest, ARefusedCollectionLeavesItsInvoiceListedUntilVoided)
{
    collectPrinted([&](frm增值税发票打印&) {
        exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款人 = '王强' WHERE ZJ_CNY = '202406'");
    });
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？", "所选月份已在其他收费点收款，" + kVoidHint}));
    EXPECT_EQ(paid(), "202406|<null>") << "nothing of this collection written";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 0);
    // The ledger's refusal replaces "收款未记录".
    const QString reason = "；未入账：202406月份已在此期间收款或结账";
    EXPECT_EQ(journal(), "已完成|票据簿 B01，票号 00000102" + reason + "|1");

    // Put off, it comes back; 是 settles it once.
    reopen({MsgBox::No});
    EXPECT_EQ(boxes.texts(), QStringList{question(reason)});
    EXPECT_EQ(boxes.boxes.value(0).buttons, MsgBox::YesNo);
    reopen({MsgBox::Yes});
    EXPECT_EQ(boxes.texts(), QStringList({question(reason), "已登记：票据簿 B01，票号 00000102；已作废"}));
    EXPECT_EQ(rows("SELECT 状态, 结果, 未入账, 处理人 FROM 外部请求日志"),
              QStringList{"已完成|票据簿 B01，票号 00000102；已作废|0|1001"});
    EXPECT_EQ(rows("SELECT 作废原因, 作废人 FROM 票据 WHERE 票据编号 = '00000102'"), QStringList{"打印后未收款|1001"})
        << "the number is voided in its book, never offered again";
    reopen();
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(PrintedUnappliedTest, ASecondDeskSettlingTheSameInvoiceIsRefused)
{
    collectPrinted([&](frm增值税发票打印&) {
        exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款人 = '王强' WHERE ZJ_CNY = '202406'");
    });
    const qint64 id = scalar("SELECT ID FROM 外部请求日志").toLongLong();
    // Another desk settles the row while this one asks.
    boxes.onShow = [&](const RecordedBox&) {
        ASSERT_TRUE(OutsideRequests::settle(db(), id, OutsideRequests::Settlement::Voided, "另一收费点：已作废", "1002",
                                            Clock::now()));
    };
    const QStringList before = rows("SELECT * FROM 外部请求日志");
    reopen({MsgBox::Yes});
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], "该请求已在其他收费点登记了结果：已作废，本次未记录");
    EXPECT_EQ(rows("SELECT 结果, 未入账, 处理人 FROM 外部请求日志"), QStringList{"另一收费点：已作废|0|1002"})
        << "nothing written by this desk";
}

// The program ended between the dialog's completion and the recording: the
// row alone remembers the invoice, and the cashier lists it.
TEST_F(PrintedUnappliedTest, AnInvoiceWhoseCollectionWasNeverRecordedIsListed)
{
    collectPrinted([&](frm增值税发票打印& d) { Ui::setTag(d.HandBackSlot, QString()); });
    EXPECT_EQ(paid(), "");
    EXPECT_EQ(journal(), "已完成|票据簿 B01，票号 00000102|0");
    EXPECT_EQ(scalar("SELECT 入账中 FROM 外部请求日志").toInt(), 1) << "its desk was recording it";
    reopen();
    EXPECT_TRUE(boxes.texts().isEmpty()) << "not listed while the program that prints it runs";
    // That program is gone: listed at once.
    exec("UPDATE 外部请求日志 SET 进程标识 = 'an earlier run'");
    reopen({MsgBox::No});
    EXPECT_EQ(boxes.texts(), QStringList{question("")});
}

// The ticket handed back names a row that is not unapplied (settled at
// another desk after the dialog, or never unapplied): the collection is
// refused and nothing written; a row named wrongly is a cancel.
TEST_F(PrintedUnappliedTest, TheHandBackNamesTheRowTheRecordingSettles)
{
    struct Case {
        const char* name;
        QString row; // the fourth field; "" for the three-field form
        QStringList boxes;
        QString paid;
    };
    // Last, the three-field form of a file without a row is recorded.
    const QList<Case> cases{
        {"settled meanwhile", "ROW", {"该请求已在其他收费点登记了结果：已完成。" + kVoidHint}, ""},
        {"not a number", "x", {}, ""},
        {"negative", "-1", {}, ""},
        {"three fields", "", {}, "202405|00000102;202406|00000102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        OutsideRequests::Request file;
        file.party = OutsideRequests::Party::VatFile;
        file.office = "01";
        const qint64 row = OutsideRequests::record(db(), file, Clock::now()).id;
        ASSERT_EQ(OutsideRequests::end(db(), row, {OutsideRequests::Event::Answered, "B01,00000102", {}, "1002", Clock::now()})
                      .ended,
                  OutsideRequests::Ended::Moved);
        const QStringList journalBefore = rows("SELECT * FROM 外部请求日志");
        reopen();
        form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
        form->Command2->click();
        const QString ticket = "B01,00000102," + scalar("SELECT ID FROM 票据 WHERE 票据编号 = '00000102'").toString();
        const QString handBack = c.row.isEmpty() ? ticket : ticket + "," + (c.row == "ROW" ? QString::number(row) : c.row);
        form->ShowVatDialog = [&](frm增值税发票打印& d) { Ui::setTag(d.HandBackSlot, handBack); };
        boxes.answer(MsgBox::Yes);
        form->Picture4->Command12->click();
        EXPECT_EQ(boxes.texts(), QStringList{"是否要开始打印票据？"} + c.boxes);
        EXPECT_EQ(paid(), c.paid);
        EXPECT_EQ(rows("SELECT * FROM 外部请求日志"), journalBefore);
    }
}

// The recording failing on the database (another desk holding the write lock
// past the wait) leaves the printed invoice unapplied and listed at once, its
// months held by it until it is voided: never recording for nobody.
TEST_F(PrintedUnappliedTest, ARecordingThatFailsOnTheDatabaseLeavesItsInvoiceListed)
{
    std::optional<BetweenStatements> busy;
    collectPrinted([&](frm增值税发票打印&) {
        busy.emplace("UPDATE WYZJ", [] { throw AppError(ErrNo::InvalidUse, QStringLiteral("database is locked")); });
    });
    ASSERT_TRUE(busy && busy->acted());
    busy.reset();
    EXPECT_EQ(paid(), "") << "nothing of this collection written";
    EXPECT_EQ(journal(), "已完成|票据簿 B01，票号 00000102；未入账：database is locked|1");
    EXPECT_EQ(rows("SELECT DISTINCT 请求ID FROM 外部请求占用"), rows("SELECT ID FROM 外部请求日志"))
        << "its months are held until it is voided";
    reopen({MsgBox::No});
    EXPECT_EQ(boxes.texts(), QStringList{question("；未入账：database is locked")});
}

// A late print whose number is in none of the dialog's books has no ticket
// to void: set aside as a number outside the books, it is listed no more.
TEST_F(PrintedUnappliedTest, ALatePrintInNoBookIsSetAsideAndListedNoMore)
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::VatFile;
    r.office = "01";
    r.payer = "陈明【粤A1】";
    r.code = "88800000056.XML";
    const qint64 id = OutsideRequests::record(db(), r, Clock::now().addSecs(-600)).id;
    ASSERT_NE(id, 0);
    OutsideRequests::endAlone(db(), id, {OutsideRequests::Event::AnsweredNot, "开票软件的记录中未开出", {}, "1001",
                                         Clock::now().addSecs(-500)});
    // The program's late result, heard for a window once the file's watch is gone.
    QFile late(root.filePath("back/88800000056_开票结果.txt"));
    ASSERT_TRUE(late.open(QIODevice::WriteOnly));
    late.write(FakeVatProgram::ResultLine("88800000056", true, "00000999"));
    late.close();
    VatHearing::hear(db(), "01", root.filePath("back"), {"B01"}, "1001");
    ASSERT_EQ(rows("SELECT 票据簿, 票据号, 未入账 FROM 外部请求日志"), QStringList{"<null>|00000999|1"});

    reopen({MsgBox::Yes});
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith("增值税发票已打印但未入账：")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.texts()[1], "已登记：票据簿 ，票号 00000999；" + UnrecordedPrint::OutsideBooks + "；已作废");
    EXPECT_EQ(rows("SELECT 了结, 未入账, 处理人 FROM 外部请求日志"), QStringList{"已作废|0|1001"});
    EXPECT_TRUE(scalar("SELECT 结果 FROM 外部请求日志").toString().contains(UnrecordedPrint::OutsideBooks));
    EXPECT_EQ(rows("SELECT 票据编号, 作废日期 FROM 票据"), QStringList{"00000102|<null>"}) << "no ticket voided";
    reopen();
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Closing the cashier's window while the dialog's file waits for the VAT
// program asks the close question; [否] waits on; insisted on, the file is
// left unknown, the dialog closes as a cancel and the window after it.
TEST_F(PrintedUnappliedTest, ClosingTheWindowDuringTheFilesWaitAsksFirst)
{
    reopen();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    form->Command2->click();
    ASSERT_TRUE(form->Picture4->isVisible());
    const QPointer<frm停车费收费> window(form);
    fake->script << Answer::nothing();
    std::optional<StepInWait> first, second;
    bool waitedOn = false;
    const DialogAnswer<frm增值税发票打印> exports([&](frm增值税发票打印* d) {
        first.emplace(50, [&, d] {
            form->close();
            waitedOn = d->Waiting() && form->isVisible();
        });
        second.emplace(100, [&] { form->close(); });
        d->Command1->click();
    });
    boxes.clear();
    boxes.answer(MsgBox::Yes); // 是否要开始打印票据？
    boxes.answer(MsgBox::No);  // wait for the answer
    boxes.answer(MsgBox::Yes); // then insist
    form->Picture4->Command12->click();
    EXPECT_TRUE(exports.answered());
    EXPECT_TRUE(waitedOn);
    const QString question = Exchange::LeaveQuestion("增值税发票");
    EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？", question, question}));
    EXPECT_EQ(journal(), "未知|等待开票结果时窗口关闭|0");
    EXPECT_EQ(paid(), "") << "nothing recorded";
    ASSERT_TRUE(window);
    EXPECT_FALSE(form->isVisible()) << "closed once the dialog's run has ended";
}

// A file left without its outcome (its window closed during the wait)
// holds its months: the held month says where it is settled, and a click
// on it opens the VAT print dialog on those months, which lists the files
// without an outcome and takes the program's late result of this one; the
// collection is then recorded with the invoice it printed.
// Whether the desk that opens the dialog again has the file's ticket type
// saved as its choice or none: the file's own type is chosen either way.
class HeldByAFileTest : public PrintedUnappliedTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldByAFileTest, AMonthHeldByAFileWithoutItsOutcomeOpensThePrintDialogThatSettlesIt)
{
    const bool typeSaved = GetParam();
    reopen();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    form->Command2->click();
    fake->script << Answer::nothing();
    std::optional<StepInWait> leave;
    const DialogAnswer<frm增值税发票打印> exports([&](frm增值税发票打印* d) {
        leave.emplace(50, [&] { form->close(); });
        d->Command1->click();
    });
    boxes.answer(MsgBox::Yes); // 是否要开始打印票据？
    boxes.answer(MsgBox::Yes); // leave the file
    form->Picture4->Command12->click();
    ASSERT_TRUE(exports.answered());
    ASSERT_EQ(journal(), "未知|等待开票结果时窗口关闭|0");
    // The program printed it after all: its result lies in the write-back
    // directory.
    ASSERT_EQ(fake->names.size(), 1);
    const QString number = fake->names[0].chopped(4);
    QFile result(root.filePath("back/" + number + "_开票结果.txt"));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write(FakeVatProgram::ResultLine(number, true, "00000102"));
    result.close();
    if (!typeSaved) {
        ASSERT_TRUE(QFile::remove(program.filePath("ZPDYPJLX.INI")));
    }

    // Opening says which files have no outcome and where they are settled.
    reopen();
    EXPECT_EQ(boxes.texts(), QStringList{"以下增值税接口文件的开票结果未知，其月份由其占用：请选择其车位，点击该月份，"
                                         "在[增值税发票打印]中核对并登记其结果：\n" +
                                         fake->names[0] + "，2024-06-15 10:00:00，陈明【粤A1】，600.00"})
        << boxes.texts().join("|").toStdString();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_TRUE(form->MSFlexGrid1->RowToolTip(1).endsWith("请点击该月份，在[增值税发票打印]中核对并登记其结果"))
        << form->MSFlexGrid1->RowToolTip(1).toStdString();
    QList<qint64> months;
    QStringList listed;
    QString type;
    bool completable = false;
    form->ShowVatDialog = [&](frm增值税发票打印& d) {
        months = d.Payment.months;
        d.show(); // hears this file's print and locates it at once, in its type's books
        listed = boxes.texts();
        type = d.Combo1->currentText();
        completable = d.Picture1->Command2->isEnabled();
        d.Picture1->Command2->click();
    };
    boxes.clear();
    form->MSFlexGrid1->setRow(1);
    form->MSFlexGrid1->Click();
    QStringList ids;
    for (qint64 m : months)
        ids << QString::number(m);
    EXPECT_EQ(ids, rows("SELECT ZJ_ID FROM WYZJ ORDER BY ZJ_CNY")) << "the months the file was for";
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_TRUE(listed[0].startsWith("增值税开票软件已回写上次导出的接口文件")) << listed[0].toStdString();
    EXPECT_FALSE(listed.join("").contains("没有领用过")) << listed.join("; ").toStdString();
    EXPECT_EQ(type, "01 增值税普通发票");
    EXPECT_TRUE(completable) << "打印完成 at once";
    EXPECT_EQ(paid(), "202405|00000102;202406|00000102");
    EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList{"已完成|0"});
    EXPECT_FALSE(form->Picture4->isVisible());
    if (!typeSaved) {
        EXPECT_FALSE(QFile::exists(program.filePath("ZPDYPJLX.INI"))) << "chosen for the file, not saved";
    }
}
INSTANTIATE_TEST_SUITE_P(TypeSavedOrNot, HeldByAFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TypeSaved" : "NoTypeSaved");
                         });

// In the main window, during the file's wait: the main window's ✕ (which the
// window system sends, the dialog standing over it), 停车费收费's ✕ and
// 退出系统's 退出 each ask the dialog's own question; answered yes, the file
// is left unknown, never failed, and what was closed closes.
TEST_F(PrintedUnappliedTest, EveryCloseDuringTheFilesWaitAsksAndLeavesTheFileUnknown)
{
    bool ended = false;
    ProgramEnd::setHandler([&] { ended = true; });
    const auto restore = qScopeGuard([] { ProgramEnd::setHandler(nullptr); });
    const auto quit = [](MDIForm1* main) {
        for (QAction* t : main->menuBar()->actions())
            if (t->objectName() == "退出系统" && t->menu())
                for (QAction* a : t->menu()->actions())
                    if (a->objectName() == "退出")
                        a->trigger();
    };
    struct Case {
        const char* name;
        std::function<void(MDIForm1*, QMdiSubWindow*)> close;
        bool programEnds;
    };
    const QList<Case> cases = {
        {"the main window's ✕", [](MDIForm1* main, QMdiSubWindow*) { CloseFromWindowSystem(main); }, true},
        {"停车费收费's ✕", [](MDIForm1*, QMdiSubWindow* sub) { sub->close(); }, false},
        {"退出系统 退出", [&](MDIForm1* main, QMdiSubWindow*) { quit(main); }, true},
    };
    MDIForm1::RegisterScreen("停车费收费", [] { return new frm停车费收费; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        ended = false;
        QPointer<MDIForm1> main(new MDIForm1);
        const auto gone = qScopeGuard([&] { delete main.data(); });
        main->show();
        auto* cashier = dynamic_cast<frm停车费收费*>(main->OpenScreen("停车费收费"));
        ASSERT_NE(cashier, nullptr);
        const QPointer<QMdiSubWindow> sub(main->mdiArea()->activeSubWindow());
        cashier->registrationTree()->TreeView1->itemClicked(cashier->registrationTree()->nodeOf(1), 0);
        cashier->Command2->click();
        fake->script << Answer::nothing();
        std::optional<StepInWait> close, unasked;
        const DialogAnswer<frm增值税发票打印> exports([&](frm增值税发票打印* d) {
            close.emplace(50, [&] { c.close(main, sub); });
            // Only when the close went unasked: the wait is let go, so that
            // the test fails rather than waits for the dialog's deadline.
            unasked.emplace(30000, [d = QPointer<frm增值税发票打印>(d)] {
                if (d && d->Waiting()) {
                    ADD_FAILURE() << "the close was not asked about";
                    Exchange::mayLeave(d);
                }
            });
            d->Command1->click();
        });
        boxes.clear();
        boxes.answer(MsgBox::Yes); // 是否要开始打印票据？
        boxes.answer(MsgBox::Yes); // leave the file
        cashier->Picture4->Command12->click();
        EXPECT_TRUE(exports.answered());
        EXPECT_EQ(boxes.texts(), QStringList({"是否要开始打印票据？", Exchange::LeaveQuestion("增值税发票")}));
        EXPECT_TRUE(journal().startsWith("未知|")) << journal().toStdString();
        EXPECT_EQ(paid(), "") << "nothing recorded";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ended, c.programEnds);
        if (!c.programEnds) {
            EXPECT_TRUE(sub.isNull()) << "the cashier closed once the dialog's run has ended";
        }
    }
}

// A scan paid May and June, and the desk was killed while the VAT file for
// that collection waited; the program printed it meanwhile. Started again,
// a click on the held month opens the print dialog on that collection with
// its scan (its wallet, its order): the invoice located is recorded with
// the scan's collection, never refused as another road's months.
TEST_F(PrintedUnappliedTest, AScanPaidCollectionHeldByAFileLeftUnknownIsCollectedWithItsScan)
{
    exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('微信')");
    const QList<qint64> months{scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202405'").toLongLong(),
                               scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202406'").toLongLong()};
    WebStore::QrRecord scan;
    scan.payment = {"J501", "M501", "2024-06-15 09:50:00", "openid", Decimal::parse("600.00").value()};
    scan.officeCode = "01";
    scan.wallet = "微信";
    scan.djId = dj;
    scan.months = months;
    ASSERT_TRUE(ScanAnswers::paidWithoutRequest(db(), scan));
    OutsideRequests::Request file;
    file.party = OutsideRequests::Party::VatFile;
    file.office = "01";
    file.registrationId = dj;
    file.months = months;
    file.amount = Decimal::parse("600.00").value();
    file.payer = "陈明【粤A1】";
    file.code = "88800000057.XML";
    file.operatorCode = "1001";
    file.waitSeconds = 92;
    const qint64 id = OutsideRequests::record(db(), file, Clock::now().addSecs(-300)).id;
    ASSERT_NE(id, 0);
    exec("UPDATE 外部请求日志 SET 进程标识 = 'gone'"); // the desk was killed during the wait
    QFile result(root.filePath("back/88800000057_开票结果.txt"));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write(FakeVatProgram::ResultLine("88800000057", true, "00000102"));
    result.close();

    reopen();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    QString method;
    form->ShowVatDialog = [&](frm增值税发票打印& d) {
        method = form->Picture4->Combo3->currentText();
        d.show(); // locates the program's print of that file
        d.Picture1->Command2->click();
    };
    boxes.clear();
    form->MSFlexGrid1->setRow(1);
    form->MSFlexGrid1->Click();
    EXPECT_EQ(method, "微信");
    for (const QString& text : boxes.texts())
        EXPECT_FALSE(text.contains(kVoidHint)) << text.toStdString();
    EXPECT_EQ(paid(), "202405|00000102;202406|00000102");
    EXPECT_EQ(rows("SELECT ZJ_CNY, 交易订单号 FROM WYZJ ORDER BY ZJ_CNY"), (QStringList{"202405|J501", "202406|J501"}));
    EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList{"已完成|0"});
    EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty());
    EXPECT_TRUE(WebStore::uncollectedScans(db(), "01").isEmpty());
}

// A click on a month held by a file whose invoice another desk is recording
// reads the request as it stands at the click, not as it was listed: once
// that desk has recorded the collection, the month is said to have its
// outcome and is listed as it stands, never as "已完成，尚未入账".
TEST_F(PrintedUnappliedTest, AClickOnAMonthRecordedMeanwhileAtAnotherDeskReadsTheRequestAsItIsNow)
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::VatFile;
    r.office = "01";
    r.registrationId = dj;
    r.payer = "陈明";
    r.months = {scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202405'").toLongLong(),
                scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = '202406'").toLongLong()};
    r.amount = *Decimal::parse("600");
    r.code = "88800057.xml";
    r.operatorCode = "1002";
    r.waitSeconds = 300;
    const OutsideRequests::Recorded recorded = OutsideRequests::record(db(), r, Clock::now());
    ASSERT_FALSE(recorded.refused.has_value());
    // Printed and being recorded at its desk.
    exec("UPDATE 外部请求日志 SET 状态 = '已完成', 入账中 = 1, 票据簿 = 'B01', 票据号 = '00000102' WHERE ID = ?", {recorded.id});
    reopen();
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    ASSERT_TRUE(form->MSFlexGrid1->RowToolTip(1).contains("增值税发票已完成，尚未入账")) << form->MSFlexGrid1->RowToolTip(1).toStdString();

    // That desk records the collection meanwhile.
    exec("UPDATE 外部请求日志 SET 入账中 = 0, 了结 = NULL WHERE ID = ?", {recorded.id});
    exec("DELETE FROM 外部请求占用");
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 发票号码 = '00000102', 票据入库单编号 = 'B01'");
    boxes.clear();
    form->MSFlexGrid1->setRow(1);
    form->MSFlexGrid1->Click();
    EXPECT_EQ(boxes.texts(), QStringList{"202405月份的增值税发票已登记了结果：已完成，所选月份按其现状重新列出"});
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_EQ(form->MSFlexGrid1->RowToolTip(1), "");
}
