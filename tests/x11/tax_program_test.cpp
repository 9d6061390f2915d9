// The demo's tax-control roads end to end: the print and refund dialogs
// drive the stand-in program tolvane-faketax, a program of its own on this
// test program's X server, through the real window driver (keys, focus,
// clipboard), as they drive the real tax-control program.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

#include "invoicing/TaxHandOff.h"
#include "invoicing/TaxInvoicePrint.h"
#include "invoicing/TaxRefund.h"
#include "platform/ExchangeWait.h"
#include "platform/WindowDriver.h"
#include "support/DemoSettlementTest.h"
#include "support/DialogAnswer.h"
#include "support/FakeTaxProgram.h"
#include "x11/XServer.h"

namespace {

// One invoice the program printed, as its log tells it.
struct Printed {
    QString number;
    bool red = false;
    QMap<QString, QString> fields;
};

class TaxProgramTest : public DemoSettlementTest {
protected:
    void SetUp() override
    {
        if (!XServer::missing().isEmpty())
            GTEST_SKIP() << XServer::missing().toStdString();
        ASSERT_TRUE(logDir_.isValid());
        // The program inherits it, whoever starts it.
        qputenv("TOLVANE_FAKETAX_LOG", QFile::encodeName(logDir_.filePath(QStringLiteral("faketax.log"))));
        DemoSettlementTest::SetUp();
        // The demo machine's program is the stand-in.
        exec("UPDATE 票据税控机 SET 软件名称 = ? WHERE ID = 1", {QStringLiteral(TOLVANE_FAKETAX)});
        set_ = true;
    }
    void TearDown() override
    {
        if (!set_)
            return;
        stopTheProgram();
        qunsetenv("TOLVANE_FAKETAX_LOG");
        DemoSettlementTest::TearDown();
    }

    // Started as scripts/run starts it, before Tolvane looks for it.
    void startTheProgram()
    {
        ASSERT_TRUE(QProcess::startDetached(QStringLiteral(TOLVANE_FAKETAX)));
        ASSERT_TRUE(windowIs(true)) << "the program's window did not open";
    }

    // Ends the program, however it was started.
    void stopTheProgram()
    {
        const QStringList lines = programLog();
        if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("started ")))
            return;
        ::kill(pid_t(lines.first().mid(8).toLongLong()), SIGTERM);
        EXPECT_TRUE(windowIs(false)) << "the program's window stayed";
    }

    // Waits until the program's window is there (or gone); false when it
    // did not come to that within half a minute.
    static bool windowIs(bool there)
    {
        for (int i = 0; i < 600; ++i) {
            if (WindowDriver::current().windowExists(FakeTaxWindow::Title) == there)
                return true;
            Exchange::pause(50);
        }
        return false;
    }

    QStringList programLog() const
    {
        QFile f(logDir_.filePath(QStringLiteral("faketax.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QList<Printed> prints() const
    {
        QList<Printed> out;
        for (const QString& line : programLog()) {
            const bool red = line.startsWith(FakeTaxWindow::PrintedRedPrefix);
            if (!red && !line.startsWith(FakeTaxWindow::PrintedPrefix))
                continue;
            const QString rest = line.mid((red ? FakeTaxWindow::PrintedRedPrefix : FakeTaxWindow::PrintedPrefix).size());
            Printed p;
            p.red = red;
            p.number = rest.section(QStringLiteral("："), 0, 0);
            for (const QString& field : rest.section(QStringLiteral("："), 1).split(QStringLiteral("；"), Qt::SkipEmptyParts))
                p.fields.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
            out << p;
        }
        return out;
    }

    // The print dialog open on the demo's invoice books, SK2024A chosen.
    static void openOn(frm税控发票打印& d)
    {
        d.Form_Load();
        TaxPrintHandOff h;
        h.payer = QStringLiteral("赵敏【粤B12345】");
        h.lines.append({QStringLiteral("停车服务费"), QStringLiteral("0501"), QStringLiteral("300.00"), QStringLiteral("2"),
                        QStringLiteral("600.00")});
        h.total = Decimal::parse("600.00").value();
        h.office = QStringLiteral("01");
        h.registrationId = 60;
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("SK2024A"), Qt::MatchStartsWith));
    }

private:
    QTemporaryDir logDir_;
    bool set_ = false;
};

// The settlement hands its two lines to the print dialog, which starts the
// program (it is not running), logs in and types the invoice whole; the
// number printed comes back through the clipboard and is recorded.
TEST_F(TaxProgramTest, TheSettlementIsPrintedOnTheProgramItStarts)
{
    CW结帐* s = OpenFromMenu();
    ASSERT_TRUE(s);
    ClassifyTheSpaceToSettle(s);
    s->Combo6->setCurrentIndex(0);
    TaxPrintHandOff handed;
    TaxPrint::setRunner([&](QWidget* parent, const TaxPrintHandOff& h) {
        handed = h;
        frm税控发票打印 d(parent);
        d.Form_Load();
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText("SK2024A", Qt::MatchStartsWith));
        boxes.answer(MsgBox::Yes);
        d.Command1_Click();
        return d.HandBack();
    });
    SettleThroughTheSteps(s);
    TaxPrint::setRunner({});

    EXPECT_EQ(boxes.texts(), QStringList({"税控发票是否正确打印了？", "结账处理完成"}));
    EXPECT_TRUE(programLog().contains("已登录 02")) << "the login of 1002 at the machine";
    const QList<Printed> printed = prints();
    ASSERT_EQ(printed.size(), 1) << programLog().join('\n').toStdString();
    EXPECT_EQ(printed[0].number, "00012345");
    EXPECT_EQ(printed[0].fields.value("付款人"), handed.payer);
    ASSERT_EQ(handed.lines.size(), 2);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        const QString line = QString::number(n + 1);
        EXPECT_EQ(printed[0].fields.value("项目" + line), n == 0 ? "101" : "103") << "the item as the program knows it";
        EXPECT_EQ(printed[0].fields.value("金额" + line), handed.lines[n].amount) << "the amount as the settlement shows it";
    }
    EXPECT_FALSE(printed[0].fields.contains("项目3")) << "no third line";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '00012345'").toInt(), 2);
}

// A print answered No, its red-letter refund and a new print on the program
// already running, as scripts/run leaves it: no login; the refund prints on
// the negative book's number, the reprint on the next ordinary one.
TEST_F(TaxProgramTest, ARefundAndAReprintOnTheRunningProgramSkipNoNumber)
{
    startTheProgram();
    {
        frm税控发票打印 d;
        openOn(d);
        boxes.answer(MsgBox::No); // 税控发票是否正确打印了？
        d.Command1_Click();
        d.Option1[0]->setChecked(true);
        d.Option1_Click(0);
        const DialogAnswer<frm税控发票退票处理> refund([](frm税控发票退票处理* r) {
            r->Text2->setText("144031900111");
            r->Combo1->setCurrentIndex(r->Combo1->findText("SK2024F", Qt::MatchStartsWith));
            emit r->Combo1->activated(r->Combo1->currentIndex());
            r->Command1_Click();
            r->Command2_Click();
        });
        boxes.answer(MsgBox::Yes); // 退票过程是否正确？
        boxes.answer(MsgBox::Yes); // 请确认打印出的负数发票的号码是否为：00050001?
        boxes.answer(MsgBox::OK);  // 退票操作完成！
        boxes.answer(MsgBox::Yes); // the reprint: 税控发票是否正确打印了？
        d.Command3_Click();
        EXPECT_TRUE(refund.answered());
        EXPECT_EQ(d.HandBack().number, "00012346");
    }
    const QList<Printed> printed = prints();
    ASSERT_EQ(printed.size(), 3) << programLog().join('\n').toStdString();
    EXPECT_EQ(printed[0].number, "00012345");
    EXPECT_TRUE(printed[1].red);
    EXPECT_EQ(printed[1].number, "00050001");
    EXPECT_EQ(printed[1].fields.value("原发票代码"), "144031900111");
    EXPECT_EQ(printed[1].fields.value("原发票号码"), "00012345");
    EXPECT_EQ(printed[2].number, "00012346");
    EXPECT_FALSE(printed[2].red);
    EXPECT_FALSE(programLog().join('\n').contains("已登录")) << "no login on a program found running";
    EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废原因 FROM 票据"
                   " WHERE 作废日期 IS NOT NULL AND 入库单编号 IN ('SK2024A', 'SK2024F') ORDER BY ID"),
              (QStringList{"SK2024A|00012345|退票红冲", "SK2024F|00050001|退票红冲"}));
}

} // namespace
