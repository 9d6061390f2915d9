/*
 * Drives the parking-fee request screen as an operator would: opened from the main window's menu,
 * an office chosen, a registration picked in the owner chooser (Picture2), and the sheet saved,
 * voided, submitted and applied. Attachments are also checked, from pending files to stored rows
 * and private copies. RequestScreenTest points PrivateFolder at a temporary folder, records
 * desktop openings, and answers or records message boxes through boxes. The tables are read
 * directly after each step. ApprovalWalkTest switches logins between posts to carry a request
 * through the approval screen, and the demo tests check that each text on the screens fits its
 * control.
 */
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QHeaderView>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "DiscountFixture.h"
#include "app/screens.h"
#include "common/Schema.h"
#include "discounts/ApprovalPaths.h"
#include "discounts/DiscountApproval.h"
#include "discounts/DiscountRequests.h"
#include "discounts/DiscountRequestsAttachmentsPanel.h"
#include "discounts/DiscountRequestsListPanel.h"
#include "discounts/DiscountRequestsSheetPanel.h"
#include "discounts/DiscountRules.h"
#include "platform/FlexGrid.h"
#include "platform/PrivateFolder.h"
#include "platform/Twips.h"
#include "registration/Registration.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationEntryPanel.h"
#include "shell/MDIForm1.h"
#include "support/DemoScreenTest.h"
#include "support/MainWindow.h"
#include "support/RecordingDesktop.h"
#include "support/TextsFit.h"
#include "support/Seed.h"

namespace {

// The screen's panels, which hold its controls: the list column, the request
// sheet and its attachments (the owner chooser is Picture2).
DiscountRequestsListPanel* listOf(frm停车费优惠签报* f) { return f->findChild<DiscountRequestsListPanel*>(); }
DiscountRequestsSheetPanel* sheetOf(frm停车费优惠签报* f) { return f->findChild<DiscountRequestsSheetPanel*>(); }
DiscountRequestsAttachmentsPanel* attachmentsOf(frm停车费优惠签报* f)
{
    return f->findChild<DiscountRequestsAttachmentsPanel*>();
}

// Each test starts with the main window shown and the private root inside its own temporary
// folder, so attachment copies can be found by path.
class RequestScreenTest : public DiscountTest {
protected:
    void SetUp() override
    {
        DiscountTest::SetUp();
        ASSERT_TRUE(files.isValid());
        PrivateFolder::setRoot(files.filePath("runtime"));
        // Private copies go under files/runtime, which is created here; the originals written by
        // file() sit next to it in files.
        QDir().mkpath(files.filePath("runtime"));
        main = ShowMainWindow();
    }
    void TearDown() override
    {
        // The window goes before the private root is cleared. A QPointer that went null with its
        // window deletes nothing.
        delete main.data();
        PrivateFolder::setRoot({});
        DiscountTest::TearDown();
    }
    QAction* menuAction(const QString& name) const
    {
        for (QAction* a : main->menuBar()->findChildren<QAction*>())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    // Opens the screen as the operator does, through its menu entry.
    frm停车费优惠签报* open()
    {
        QAction* entry = menuAction("停车费优惠签报");
        // Null when the menu has no such entry, so callers fail on an assertion and not on a
        // crash.
        if (!entry)
            return nullptr;
        // Enabled first, so triggering it does not depend on the state the menu entry was left in.
        entry->setEnabled(true);
        entry->trigger();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? dynamic_cast<frm停车费优惠签报*>(sub->widget()) : nullptr;
    }
    // Choosing an office is what fills the list tree. Before it the tree has no roots; after it,
    // six.
    frm停车费优惠签报* openOffice()
    {
        frm停车费优惠签报* f = open();
        if (f)
            listOf(f)->Combo1->setCurrentIndex(listOf(f)->Combo1->findText("01 东区管理处"));
        return f;
    }
    // Writes a plain file next to the private root for the file dialog to return. The open is not
    // checked, so a test that needs the file must look for itself.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    static void clickNode(QTreeWidget* tree, QTreeWidgetItem* node)
    {
        ASSERT_TRUE(node);
        tree->scrollToItem(node);
        // Near the start of the text: a long node reaches past the viewport.
        const QRect r = tree->visualItemRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    }
    // Keys, as stored in Qt::UserRole, of the children under the root whose key is rootKey.
    // Request nodes read "Y|number", and a node moved by voiding reads "Z|number".
    static QStringList children(QTreeWidget* tree, const QString& rootKey)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = tree->topLevelItem(i);
            if (root->data(0, Qt::UserRole).toString() != rootKey)
                continue;
            for (int c = 0; c < root->childCount(); ++c)
                out << root->child(c)->data(0, Qt::UserRole).toString();
        }
        return out;
    }
    static QStringList gridRows(FlexGrid* g)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 0) + "|" + g->TextMatrix(r, 1) + "|" + g->TextMatrix(r, 2) + "|" + (g->TextMatrix(r, 3).isEmpty() ? "" : "id");
        return out;
    }
    // One '1' or '0' per button, in the fixed order listed; "00000010", for example, means only
    // Command10 is enabled.
    static QString enabledButtons(frm停车费优惠签报* f)
    {
        QString out;
        for (QPushButton* b : {f->Command1, f->Command9, f->Command4, f->Command12, attachmentsOf(f)->Command3, attachmentsOf(f)->Command7, f->Command10, f->Command8})
            out += b->isEnabled() ? "1" : "0";
        return out;
    }
    // Draws up a request for registration 1 through the chooser.
    void drawUp(frm停车费优惠签报* f, const QString& amount = "200")
    {
        f->Command8->click();
        f->Picture2->Combo6->setCurrentIndex(f->Picture2->Combo6->findText("1 一号车库"));
        f->Picture2->Text2->setText("粤A12345");
        f->Picture2->Command15->click();
        f->Picture2->Command14->click();
        sheetOf(f)->Text4[8]->setFocus();
        QTest::keyClicks(sheetOf(f)->Text4[8], amount);
        sheetOf(f)->Text1->setPlainText("长期租用，申请优惠");
    }
    QTemporaryDir files;
    QPointer<MDIForm1> main;
    RecordingDesktop desktop;
};

TEST_F(RequestScreenTest, OpensFromItsMenuWithNothingChosen)
{
    frm停车费优惠签报* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "停车费优惠签报");
    // Only the offices of the operator's department are listed, and none is chosen, so nothing can
    // be listed yet.
    EXPECT_EQ(listOf(f)->Combo1->count(), 2); // the offices of the operator's department
    EXPECT_EQ(listOf(f)->Combo1->currentIndex(), -1);
    EXPECT_EQ(listOf(f)->Combo4->currentText(), "今年");
    EXPECT_EQ(listOf(f)->Text14->text(), "202605");
    EXPECT_FALSE(listOf(f)->Text14->isEnabled());
    EXPECT_EQ(listOf(f)->TreeView2->topLevelItemCount(), 0);
    EXPECT_EQ(sheetOf(f)->Text7->text(), "王强");
    EXPECT_EQ(enabledButtons(f), "00000010");
    EXPECT_TRUE(f->Command2->isEnabled());
    EXPECT_TRUE(listOf(f)->Command13->isEnabled());
    // Index 9 is the custom month, the only choice that enables the month box.
    listOf(f)->Combo4->setCurrentIndex(9);
    EXPECT_TRUE(listOf(f)->Text14->isEnabled());
    // Once open, the menu brings the same screen to the front.
    EXPECT_EQ(open(), f);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(RequestScreenTest, TheSpecialAuditRightDoesNotWidenTheOffices)
{
    SpecialAuditRight = true;
    frm停车费优惠签报* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(listOf(f)->Combo1->count(), 2);
    SpecialAuditRight = false;
}

TEST_F(RequestScreenTest, TheRegistrationWindowsAdjustButtonOpensIt)
{
    QAction* entry = menuAction("定期用户登记");
    ASSERT_TRUE(entry);
    entry->setEnabled(true);
    entry->trigger();
    auto* reg = dynamic_cast<CW定期车位登记*>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(reg);
    // The adjust button is enabled by hand; a second click brings the open request screen forward,
    // so there are two windows, not three.
    reg->Picture3->Frame2->Command4->setEnabled(true);
    reg->Picture3->Frame2->Command4->click();
    QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(active);
    EXPECT_TRUE(dynamic_cast<frm停车费优惠签报*>(active->widget()));
    reg->Picture3->Frame2->Command4->click();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
}

TEST_F(RequestScreenTest, ANewRequestIsDrawnUpSavedAndSavedAgain)
{
    frm停车费优惠签报* f = openOffice();
    ASSERT_TRUE(f);
    EXPECT_EQ(enabledButtons(f), "00000011");
    EXPECT_EQ(listOf(f)->TreeView2->topLevelItemCount(), 6);

    f->Command8->click();
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(sheetOf(f)->Label2->text(), "新签报");
    EXPECT_EQ(sheetOf(f)->Label1_12->text(), "<保存时自动获取>");
    EXPECT_EQ(enabledButtons(f), "10001111");

    // The chooser: a garage, a plate search, then 确定.
    f->Picture2->Combo6->setCurrentIndex(f->Picture2->Combo6->findText("1 一号车库"));
    // Garage 1 holds four registrations. The chooser's confirm button stays disabled until a
    // search has found one.
    ASSERT_EQ(f->Picture2->TreeView1->topLevelItemCount(), 4);
    EXPECT_EQ(f->Picture2->TreeView1->topLevelItem(0)->text(0), " 【粤A电001】  韩梅");
    EXPECT_FALSE(f->Picture2->Command14->isEnabled());
    f->Picture2->Text2->setText("粤A99999");
    f->Picture2->Command15->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    // A failed search names the garage and leaves the chooser open.
    EXPECT_EQ(boxes.boxes[0].text, "在1 一号车库车库中没有找到匹配车辆信息，请核对输入的牌照是否正确，或选择其他车库试试");
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    f->Picture2->Text2->setText("粤A12345");
    f->Picture2->Command15->click();
    EXPECT_TRUE(f->Picture2->Command14->isEnabled());
    f->Picture2->Command14->click();
    EXPECT_FALSE(f->Picture2->isVisible());
    EXPECT_EQ(sheetOf(f)->Text4[0]->text(), "1 一号车库");
    EXPECT_EQ(sheetOf(f)->Text4[1]->text(), "007");
    EXPECT_EQ(sheetOf(f)->Text4[2]->text(), "粤A12345");
    EXPECT_EQ(sheetOf(f)->Text4[3]->text(), "陈明");
    EXPECT_EQ(sheetOf(f)->Text4[4]->text(), "1栋101");
    // One fee item: taken at once, measured against the space's standard.
    EXPECT_EQ(sheetOf(f)->Text4[5]->text(), "0501 月租停车费");
    // Text4[6] is the standard the discount is measured against, 250; Text4[7] is the current
    // charge, 300.00.
    EXPECT_EQ(sheetOf(f)->Text4[6]->text(), "250");
    EXPECT_EQ(sheetOf(f)->Text4[7]->text(), "300.00");

    // The amount box takes digits and one point; the percent follows it.
    sheetOf(f)->Text4[8]->setFocus();
    QTest::keyClicks(sheetOf(f)->Text4[8], "-2a00.5.");
    // The minus sign, the letter and the second point are dropped. The percent is then the cut
    // from the standard: (250 − 200.5) / 250 = 19.8.
    EXPECT_EQ(sheetOf(f)->Text4[8]->text(), "200.5");
    EXPECT_EQ(sheetOf(f)->Text4[9]->text(), "19.8");
    sheetOf(f)->Text4[8]->setText("250");
    // An amount equal to the standard is a cut of 0 percent.
    EXPECT_EQ(sheetOf(f)->Text4[9]->text(), "0");

    // The checks, in order.
    boxes.clear();
    f->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"请输入事由"});
    sheetOf(f)->Text1->setPlainText("业主长期租用");
    sheetOf(f)->Text4[8]->setText("");
    // An empty amount reads as a cut of 100 percent.
    EXPECT_EQ(sheetOf(f)->Text4[9]->text(), "100");
    f->Command1->click();
    EXPECT_EQ(boxes.texts().last(), "请输入优惠后的收费标准");
    sheetOf(f)->Text4[8]->setText("2OO"); // pasted letters
    f->Command1->click();
    EXPECT_EQ(boxes.texts().last(), "优惠后的收费标准必须是数字");
    // An extra digit raises the price: refused, naming the field.
    sheetOf(f)->Text4[8]->setText("2009");
    f->Command1->click();
    EXPECT_EQ(boxes.texts().last(), "优惠后金额2009高于收费标准250，请核对后再保存");
    // None of the refused saves wrote a request row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录").toInt(), 0);

    sheetOf(f)->Text4[8]->setText("200");
    sheetOf(f)->DTPicker2->setDate(QDate(2026, 6, 1));
    boxes.clear();
    f->Command1->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    // 调整幅度 is the percent, (250 − 200) / 250 = 20. CzyDH is the operator who saved the row, 1002.
    EXPECT_EQ(rows("SELECT 编号, 日期, DJ_ID, 车库, 车位, 车牌号, 登记人, 地址, 收费项目, 收费标准, 当前收费标准, 实收金额, 调整幅度, "
                   "管理处, 签报人, 调整时间, CzyDH FROM 停车费优惠签报记录"),
              QStringList{"TY2026-00000001|2026-05-17|1|1 一号车库|007|粤A12345|陈明|1栋101|0501|250|300.00|200|20|01|王强|2026-06-01|1002"});
    EXPECT_EQ(sheetOf(f)->Text3->text(), "TY2026-00000001");
    EXPECT_EQ(sheetOf(f)->Label1_12->text(), "");
    EXPECT_EQ(sheetOf(f)->Label2->text(), "《有关007号车位，陈明 车牌【粤A12345】的停车费优惠签报》");
    // The saved request gets a node under the unsubmitted root "CG", and that node becomes
    // current.
    EXPECT_EQ(children(listOf(f)->TreeView2, "CG"), QStringList{"Y|TY2026-00000001"});
    EXPECT_EQ(listOf(f)->TreeView2->currentItem()->text(0), "TY2026-00000001(新签报)");
    // Once saved, the request can also be voided and submitted.
    EXPECT_EQ(enabledButtons(f), "11101111");

    // Saving again updates the same row.
    sheetOf(f)->Text4[8]->setText("180");
    f->Command1->click();
    // A second save rewrites the same row: 180 against 250 is a cut of 28 percent, and no second
    // request row appears.
    EXPECT_EQ(rows("SELECT 编号, 实收金额, 调整幅度 FROM 停车费优惠签报记录"), QStringList{"TY2026-00000001|180|28"});
}

TEST_F(RequestScreenTest, NewClearsTheChosenRegistrationAndASaveWithoutOneIsRefused)
{
    frm停车费优惠签报* f = openOffice();
    drawUp(f);
    f->Command1->click();
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录").toInt(), 1);

    f->Command8->click();
    // A new sheet drops the fee items and the number of the request before it.
    EXPECT_EQ(sheetOf(f)->List1->count(), 0);
    EXPECT_EQ(sheetOf(f)->Text3->text(), "");
    sheetOf(f)->Command5->click();
    EXPECT_TRUE(sheetOf(f)->List1->isVisible());
    // Whatever fills the boxes, no registration was taken.
    sheetOf(f)->Text4[5]->setText("0501 月租停车费");
    sheetOf(f)->Text4[8]->setText("200");
    sheetOf(f)->Text1->setPlainText("事由");
    boxes.clear();
    f->Command1->click();
    // A save needs a registration chosen through the chooser; boxes filled by hand do not count,
    // and no row is written.
    EXPECT_EQ(boxes.texts(), QStringList{"请选择车主"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录").toInt(), 1);
}

TEST_F(RequestScreenTest, AFeeItemOtherThanTheGaragesIsMeasuredAgainstItself)
{
    frm停车费优惠签报* f = openOffice();
    f->Command8->click();
    f->Picture2->Combo6->setCurrentIndex(f->Picture2->Combo6->findText("1 一号车库"));
    // A search by the owner's name finds a registration without a fixed space.
    f->Picture2->Text2->setText("韩梅");
    f->Picture2->Command15->click();
    f->Picture2->Command14->click();
    EXPECT_EQ(sheetOf(f)->Text4[1]->text(), "非固定车位");
    ASSERT_EQ(sheetOf(f)->List1->count(), 2);
    // With two fee items, none is taken at once; the operator picks one from List1.
    EXPECT_EQ(sheetOf(f)->Text4[5]->text(), "");
    sheetOf(f)->Command5->click();
    ASSERT_TRUE(sheetOf(f)->List1->isVisible());
    QTest::mouseClick(sheetOf(f)->List1->viewport(), Qt::LeftButton, {}, sheetOf(f)->List1->visualItemRect(sheetOf(f)->List1->item(1)).center());
    EXPECT_EQ(sheetOf(f)->Text4[5]->text(), "0502 临时停车费");
    // Any item other than the garage's own is measured against its own standard, 50.00.
    EXPECT_EQ(sheetOf(f)->Text4[6]->text(), "50.00");
    EXPECT_FALSE(sheetOf(f)->List1->isVisible());
    sheetOf(f)->Command5->click();
    QTest::mouseClick(sheetOf(f)->List1->viewport(), Qt::LeftButton, {}, sheetOf(f)->List1->visualItemRect(sheetOf(f)->List1->item(0)).center());
    EXPECT_EQ(sheetOf(f)->Text4[6]->text(), "300"); // the garage's standard without a fixed space
    EXPECT_EQ(sheetOf(f)->Text4[7]->text(), "320.00");
}

TEST_F(RequestScreenTest, AttachmentsArePendingUntilSavedStoredOnceAndOpenedFromAPrivateCopy)
{
    frm停车费优惠签报* f = openOffice();
    drawUp(f);
    QByteArray bytes("scan\x00\xff\x01", 7);
    const QString scan = file("扫描件.pdf", bytes);
    const QString letter = file("说明.txt", "letter");
    boxes.answerFile(scan);
    attachmentsOf(f)->Command3->click();
    boxes.answerFile(letter);
    attachmentsOf(f)->Command3->click();
    boxes.answerFile(QString()); // cancelled
    attachmentsOf(f)->Command3->click();
    // The cancelled dialog added nothing. Pending rows show the full path and no ID, and nothing
    // is stored before the save.
    EXPECT_EQ(gridRows(attachmentsOf(f)->MSFlexGrid3), (QStringList{"1|" + scan + "|浏览|", "2|" + letter + "|浏览|"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录附件").toInt(), 0);

    // A pending file opens where it is.
    attachmentsOf(f)->MSFlexGrid3->setRow(1);
    attachmentsOf(f)->MSFlexGrid3->setCol(1);
    emit attachmentsOf(f)->MSFlexGrid3->DblClick();
    EXPECT_EQ(desktop.opened, QStringList{scan});

    f->Command1->click();
    // Two saves store each attachment once, and the rows keep the bare name and every byte: length
    // 7 for the scan, with its zero byte.
    f->Command1->click();
    EXPECT_EQ(rows("SELECT 编号, 附件名称, length(附件) FROM 停车费优惠签报记录附件 ORDER BY ID"),
              (QStringList{"TY2026-00000001|扫描件.pdf|7", "TY2026-00000001|说明.txt|6"}));
    EXPECT_EQ(gridRows(attachmentsOf(f)->MSFlexGrid3), (QStringList{"1|扫描件.pdf|浏览|id", "2|说明.txt|浏览|id"}));

    // Opened from the stored bytes, the same bytes.
    QFile::remove(scan);
    attachmentsOf(f)->MSFlexGrid3->setRow(1);
    emit attachmentsOf(f)->MSFlexGrid3->DblClick();
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[1], files.filePath("runtime") + "/Bersala/签报附件/扫描件.pdf");
    QFile copy(desktop.opened[1]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);

    // Shown again from the list, the grid lists the stored rows.
    f->ClickNode("Y|TY2026-00000001");
    EXPECT_EQ(gridRows(attachmentsOf(f)->MSFlexGrid3), (QStringList{"1|扫描件.pdf|浏览|id", "2|说明.txt|浏览|id"}));
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(RequestScreenTest, AnUnreadableAttachmentStopsTheSaveAndIsNamed)
{
    frm停车费优惠签报* f = openOffice();
    drawUp(f);
    const QString gone = files.filePath("gone.pdf");
    boxes.answerFile(file("ok.txt", "ok"));
    attachmentsOf(f)->Command3->click();
    boxes.answerFile(gone);
    attachmentsOf(f)->Command3->click();
    f->Command1->click();
    // The one message names the unreadable file and why it failed. Neither the request nor any
    // attachment is written, and the sheet stays a new request.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, "写图像数据出错!");
    EXPECT_EQ(boxes.boxes[0].text, "附件 " + gone + " 无法读取：文件未找到\r\n签报没有保存。");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录附件").toInt(), 0);
    EXPECT_EQ(sheetOf(f)->Label2->text(), "新签报");
}

TEST_F(RequestScreenTest, AttachmentsAreDeletedWithRenumberingAndOnlyWhileUnsubmitted)
{
    frm停车费优惠签报* f = openOffice();
    drawUp(f);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        boxes.answerFile(file(name, name));
        attachmentsOf(f)->Command3->click();
    }
    f->Command1->click();
    // Row 2 of 4 goes: the rows are numbered 1, 2, 3 again.
    attachmentsOf(f)->MSFlexGrid3->setRow(2);
    boxes.answer(MsgBox::No);
    attachmentsOf(f)->Command7->click();
    // Answering No keeps all four rows; the grid still has its header plus four.
    EXPECT_EQ(attachmentsOf(f)->MSFlexGrid3->Rows(), 5);
    boxes.answer(MsgBox::Yes);
    attachmentsOf(f)->Command7->click();
    EXPECT_EQ(boxes.boxes.last().text, "确认要删除 b.txt 附件?");
    EXPECT_EQ(gridRows(attachmentsOf(f)->MSFlexGrid3), (QStringList{"1|a.txt|浏览|id", "2|c.txt|浏览|id", "3|d.txt|浏览|id"}));
    EXPECT_EQ(rows("SELECT 附件名称 FROM 停车费优惠签报记录附件 ORDER BY ID"), (QStringList{"a.txt", "c.txt", "d.txt"}));

    // Another desk submits the request: the deletion is refused.
    stamp("TY2026-00000001", "提交时间", "2026-05-17");
    attachmentsOf(f)->MSFlexGrid3->setRow(1);
    boxes.answer(MsgBox::Yes);
    attachmentsOf(f)->Command7->click();
    EXPECT_EQ(boxes.boxes.last().text, "该签报已提交或已作废，不能删除附件");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录附件").toInt(), 3);
    // The refusal leaves the grid as it was: header plus three rows.
    EXPECT_EQ(attachmentsOf(f)->MSFlexGrid3->Rows(), 4);

    // Shown again, the submitted request offers no deletion.
    f->ClickNode("Y|TY2026-00000001");
    attachmentsOf(f)->MSFlexGrid3->setRow(1);
    attachmentsOf(f)->MSFlexGrid3->setCol(1);
    emit attachmentsOf(f)->MSFlexGrid3->Click();
    // Shown again as submitted, the request offers no attachment deletion.
    EXPECT_FALSE(attachmentsOf(f)->Command7->isEnabled());
}

TEST_F(RequestScreenTest, VoidingMovesTheNodeAndRecordsTheVoider)
{
    frm停车费优惠签报* f = openOffice();
    drawUp(f);
    f->Command1->click();
    boxes.answer(MsgBox::No);
    f->Command9->click();
    // The question names the request as its node reads.
    EXPECT_EQ(boxes.boxes.last().text, "TY2026-00000001(新签报)?");
    // Answering No leaves the void date empty.
    EXPECT_TRUE(scalar("SELECT 作废日期 FROM 停车费优惠签报记录").isNull());
    boxes.answer(MsgBox::Yes);
    f->Command9->click();
    // A void records the time and the operator who voided.
    EXPECT_EQ(rows("SELECT 作废日期, 作废人 FROM 停车费优惠签报记录"), QStringList{"2026-05-17 10:30:00|1002"});
    EXPECT_EQ(children(listOf(f)->TreeView2, "CG"), QStringList{});
    // The node leaves the unsubmitted root for the voided root "ZF", and its key changes from "Y|"
    // to "Z|".
    EXPECT_EQ(children(listOf(f)->TreeView2, "ZF"), QStringList{"Z|TY2026-00000001"});
    EXPECT_EQ(listOf(f)->TreeView2->currentItem()->data(0, Qt::UserRole).toString(), "Z|TY2026-00000001");
    EXPECT_TRUE(sheetOf(f)->Label1_18->isVisible());
    EXPECT_EQ(enabledButtons(f).left(4), "0000");

    // The moved node still shows its request.
    f->ClickNode("Z|TY2026-00000001");
    EXPECT_EQ(sheetOf(f)->Text3->text(), "TY2026-00000001");
    // The moved node still shows its request, but a voided request offers only 新签报.
    EXPECT_EQ(enabledButtons(f), "00000001");
}

TEST_F(RequestScreenTest, ASaveOrVoidAfterAnotherDeskSubmittedIsRefused)
{
    frm停车费优惠签报* f = openOffice();
    drawUp(f);
    f->Command1->click();
    stamp("TY2026-00000001", "提交时间", "2026-05-17");
    sheetOf(f)->Text4[8]->setText("100");
    boxes.clear();
    f->Command1->click();
    // The save is refused against the submitted state in the table, and the amount stays 200.
    EXPECT_EQ(boxes.texts(), QStringList{"该签报已提交或已作废，不能保存"});
    EXPECT_EQ(scalar("SELECT 实收金额 FROM 停车费优惠签报记录").toString(), "200");
    boxes.answer(MsgBox::Yes);
    f->Command9->click();
    EXPECT_EQ(boxes.texts().last(), "该签报已提交或已作废，不能作废");
    EXPECT_TRUE(scalar("SELECT 作废日期 FROM 停车费优惠签报记录").isNull());
    // The void is refused the same way, and the node stays where it was.
    EXPECT_EQ(children(listOf(f)->TreeView2, "CG"), QStringList{"Y|TY2026-00000001"});
}

TEST_F(RequestScreenTest, TheTreeListsByStateAndShowsEachWithItsButtons)
{
    // Six requests, each set up to fall under a different root.
    const RequestState requests[] = {
        {"TY2026-00000001", nullptr, nullptr, {}, nullptr, nullptr},
        {"TY2026-00000002", "2026-05-01", nullptr, {}, nullptr, nullptr},
        {"TY2026-00000003", "2025-05-01", "2025-05-02 09:00:00", 1, nullptr, nullptr},
        {"TY2026-00000004", "2024-05-01", "2024-05-02 09:00:00", 0, nullptr, nullptr},
        {"TY2026-00000005", "2026-04-01", "2026-04-20 09:00:00", 1, "2026-04-21", nullptr},
        {"TY2026-00000006", nullptr, nullptr, {}, nullptr, "2025-03-05T10:00:00.000"},
    };
    addRequests(requests);
    stamp("TY2026-00000002", "车位", "非固定车位");
    frm停车费优惠签报* f = openOffice();
    QStringList roots;
    for (int i = 0; i < listOf(f)->TreeView2->topLevelItemCount(); ++i)
        roots << listOf(f)->TreeView2->topLevelItem(i)->text(0);
    EXPECT_EQ(roots, (QStringList{"未提交的签报", "正在审批的签报", "未处理的签报", "审批未同意的签报", "处理结束的签报", "作废的签报"}));
    // The root of requests not approved is drawn with its own background colour.
    EXPECT_EQ(listOf(f)->TreeView2->topLevelItem(3)->background(0).color(), QColor(255, 216, 176));
    EXPECT_EQ(children(listOf(f)->TreeView2, "SP"), QStringList{"Y|TY2026-00000002"});
    // Text4[1] changed to 非固定车位 gives the node a title for a registration without a fixed space.
    EXPECT_EQ(f->NodeOf("Y|TY2026-00000002")->text(0), "TY2026-00000002 《有关非固定车位的登记人 陈明 车牌【粤A12345】的停车费优惠签报》");
    EXPECT_EQ(children(listOf(f)->TreeView2, "JS"), QStringList{"Y|TY2026-00000005"});
    EXPECT_EQ(children(listOf(f)->TreeView2, "ZF"), QStringList{});

    // Buttons: 保存 作废 提交发送 数据处理 添加附件 删除附件 查看审批情况 新签报.
    const struct {
        const char* key;
        const char* buttons;
    } shown[] = {
        {"Y|TY2026-00000001", "11101001"}, {"Y|TY2026-00000002", "00000011"}, {"Y|TY2026-00000003", "00010011"},
        {"Y|TY2026-00000004", "00000011"}, {"Y|TY2026-00000005", "00000011"},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.key);
        clickNode(listOf(f)->TreeView2, f->NodeOf(s.key));
        EXPECT_EQ(sheetOf(f)->Text3->text(), QString(s.key).mid(2));
        // Each state enables its own buttons, checked against the order listed above.
        EXPECT_EQ(enabledButtons(f), s.buttons);
    }
    clickNode(listOf(f)->TreeView2, f->NodeOf("Y|TY2026-00000002"));
    EXPECT_EQ(sheetOf(f)->Label2->text(), " 《有关非固定车位号车位，陈明 车牌【粤A12345】的停车费优惠签报》");
    EXPECT_EQ(sheetOf(f)->Text4[5]->text(), "0501 月租停车费");
    // A submitted request hides the fee item picker; an unsubmitted one shows it with its one fee
    // item.
    EXPECT_FALSE(sheetOf(f)->Command5->isVisible());
    clickNode(listOf(f)->TreeView2, f->NodeOf("Y|TY2026-00000001"));
    EXPECT_TRUE(sheetOf(f)->Command5->isVisible());
    EXPECT_EQ(sheetOf(f)->List1->count(), 1);

    // A root shows nothing.
    clickNode(listOf(f)->TreeView2, f->NodeOf("CG"));
    EXPECT_EQ(sheetOf(f)->Text4[2]->text(), "");
    EXPECT_EQ(enabledButtons(f).left(4), "0000");

    // Last year's list: the voided one, not this year's applied one.
    listOf(f)->Combo4->setCurrentIndex(6);
    EXPECT_EQ(children(listOf(f)->TreeView2, "JS"), QStringList{"Y|TY2026-00000005"}); // nothing until 刷新
    listOf(f)->Command13->click();
    EXPECT_EQ(children(listOf(f)->TreeView2, "JS"), QStringList{});
    // Last year's list holds the request voided last year, and the rejected one appears under
    // "TG".
    EXPECT_EQ(children(listOf(f)->TreeView2, "ZF"), QStringList{"Y|TY2026-00000006"});
    EXPECT_EQ(children(listOf(f)->TreeView2, "TG"), QStringList{"Y|TY2026-00000004"});
    clickNode(listOf(f)->TreeView2, f->NodeOf("Y|TY2026-00000006"));
    EXPECT_EQ(enabledButtons(f), "00000001");
    // A void shown from the list marks no voided label; only 新签报 is enabled.
    EXPECT_FALSE(sheetOf(f)->Label1_18->isVisible());

    // A custom month: a real month lists its closings, anything else none.
    listOf(f)->Combo4->setCurrentIndex(9);
    listOf(f)->Text14->setText("202504");
    listOf(f)->Command13->click();
    EXPECT_EQ(children(listOf(f)->TreeView2, "ZF"), QStringList{});
    listOf(f)->Text14->setText("202503");
    listOf(f)->Command13->click();
    EXPECT_EQ(children(listOf(f)->TreeView2, "ZF"), QStringList{"Y|TY2026-00000006"});
    // A month with a quote in it lists no closings and does not break the query. Unsubmitted
    // requests stay listed whatever the period.
    listOf(f)->Text14->setText("2025'3");
    listOf(f)->Command13->click();
    EXPECT_EQ(children(listOf(f)->TreeView2, "ZF"), QStringList{});
    EXPECT_EQ(children(listOf(f)->TreeView2, "CG"), QStringList{"Y|TY2026-00000001"});
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

} // namespace

namespace {

// The demo data set, as the program's first start loads it.
using DemoRequestScreenTest = DemoScreenTest;

TEST_F(DemoRequestScreenTest, ShowsRequestsInEveryStateWithEveryTextWhole)
{
    auto* f = openByMenu<frm停车费优惠签报>("停车费优惠签报");
    ASSERT_TRUE(f);
    listOf(f)->Combo1->setCurrentIndex(0);
    // The demo data fills all six roots, so every state is shown at least once.
    ASSERT_EQ(listOf(f)->TreeView2->topLevelItemCount(), 6);
    QStringList keys;
    for (int i = 0; i < listOf(f)->TreeView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = listOf(f)->TreeView2->topLevelItem(i);
        EXPECT_GT(root->childCount(), 0) << root->text(0).toStdString();
        for (int c = 0; c < root->childCount(); ++c)
            keys << root->child(c)->data(0, Qt::UserRole).toString();
    }

    // Long node texts scroll sideways, whole.
    for (const QString& key : keys) {
        QTreeWidgetItem* node = f->NodeOf(key);
        // The x where the node starts, plus one indentation, plus the text's advance must fit
        // within the column plus two indentations; a longer text would need the view scrolled
        // sideways.
        const int needed = listOf(f)->TreeView2->visualItemRect(node).left() + listOf(f)->TreeView2->indentation() +
                           listOf(f)->TreeView2->fontMetrics().horizontalAdvance(node->text(0));
        EXPECT_LE(needed, listOf(f)->TreeView2->header()->sectionSize(0) + listOf(f)->TreeView2->indentation() * 2) << key.toStdString();
    }

    // Every caption, and every shown request's texts, fit their controls.
    const auto fits = [&](const std::string& context) {
        for (QLabel* l : f->findChildren<QLabel*>()) {
            if (l->text().isEmpty() || l->wordWrap() || !l->isVisible())
                continue;
            const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin();
            EXPECT_LE(needed, l->width()) << context << " " << l->objectName().toStdString() << " " << l->text().toStdString();
        }
        for (QPushButton* b : f->findChildren<QPushButton*>()) {
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame, b->width()) << b->text().toStdString();
        }
        for (QLineEdit* t : f->findChildren<QLineEdit*>()) {
            if (t->text().isEmpty() || !t->isVisible())
                continue;
            EXPECT_LE(t->fontMetrics().horizontalAdvance(t->text()) + 8, t->width())
                << context << " " << t->objectName().toStdString() << " " << t->text().toStdString();
        }
    };
    fits("opened");
    // Each node is shown in turn, so every request's texts are measured, not only the first one.
    for (const QString& key : keys) {
        f->ClickNode(key);
        EXPECT_FALSE(sheetOf(f)->Text3->text().isEmpty());
        fits(key.toStdString());
    }
    f->Command8->click();
    fits("new");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// A title drawn whole in its line, on one line or wrapped onto more.
void ExpectTitleWhole(QLabel* title, const std::string& context)
{
    // A wrapping label is measured with word wrap at its own width, with ten times its height to
    // spare, so a text needing more lines shows up as too tall. A label that does not wrap is
    // measured as one line.
    const QRect room = title->contentsRect();
    const QFontMetrics fm(title->font());
    const QRect needed = title->wordWrap()
                             ? fm.boundingRect(QRect(0, 0, room.width(), 10 * room.height()), Qt::TextWordWrap, title->text())
                             : QRect(0, 0, fm.horizontalAdvance(title->text()), fm.height());
    EXPECT_LE(needed.width(), room.width()) << context;
    EXPECT_LE(needed.height(), room.height()) << context;
}

// An owner's long name keeps a request's title whole, on both screens: a
// smaller size on one line, or two lines for a name longer still; the next
// request shows at the title's own size again.
TEST_F(DemoRequestScreenTest, ALongOwnersNameKeepsTheTitleWhole)
{
    const QString company = QStringLiteral("深圳市南岭国际贸易发展有限公司");
    const QString number7 = scalar("SELECT 编号 FROM 停车费优惠签报记录 WHERE 编号 LIKE '%-00000007'").toString();
    const QString number2 = scalar("SELECT 编号 FROM 停车费优惠签报记录 WHERE 编号 LIKE '%-00000002'").toString();
    ASSERT_FALSE(number7.isEmpty() || number2.isEmpty());
    exec("UPDATE 停车费优惠签报记录 SET 登记人 = ? WHERE 编号 = ?", {company, number7});
    // The name once should shrink the title's font; three times over should wrap the title onto
    // more lines.
    exec("UPDATE 停车费优惠签报记录 SET 登记人 = ? WHERE 编号 = ?", {company.repeated(3), number2});
    auto* f = openByMenu<frm停车费优惠签报>("停车费优惠签报");
    ASSERT_TRUE(f);
    listOf(f)->Combo1->setCurrentIndex(0);
    // The title's normal size, taken before any long name is shown.
    const double full = sheetOf(f)->Label2->font().pointSizeF();

    f->ClickNode("Y|" + number7);
    EXPECT_TRUE(sheetOf(f)->Label2->text().contains(company));
    EXPECT_FALSE(sheetOf(f)->Label2->wordWrap());
    EXPECT_LT(sheetOf(f)->Label2->font().pointSizeF(), full);
    ExpectTitleWhole(sheetOf(f)->Label2, "a long name");
    ExpectTextsFit(f, "a long name");

    f->ClickNode("Y|" + number2);
    EXPECT_TRUE(sheetOf(f)->Label2->text().contains(company.repeated(3)));
    EXPECT_TRUE(sheetOf(f)->Label2->wordWrap());
    ExpectTitleWhole(sheetOf(f)->Label2, "a longer name");

    f->Command8->click();
    EXPECT_EQ(sheetOf(f)->Label2->text(), "新签报");
    // A new request puts the title back at its normal size, on one line.
    EXPECT_EQ(sheetOf(f)->Label2->font().pointSizeF(), full);
    EXPECT_FALSE(sheetOf(f)->Label2->wordWrap());

    auto* a = openByMenu<frm停车费优惠签报审批>("停车费优惠签报审批");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->TreeView2->topLevelItemCount(), 1);
    ASSERT_EQ(a->TreeView2->topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem* waiting = a->TreeView2->topLevelItem(0)->child(0);
    a->TreeView2->setCurrentItem(waiting);
    emit a->TreeView2->itemClicked(waiting, 0);
    // The approval screen shows the same long title and must keep it whole as well.
    EXPECT_TRUE(a->Label2->text().contains(company.repeated(3)));
    ExpectTitleWhole(a->Label2, "approval");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(DemoRequestScreenTest, TheApprovalScreensShowTheDemoApprovalsWhole)
{
    auto* a = openByMenu<frm停车费优惠签报审批>("停车费优惠签报审批");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->TreeView2->topLevelItemCount(), 1);
    ASSERT_EQ(a->TreeView2->topLevelItem(0)->childCount(), 1);
    a->TreeView2->setCurrentItem(a->TreeView2->topLevelItem(0)->child(0));
    emit a->TreeView2->itemClicked(a->TreeView2->topLevelItem(0)->child(0), 0);
    EXPECT_FALSE(a->Text3->text().isEmpty());
    ExpectTextsFit(a, "approval");
    a->Command10->click();
    // Command10 shows the approval progress; the demo request has one step listed under the
    // header.
    EXPECT_EQ(a->progress.MSFlexGrid2->Rows(), 2);
    a->Command1->click();
    EXPECT_GE(a->TreeView1->topLevelItemCount(), 1);
    ExpectTextsFit(a, "approval, decided list");

    auto* p = openByMenu<frm停车费优惠签报审批路径设置>("停车费优惠签报审批路径设置");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Combo1->count(), 2);
    EXPECT_EQ(p->MSFlexGrid1->Rows(), 2);
    ExpectTextsFit(p, "paths");
    p->Command1->click();
    ExpectTextsFit(p, "paths, panel");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// On the demo a request drafted by 王强 goes to another person: submitted,
// it waits for 周洁 (1004, P06), not for the one who drafted it.
TEST_F(DemoRequestScreenTest, ASubmittedRequestWaitsForTheSecondPerson)
{
    // Joins the texts of every request node in the waiting tree, so a request number can be looked
    // for in it.
    const auto pending = [](frm停车费优惠签报审批* a) {
        QStringList numbers;
        for (int i = 0; i < a->TreeView2->topLevelItemCount(); ++i)
            for (int c = 0; c < a->TreeView2->topLevelItem(i)->childCount(); ++c)
                numbers << a->TreeView2->topLevelItem(i)->child(c)->text(0);
        return numbers.join(' ');
    };
    auto* f = openByMenu<frm停车费优惠签报>("停车费优惠签报");
    ASSERT_TRUE(f);
    listOf(f)->Combo1->setCurrentIndex(0);
    // The demo numbers its requests by the current year.
    const QString number = QStringLiteral("TY%1-00000001").arg(QDate::currentDate().year());
    ASSERT_TRUE(f->NodeOf(DiscountRules::NodeKey(number)));
    f->ClickNode(DiscountRules::NodeKey(number));
    f->Command4->click();
    ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    // Submitted, the request waits on post P06, not on the post of the operator who drew it up.
    EXPECT_EQ(rows("SELECT 岗位 FROM 停车费优惠签报审批单 WHERE 编号 = ? AND 审批时间 IS NULL", {number}), QStringList{"P06"});

    auto* mine = openByMenu<frm停车费优惠签报审批>("停车费优惠签报审批");
    ASSERT_TRUE(mine);
    // The drafter's own approval list does not show it.
    EXPECT_FALSE(pending(mine).contains(number));
    main->mdiArea()->activeSubWindow()->close();

    loginAs("1004", "D01", "P06");
    LoginState.UserName = QStringLiteral("周洁");
    auto* hers = openByMenu<frm停车费优惠签报审批>("停车费优惠签报审批");
    ASSERT_TRUE(hers);
    EXPECT_TRUE(pending(hers).contains(number)) << pending(hers).toStdString();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

} // namespace

namespace {

// The approval of a request, walked through both screens by switching posts.
class ApprovalWalkTest : public RequestScreenTest {
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        // seedApprovals adds the approval paths the walk relies on.
        seedApprovals();
    }
    void loginOn(const QString& user, const QString& name, const QString& dept, const QString& post)
    {
        // Both the login and the user name change, since the screens show the name.
        loginAs(user, dept, post);
        LoginState.UserName = name;
    }
    frm停车费优惠签报审批* openApproval()
    {
        QAction* entry = menuAction("停车费优惠签报审批");
        if (!entry)
            return nullptr;
        entry->setEnabled(true);
        entry->trigger();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? dynamic_cast<frm停车费优惠签报审批*>(sub->widget()) : nullptr;
    }
    // Submits a saved request of registration 1 at amount (standard 250).
    QString submitted(frm停车费优惠签报* f, const QString& amount)
    {
        // Draws up, saves and submits through the request screen's own buttons, and returns the
        // number the save assigned.
        drawUp(f, amount);
        f->Command1->click();
        const QString number = sheetOf(f)->Text3->text();
        f->Command4->click();
        return number;
    }
    static QStringList progressRows(FlexGrid* g)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(ApprovalWalkTest, TwoStepsToApprovalThenApplied)
{
    // Months of registration 1: the first is paid at 300, the next is owed at 300 and not paid
    // yet.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202605", .amount = 300, .received = "2026-05-02 10:00:00"});
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202606", .amount = 300});
    frm停车费优惠签报* f = openOffice();
    sheetOf(f)->DTPicker2->setDate(QDate(2026, 5, 20));
    // 250 against 250: percent 0 finds no path.
    drawUp(f, "250");
    sheetOf(f)->DTPicker2->setDate(QDate(2026, 5, 20));
    f->Command1->click();
    boxes.clear();
    f->Command4->click();
    // 250 against 250 is a cut of 0 percent, and no path covers it, so submission is refused.
    EXPECT_EQ(boxes.texts(), QStringList{"未找到调整幅度0适合的审批路径设置，暂时不能提交审批"});
    // An unsaved change refuses submission.
    sheetOf(f)->Text4[8]->setText("240");
    f->Command4->click();
    // Submission compares the sheet with the saved row and refuses a change that has not been
    // saved.
    EXPECT_EQ(boxes.texts().last(), "签报已修改，请先保存后再提交审批");
    f->Command1->click(); // percent 4: the path through P10 and P20
    boxes.clear();
    f->Command4->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    const QString number = sheetOf(f)->Text3->text();
    EXPECT_EQ(children(listOf(f)->TreeView2, "SP"), QStringList{"Y|" + number});
    EXPECT_EQ(enabledButtons(f), "00000011");
    f->Command10->click();
    EXPECT_TRUE(f->Picture3->isVisible());
    // Only the step now waiting is listed, with its comment, time and mark still empty.
    EXPECT_EQ(progressRows(f->progress.MSFlexGrid2), QStringList{"1|东区管理处 东区组长 (李组长)|||"});
    f->progress.Command11->click();
    EXPECT_FALSE(f->Picture3->isVisible());

    // Step 1: the post P10.
    loginOn("1007", "李组长", "D01", "P10");
    frm停车费优惠签报审批* a = openApproval();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->TreeView2->topLevelItemCount(), 1);
    QTreeWidgetItem* office = a->TreeView2->topLevelItem(0);
    EXPECT_EQ(office->text(0), "01 东区管理处");
    ASSERT_EQ(office->childCount(), 1);
    clickNode(a->TreeView2, office->child(0));
    EXPECT_EQ(a->Text3->text(), number);
    EXPECT_EQ(a->Text5[0]->text(), "2026年05月");
    EXPECT_TRUE(a->Command3->isEnabled());
    // A comment of blanks only approves with 同意 stored as the comment.
    a->Text2->setPlainText("   ");
    a->Command3->click();
    // A decided request leaves the waiting tree, and nothing is left to approve.
    EXPECT_EQ(a->TreeView2->topLevelItemCount(), 0);
    EXPECT_FALSE(a->Command3->isEnabled());
    EXPECT_EQ(scalar("SELECT 审批意见 FROM 停车费优惠签报审批单 WHERE 岗位 = 'P10'").toString(), "同意");
    a->Command2->click();

    // Step 2: the post P20 approves; the request is approved.
    loginOn("1005", "赵会计", "D09", "P20");
    a = openApproval();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->TreeView2->topLevelItemCount(), 1);
    clickNode(a->TreeView2, a->TreeView2->topLevelItem(0)->child(0));
    a->Text2->setPlainText("同意优惠");
    a->Command3->click();
    // The last step's approval marks the whole request approved.
    EXPECT_EQ(rows("SELECT 审批通过 FROM 停车费优惠签报记录 WHERE 编号 = ?", {number}), QStringList{"1"});
    // The decided list shows it with its comment.
    a->Command1->click();
    EXPECT_TRUE(a->Picture2->isVisible());
    ASSERT_EQ(a->TreeView1->topLevelItemCount(), 1);
    clickNode(a->TreeView1, a->TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(a->Text2->toPlainText(), "同意优惠");
    EXPECT_FALSE(a->Command3->isEnabled());
    a->Command10->click();
    EXPECT_EQ(progressRows(a->progress.MSFlexGrid2),
              (QStringList{"1|东区管理处 东区组长 (李组长)|同意|2026-05-17 10:30:00|√", "2|财务部 财务会计 (赵会计)|同意优惠|2026-05-17 10:30:00|√"}));
    ExpectGridCellsFit(a->progress.MSFlexGrid2, "the approval's progress");
    a->Command2->click();

    // Back on the request screen: refreshed, the request waits to be applied.
    loginOn("1002", "王强", "D01", "P02");
    listOf(f)->Command13->click();
    // Approved but not applied, the request waits under "WCL" until Command12 applies it.
    EXPECT_EQ(children(listOf(f)->TreeView2, "WCL"), QStringList{"Y|" + number});
    f->ClickNode("Y|" + number);
    EXPECT_EQ(enabledButtons(f), "00010011");
    boxes.clear();
    f->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList{"处理完成!\r\n将从2026年05月起调整收费标准"});
    EXPECT_EQ(children(listOf(f)->TreeView2, "JS"), QStringList{"Y|" + number});
    EXPECT_EQ(enabledButtons(f), "00000011");
    // The paid month keeps its 300 row and gains a −60 row (240 − 300) with no receipt date. The
    // unpaid month is rewritten to 240.
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_JE, ZJ_SKRQ IS NULL, ZJ_BDRQ FROM WYZJ ORDER BY ZJ_CNY, ZJ_ID"),
              (QStringList{"202605|300|0|<null>", "202605|-60|1|2026-05-17", "202606|240|1|<null>"}));
    // The old fee item row is given an end date, and a new row at 240 starts from the adjustment
    // date.
    EXPECT_EQ(rows("SELECT 实收金额, 开始日期, 终止日期 FROM 车位收费项目表 WHERE 登记ID = 1 ORDER BY ID"),
              (QStringList{"300|2024-01-05|2026-05-17", "240|2026-05-20|<null>"}));
}

TEST_F(ApprovalWalkTest, ARejectionNeedsACommentAndEndsTheRequest)
{
    frm停车费优惠签报* f = openOffice();
    const QString number = submitted(f, "240");
    loginOn("1007", "李组长", "D01", "P10");
    frm停车费优惠签报审批* a = openApproval();
    ASSERT_TRUE(a);
    clickNode(a->TreeView2, a->TreeView2->topLevelItem(0)->child(0));
    boxes.clear();
    a->Command4->click();
    // A rejection needs a comment; without one nothing is decided.
    EXPECT_EQ(boxes.texts(), QStringList{"请输入审批意见"});
    EXPECT_TRUE(scalar("SELECT 审批时间 FROM 停车费优惠签报审批单").isNull());
    a->Text2->setPlainText("理由不足");
    a->Command4->click();
    EXPECT_EQ(rows("SELECT 审批通过 FROM 停车费优惠签报记录 WHERE 编号 = ?", {number}), QStringList{"0"});
    // A rejection ends the walk: the request is marked not approved, and no row is made for the
    // next step.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报审批单").toInt(), 1);
    loginOn("1002", "王强", "D01", "P02");
    listOf(f)->Command13->click();
    EXPECT_EQ(children(listOf(f)->TreeView2, "TG"), QStringList{"Y|" + number});
}

TEST_F(ApprovalWalkTest, APostDecidingTwoStepsAndAnOfficeMissingFromTheOffices)
{
    // A third step on P10, so one post decides the same request twice.
    exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', 'D01', 'P10', 3)");
    frm停车费优惠签报* f = openOffice();
    const QString number = submitted(f, "240");
    const auto decide = [&](const QString& post) {
        const qint64 row = scalar("SELECT ID FROM 停车费优惠签报审批单 WHERE 审批时间 IS NULL").toLongLong();
        ApprovalStore::approve(db(), ApprovalStore::Decision{row, post, "某人", "1000", "同意", QDateTime(QDate(2026, 5, 17), QTime(9, 0))});
    };
    decide("P10");
    decide("P20");
    // The request's office becomes '99', which is in none of the offices, so the tree can only
    // show the raw code.
    exec("UPDATE 停车费优惠签报记录 SET 管理处 = '99' WHERE 编号 = ?", {number});

    loginOn("1007", "李组长", "D01", "P10");
    frm停车费优惠签报审批* a = openApproval();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->TreeView2->topLevelItemCount(), 1);
    EXPECT_EQ(a->TreeView2->topLevelItem(0)->text(0), "99");
    clickNode(a->TreeView2, a->TreeView2->topLevelItem(0)->child(0));
    // P10's second decision is the last step and approves the request.
    a->Command3->click();
    EXPECT_EQ(rows("SELECT 审批通过 FROM 停车费优惠签报记录 WHERE 编号 = ?", {number}), QStringList{"1"});
    a->Command1->click();
    ASSERT_EQ(a->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* office = a->TreeView1->topLevelItem(0);
    // Each decision gets its own node, and both show the same request.
    ASSERT_EQ(office->childCount(), 2); // one node per decision
    for (int i = 0; i < 2; ++i) {
        clickNode(a->TreeView1, office->child(i));
        EXPECT_EQ(a->Text3->text(), number);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ApprovalWalkTest, ASecondDeskCannotDecideTheSameRowAgain)
{
    frm停车费优惠签报* f = openOffice();
    submitted(f, "240");
    loginOn("1007", "李组长", "D01", "P10");
    frm停车费优惠签报审批* a = openApproval();
    clickNode(a->TreeView2, a->TreeView2->topLevelItem(0)->child(0));
    // The other desk decides first.
    exec("UPDATE 停车费优惠签报审批单 SET 审批时间 = '2026-05-17 10:00:00', 审批结果 = 1");
    boxes.clear();
    a->Command3->click();
    EXPECT_EQ(boxes.texts(), QStringList{"该签报已经审批过了，不能再审批"});
    // The second decision is refused from the table's state, and no further approval row is made.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报审批单").toInt(), 1);
}

} // namespace
