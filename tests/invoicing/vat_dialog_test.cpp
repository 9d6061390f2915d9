// The VAT invoice dialog against the fake VAT program: batch and manual
// export, the answers of the program, location, voiding and completion.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "cashier/CashierStore.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "invoicing/InterfaceDirs.h"
#include "invoicing/VatInvoicePrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/ExchangeWait.h"
#include "platform/ProgramEnd.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Gbk.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "support/ChildDesk.h"
#include "support/DbFixture.h"
#include "support/HostFindings.h"
#include "support/JournalEnds.h"
#include "support/TextsFit.h"
#include "support/FakeVatProgram.h"
#include "support/Seed.h"
#include "support/DialogAnswer.h"
#include "support/QtPrint.h"
#include "support/ServerClock.h"

namespace {

using Answer = FakeVatProgram::Answer;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Office 01 "东区 住宅" numbering 888/57 with its four directories; the
// VAT type 01 saved as the choice; books B01 and B02 of the type.
class VatDialogTest : public DbTest {
public:
    using DbTest::exec;

protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetProgramFolder(program.path());
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0, 0)));
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = "张丽";
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区 住宅", .dept = "D01"});
        exec("UPDATE 设置管理处 SET 编号字 = '888', 起始编号 = 57 WHERE GYD_DH = '01'");
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('01', '增值税普通发票', 8, 0),"
             " ('02', '增值税专用发票', 8, 0), ('09', '定额发票', 1, 1)");
        exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期, 作废日期, 核销日期) VALUES"
             " ('B01', '00012340', NULL, NULL, NULL), ('B01', '00012343', NULL, NULL, NULL),"
             " ('B01', '00012344', '2024-06-01', NULL, NULL), ('B01', '00012345', NULL, NULL, NULL),"
             " ('B01', '00012346', NULL, NULL, NULL), ('B02', '00012345', NULL, NULL, NULL),"
             " ('B02', '00012300', NULL, NULL, NULL), ('B02', '00000777', NULL, NULL, '2024-06-01')");
        for (const char* d : {"export", "back", "backup", "manual"})
            QDir(root.path()).mkdir(QString::fromLatin1(d) + "0"), dirs.push_back(root.filePath(QString::fromLatin1(d) + "0"));
        QDir(dirs[3]).removeRecursively(); // the manual one is made by the export
        ASSERT_EQ(InterfaceDirs::write(program.path(), "01", {dirs[0], dirs[1], dirs[2], dirs[3]}), "");
        putFile(program.filePath("ZPDYPJLX.INI"), Gbk::encode("01 增值税普通发票\r\n"));
    }
    void TearDown() override
    {
        delete fake;
        delete form;
        delete slot;
        Clock::reset();
        SetProgramFolder({});
        DbTest::TearDown();
    }
    qint64 id(const QString& book, const QString& number)
    {
        return scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number}).toLongLong();
    }
    // The dialog as the cashier fills it: two lines, the buyer, the totals;
    // beforeShown then fills what else the caller gives.
    void open(const std::function<void(frm增值税发票打印&)>& beforeShown = {})
    {
        fake = new FakeVatProgram(dirs[0], dirs[1]);
        form = new frm增值税发票打印;
        form->BooksOf = [this](const QString& type) {
            booksAsked << type;
            return type == "01" ? QStringList{"B01", "B02"} : QStringList{};
        };
        form->Form_Load();
        form->Label1[0]->setText("发票类型：01 增值税普通发票");
        Ui::setTag(form->MSFlexGrid2, "01 东区 住宅");
        const QStringList lines[] = {
            {"停车服务费", "202405-06", "月", "2", "283.018868", "566.04", "0.06", "33.96", "3040502020200000000"},
            {"物业服务费", "202406", "月", "1", "94.339623", "94.34", "0.06", "5.66", "3040502020100000000"}};
        form->MSFlexGrid1->setRows(3);
        for (int r = 1; r <= 2; ++r)
            for (int c = 0; c < 9; ++c)
                form->MSFlexGrid1->setTextMatrix(r, c, lines[r - 1][c]);
        const QStringList buyer = {"陈明【粤A1】", "91440300X", "深圳市南山区1号 0755-1234", "招商银行 6225", "A&B<备注>"};
        for (int r = 1; r <= 5; ++r)
            form->MSFlexGrid2->setTextMatrix(r, 1, buyer[r - 1]);
        form->Label1[2]->setText("价税合计：700.00元     税额：39.62元");
        Ui::setTag(form, "前台收款");
        slot = new QObject;
        form->HandBackSlot = slot;
        if (beforeShown)
            beforeShown(*form);
        form->show();
    }
    QString resultFile() const { return QDir(dirs[1]).filePath("88800000057_开票结果.txt"); }
    // Registration 7's months 101 and 102 (350.00 each), which a payment
    // invoices; nothing in the journal.
    void monthsAndAnEmptyJournal()
    {
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM WYZJ");
        for (const qint64 zjId : {101, 102})
            Seed::add(db(), Seed::Month{.registration = 7, .month = zjId == 101 ? "202405" : "202406", .amount = 350,
                                        .more = {{"ZJ_ID", zjId}}});
    }
    // The dialog opened again, over empty interface directories.
    void reopenOverEmptyDirectories()
    {
        for (const QString& d : dirs)
            for (const QString& f : QDir(d).entryList(QDir::Files))
                QFile::remove(QDir(d).filePath(f));
        delete fake;
        delete form;
        delete slot;
        form = nullptr;
        open();
    }

public:

    QTemporaryDir program, root;
    QStringList dirs;
    FakeVatProgram* fake = nullptr;
    frm增值税发票打印* form = nullptr;
    QObject* slot = nullptr;
    QStringList booksAsked;
};

// The months of a long line show whole in 规格型号 (up to 40 characters).
TEST_F(VatDialogTest, TheLinesShowWhole)
{
    open();
    form->hide();
    form->MSFlexGrid1->setTextMatrix(1, 1, "202401,202403,202405,202407,202409-12");
    form->show();
    ExpectGridCellsFit(form->MSFlexGrid1, "the VAT dialog");
}

TEST_F(VatDialogTest, BatchExportLocatesVoidsAndCompletes)
{
    // Files of others stay in the write-back directory; an old answer and
    // an old interface file of this exchange go. A .TXT lying there before
    // is not the program's answer.
    putFile(QDir(dirs[1]).filePath("keep.dat"), "x");
    putFile(QDir(dirs[1]).filePath("old.TXT"), "x");
    putFile(QDir(dirs[1]).filePath("88800000057_开票结果.txt"), Gbk::encode("a：b：1，x，00012346\r\n"));
    putFile(QDir(dirs[1]).filePath("88800000056.XML"), "x");
    open();
    EXPECT_EQ(form->Combo1->currentText(), "01 增值税普通发票") << "the saved type, nothing asked";
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList({"B01", "B02"}));
    EXPECT_EQ(form->Text2->text(), "10.0");
    fake->script << Answer::printed("00012345");

    form->Command1->click();
    ASSERT_EQ(fake->files.size(), 1);
    EXPECT_EQ(fake->names[0], "88800000057.XML");
    EXPECT_EQ(fake->files[0], fileBytes(QStringLiteral(TOLVANE_INVOICING_DATA "/88800000057.XML"))) << "byte for byte";
    EXPECT_EQ(QDir(dirs[1]).entryList(QDir::Files),
              QStringList({"88800000057_开票结果.txt", "keep.dat", "old.TXT"}));
    EXPECT_EQ(form->Label1[3]->text(), "自动导入，导入文件：88800000057.XML") << "the file's name, not this machine's path";
    EXPECT_EQ(form->Picture1->Text1->text(), "00012345");
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList({"B01", "B02"})) << "free in both books";
    EXPECT_EQ(form->Picture1->Combo2->currentText(), "B01");
    EXPECT_EQ(Ui::tag(form->Picture1->Text1), QString::number(id("B01", "00012345")));
    EXPECT_EQ(items(form->Picture1->List1), QStringList({"00012340", "00012343"}));
    EXPECT_TRUE(form->Picture1->Command4->isEnabled());
    EXPECT_TRUE(form->Picture1->Command2->isEnabled());
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());
    EXPECT_FALSE(form->Command3->isEnabled());
    EXPECT_TRUE(form->Picture1->isVisible());
    EXPECT_EQ(boxes.texts(), QStringList({"请核对票据入库单编号"}));

    // The other book lists its own numbers.
    form->Picture1->Combo2->setCurrentIndex(1);
    EXPECT_EQ(items(form->Picture1->List1), QStringList({"00000777", "00012300"}));
    EXPECT_EQ(Ui::tag(form->Picture1->Text1), QString::number(id("B02", "00012345")));
    form->Picture1->Combo2->setCurrentIndex(0);

    // Voiding without a choice, then two numbers in one go.
    boxes.clear();
    form->Picture1->Command4->click();
    form->Picture1->List1->item(0)->setSelected(true);
    form->Picture1->List1->item(1)->setSelected(true);
    form->Picture1->Command4->click();
    EXPECT_EQ(boxes.texts(), QStringList({"您没有选择任何要标志为作废的票据", "作废处理完成"}));
    EXPECT_EQ(rows("SELECT 票据编号, 作废日期, 作废原因, 作废人 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY 票据编号"),
              QStringList({"00012340|2024-06-15 10:00:00|打印错误|1001", "00012343|2024-06-15 10:00:00|打印错误|1001"}));
    EXPECT_EQ(items(form->Picture1->List1), QStringList());
    EXPECT_FALSE(form->Picture1->Command4->isEnabled());

    form->Picture1->Command2->click();
    EXPECT_EQ(Ui::tag(slot), "B01,00012345," + QString::number(id("B01", "00012345")) + "," +
                                 scalar("SELECT ID FROM 外部请求日志").toString());
    EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 58);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 1) << "the cashier marks it used";
}

TEST_F(VatDialogTest, TheProgramsAnswers)
{
    // Failure: both exports may start again, cancelling stays off.
    open();
    fake->script << Answer::failed();
    form->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList({"批量导出失败"}));
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Command5->isEnabled());
    EXPECT_FALSE(form->Command3->isEnabled());
    EXPECT_FALSE(form->Picture1->isVisible());

    // A foreign .TXT ends the wait: the result file is missing. The refused
    // file's name is not written again. The operator is told what to do,
    // by the file's name: locate it, export again or cancel.
    boxes.clear();
    fake->script << Answer::foreignText();
    form->Command1->click();
    EXPECT_EQ(fake->names, QStringList({"88800000057.XML", "88800000058.XML"}));
    EXPECT_EQ(boxes.texts(), QStringList({"未找到88800000058_开票结果.txt文件，这张发票是否已经开出未知。\r\n"
                                          "请先在开票软件的记录中查看：已开出的输入它的发票号码定位，不要再打印一张；"
                                          "未开出的可重新导出，或取消打印"}));
    EXPECT_EQ(form->Label1[5]->text(), "请手动定位票据编号");
    EXPECT_TRUE(form->Picture1->isVisible());
    EXPECT_EQ(form->Picture1->Text1->text(), "");
    EXPECT_FALSE(form->Picture1->Command2->isEnabled());
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Command5->isEnabled());
    EXPECT_TRUE(form->Command3->isEnabled());
    EXPECT_TRUE(QFile::exists(QDir(dirs[1]).filePath("日志.TXT"))) << "not this exchange's file";

    // Typed by hand: Enter locates.
    boxes.clear();
    form->Picture1->Text1->setText("00012346");
    form->activateWindow();
    form->Picture1->Text1->setFocus();
    QTest::keyClick(form->Picture1->Text1, Qt::Key_Return);
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList({"B01"}));
    EXPECT_TRUE(form->Picture1->Command2->isEnabled());
    EXPECT_EQ(boxes.texts(), QStringList({"请核对票据入库单编号"}));
    // Enter again locates again and presses nothing else.
    QTest::keyClick(form->Picture1->Text1, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Ui::tag(slot), "");
}

// The status line names the ticket located, in the book chosen, until a
// location finds nothing; before any, it says what the operator is to do.
TEST_F(VatDialogTest, TheStatusLineNamesTheTicketLocated)
{
    const QString none = "自动定位票据为：";
    enum class Road { Printed, Manual, NoResultFile };
    struct Step {
        QString typed; // a number typed and located; "" for none
        int book;      // then the book chosen; -1 for the one location chose
        QString shown;
    };
    struct Case {
        const char* name;
        Road road;
        QString opened; // the status line as the panel opens
        QList<Step> steps;
    };
    const QList<Case> cases{
        {"printed", Road::Printed, none + "票据簿 B01，票号 00012345",
         {{"", 1, none + "票据簿 B02，票号 00012345"},
          {"00012344", -1, none},
          {"00012300", -1, none + "票据簿 B02，票号 00012300"}}},
        {"manual", Road::Manual, "请定位票据", {{"00012346", -1, none + "票据簿 B01，票号 00012346"}}},
        {"no result file", Road::NoResultFile, "请手动定位票据编号",
         {{"1x", -1, "请手动定位票据编号"}, {"00012346", -1, none + "票据簿 B01，票号 00012346"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        reopenOverEmptyDirectories();
        switch (c.road) {
        case Road::Printed:
            fake->script << Answer::printed("00012345");
            form->Command1->click();
            break;
        case Road::Manual:
            form->Command5->click();
            break;
        case Road::NoResultFile:
            fake->script << Answer::foreignText();
            form->Command1->click();
            break;
        }
        ASSERT_TRUE(form->Picture1->isVisible());
        EXPECT_EQ(form->Label1[5]->text(), c.opened);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.typed.toStdString());
            if (!step.typed.isEmpty()) {
                form->Picture1->Text1->setText(step.typed);
                form->Picture1->Command9->click();
            }
            if (step.book >= 0)
                form->Picture1->Combo2->setCurrentIndex(step.book);
            EXPECT_EQ(form->Label1[5]->text(), step.shown);
            EXPECT_LE(form->Label1[5]->fontMetrics().horizontalAdvance(step.shown), form->Label1[5]->width())
                << "shown whole";
        }
    }
}

TEST_F(VatDialogTest, AResultFileNamedInAnotherLetterCase)
{
    open();
    fake->script << Answer::printedOtherCase("00012346");
    form->Command1->click();
    EXPECT_EQ(form->Picture1->Text1->text(), "00012346");
    EXPECT_EQ(form->Picture1->Combo2->currentText(), "B01");
    EXPECT_TRUE(form->Picture1->Command2->isEnabled());
}

TEST_F(VatDialogTest, AResultWrittenInTwoStepsIsReadOnceWhole)
{
    open();
    fake->script << Answer::printedInTwoSteps("00012345");
    QString shown;
    bool firstStepSeen = false;
    const StepInWait look(300, [&] {
        if (auto* text = form->findChild<QLabel*>("ExchangeNoticeText"))
            shown = text->text();
        firstStepSeen = QFile::exists(resultFile()) && !fileBytes(resultFile()).endsWith("\r\n");
    });
    form->Command1->click();
    EXPECT_TRUE(firstStepSeen) << "the wait went on over a half-written line";
    EXPECT_TRUE(shown.startsWith("正在等待增值税开票软件回写开票结果，还剩 9")) << shown.toStdString();
    EXPECT_EQ(form->Picture1->Text1->text(), "00012345");
    EXPECT_EQ(boxes.texts(), QStringList({"请核对票据入库单编号"}));
    EXPECT_TRUE(form->Picture1->Command2->isEnabled());
    EXPECT_EQ(form->findChild<QWidget*>("ExchangeNotice"), nullptr);
}

// The program stays silent past the deadline: the outcome is unknown, the
// file's number is passed, and nothing is exported again for this invoice
// until that file is settled: by its late result, or by what the operator
// finds in the program's records.
TEST_F(VatDialogTest, NoAnswerWithin90SecondsIsUnknownAndSettledBeforeAnyNewExport)
{
    const QString unknown = "增值税开票软件在90秒内没有回写开票结果，这张发票是否已经开出未知。\r\n"
                            "请先在开票软件的记录中查看这张发票是否已经开出，再继续打印：已开出的按它的发票号码定位，不要再打印一张";
    const QString question = "上次导出的接口文件88800000057.XML的开票结果未知，增值税开票软件没有回写开票结果。\r\n"
                             "为免重复开票，请先在开票软件的记录中查看这张发票是否已经开出：\r\n\r\n"
                             "[是] 已开出，按开票软件中的发票号码定位这张发票\r\n[否] 未开出，重新导出\r\n[取消] 暂不导出";
    const QString late = "增值税开票软件已回写上次导出的接口文件88800000057.XML的开票结果：已开出发票00012345。\r\n"
                         "不再导出新的接口文件，请定位并完成这张发票";
    enum class Late { None, Printed, Failed };
    struct Case {
        const char* name;
        Late late;                 // what came into the write-back directory after the deadline
        MsgBox::Result finding;    // the operator's answer when nothing came
        QStringList told;          // after the time-out's message
        QStringList exported;      // every file the program took
        QString handedBack;        // after completing what is located
        int start;                 // 起始编号 at the end
    };
    const QList<Case> cases{
        {"late result", Late::Printed, MsgBox::OK, {late, "请核对票据入库单编号"}, {"88800000057.XML"}, "B01,00012345", 58},
        {"late failure", Late::Failed, MsgBox::OK, {"请核对票据入库单编号"}, {"88800000057.XML", "88800000058.XML"},
         "B01,00012346", 59},
        {"printed, says the operator", Late::None, MsgBox::Yes, {question, "请核对票据入库单编号"}, {"88800000057.XML"},
         "B01,00012345", 58},
        {"not printed, says the operator", Late::None, MsgBox::No, {question, "请核对票据入库单编号"},
         {"88800000057.XML", "88800000058.XML"}, "B01,00012346", 59},
        {"not known yet", Late::None, MsgBox::Cancel, {question}, {"88800000057.XML"}, "", 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        exec("UPDATE 设置管理处 SET 起始编号 = 57 WHERE GYD_DH = '01'");
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL, 开票日期 = NULL WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
        reopenOverEmptyDirectories();
        boxes.clear();
        // 91 seconds after the clock's moment, once the wait has begun.
        const StepInWait runsOut(50, [at = Clock::now().addSecs(91)] { Clock::set(at); });
        form->Command1->click();
        EXPECT_EQ(boxes.texts(), QStringList{unknown});
        EXPECT_TRUE(form->Command1->isEnabled());
        EXPECT_TRUE(form->Command5->isEnabled());
        EXPECT_TRUE(form->Command3->isEnabled());
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 58) << "the silent file's name is passed";

        boxes.clear();
        if (c.late != Late::None)
            putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", c.late == Late::Printed, "00012345"));
        else
            boxes.answer(c.finding);
        fake->script << Answer::printed("00012346");
        form->Command1->click();
        if (c.late == Late::None && c.finding == MsgBox::Yes) {
            form->Picture1->Text1->setText("00012345");
            form->Picture1->Command9->click();
        }
        EXPECT_EQ(boxes.texts(), c.told);
        EXPECT_EQ(fake->names, c.exported);
        if (form->Picture1->Command2->isEnabled())
            form->Picture1->Command2->click();
        EXPECT_EQ(Ui::tag(slot).section(',', 0, 1), c.handedBack);
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), c.start);
    }
}

TEST_F(VatDialogTest, WhileWaitingTheDialogHoldsAndStillPaints)
{
    open();
    fake->script << Answer::printed("00012345");
    fake->delayMs = 300;
    bool checked = false;
    boxes.answer(MsgBox::No); // go on waiting
    const StepInWait inWait(100, [&] {
        EXPECT_TRUE(form->Waiting());
        EXPECT_FALSE(form->Command1->isEnabled());
        EXPECT_FALSE(form->Command5->isEnabled());
        EXPECT_FALSE(form->Command3->isEnabled());
        form->close(); // the close box asks meanwhile
        EXPECT_TRUE(form->isVisible());
        checked = true;
    });
    form->Command1->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(boxes.texts().value(0), Exchange::LeaveQuestion("增值税发票"));
    EXPECT_FALSE(form->Waiting());
    EXPECT_EQ(form->Picture1->Text1->text(), "00012345");
}

TEST_F(VatDialogTest, RefusalsComeBeforeAnyDirectoryIsTouched)
{
    putFile(QDir(dirs[1]).filePath("88800000057_开票结果.txt"), "old");
    const QString noCfg = "未找到“" + QDir::toNativeSeparators(program.filePath("01.Cfg")) +
                          "”这个接口配置文件，暂时无法打印\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置";
    const QString noGoods = "未设置物业服务费项目的商品编号，暂时无法打印\r\n按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置";
    const QString noGbk = "购方名称“陈𠮷”中的字符“𠮷”无法写入开票软件的接口文件（GBK编码），暂时无法导出文件\r\n请改用其他写法后再导出";
    struct Case {
        std::function<void(VatDialogTest&)> arrange;
        QString batch, manual;
    } cases[] = {
        {[](VatDialogTest& t) { t.form->Combo1->setCurrentIndex(-1); }, "请选择票据类型", "请选择票据类型"},
        {[](VatDialogTest& t) { QFile::remove(t.program.filePath("01.Cfg")); }, noCfg, noCfg},
        {[](VatDialogTest& t) { t.exec("UPDATE 设置管理处 SET 编号字 = NULL"); },
         "未设置导出文件编号规则，请先设置规则。暂时无法导出文件", "未设置导出文件编号规则，请先设置规则。暂时无法导出文件"},
        {[](VatDialogTest& t) { t.exec("UPDATE 设置管理处 SET 起始编号 = NULL"); },
         "未设置导出文件编号规则，请先设置规则。暂时无法导出文件", "未设置导出文件编号规则，请先设置规则。暂时无法导出文件"},
        {[](VatDialogTest& t) { t.form->MSFlexGrid1->setTextMatrix(2, 8, ""); }, noGoods, noGoods},
        {[](VatDialogTest& t) { t.form->MSFlexGrid2->setTextMatrix(1, 1, "陈𠮷"); }, noGbk, noGbk},
        {[](VatDialogTest& t) {
             InterfaceDirs::write(t.program.path(), "01", {t.dirs[0], t.dirs[1], t.dirs[2], ""});
         },
         "", "您未设置手动导入目录，暂时无法进行手动导入票据信息"},
        // A file written by other hands since it was saved: the program's own
        // folder as the write-back and the manual directory.
        {[](VatDialogTest& t) {
             InterfaceDirs::write(t.program.path(), "01", {t.dirs[0], t.program.path(), t.dirs[2], t.program.path()});
             putFile(t.program.filePath("ITS_OWN.XML"), "<kept/>");
         },
         "[回写文件目录]不能是程序或数据所在的目录，暂时无法导出文件\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置",
         "[手动导出目录]不能是程序或数据所在的目录，暂时无法导出文件\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置"},
    };
    int n = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(n++);
        delete form;
        delete fake;
        delete slot;
        ASSERT_EQ(InterfaceDirs::write(program.path(), "01", {dirs[0], dirs[1], dirs[2], dirs[3]}), "");
        exec("UPDATE 设置管理处 SET 编号字 = '888', 起始编号 = 57");
        open();
        c.arrange(*this);
        fake->script << Answer::nothing();
        boxes.clear();
        if (c.batch.isEmpty()) {
            fake->script.clear();
        } else {
            form->Command1->click();
            EXPECT_EQ(boxes.texts(), QStringList({c.batch}));
        }
        boxes.clear();
        form->Command5->click();
        EXPECT_EQ(boxes.texts(), QStringList({c.manual}));
        EXPECT_TRUE(QFile::exists(resultFile())) << "the write-back directory is untouched";
        EXPECT_FALSE(QDir(dirs[3]).exists()) << "the manual directory is not made";
        EXPECT_TRUE(QDir(dirs[0]).isEmpty());
        EXPECT_TRUE(form->Command1->isEnabled());
        EXPECT_TRUE(form->Command3->isEnabled());
    }
    EXPECT_EQ(fileBytes(program.filePath("ITS_OWN.XML")), "<kept/>");
}

// A ticket type whose code begins with U+FEFF (written by other hands)
// cannot be kept as given: the database would keep it without, and a file
// left unknown would be located in the books of another type. The file is
// refused before it is handed over, its type kept nowhere, nothing made.
TEST_F(VatDialogTest, ATypeCodeThatCannotBeKeptAsGivenRefusesTheFile)
{
    exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES (char(65279) || '03', '增值税电子普通发票', 8, 0)");
    open();
    const int type = form->Combo1->findText(QString(QChar(0xFEFF)) + "03 增值税电子普通发票");
    ASSERT_GE(type, 0) << items(form->Combo1).join(", ").toStdString();
    boxes.answer(MsgBox::No); // not saved as the choice
    form->Combo1->setCurrentIndex(type);
    fake->script << Answer::nothing();
    boxes.clear();
    form->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"票据类型代号“\uFEFF03”中有不能登记的字符，请核对票据类型的设置"});
    EXPECT_TRUE(QDir(dirs[0]).isEmpty()) << "no file handed over";
    EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"被拒绝"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 增值税接口文件类型").toInt(), 0);
    EXPECT_TRUE(form->Command1->isEnabled());
}

TEST_F(VatDialogTest, ManualExportAndItsAnswers)
{
    open();
    QDir().mkpath(dirs[3]);
    putFile(QDir(dirs[3]).filePath("note.doc"), "x");
    putFile(QDir(dirs[3]).filePath("88800000050.xml"), "x");
    form->Command5->click();
    EXPECT_EQ(QDir(dirs[3]).entryList(QDir::Files), QStringList({"88800000057.XML", "note.doc"}));
    EXPECT_EQ(fileBytes(QDir(dirs[3]).filePath("88800000057.XML")),
              fileBytes(QStringLiteral(TOLVANE_INVOICING_DATA "/88800000057.XML")));
    EXPECT_TRUE(QDir(dirs[0]).isEmpty()) << "the program does not see a manual export";
    EXPECT_EQ(form->Label1[3]->text(), "手动导入，导入文件：88800000057.XML");
    EXPECT_FALSE(form->Label1[7]->isVisible());
    EXPECT_TRUE(form->Picture1->Command7->isVisible());
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Picture1->Command2->isEnabled());
    form->Picture1->Command6->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请输入票据编号，输入完成后请按回车键"}));

    // A number that is not digits, one that is not free, then the right one.
    boxes.clear();
    form->Picture1->Text1->setText("0001234'");
    form->Picture1->Command9->click();
    form->Picture1->Text1->setText("00012344");
    form->Picture1->Command9->click();
    EXPECT_EQ(boxes.texts(), QStringList({"票据定位失败，请核对票据的编号是否正确", "票据定位失败，请核对票据的编号是否正确"}));
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList({"B01", "B02"})) << "all books again";
    EXPECT_FALSE(form->Picture1->Command2->isEnabled());
    boxes.clear();
    form->Picture1->Text1->setText("00012346");
    form->Picture1->Command9->click();
    EXPECT_TRUE(form->Picture1->Command2->isEnabled());
    // A second location searches only the books found the first time.
    form->Picture1->Text1->setText("00012300");
    EXPECT_FALSE(form->Picture1->Command2->isEnabled()) << "a changed number is not the one located";
    form->Picture1->Command9->click();
    EXPECT_EQ(boxes.texts().last(), "票据定位失败，请核对票据的编号是否正确");
    form->Picture1->Command9->click();
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList({"B02"}));
    form->Picture1->Command2->click();
    EXPECT_EQ(Ui::tag(slot), "B02,00012300," + QString::number(id("B02", "00012300")) + "," +
                                 scalar("SELECT ID FROM 外部请求日志").toString());
}

// A manual export the operator says failed is not printed, and the dialog is
// free again: a batch export goes out at once and its print is located.
TEST_F(VatDialogTest, AManualExportThatFailedLeavesTheDialogFreeToExportAgain)
{
    open();
    form->Command5->click();
    ASSERT_TRUE(form->Picture1->Command7->isVisible());
    boxes.answer(MsgBox::Yes); // 继续尝试打印
    form->Picture1->Command7->click();
    EXPECT_EQ(boxes.texts(), QStringList({"是否继续尝试打印？"}));
    EXPECT_EQ(rows("SELECT 代码, 状态, 结果 FROM 外部请求日志"), QStringList({"88800000057.XML|被拒绝|手动导入失败"}));
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_TRUE(form->Command1->isEnabled());

    boxes.clear();
    fake->script << Answer::printed("00012345");
    form->Command1->click();
    EXPECT_EQ(fake->names, QStringList({"88800000058.XML"})) << "the failed file's name is not written again";
    EXPECT_EQ(boxes.texts(), QStringList({"请核对票据入库单编号"}));
    EXPECT_TRUE(form->Picture1->isVisible());
    EXPECT_EQ(form->Picture1->Text1->text(), "00012345");
    form->Picture1->Command2->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT 代码, 状态 FROM 外部请求日志 ORDER BY ID"),
              QStringList({"88800000057.XML|被拒绝", "88800000058.XML|已完成"}));
}

TEST_F(VatDialogTest, CompletionAndVoidingCheckTheTicketsStillFree)
{
    open();
    fake->script << Answer::printed("00012345");
    form->Command1->click();
    ASSERT_TRUE(form->Picture1->Command2->isEnabled());

    // Another desk voids 00012343 meanwhile: the void of both is refused whole.
    exec("UPDATE 票据 SET 作废日期 = '2024-06-15' WHERE 票据编号 = '00012343'");
    boxes.clear();
    form->Picture1->List1->item(0)->setSelected(true);
    form->Picture1->List1->item(1)->setSelected(true);
    form->Picture1->Command4->click();
    EXPECT_EQ(boxes.texts(), QStringList({"所选票据已被其他收费点使用或作废，本次未作废任何票据，请重新核对",
                                          "请核对票据入库单编号"}));
    EXPECT_TRUE(scalar("SELECT 作废日期 FROM 票据 WHERE 票据编号 = '00012340'").isNull());
    EXPECT_EQ(items(form->Picture1->List1), QStringList({"00012340"}));

    // Another desk issues the located ticket: completion refuses it.
    exec("UPDATE 票据 SET 开票日期 = '2024-06-15' WHERE 入库单编号 = 'B01' AND 票据编号 = '00012345'");
    boxes.clear();
    form->Picture1->Command2->click();
    EXPECT_EQ(boxes.texts(), QStringList({"票据00012345已被使用，请另选票据"}));
    EXPECT_EQ(Ui::tag(slot), "");
    EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 57);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Picture1->Command2->isEnabled()) << "until a new location";
}

TEST_F(VatDialogTest, AFailureInTheMiddleOfVoidingWritesNothing)
{
    open();
    fake->script << Answer::printed("00012345");
    form->Command1->click();
    exec("CREATE TRIGGER fail_second AFTER UPDATE OF 作废日期 ON 票据 WHEN NEW.票据编号 = '00012343'"
         " BEGIN SELECT RAISE(ABORT, 'forced'); END");
    boxes.clear();
    form->Picture1->List1->item(0)->setSelected(true);
    form->Picture1->List1->item(1)->setSelected(true);
    form->Picture1->Command4->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("forced"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL").toInt(), 0);
}

TEST_F(VatDialogTest, TheTypeChoiceAndTheGoodsVersion)
{
    QFile::remove(program.filePath("ZPDYPJLX.INI"));
    putFile(program.filePath("商品编码版本号.BBH"), Gbk::encode("33.0,x\r\n"));
    open();
    EXPECT_EQ(form->Combo1->currentIndex(), -1) << "nothing saved, nothing chosen";
    EXPECT_EQ(items(form->Combo1), QStringList({"01 增值税普通发票", "02 增值税专用发票"}));
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList());
    EXPECT_EQ(form->Text2->text(), "33.0");
    const QString ask = "您选择了02 增值税专用发票这个票据类型，为增票的票据类型，是否要保存这个选择？\r\n"
                        "(保存这个选择后，以后每次进入这个窗体时就不必选择了)\r\n\r\n[是] 保存     [否] 不保存";
    boxes.answer(MsgBox::No);
    form->Combo1->setCurrentIndex(1);
    EXPECT_FALSE(QFile::exists(program.filePath("ZPDYPJLX.INI")));
    boxes.answer(MsgBox::Yes);
    form->Combo1->setCurrentIndex(0); // saved
    boxes.answer(MsgBox::No);
    form->Combo1->setCurrentIndex(1); // asks again, not saved
    form->Combo1->setCurrentIndex(0); // the saved one: nothing asked
    EXPECT_EQ(boxes.texts().size(), 3);
    EXPECT_EQ(boxes.texts()[0], ask);
    EXPECT_EQ(fileBytes(program.filePath("ZPDYPJLX.INI")), Gbk::encode("01 增值税普通发票\r\n"));
    EXPECT_EQ(booksAsked.last(), "01");
    EXPECT_EQ(items(form->Picture1->Combo2), QStringList({"B01", "B02"}));

    boxes.clear();
    form->Text2->setText("  ");
    form->Command8->click();
    form->Text2->setText("35.0");
    form->Command8->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请输入商品编码版本号"}));
    EXPECT_EQ(fileBytes(program.filePath("商品编码版本号.BBH")), Gbk::encode("35.0\r\n"));

    // No books of a type: location says so.
    boxes.answer(MsgBox::No);
    form->Combo1->setCurrentIndex(1);
    boxes.clear();
    form->Picture1->Text1->setText("1");
    form->Picture1->Command9->click();
    EXPECT_EQ(boxes.texts().last(), "没有领用过 02 增值税专用发票 票据");

    // No type chosen: location asks for one, naming no type.
    form->Combo1->setCurrentIndex(-1);
    form->LoadVatTicketBooks();
    boxes.clear();
    form->Picture1->Command9->click();
    EXPECT_EQ(boxes.texts(), QStringList{"请选择票据类型"});
}

} // namespace

namespace {

// Runs the event loop until done() holds; fails after a minute.
bool eventually(const std::function<bool()>& done)
{
    QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

namespace {

// The fixture of the roads a file takes.
class VatRoadsTest : public VatDialogTest {
protected:
    // A late result of an earlier file of this payment, lying in the
    // write-back directory as the dialog opens or coming while it is open.
    void LateResultTakenAsTheDialogOpens(bool whileOpen);
    // A new dialog opened on the fixture's payment (ThePayment) over empty
    // interface directories, but for the program's results of the files
    // named (file number: the number printed).
    void OpenOnThePaymentWithResults(const QList<std::pair<QString, QString>>& printed);
    // The tickets of book B01 free again, but 00012344.
    void FreeTheTickets()
    {
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL, 开票日期 = NULL"
             " WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
    }
    // A new dialog for the payment of the months 101 and 102, over no
    // journal and empty directories.
    void OpenAfresh()
    {
        monthsAndAnEmptyJournal();
        exec("UPDATE 设置管理处 SET 起始编号 = 57 WHERE GYD_DH = '01'");
        reopenOverEmptyDirectories();
        form->Payment.registrationId = 7;
        form->Payment.months = {101, 102};
        form->Payment.amount = Decimal::parse("700.00").value();
    }
    // The dialog over a window that closes while the program is silent,
    // the program's late answer, and the payment invoiced again: the files
    // the program took before the retry.
    QStringList CloseDuringTheWaitThenRetry()
    {
        QStringList exported;
        auto* cashier = new QWidget;
        delete form;
        form = nullptr;
        auto* dialog = new frm增值税发票打印(cashier);
        dialog->BooksOf = [](const QString&) { return QStringList{"B01", "B02"}; };
        dialog->Form_Load();
        dialog->Label1[0]->setText("发票类型：01 增值税普通发票");
        Ui::setTag(dialog->MSFlexGrid2, "01 东区 住宅");
        dialog->MSFlexGrid1->setRows(2);
        const QStringList line{"停车服务费", "202405-06", "月", "2", "283.018868", "566.04", "0.06", "33.96", "3040502020200000000"};
        for (int col = 0; col < 9; ++col)
            dialog->MSFlexGrid1->setTextMatrix(1, col, line[col]);
        dialog->MSFlexGrid2->setTextMatrix(1, 1, "陈明【粤A1】");
        dialog->Payment.months = {101, 102};
        dialog->Payment.amount = Decimal::parse("700.00").value();
        dialog->show();
        const StepInWait closes(50, [&] { delete cashier; });
        dialog->Command1->click();
        EXPECT_TRUE(closes.ran());
        EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList{"未知|等待开票结果时窗口关闭"});
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 58);
        // The program prints it late; the payment comes back.
        putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", true, "00012345"));
        delete slot;
        slot = nullptr;
        exported = fake->names;
        delete fake;
        fake = nullptr;
        open();
        form->Payment.months = {101, 102};
        form->Payment.amount = Decimal::parse("700.00").value();
        EXPECT_EQ(boxes.texts().value(0).section("：", 0, 0), "以下增值税接口文件的开票结果未知，请在开票软件的记录中核对。"
                                                                "为同一笔收款再次导出前，将先读取其开票结果或请您确认是否已经开出")
            << "listed on opening";
        form->Command1->click();
        form->Picture1->Command2->click();
        return exported;
    }
};

} // namespace

// Every road of an interface file, journaled: whatever the program does, the
// invoice it made is recorded once (the file done with its ticket) or listed
// as unknown; none is exported twice for one payment; a refusal writes
// nothing but its row.
TEST_F(VatRoadsTest, EveryInvoiceTheProgramMadeIsRecordedOnceOrListedAsUnknown)
{
    enum class Road { InTime, Refused, LateAnswer, NoAnswer, SecondAnswer, ClosedDuringTheWait };
    struct Case {
        const char* name;
        Road road;
        QStringList journal;  // 代码|状态|结果|入账中 after the road and a retry for the same payment
        QString handedBack;   // by the dialog that completed, if any
        int start;            // 起始编号 at the end
        QStringList exported; // every file the program took
    };
    const QList<Case> cases{
        {"answer in time", Road::InTime, {"88800000057.XML|已完成|票据簿 B01，票号 00012345|1"}, "B01,00012345", 58, {"88800000057.XML"}},
        {"refused", Road::Refused, {"88800000057.XML|被拒绝|开票失败|0"}, "", 57, {"88800000057.XML"}},
        {"late answer, then a retry", Road::LateAnswer, {"88800000057.XML|已完成|票据簿 B01，票号 00012345|1"}, "B01,00012345", 58,
         {"88800000057.XML"}},
        {"no answer, then a retry", Road::NoAnswer, {"88800000057.XML|未知|开票软件没有回写开票结果|0"}, "", 58,
         {"88800000057.XML"}},
        {"a second answer", Road::SecondAnswer, {"88800000057.XML|已完成|票据簿 B01，票号 00012345|1"}, "B01,00012345", 58,
         {"88800000057.XML"}},
        {"window closed during the wait, then a retry", Road::ClosedDuringTheWait,
         {"88800000057.XML|已完成|票据簿 B01，票号 00012345|1"}, "B01,00012345", 58, {"88800000057.XML"}},
    };
    const auto pastTheDeadline = [] { return StepInWait(50, [at = Clock::now().addSecs(91)] { Clock::set(at); }); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh();
        QStringList exported;
        boxes.clear();
        switch (c.road) {
        case Road::InTime:
        case Road::SecondAnswer:
            fake->secondStepMs = 0;
            fake->script << (c.road == Road::InTime ? Answer::printed("00012345") : Answer::printedTwice("00012345"));
            form->Command1->click();
            form->Picture1->Command2->click();
            if (c.road == Road::SecondAnswer) {
                EXPECT_TRUE(eventually([&] { return fake->resultsWritten == 2; }));
            }
            break;
        case Road::Refused:
            fake->script << Answer::failed();
            form->Command1->click();
            break;
        case Road::LateAnswer:
        case Road::NoAnswer: {
            const StepInWait runsOut = pastTheDeadline();
            form->Command1->click();
            EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"未知"});
            // The program answers after the deadline, or never; the payment
            // comes back to be invoiced.
            if (c.road == Road::LateAnswer)
                putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", true, "00012345"));
            else
                boxes.answer(MsgBox::Cancel);
            fake->script << Answer::printed("00012346");
            form->Command1->click();
            if (form->Picture1->Command2->isEnabled())
                form->Picture1->Command2->click();
            break;
        }
        case Road::ClosedDuringTheWait:
            exported = CloseDuringTheWaitThenRetry();
            break;
        }
        EXPECT_EQ(rows("SELECT 代码, 状态, 结果, 入账中 FROM 外部请求日志 ORDER BY ID"), c.journal);
        EXPECT_EQ(slot ? Ui::tag(slot).section(',', 0, 1) : QString(), c.handedBack);
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), c.start);
        EXPECT_EQ(exported + fake->names, c.exported) << "no second file for one payment";
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL").toInt(), 0);
    }
}

// A completion failing on the database writes nothing, the file's reply
// taken back with the rest: completed again it answers the file still;
// closed instead, the file is left unknown and its number passed, as a
// file the dialog left before completing.
TEST_F(VatRoadsTest, ACompletionThatFailsIsCompletedAgainOrLeftUnknown)
{
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "completed again" : "closed");
        OpenAfresh();
        fake->script << Answer::printed("00012345");
        form->Command1->click();
        ASSERT_TRUE(form->Picture1->Command2->isEnabled());
        boxes.clear();
        exec("CREATE TRIGGER t BEFORE UPDATE ON 外部请求日志 BEGIN SELECT RAISE(ABORT, 'end refused'); END");
        form->Picture1->Command2->click();
        exec("DROP TRIGGER t");
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].contains("end refused")) << boxes.texts()[0].toStdString();
        EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"已发送"});
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 57);
        if (again) {
            form->Picture1->Command2->click();
            EXPECT_EQ(form->result(), QDialog::Accepted);
            EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList{"已完成|票据簿 B01，票号 00012345"});
        } else {
            form->close();
            EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"),
                      QStringList{"未知|开票软件回写已开出发票00012345，未定位即取消打印"});
        }
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 58);
    }
}

// The cashier records its collection after the dialog: until then the
// file's row is done and still recording, its months held, and the row goes
// back with the ticket for that recording to settle; it is listed as
// unapplied only once its program is gone. Another caller's file is done
// and holds nothing.
TEST_F(VatRoadsTest, TheCashiersInvoiceIsHeldUntilItsCollectionIsRecorded)
{
    struct Case {
        const char* caller;
        QString journal;  // 状态|结果|未入账|入账中
        bool handsBackRow; // the hand-back names the row
    };
    const Case cases[] = {
        {"前台收款", "已完成|票据簿 B01，票号 00012345|0|1", true},
        {"", "已完成|票据簿 B01，票号 00012345|0|0", false},
        {"结账", "已完成|票据簿 B01，票号 00012345|0|0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        OpenAfresh();
        Ui::setTag(form, QString::fromUtf8(c.caller));
        fake->script << Answer::printed("00012345");
        form->Command1->click();
        form->Picture1->Command2->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(rows("SELECT 状态, 结果, 未入账, 入账中 FROM 外部请求日志"), QStringList{c.journal});
        const QString ticket = "B01,00012345," + QString::number(id("B01", "00012345"));
        EXPECT_EQ(Ui::tag(slot), c.handsBackRow ? ticket + "," + scalar("SELECT ID FROM 外部请求日志").toString() : QString());
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101) != 0, c.handsBackRow) << "held while its desk records it";
        EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty()) << "its desk is still recording it";
        exec("UPDATE 外部请求日志 SET 进程标识 = 'gone'"); // the program was killed
        EXPECT_EQ(OutsideRequests::unapplied(db(), "01").size(), c.handsBackRow ? 1 : 0);
    }
}

// A file whose program was killed while it waited stays sent: its program
// gone, it is listed at once, and settled before the same payment is
// exported again; another payment's file with a late answer is recorded as
// printed and unapplied, for the cashier to void.
TEST_F(VatDialogTest, AFileLeftSentByAKilledProgramIsSettledBeforeItsPaymentGoesAgain)
{
    monthsAndAnEmptyJournal();
    Seed::add(db(), Seed::Month{.registration = 8, .amount = 120, .more = {{"ZJ_ID", 301}}});
    const auto journal = [&](const QString& file, const QList<qint64>& months, const char* amount) {
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::VatFile;
        r.office = "01";
        r.months = months;
        r.amount = Decimal::parse(amount).value();
        r.payer = "陈明【粤A1】";
        r.code = file;
        r.waitSeconds = VatFileParty::WaitSeconds + 10;
        ASSERT_NE(OutsideRequests::record(db(), r, Clock::now().addSecs(-10)).id, 0);
    };
    journal("88800000055.XML", {301}, "120.00");
    journal("88800000056.XML", {101, 102}, "700.00");
    exec("UPDATE 外部请求日志 SET 进程标识 = 'gone'"); // the program that sent them was killed
    putFile(QDir(dirs[1]).filePath("88800000055_开票结果.txt"), FakeVatProgram::ResultLine("88800000055", true, "00012343"));
    open();
    form->Payment.months = {101, 102};
    form->Payment.amount = Decimal::parse("700.00").value();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("\r\n88800000055.XML，2024-06-15 09:59:50，陈明【粤A1】，120.00\r\n88800000056.XML，"));
    boxes.clear();
    boxes.answer(MsgBox::OK); // another payment's file was printed: told
    boxes.answer(MsgBox::No); // not printed, say the program's records
    fake->script << Answer::printed("00012345");
    form->Command1->click();
    ASSERT_GE(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[0], "增值税开票软件已回写接口文件88800000055.XML的开票结果：已开出发票00012343，"
                                "其收款未记录，已记为未入账，请在停车费收费中核对作废");
    EXPECT_TRUE(boxes.texts()[1].startsWith("上次导出的接口文件88800000056.XML的开票结果未知，"));
    EXPECT_EQ(fake->names, QStringList{"88800000057.XML"});
    form->Picture1->Command2->click();
    EXPECT_EQ(rows("SELECT 代码, 状态, 结果, 处理人 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{"88800000055.XML|已完成|票据簿 B01，票号 00012343；未入账：收款未记录|1001",
                           "88800000056.XML|被拒绝|开票软件的记录中未开出|1001",
                           "88800000057.XML|已完成|票据簿 B01，票号 00012345|1001"}));
}

// Quitting while the program has the file asks first: the operator may wait
// for its answer; insisting leaves the file unknown.
TEST_F(VatDialogTest, QuittingWhileTheFileWaitsAsksAndLeavesItUnknownOnlyWhenInsisted)
{
    const QString question = Exchange::LeaveQuestion("增值税发票");
    auto* cashier = new QWidget;
    bool ended = false;
    ProgramEnd::setHandler([&] {
        ended = true;
        delete cashier; // every window closes
    });
    open();
    form->setParent(cashier, form->windowFlags());
    form->show();
    fake->script << Answer::nothing();
    boxes.answer(MsgBox::No);  // wait for the answer
    boxes.answer(MsgBox::Yes); // then insist
    const StepInWait first(50, [&] { EXPECT_FALSE(ProgramEnd::end()); });
    const StepInWait second(100, [&] { EXPECT_TRUE(ProgramEnd::end()); });
    form->Command1->click();
    form = nullptr; // gone with its window
    ProgramEnd::setHandler(nullptr);
    EXPECT_TRUE(ended);
    EXPECT_EQ(boxes.texts(), QStringList({question, question}));
    EXPECT_EQ(rows("SELECT 代码, 状态, 结果 FROM 外部请求日志"), QStringList{"88800000057.XML|未知|等待开票结果时窗口关闭"});
    EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 58);
}

// A file name is written once: the start number a killed program left
// behind, or a file the program refused, never gives its name to another
// file; the start number moves past the name used.
TEST_F(VatDialogTest, AFileNameOnRecordIsNeverWrittenAgain)
{
    using OutsideRequests::Event;
    struct Earlier {
        const char* file;
        std::optional<Event> ended; // none: left sent by a program killed during its wait
    };
    struct Case {
        const char* name;
        QList<Earlier> earlier; // another payment's files, with 起始编号 left at 57
        QString exported;
        int start;
    };
    const QList<Case> cases{
        {"left sent by a killed program", {{"88800000057.XML", std::nullopt}}, "88800000058.XML", 59},
        {"refused by the program", {{"88800000057.XML", Event::AnsweredNot}}, "88800000058.XML", 59},
        {"two in a row", {{"88800000057.XML", Event::NoAnswer}, {"88800000058.XML", Event::AnsweredNot}}, "88800000059.XML", 60},
        {"none", {}, "88800000057.XML", 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        exec("UPDATE 设置管理处 SET 起始编号 = 57 WHERE GYD_DH = '01'");
        exec("UPDATE 票据 SET 开票日期 = NULL WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
        for (const Earlier& e : c.earlier) {
            OutsideRequests::Request r;
            r.party = OutsideRequests::Party::VatFile;
            r.office = "01";
            r.payer = "李四";
            r.code = e.file;
            const qint64 row = OutsideRequests::record(db(), r, Clock::now()).id;
            ASSERT_NE(row, 0);
            if (e.ended)
                OutsideRequests::endAlone(db(), row, {*e.ended, "-", {}, "1001", Clock::now()});
            else
                exec("UPDATE 外部请求日志 SET 进程标识 = 'gone' WHERE ID = ?", {row});
        }
        reopenOverEmptyDirectories();
        form->Payment.months = {101, 102};
        form->Payment.amount = Decimal::parse("700.00").value();
        boxes.clear();
        boxes.answer(MsgBox::OK); // the list of files without an outcome, when any
        fake->script << Answer::printed("00012345");
        form->Command1->click();
        EXPECT_EQ(fake->names, QStringList{c.exported});
        form->Picture1->Command2->click();
        EXPECT_EQ(Ui::tag(slot).section(',', 0, 1), "B01,00012345");
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), c.start);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志 WHERE 代码 = ?", {c.exported}).toInt(), 1);
    }
}

// The program prints a file after all: the operator had found it not
// printed, or it is another payment's file whose outcome was not known. Its
// late result, read before the next export or when the next file's wait
// ends, is recorded as made and unapplied (the cashier lists it to void) and
// the operator told; a late failure refuses what was not refused yet. The
// next file goes out all the same, save for this payment's months once a
// print of them is kept unapplied: held by it until it is voided, they are
// not invoiced twice.
TEST_F(VatRoadsTest, ALateResultOfAFileNotPrintedOrNotKnownIsRecordedAndListed)
{
    using OutsideRequests::Event;
    const QString refusedThenPrinted = "增值税开票软件已回写接口文件88800000056.XML的开票结果：已开出发票00012343，"
                                       "该发票此前已登记为未开出，已记为未入账，请在停车费收费中核对作废";
    const QString otherPrinted = "增值税开票软件已回写接口文件88800000056.XML的开票结果：已开出发票00012343，"
                                 "其收款未记录，已记为未入账，请在停车费收费中核对作废";
    struct Case {
        const char* name;
        qint64 month;        // the earlier file's month: 101 this payment's, 301 another's
        Event ended;         // how the earlier file ended
        bool printed;        // its late result
        bool duringTheWait;  // the result comes while the next file waits (and ends that wait)
        QString journal;     // the earlier file's 状态|结果|未入账|票据簿|票据号 after
        QString told;        // the first message, "" for none
        QString held = {};   // the refusal of the next file, "" when it goes out
    };
    const QString heldByThePrint = "202405月份有一笔增值税发票已完成，尚未入账（金额 350.00，发送于 2024-06-15 09:50:00），"
                                   "本次处理未记录，请先在[停车费收费]中核对并登记其结果";
    const QList<Case> cases{
        {"not printed, says the operator; printed before the next export", 101, Event::AnsweredNot, true, false,
         "已完成|票据簿 B01，票号 00012343；未入账：此前已登记为未开出|1|B01|00012343", refusedThenPrinted, heldByThePrint},
        {"not printed, says the operator; printed during the next file's wait", 101, Event::AnsweredNot, true, true,
         "已完成|票据簿 B01，票号 00012343；未入账：此前已登记为未开出|1|B01|00012343", refusedThenPrinted},
        {"refused, and a late failure", 101, Event::AnsweredNot, false, false,
         "被拒绝|开票软件的记录中未开出|0|<null>|<null>", ""},
        {"another payment's unknown file, printed", 301, Event::NoAnswer, true, false,
         "已完成|票据簿 B01，票号 00012343；未入账：收款未记录|1|B01|00012343", otherPrinted},
        {"another payment's unknown file, printed during the wait", 301, Event::NoAnswer, true, true,
         "已完成|票据簿 B01，票号 00012343；未入账：收款未记录|1|B01|00012343", otherPrinted},
        {"another payment's unknown file, failed", 301, Event::NoAnswer, false, false,
         "被拒绝|开票软件回写：开票失败|0|<null>|<null>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh();
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL, 开票日期 = NULL"
             " WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
        Seed::add(db(), Seed::Month{.registration = 8, .amount = 120, .more = {{"ZJ_ID", 301}}});
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::VatFile;
        r.office = "01";
        r.months = {c.month};
        r.amount = Decimal::parse(c.month == 301 ? "120.00" : "350.00").value();
        r.payer = "陈明【粤A1】";
        r.code = "88800000056.XML";
        r.waitSeconds = VatFileParty::WaitSeconds + 10;
        const qint64 earlier = OutsideRequests::record(db(), r, Clock::now().addSecs(-600)).id;
        ASSERT_NE(earlier, 0);
        const QString outcome = c.ended == Event::NoAnswer ? "开票软件没有回写开票结果" : "开票软件的记录中未开出";
        OutsideRequests::endAlone(db(), earlier, {c.ended, outcome, {}, "1001", Clock::now().addSecs(-500)});
        const auto writeResult = [&] {
            putFile(QDir(dirs[1]).filePath("88800000056_开票结果.txt"),
                    FakeVatProgram::ResultLine("88800000056", c.printed, "00012343"));
        };
        boxes.clear();
        if (!c.duringTheWait)
            writeResult();
        fake->script << (c.duringTheWait ? Answer::nothing() : Answer::printed("00012345"));
        // During the wait the earlier file's result is that file's, told at
        // once; the file waited for waits on, for its own answer.
        if (c.duringTheWait)
            boxes.onShow = [&](const RecordedBox&) {
                EXPECT_TRUE(form->Waiting());
                putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", true, "00012345"));
            };
        {
            const StepInWait comes(50, [&] {
                if (c.duringTheWait)
                    writeResult();
            });
            form->Command1->click();
        }
        boxes.onShow = nullptr;
        EXPECT_EQ(boxes.texts().filter("本次处理未记录"), c.held.isEmpty() ? QStringList() : QStringList{c.held});
        EXPECT_EQ(fake->names, c.held.isEmpty() ? QStringList{"88800000057.XML"} : QStringList())
            << "the next file goes out, save over a print kept unapplied";
        EXPECT_EQ(form->Picture1->Text1->text(), c.held.isEmpty() ? "00012345" : "") << "the file's own answer located";
        if (!c.duringTheWait && c.held.isEmpty()) {
            EXPECT_EQ(items(form->Picture1->List1).contains("00012343"), !c.printed)
                << "the next file's location offers a printed number as a misprint";
        }
        EXPECT_EQ(boxes.texts().filter("增值税开票软件已回写"), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        EXPECT_EQ(rows("SELECT 状态, 结果, 未入账, 票据簿, 票据号 FROM 外部请求日志 WHERE ID = ?", {earlier}),
                  QStringList{c.journal});
        const QList<OutsideRequests::Entry> listed = OutsideRequests::unapplied(db(), "01");
        EXPECT_EQ(!listed.isEmpty() && listed[0].id == earlier, c.printed) << "listed for the cashier to void";
        if (form->Picture1->Command2->isEnabled())
            form->Picture1->Command2->click();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志 WHERE 票据号 = '00012343'").toInt(), c.printed ? 1 : 0);
        // "已作废" in the cashier's window voids the number in its book.
        EXPECT_EQ(HostFindings::settled(db(), earlier, OutsideRequests::Finding::Voided, "1001"), c.printed);
        EXPECT_NE(OutsideRequests::holderOfMonth(db(), c.month), earlier) << "voided, it holds nothing";
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = '00012343' AND 作废日期 IS NOT NULL")
                      .toInt(),
                  c.printed ? 1 : 0);
    }
}

// ---- a desk killed during the wait ----

// Run as a child process by the test below: a desk of its own on the
// database TOLVANE_CHILD_DB, over the program folder TOLVANE_CHILD_PROGRAM,
// exports the payment's file and waits for a program that never answers.
TEST(VatDeskChild, DISABLED_ExportsAndWaits)
{
    const QString path = ChildDesk::database();
    if (path.isEmpty())
        GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(ChildDesk::open(dir, path));
    SetProgramFolder(qEnvironmentVariable("TOLVANE_CHILD_PROGRAM"));
    Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0, 0))); // the wait never runs out
    frm增值税发票打印 form; // the program is reached through the file system: nobody answers
    form.BooksOf = [](const QString&) { return QStringList{"B01", "B02"}; };
    form.Form_Load();
    Ui::setTag(form.MSFlexGrid2, "01 东区 住宅");
    form.MSFlexGrid1->setRows(2);
    const QStringList line{"停车服务费", "202405-06", "月", "2", "283.018868", "566.04", "0.06", "33.96", "3040502020200000000"};
    for (int col = 0; col < 9; ++col)
        form.MSFlexGrid1->setTextMatrix(1, col, line[col]);
    form.MSFlexGrid2->setTextMatrix(1, 1, "陈明【粤A1】");
    Ui::setTag(&form, "前台收款");
    form.Payment.registrationId = 7;
    form.Payment.months = {101, 102};
    form.Payment.amount = Decimal::parse("700.00").value();
    form.show();
    form.Command1->click();
    ADD_FAILURE() << "the desk was to be killed during its wait";
}

// A desk killed (-9) while its file waits leaves the row sent: its program
// gone, the file is listed at once when the dialog opens, its months are
// refused to every other road until it is settled, and the retry never
// writes its name again.
TEST_F(VatRoadsTest, ADeskKilledDuringTheWaitLeavesItsFileForTheOperator)
{
    monthsAndAnEmptyJournal();
    exec("UPDATE 设置管理处 SET 起始编号 = 57 WHERE GYD_DH = '01'");
    QProcess desk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLVANE_CHILD_DB", dbPath());
    env.insert("TOLVANE_CHILD_PROGRAM", program.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    desk.setProcessEnvironment(env);
    desk.setProcessChannelMode(QProcess::ForwardedChannels);
    desk.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=VatDeskChild.DISABLED_ExportsAndWaits"});
    ASSERT_TRUE(desk.waitForStarted());
    // The file is handed over: the desk waits for the program.
    const QString exported = QDir(dirs[0]).filePath("88800000057.XML");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exported) || desk.state() == QProcess::NotRunning; }, 120000));
    ASSERT_TRUE(QFile::exists(exported));
    desk.kill();
    ASSERT_TRUE(desk.waitForFinished());
    EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(rows("SELECT 代码, 状态 FROM 外部请求日志"), QStringList{"88800000057.XML|已发送"});

    // Until it is settled its months are held: cash is refused for them.
    const qint64 killed = scalar("SELECT ID FROM 外部请求日志").toLongLong();
    EXPECT_EQ(VatStore::fileType(db(), killed), "01") << "its ticket type kept before the file went";
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), killed);
    Ledger::Collection cash;
    cash.receiptDate = QDate(2024, 6, 15);
    cash.method = "现金";
    const Ledger::Result refused = Ledger::collect(db(), Ledger::Payer::registration(7), {101, std::nullopt}, cash);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->why, Ledger::Why::Held);

    // Its program is gone: listed as soon as the dialog opens, with no wait
    // for its time-out.
    QFile::remove(exported);
    boxes.clear();
    open();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("\r\n88800000057.XML，2024-06-15 10:00:00，陈明【粤A1】，700.00"))
        << boxes.texts()[0].toStdString();
    // Settled: not printed, say the program's records; the payment goes
    // again under a name of its own.
    Ui::setTag(form, QString());
    form->Payment.registrationId = 7;
    form->Payment.months = {101, 102};
    form->Payment.amount = Decimal::parse("700.00").value();
    boxes.clear();
    boxes.answer(MsgBox::No);
    fake->script << Answer::printed("00012345");
    form->Command1->click();
    EXPECT_EQ(fake->names, QStringList{"88800000058.XML"});
    form->Picture1->Command2->click();
    EXPECT_EQ(rows("SELECT 代码, 状态 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{"88800000057.XML|被拒绝", "88800000058.XML|已完成"}));
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), 0) << "settled, the months are free again";
}

namespace {

// The fixture's payment: the months 101 and 102, 700.00.
void ThePayment(frm增值税发票打印& dialog)
{
    dialog.Payment.registrationId = 7;
    dialog.Payment.months = {101, 102};
    dialog.Payment.amount = Decimal::parse("700.00").value();
}

// The journal row of an interface file of office 01 sent ten minutes ago
// by a program since killed, for months of the fixture's payment (101 and
// 102, 350.00 each: both are that payment's file) or another's (month 301,
// 120.00), left as the operator ended it (none: sent).
qint64 EarlierFile(const QSqlDatabase& db, const QString& file, const QList<qint64>& months,
                   std::optional<OutsideRequests::Event> ended = std::nullopt)
{
    OutsideRequests::Request r;
    r.party = OutsideRequests::Party::VatFile;
    r.office = "01";
    r.months = months;
    for (const qint64 m : months)
        r.amount += Decimal::fromInt(m == 301 ? 120 : 350);
    r.payer = "陈明【粤A1】";
    r.code = file;
    r.waitSeconds = VatFileParty::WaitSeconds + 10;
    const qint64 id = OutsideRequests::record(db, r, Clock::now().addSecs(-600)).id;
    EXPECT_NE(id, 0);
    if (ended)
        OutsideRequests::endAlone(db, id, {*ended, "开票软件的记录中未开出", {}, "1001", Clock::now().addSecs(-500)});
    else
        Sql::exec(db, "UPDATE 外部请求日志 SET 进程标识 = 'gone' WHERE ID = ?", {id});
    return id;
}

} // namespace

// A file exported earlier whose outcome was not known is found not printed
// ([否]) and the payment's file goes again. The earlier file's late print,
// coming during the new file's wait, is that file's: told at once, it never
// ends the new file's wait, which goes on to its own answer or its own
// deadline.
TEST_F(VatRoadsTest, EachFilesWaitIsItsOwn)
{
    const QString told = "增值税开票软件已回写接口文件88800000057.XML的开票结果：已开出发票00012343，"
                         "该发票此前已登记为未开出，已记为未入账，请在停车费收费中核对作废";
    struct Case {
        const char* name;
        bool ownAnswer;       // the new file's own answer comes; else its deadline passes
        QStringList after;    // the boxes after the late print is told
        QStringList journal;  // 代码|状态|未入账 at the end
    };
    const QList<Case> cases{
        {"its own answer comes", true, {"请核对票据入库单编号"}, {"88800000057.XML|已完成|1", "88800000058.XML|已完成|0"}},
        {"its own deadline passes", false, {Vat::UnknownText(90)}, {"88800000057.XML|已完成|1", "88800000058.XML|未知|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh();
        EarlierFile(db(), "88800000057.XML", {101, 102}); // left sent by a program killed during its wait
        exec("UPDATE 设置管理处 SET 起始编号 = 58 WHERE GYD_DH = '01'");
        boxes.clear();
        boxes.answer(MsgBox::No); // not printed, say the program's records
        fake->script << Answer::nothing();
        QStringList whileWaiting;
        const StepInWait latePrint(50, [&] {
            boxes.onShow = [&](const RecordedBox& box) {
                whileWaiting << rows("SELECT 状态 FROM 外部请求日志 WHERE 代码 = '88800000058.XML'").value(0);
                EXPECT_EQ(box.text, told);
                if (c.ownAnswer)
                    putFile(QDir(dirs[1]).filePath("88800000058_开票结果.txt"),
                            FakeVatProgram::ResultLine("88800000058", true, "00012345"));
                else
                    Clock::set(Clock::now().addSecs(91));
            };
            putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", true, "00012343"));
        });
        form->Command1->click();
        boxes.onShow = nullptr;
        EXPECT_EQ(fake->names, QStringList{"88800000058.XML"});
        EXPECT_EQ(whileWaiting, QStringList{"已发送"}) << "told while the new file still waits";
        ASSERT_EQ(boxes.texts().size(), 2 + c.after.size());
        EXPECT_TRUE(boxes.texts()[0].startsWith("上次导出的接口文件88800000057.XML的开票结果未知"));
        EXPECT_EQ(boxes.texts().mid(1), QStringList{told} + c.after);
        if (form->Picture1->Command2->isEnabled())
            form->Picture1->Command2->click();
        EXPECT_EQ(rows("SELECT 代码, 状态, 未入账 FROM 外部请求日志 ORDER BY ID"), c.journal);
        EXPECT_EQ(Ui::tag(slot).section(',', 0, 1), c.ownAnswer ? "B01,00012345" : "");
    }
}

// While the program runs, the file's result is still watched for after its
// wait: coming while the dialog is open, it is taken without any export;
// found not printed meanwhile (at another desk), its print is recorded and
// told, never located.
TEST_F(VatRoadsTest, ALateResultIsTakenWhileTheDialogIsOpen)
{
    const QString located = "增值税开票软件已回写上次导出的接口文件88800000057.XML的开票结果：已开出发票00012345。\r\n"
                            "不再导出新的接口文件，请定位并完成这张发票";
    const QString refusedThenPrinted = "增值税开票软件已回写接口文件88800000057.XML的开票结果：已开出发票00012345，"
                                       "该发票此前已登记为未开出，已记为未入账，请在停车费收费中核对作废";
    enum class Road { TimedOut, FoundNotPrinted };
    struct Case {
        const char* name;
        Road road;
        bool printed;     // the late result
        QString told;     // the first box it brings
        QString journal;  // the late file's 代码|状态|未入账 once the dialog is completed or left
        bool exportsOn;   // 批量导出文件 offered after it
    };
    const QList<Case> cases{
        {"the file waited for, printed after its deadline", Road::TimedOut, true, located, "88800000057.XML|已完成|0", false},
        {"the file waited for, failed after its deadline", Road::TimedOut, false, "批量导出失败", "88800000057.XML|被拒绝|0",
         true},
        {"the file waited for, found not printed after its deadline, printed after", Road::FoundNotPrinted, true,
         refusedThenPrinted, "88800000057.XML|已完成|1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh();
        boxes.clear();
        const QString file = "88800000057";
        {
            const StepInWait runsOut(50, [at = Clock::now().addSecs(91)] { Clock::set(at); });
            form->Command1->click();
            ASSERT_EQ(boxes.texts(), QStringList{Vat::UnknownText(90)});
        }
        if (c.road == Road::FoundNotPrinted)
            OutsideRequests::endAlone(db(), scalar("SELECT ID FROM 外部请求日志").toLongLong(),
                                      {OutsideRequests::Event::FoundNotMade, "开票软件的记录中未开出", {}, "1002", Clock::now()});
        boxes.clear();
        putFile(QDir(dirs[1]).filePath(file + "_开票结果.txt"), FakeVatProgram::ResultLine(file, c.printed, "00012345"));
        ASSERT_TRUE(eventually([&] { return !boxes.texts().isEmpty(); })) << "taken with no export";
        EXPECT_EQ(boxes.texts()[0], c.told);
        EXPECT_EQ(form->Command1->isEnabled(), c.exportsOn);
        EXPECT_TRUE(form->Command3->isEnabled()) << "a way on: cancel";
        EXPECT_EQ(form->Picture1->Command2->isEnabled(), c.road == Road::TimedOut && c.printed);
        if (form->Picture1->Command2->isEnabled())
            form->Picture1->Command2->click();
        else
            form->Command3->click();
        EXPECT_EQ(rows("SELECT 代码, 状态, 未入账 FROM 外部请求日志 WHERE 代码 = ?", {file + ".XML"}), QStringList{c.journal});
        EXPECT_EQ(fake->names, QStringList{"88800000057.XML"});
    }
}

// Opening the dialog takes the late results lying in the write-back
// directory: a print after "not printed" is told at once; this payment's
// file whose outcome is not known, printed, is located at once; a file of
// some of its months is another payment's, its print recorded unapplied and
// told, never located. One that comes while the dialog stands open, nothing
// pressed, is taken the same way (the host hears for it while it is shown).
TEST_F(VatRoadsTest, ALateResultIsTakenAsTheDialogOpens)
{
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "it comes while the dialog is open" : "it lies there as the dialog opens");
        LateResultTakenAsTheDialogOpens(whileOpen);
    }
}

void VatRoadsTest::LateResultTakenAsTheDialogOpens(bool whileOpen)
{
    struct Case {
        const char* name;
        std::optional<OutsideRequests::Event> ended; // how the earlier file ended (none: sent, its program gone)
        QList<qint64> months;                        // the earlier file's months
        QStringList told;                            // the boxes as it opens (each the start of its text)
        bool located;                                // its number located at once
        QString journal;                             // 状态|未入账 once the dialog is completed or left
    };
    const QList<Case> cases{
        {"found not printed", OutsideRequests::Event::AnsweredNot, {101},
         {"增值税开票软件已回写接口文件88800000056.XML的开票结果：已开出发票00012343，该发票此前已登记为未开出"}, false,
         "已完成|1"},
        // Heard as it opens, it is no longer listed as not known.
        {"not known", std::nullopt, {101, 102},
         {"增值税开票软件已回写上次导出的接口文件88800000056.XML的开票结果：已开出发票00012343。"}, true, "已完成|0"},
        // May alone (350.00) does not invoice May and June (700.00).
        {"not known, a file of May alone", std::nullopt, {101},
         {"增值税开票软件已回写接口文件88800000056.XML的开票结果：已开出发票00012343，其收款未记录，已记为未入账"}, false,
         "已完成|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL, 开票日期 = NULL"
             " WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
        EarlierFile(db(), "88800000056.XML", c.months, c.ended);
        for (const QString& d : dirs)
            for (const QString& f : QDir(d).entryList(QDir::Files))
                QFile::remove(QDir(d).filePath(f));
        const auto result = [&] {
            putFile(QDir(dirs[1]).filePath("88800000056_开票结果.txt"),
                    FakeVatProgram::ResultLine("88800000056", true, "00012343"));
        };
        if (!whileOpen)
            result();
        delete fake;
        delete form;
        delete slot;
        form = nullptr;
        boxes.clear();
        open(ThePayment);
        const qsizetype expected = c.told.size() + (c.located ? 1 : 0);
        if (whileOpen) {
            // Listed as not known as it opened, if it was; then it comes.
            EXPECT_EQ(boxes.texts().size(), c.ended ? 0 : 1) << boxes.texts().join("\n").toStdString();
            boxes.clear();
            result();
            ASSERT_TRUE(eventually([&] { return boxes.texts().size() >= expected; })) << "taken with nothing pressed";
        }
        ASSERT_EQ(boxes.texts().size(), expected) << boxes.texts().join("\n").toStdString();
        for (int i = 0; i < c.told.size(); ++i)
            EXPECT_TRUE(boxes.texts()[i].startsWith(c.told[i])) << boxes.texts()[i].toStdString();
        EXPECT_EQ(form->Picture1->Text1->text(), c.located ? "00012343" : "");
        EXPECT_EQ(form->Command1->isEnabled(), !c.located);
        if (form->Picture1->Command2->isEnabled())
            form->Picture1->Command2->click();
        else
            form->Command3->click();
        EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList{c.journal});
        EXPECT_TRUE(fake->names.isEmpty());
    }
}

// A file whose desk went without its outcome is located in the books of the
// ticket type it was exported for, whatever type this desk has saved as its
// choice (none, or another): as the dialog opens on its payment and hears its
// late print, and when the operator finds it printed at 批量导出文件; the
// type is chosen for the file, not saved.
TEST_F(VatRoadsTest, AFileLeftUnknownIsLocatedInTheBooksOfItsOwnType)
{
    struct Case {
        const char* name;
        QByteArray saved; // ZPDYPJLX.INI; empty: none
        bool lateResult;  // the program's result lies in the write-back directory
    };
    const Case cases[] = {
        {"heard as it opens, no type saved", {}, true},
        {"heard as it opens, another type saved", Gbk::encode("02 增值税专用发票\r\n"), true},
        {"found printed at the export, another type saved", Gbk::encode("02 增值税专用发票\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL, 开票日期 = NULL"
             " WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
        const qint64 earlier = EarlierFile(db(), "88800000056.XML", {101, 102});
        VatStore::keepFileType(db(), earlier, "01");
        for (const QString& d : dirs)
            for (const QString& f : QDir(d).entryList(QDir::Files))
                QFile::remove(QDir(d).filePath(f));
        if (c.lateResult)
            putFile(QDir(dirs[1]).filePath("88800000056_开票结果.txt"),
                    FakeVatProgram::ResultLine("88800000056", true, "00012343"));
        QFile::remove(program.filePath("ZPDYPJLX.INI"));
        if (!c.saved.isEmpty())
            putFile(program.filePath("ZPDYPJLX.INI"), c.saved);
        delete fake;
        delete form;
        delete slot;
        form = nullptr;
        boxes.clear();
        open(ThePayment);
        EXPECT_EQ(form->Combo1->currentText(), "01 增值税普通发票") << "the file's type as it opens";
        if (!c.lateResult) {
            // The operator chooses the type saved all the same.
            form->Combo1->setCurrentIndex(form->Combo1->findText("02 增值税专用发票"));
            ASSERT_EQ(form->Combo1->currentText(), "02 增值税专用发票");
            boxes.clear();
            boxes.answer(MsgBox::Yes); // printed, say the program's records
            form->Command1->click();
            EXPECT_EQ(boxes.texts(), QStringList{Vat::UnknownQuestion("88800000056.XML")});
            form->Picture1->Text1->setText("00012343");
            form->Picture1->Command9->click();
        }
        EXPECT_FALSE(boxes.texts().join("").contains("没有领用过")) << boxes.texts().join("; ").toStdString();
        EXPECT_EQ(form->Combo1->currentText(), "01 增值税普通发票");
        EXPECT_EQ(form->Picture1->Text1->text(), "00012343");
        EXPECT_TRUE(form->Picture1->Command2->isEnabled()) << "打印完成 at once";
        form->Picture1->Command2->click();
        EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList{"已完成|0"});
        EXPECT_TRUE(fake->names.isEmpty()) << "nothing exported again";
        EXPECT_EQ(QFile::exists(program.filePath("ZPDYPJLX.INI")), !c.saved.isEmpty());
        if (!c.saved.isEmpty()) {
            EXPECT_EQ(fileBytes(program.filePath("ZPDYPJLX.INI")), c.saved) << "chosen for the file, not saved";
        }
    }
}

// During the wait, closing the dialog, the window under it or the main
// window asks the close question: [否] waits on; [是] leaves the file
// unknown, closes the dialog and then that window, and the program's late
// result is still recorded.
TEST_F(VatRoadsTest, ACloseDuringTheWaitAsksAndLeavesTheFileUnknown)
{
    enum class Closed { Dialog, Cashier, MainWindow };
    struct Case {
        const char* name;
        Closed closed;
        bool modal; // the dialog run as the cashier runs it
    };
    const Case cases[] = {
        {"the dialog's close box", Closed::Dialog, false},
        {"the cashier's", Closed::Cashier, false},
        {"the main window's", Closed::MainWindow, false},
        {"the cashier's, the dialog run modal", Closed::Cashier, true},
        {"the main window's, the dialog run modal", Closed::MainWindow, true},
    };
    const QString question = Exchange::LeaveQuestion("增值税发票");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh();
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL, 开票日期 = NULL"
             " WHERE 入库单编号 = 'B01' AND 票据编号 <> '00012344'");
        auto* main = new QWidget;
        auto* cashier = new QWidget(main);
        form->setParent(cashier, form->windowFlags());
        main->show();
        form->show();
        QWidget* closing = c.closed == Closed::Dialog ? static_cast<QWidget*>(form)
                         : c.closed == Closed::Cashier ? cashier
                                                       : main;
        fake->script << Answer::nothing();
        boxes.clear();
        boxes.answer(MsgBox::No);  // wait for the answer
        boxes.answer(MsgBox::Yes); // then insist
        bool waitedOn = false;
        const StepInWait first(50, [&] {
            closing->close();
            waitedOn = form->Waiting() && closing->isVisible();
        });
        const StepInWait second(100, [&] {
            closing->close();
            EXPECT_TRUE(closing->isVisible()) << "not under the dialog's run";
        });
        if (c.modal) {
            const StepInWait exports(0, [&] { form->Command1->click(); });
            EXPECT_EQ(form->exec(), QDialog::Rejected);
        } else {
            form->Command1->click();
        }
        EXPECT_TRUE(second.ran());
        EXPECT_TRUE(waitedOn) << "[否] waits on";
        EXPECT_EQ(boxes.texts(), QStringList({question, question}));
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(closing->isVisible()) << "closed once the dialog's run has ended";
        EXPECT_EQ(rows("SELECT 代码, 状态, 结果 FROM 外部请求日志"),
                  QStringList{"88800000057.XML|未知|等待开票结果时窗口关闭"});
        EXPECT_EQ(scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(), 58);
        // The program prints it after all: recorded while the program runs.
        putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", true, "00012345"));
        EXPECT_TRUE(eventually([&] { return scalar("SELECT 状态 FROM 外部请求日志").toString() == "已完成"; }));
        EXPECT_EQ(rows("SELECT 结果, 未入账, 票据簿, 票据号 FROM 外部请求日志"),
                  QStringList{"票据簿 B01，票号 00012345；未入账：收款未记录|1|B01|00012345"});
        delete main;
        form = nullptr;
    }
}

// The program printed a number that no book of the type holds free: the
// operator types it again, or cancels; cancelled, the file is left unknown
// with the number printed, and settled by its result before the payment
// goes again.
TEST_F(VatRoadsTest, APrintNotLocatedStillOffersAWayOn)
{
    OpenAfresh();
    fake->script << Answer::printed("00099999");
    boxes.clear();
    form->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"票据定位失败，请核对票据的编号是否正确"});
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command5->isEnabled());
    EXPECT_TRUE(form->Command3->isEnabled()) << "cancel is offered";
    form->Command3->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList{"未知|开票软件回写已开出发票00099999，未定位即取消打印"});
}

// The print being located stays in flight at this desk however long the
// operator takes: another desk (a connection of its own) never finds it
// left, even once the wait's 92 seconds are over by the database's clock,
// and so never frees its months for a second invoice. The dialog deleted
// without its close (gone with what owns it) leaves the file unknown at
// once, listed at the other desk, its months still held.
TEST_F(VatRoadsTest, APrintBeingLocatedIsOpenAtNoOtherDeskUntilTheDialogGoes)
{
    OpenAfresh();
    fake->script << Answer::printed("00012345");
    form->Command1->click();
    ASSERT_TRUE(form->Picture1->isVisible());
    const qint64 file = scalar("SELECT ID FROM 外部请求日志").toLongLong();
    const QString otherDesk = QStringLiteral("vat-other-desk");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), otherDesk);
        ASSERT_TRUE(other.open());
        Dialect::registerFunctions(other); // as every desk's connection
    }
    const auto openThere = [&] {
        QList<qint64> ids;
        for (const OutsideRequests::Entry& e : OutsideRequests::pending(QSqlDatabase::database(otherDesk), "01"))
            ids << e.id;
        return ids;
    };
    {
        const ServerClockAhead later(100); // past the wait's own end
        EXPECT_TRUE(openThere().isEmpty());
        EXPECT_EQ(OutsideRequests::heldMonth(QSqlDatabase::database(otherDesk), file).now,
                  OutsideRequests::HeldMonth::Now::Waiting);
    }
    delete form;
    form = nullptr;
    EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList{"未知|开票软件回写已开出发票00012345，未定位即取消打印"});
    EXPECT_EQ(openThere(), QList<qint64>{file});
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), file);
    QSqlDatabase::removeDatabase(otherDesk);
}

void VatRoadsTest::OpenOnThePaymentWithResults(const QList<std::pair<QString, QString>>& printed)
{
    for (const QString& d : dirs)
        for (const QString& f : QDir(d).entryList(QDir::Files))
            QFile::remove(QDir(d).filePath(f));
    for (const auto& [file, number] : printed)
        putFile(QDir(dirs[1]).filePath(file + "_开票结果.txt"), FakeVatProgram::ResultLine(file, true, number));
    delete fake;
    delete form;
    delete slot;
    form = nullptr;
    boxes.clear();
    open(ThePayment);
}

// A file of some of this payment's months invoices another payment, whether
// its print is heard as the dialog opens or its outcome is still not known:
// it is never located for this payment, nor asked about before this
// payment's export. Its print is kept made and unapplied, holding its month,
// so this payment's file is refused until that print is voided in the
// cashier's window; then the payment's months go out on a file of their own.
TEST_F(VatRoadsTest, AFileOfSomeOfThePaymentsMonthsIsNeverItsInvoice)
{
    struct Case {
        const char* name;
        bool heard;      // May's print lies in the write-back directory as the dialog opens
        QString earlier; // May's file's 状态|未入账|票据号 after this payment's export was refused
    };
    const Case cases[] = {
        {"its print heard as the dialog opens", true, "已完成|1|00012343"},
        {"its outcome not known", false, "已发送|0|<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        FreeTheTickets();
        exec("UPDATE 设置管理处 SET 起始编号 = 57 WHERE GYD_DH = '01'");
        const qint64 may = EarlierFile(db(), "88800000056.XML", {101});
        OpenOnThePaymentWithResults(c.heard ? QList<std::pair<QString, QString>>{{"88800000056", "00012343"}}
                                            : QList<std::pair<QString, QString>>{});
        EXPECT_EQ(form->Picture1->Text1->text(), "") << "not located for this payment";
        EXPECT_TRUE(form->Command1->isEnabled());
        boxes.clear();
        form->Command1->click(); // asks nothing of May's file
        EXPECT_TRUE(fake->names.isEmpty()) << "May is held by its own file";
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("\n").toStdString();
        EXPECT_TRUE(boxes.texts()[0].startsWith("202405月份有一笔增值税发票")) << boxes.texts()[0].toStdString();
        EXPECT_EQ(rows("SELECT 状态, 未入账, 票据号 FROM 外部请求日志"), QStringList{c.earlier});
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), may);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 102), 0) << "June is invoiced by nothing";
        if (!c.heard)
            continue;
        EXPECT_EQ(OutsideRequests::unapplied(db(), "01").value(0).id, may) << "listed for the cashier";
        // Voided in the cashier's window: this payment goes out on a file of
        // its own, completed for its collection.
        ASSERT_TRUE(HostFindings::settled(db(), may, OutsideRequests::Finding::Voided, "1001"));
        boxes.clear();
        fake->script << Answer::printed("00012345");
        form->Command1->click();
        EXPECT_EQ(fake->names, QStringList{"88800000057.XML"});
        form->Picture1->Command2->click();
        EXPECT_EQ(Ui::tag(slot).section(',', 0, 1), "B01,00012345");
        EXPECT_EQ(rows("SELECT 代码, 状态, 了结, 票据号 FROM 外部请求日志 ORDER BY ID"),
                  (QStringList{"88800000056.XML|已完成|已作废|00012343", "88800000057.XML|已完成|<null>|00012345"}));
        EXPECT_EQ(scalar("SELECT 作废原因 FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = '00012343'").toString(),
                  VatStore::PrintedNotCollected);
    }
}

// The program's print is completed on the number it printed alone: another
// number located in its place (its own in no book, or the operator's
// choice) is refused in its own words, and the print is kept made and
// unapplied on its own number (taken off the free tickets of its book),
// listed, its months held; nothing is handed back for the collection.
TEST_F(VatRoadsTest, APrintIsCompletedOnlyOnTheNumberItWasPrintedOn)
{
    struct Case {
        const char* name;
        bool heard;       // an earlier file's print heard as the dialog opens; else this file's own answer
        QString printed;
        QString journal;  // 票据簿|票据号|状态|未入账|入账中
        QStringList voided; // 入库单编号|票据编号|作废原因 of the tickets voided
    };
    const QList<Case> cases{
        {"heard as it opens, a number in no book", true, "09999999", "<null>|09999999|已完成|1|0", {}},
        {"its own answer, another number located", false, "00012345", "B01|00012345|已完成|1|0",
         {"B01|00012345|打印后未收款"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monthsAndAnEmptyJournal();
        FreeTheTickets();
        exec("UPDATE 设置管理处 SET 起始编号 = 57 WHERE GYD_DH = '01'");
        if (c.heard)
            EarlierFile(db(), "88800000056.XML", {101, 102});
        OpenOnThePaymentWithResults(c.heard ? QList<std::pair<QString, QString>>{{"88800000056", c.printed}}
                                            : QList<std::pair<QString, QString>>{});
        if (!c.heard) {
            fake->script << Answer::printed(c.printed);
            form->Command1->click();
        }
        ASSERT_EQ(form->Picture1->Text1->text(), c.printed);
        // The operator locates the next blank in its place.
        form->Picture1->Text1->setText("00012346");
        form->Picture1->Command9->click();
        ASSERT_TRUE(form->Picture1->Command2->isEnabled());
        boxes.clear();
        form->Picture1->Command2->click();
        EXPECT_EQ(boxes.texts(), QStringList{Vat::NotThePrintText(c.printed, "00012346")});
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Ui::tag(slot), "") << "nothing handed back";
        const qint64 file = scalar("SELECT ID FROM 外部请求日志").toLongLong();
        EXPECT_EQ(rows("SELECT 票据簿, 票据号, 状态, 未入账, 入账中 FROM 外部请求日志"), QStringList{c.journal});
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), file);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 102), file);
        EXPECT_EQ(OutsideRequests::unapplied(db(), "01").value(0).id, file) << "listed for the cashier";
        EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL"), c.voided);
        EXPECT_TRUE(TicketStock::isFree(db(), id("B01", "00012346"), "B01", "00012346"));
        // Nothing more to complete: cancelled, the print stays as kept.
        EXPECT_FALSE(form->Picture1->isVisible());
        form->Command3->click();
        EXPECT_EQ(rows("SELECT 票据簿, 票据号, 状态, 未入账, 入账中 FROM 外部请求日志"), QStringList{c.journal});
    }
}

// Two files of this payment whose prints lie there as the dialog opens (as
// an earlier version could leave the journal): the first is located here;
// the other is kept made and unapplied at once, told, its number taken off
// the free tickets, never left in flight. Completed, the first is the
// collection's invoice.
TEST_F(VatRoadsTest, OfTwoPrintsOfThePaymentHeardAtOnceOneIsLocated)
{
    monthsAndAnEmptyJournal();
    FreeTheTickets();
    EarlierFile(db(), "88800000055.XML", {101, 102});
    exec("DELETE FROM 外部请求占用"); // the second file took the months again
    EarlierFile(db(), "88800000056.XML", {101, 102});
    OpenOnThePaymentWithResults({{"88800000055", "00012343"}, {"88800000056", "00012345"}});
    EXPECT_EQ(form->Picture1->Text1->text(), "00012343");
    EXPECT_EQ(rows("SELECT 代码, 状态, 未入账 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{"88800000055.XML|已发送|0", "88800000056.XML|已完成|1"}));
    EXPECT_TRUE(boxes.texts().contains(Vat::LateUnappliedText("88800000056.XML", "00012345", false)))
        << boxes.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT 作废原因 FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = '00012345'").toString(),
              VatStore::PrintedNotCollected);
    form->Picture1->Command2->click();
    EXPECT_EQ(Ui::tag(slot).section(',', 0, 1), "B01,00012343");
    delete form;
    form = nullptr;
    EXPECT_EQ(rows("SELECT 代码, 状态, 未入账 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{"88800000055.XML|已完成|0", "88800000056.XML|已完成|1"}));
}

// A file's print coming after its wait while the dialog is busy locating
// (the operator found it printed and types its number) goes one road,
// whoever hears it first: its run's watch, or the dialog's hearing. It is
// never located behind the operator's back nor dropped: kept made and
// unapplied, its number voided in its book and the file listed, the
// operator told; the dialog's own location stays as it was.
TEST_F(VatRoadsTest, ALatePrintWhileTheDialogIsBusyEndsTheSameWhoeverHearsIt)
{
    const QString told = Vat::LateUnappliedText("88800000057.XML", "00012345", false);
    for (const bool byTheWatch : {true, false}) {
        SCOPED_TRACE(byTheWatch ? "heard by the run's watch" : "heard by the dialog's hearing");
        OpenAfresh();
        FreeTheTickets();
        boxes.clear();
        {
            const StepInWait runsOut(50, [at = Clock::now().addSecs(91)] { Clock::set(at); });
            form->Command1->click();
        }
        ASSERT_EQ(boxes.texts(), QStringList{Vat::UnknownText(90)});
        boxes.clear();
        boxes.answer(MsgBox::Yes); // printed, say the program's records: located by hand
        form->Command1->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(form->Picture1->isVisible());
        ASSERT_FALSE(form->Command1->isEnabled());
        boxes.clear();

        putFile(resultFile(), FakeVatProgram::ResultLine("88800000057", true, "00012345"));
        if (byTheWatch) {
            // No hearing of the dialog's while another window stands over it.
            QDialog over;
            over.setModal(true);
            over.show();
            ASSERT_TRUE(eventually([&] { return !boxes.texts().isEmpty(); }));
        } else {
            OutsideRequests::Host::hearFor(form);
            ASSERT_TRUE(eventually([&] { return !boxes.texts().isEmpty(); }));
        }
        EXPECT_EQ(boxes.texts(), QStringList{told});
        EXPECT_EQ(rows("SELECT 代码, 状态, 未入账, 票据号 FROM 外部请求日志"), QStringList{"88800000057.XML|已完成|1|00012345"});
        EXPECT_EQ(rows("SELECT 作废原因 FROM 票据 WHERE 入库单编号 = 'B01' AND 票据编号 = '00012345'"),
                  QStringList{VatStore::PrintedNotCollected});
        const QList<OutsideRequests::Entry> listed = OutsideRequests::madeNotApplied(db(), "01");
        ASSERT_EQ(listed.size(), 1) << "listed in the book";
        EXPECT_EQ(listed[0].request.code, "88800000057.XML");
        EXPECT_TRUE(form->Picture1->isVisible()) << "the dialog's location as it was";
        EXPECT_FALSE(form->Command1->isEnabled());
        EXPECT_EQ(form->Picture1->Text1->text(), "");
        form->Command3->click();
    }
}
