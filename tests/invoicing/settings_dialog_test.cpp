// The invoicing settings dialog on a fresh database: offices, the item
// grid, editing, saving, applying, the numbering and the directories.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "cashier/Cashier.h"
#include "invoicing/InvoicingSettings.h"
#include "invoicing/InvoicingSettingsAccountPanel.h"
#include "invoicing/InvoicingSettingsApplyPanel.h"
#include "invoicing/InvoicingSettingsDirsPanel.h"
#include "invoicing/InvoicingSettingsFolderPanel.h"
#include "invoicing/InvoicingSettingsNumberingPanel.h"
#include "invoicing/InvoicingStore.h"
#include "platform/DirectoryLists.h"
#include "platform/FlexGrid.h"
#include "platform/Gbk.h"
#include "platform/ProgramFolder.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/GridClick.h"
#include "support/Seed.h"

namespace {

using Col = frm开票项目设置;

// The fixture logs in as an employee whose post is in D01, so offices 01 and 03 are the ones
// offered. It seeds accounts with an orphan whose parent 7000 is absent, and four fee items, one
// of them ended.
class InvoicingSettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // .Cfg files are read and written in a temporary program folder, which TearDown clears
        // again.
        SetProgramFolder(program.path());
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区 住宅", .dept = "D01"});
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区", .dept = "D02"});
        Seed::add(db(), Seed::Office{.code = "03", .name = "东区 商场", .dept = "D01"});
        exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('2221', '应交税费', NULL), "
             "('222101', '销项税额', '2221'), ('7001', '孤儿', '7000')");
        Seed::add(db(), Seed::FeeItem{.code = "0101", .name = "物业管理费", .kind = "物业收费",
                                      .more = {{"显示名称", "物业服务费"}, {"应税科目", "222101"}}});
        Seed::add(db(), Seed::FeeItem{.code = "0501", .name = "月租停车费"});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费", .more = {{"应税科目", "9999"}}});
        // An ended item is left out of the grid: three item rows below the header.
        Seed::add(db(), Seed::FeeItem{.code = "0599", .name = "旧停车费", .endedOn = "2020-01-01"});
    }
    void TearDown() override
    {
        // form may already be null when a test deleted it itself, and deleting null does nothing.
        delete form;
        SetProgramFolder({});
        DbTest::TearDown();
    }
    void open()
    {
        // Form_Load runs after show.
        form = new frm开票项目设置;
        form->show();
        form->Form_Load();
    }
    void choose(const QString& code)
    {
        // Offices are looked up by the code stored as item data.
        form->Combo1->setCurrentIndex(form->Combo1->findData(code));
    }
    FlexGrid* grid() const { return form->MSFlexGrid1; }
    // Cells are joined with '|' in column order, so the expected strings below read as row number,
    // item, display name, account, code, name, rate and ID.
    QString cells(int row) const
    {
        QStringList out;
        for (int c = 0; c < Col::ColCount; ++c)
            out << grid()->TextMatrix(row, c);
        return out.join('|');
    }
    // Types each character as a key press (Chinese text included).
    void type(QWidget* w, const QString& keys)
    {
        for (const QChar ch : keys) {
            // Key_unknown with the character as text lets the editor's filter judge the character
            // alone, Chinese text included.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }
    void enter() { QTest::keyClick(form->Text1, Qt::Key_Return); }
    void clickLabel(int i) { QTest::mouseClick(form->Label2[i], Qt::LeftButton); }
    // Fills the tax cells of a row through the editor, as the operator does.
    void edit(int row, const QString& skdh, const QString& skxm, const QString& rate)
    {
        // Clicking the code cell opens the editor, and each Enter commits a cell and moves right,
        // so the three values land in code, name and rate in that order.
        GridClick::click(grid(), row, Col::ColSKDH);
        for (const QString& value : {skdh, skxm, rate}) {
            form->Text1->clear();
            type(form->Text1, value);
            enter();
        }
    }

    QTemporaryDir program;
    frm开票项目设置* form = nullptr;
};

TEST_F(InvoicingSettingsTest, OfficesOfThePostsHeldOrEveryOneWithTheRight)
{
    open();
    QStringList items;
    for (int i = 0; i < form->Combo1->count(); ++i)
        items << form->Combo1->itemText(i);
    EXPECT_EQ(items, (QStringList{"01 东区 住宅", "03 东区 商场"}));
    // No office is chosen on load, so saving and the panel labels stay disabled until one is.
    EXPECT_EQ(form->Combo1->currentIndex(), -1);
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Label2[0]->isEnabled());
    delete form;
    form = nullptr;

    // With SpecialAuditRight every office is listed, D02's included.
    SpecialAuditRight = true;
    open();
    EXPECT_EQ(form->Combo1->count(), 3);
}

TEST_F(InvoicingSettingsTest, GridListsActiveItemsAndTheOfficeValuesOnly)
{
    // The row for ended item 0599 stays stored but has no grid row to show in.
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES "
         "('01', '0501', '2221', '304', '停车服务费', 6), ('03', '0101', '7001', '301', '物业服务', 6.5), "
         "('03', '0599', NULL, '9', '旧', 3)");
    open();
    ASSERT_EQ(grid()->Rows(), 4);
    // Before an office is chosen, only the item's own name and account appear.
    EXPECT_EQ(cells(1), "1|0101 物业管理费|物业服务费|222101 销项税额||||");
    EXPECT_EQ(cells(2), "2|0501 月租停车费||||||");
    EXPECT_EQ(cells(3), "3|0502 临时停车费||||||"); // its account is not in 财务科目

    choose("01");
    const QString id = scalar("SELECT ID FROM 税控盘收费项目设置 WHERE 管理处 = '01'").toString();
    // The office's stored account 2221 replaces the item's own, and the last column holds the
    // stored row's ID.
    EXPECT_EQ(cells(2), "2|0501 月租停车费||2221 应交税费|304|停车服务费|6|" + id);
    // The apply list offers the other offices of the combo, never the chosen one.
    EXPECT_EQ(form->Picture1->List1->count(), 1);
    EXPECT_EQ(form->Picture1->List1->item(0)->text(), "03 东区 商场");

    // Another office: its values only; an account it lacks falls back to the item's own.
    choose("03");
    EXPECT_EQ(cells(2), "2|0501 月租停车费||||||");
    EXPECT_EQ(grid()->TextMatrix(1, Col::ColAccount), "7001 孤儿");
    EXPECT_EQ(grid()->TextMatrix(1, Col::ColRate), "6.5");
    choose("01");
    // Office 01 stores nothing for item 0101, so the item's own account returns.
    EXPECT_EQ(grid()->TextMatrix(1, Col::ColAccount), "222101 销项税额");
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Label2[2]->isEnabled());
}

TEST_F(InvoicingSettingsTest, AccountTreeKeepsTheOrphanAtTheTop)
{
    open();
    QStringList top;
    for (int i = 0; i < form->Picture5->TreeView1->topLevelItemCount(); ++i)
        top << form->Picture5->TreeView1->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"2221 应交税费", "7001 孤儿"}));
    ASSERT_EQ(form->Picture5->TreeView1->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(form->Picture5->TreeView1->topLevelItem(0)->child(0)->text(0), "222101 销项税额");
    // The tree starts collapsed, with orphan 7001 at the top rather than lost.
    EXPECT_FALSE(form->Picture5->TreeView1->topLevelItem(0)->isExpanded());
}

TEST_F(InvoicingSettingsTest, EditorFiltersKeysMovesOnEnterAndOffersTheItemName)
{
    open();
    choose("01");
    GridClick::click(grid(), 2, Col::ColSKDH);
    ASSERT_TRUE(form->Text1->isVisible());
    // The code cell's filter drops the letter and the point.
    type(form->Text1, "30x4.");
    EXPECT_EQ(form->Text1->text(), "304");
    enter();
    EXPECT_EQ(grid()->TextMatrix(2, Col::ColSKDH), "304");
    EXPECT_EQ(grid()->Col(), int(Col::ColSKXM));
    EXPECT_EQ(form->Text1->text(), "月租停车费"); // offered, not yet written
    EXPECT_EQ(grid()->TextMatrix(2, Col::ColSKXM), "");
    // The panel labels stay disabled while a cell is being edited.
    EXPECT_FALSE(form->Label2[0]->isEnabled());
    enter();
    EXPECT_EQ(grid()->TextMatrix(2, Col::ColSKXM), "月租停车费");
    // The letter and the second point are dropped, leaving 6.51.
    type(form->Text1, "6.a5.1");
    EXPECT_EQ(form->Text1->text(), "6.51");
    enter();
    EXPECT_EQ(grid()->TextMatrix(2, Col::ColRate), "6.51");
    // The rate is the last editable column, so committing it closes the editor.
    EXPECT_FALSE(form->Text1->isVisible());
    // Esc loses no edit: the dialog stays open.
    GridClick::click(grid(), 2, Col::ColSKXM);
    QTest::keyClick(form->Text1, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());

    // The account column: read-only, chosen from the tree.
    GridClick::click(grid(), 2, Col::ColAccount);
    // Command3 opens the account tree, a click on a node fills Text6, and Command11 writes the
    // account and moves the editor to the code cell.
    EXPECT_TRUE(form->Text1->isReadOnly());
    ASSERT_TRUE(form->Command3->isVisible());
    form->Command3->click();
    EXPECT_TRUE(form->Picture5->isVisible());
    QTreeWidgetItem* node = form->Picture5->TreeView1->topLevelItem(0)->child(0);
    form->Picture5->TreeView1->itemClicked(node, 0);
    EXPECT_EQ(form->Picture5->Text6->text(), "222101 销项税额");
    form->Picture5->Command11->click();
    EXPECT_EQ(grid()->TextMatrix(2, Col::ColAccount), "222101 销项税额");
    EXPECT_EQ(grid()->Col(), int(Col::ColSKDH));
    EXPECT_FALSE(form->Picture5->isVisible());
}

// A table of rows saved, reloaded and saved again.
TEST_F(InvoicingSettingsTest, SaveInsertsUpdatesAndRefusesIncompleteOrBadRows)
{
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0101', '222101', '301', '物业', 6)");
    const QString storedId = scalar("SELECT ID FROM 税控盘收费项目设置").toString();
    open();
    choose("01");

    // A refused save must leave the single stored row alone, though row 2 is complete. The refused
    // rate is the point alone, after the empty rate.
    const struct {
        const char* name;
        int row;
        const char* skdh;
        const char* skxm;
        const char* rate;
        const char* message; // "" when saved
    } steps[] = {
        {"incomplete row 3 stops everything", 3, "305", "临停", "", "第3行，数据不完整，请核对"},
        {"a point alone is no rate", 3, "305", "临停", ".", "第3行，税率必须是数字，请核对"},
        {"complete: inserted", 3, "305", "临停", "6.5", ""},
    };
    // Row 2 is filled first, so each refused save also holds a complete row that must not be
    // written either.
    edit(2, "304", "停车", "9");
    for (const auto& s : steps) {
        edit(s.row, s.skdh, s.skxm, s.rate);
        boxes.clear();
        form->Command1->click();
        // An empty message marks a save expected to succeed.
        if (*s.message) {
            ASSERT_EQ(boxes.texts(), QStringList{QString::fromUtf8(s.message)}) << s.name;
            EXPECT_EQ(boxes.boxes[0].title, "Bersala");
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM 税控盘收费项目设置").toInt(), 1) << s.name;
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << s.name;
        }
    }
    // Item 0501's account cell was empty, so its row stores NULL.
    EXPECT_EQ(rows("SELECT 管理处, DH, 应税科目, SKDH, SKXM, 税率 FROM 税控盘收费项目设置 ORDER BY DH"),
              (QStringList{"01|0101|222101|301|物业|6", "01|0501|<null>|304|停车|9", "01|0502|<null>|305|临停|6.5"}));
    // The reload shows the new IDs; the next save updates them.
    const QString id3 = scalar("SELECT ID FROM 税控盘收费项目设置 WHERE DH = '0502'").toString();
    EXPECT_EQ(grid()->TextMatrix(3, Col::ColId), id3);
    EXPECT_EQ(grid()->TextMatrix(1, Col::ColId), storedId);
    // Row 3 now carries its ID, so this save updates it instead of inserting a second row.
    edit(3, "306", "临时停车", "6");
    // Clearing the tax cells of a stored row leaves it as it is.
    edit(1, "", "", "");
    boxes.clear();
    form->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{});
    EXPECT_EQ(rows("SELECT ID, SKDH, SKXM, 税率 FROM 税控盘收费项目设置 WHERE DH IN ('0101', '0502') ORDER BY DH"),
              (QStringList{storedId + "|301|物业|6", id3 + "|306|临时停车|6"}));
    // Row 1's cleared cells are refilled from the store on reload.
    EXPECT_EQ(grid()->TextMatrix(1, Col::ColSKDH), "301");
}

TEST_F(InvoicingSettingsTest, SaveOverAnotherDesksChangeWritesNothing)
{
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) VALUES ('01', '0101', '301', '物业', 6)");
    open();
    choose("01");
    edit(1, "302", "物业", "6");
    edit(2, "304", "停车", "9");
    // Another desk changed the row meanwhile: nothing of this save is written.
    exec("UPDATE 税控盘收费项目设置 SET SKXM = '物业服务'");
    form->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"本项目的开票设置已被他人修改，请核对后重新保存"});
    EXPECT_EQ(rows("SELECT DH, SKDH, SKXM FROM 税控盘收费项目设置"), QStringList{"0101|301|物业服务"});
    // The reload shows the other desk's row; a row removed meanwhile is refused too.
    EXPECT_EQ(grid()->TextMatrix(1, Col::ColSKXM), "物业服务");
    edit(1, "302", "物业", "6");
    // A deleted row counts as a change too, and no insert takes its place.
    exec("DELETE FROM 税控盘收费项目设置");
    boxes.clear();
    form->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"本项目的开票设置已被他人修改，请核对后重新保存"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 税控盘收费项目设置").toInt(), 0);
}

TEST_F(InvoicingSettingsTest, ApplyReplacesTheChosenOfficesRowsWithTheStoredOnes)
{
    // The special right puts 02 and 03 in the apply list, as items 0 and 1.
    SpecialAuditRight = true;
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES "
         "('01', '0101', '222101', '301', '物业', 6), ('01', '0501', NULL, '304', '停车', 9), "
         "('02', '0502', NULL, '1', '旧', 1), ('03', '0502', NULL, '2', '旧', 2)");
    open();
    choose("01");
    clickLabel(0);
    EXPECT_TRUE(form->Picture1->isVisible());
    // The grid is disabled while the apply panel is open.
    EXPECT_FALSE(grid()->isEnabled());
    form->Picture1->Command4->click();
    EXPECT_EQ(boxes.texts(), QStringList{"您没有选择要应用的项目，请选择项目后再应用"});

    // No: nothing happens.
    form->Picture1->List1->item(0)->setSelected(true);
    form->Picture1->List1->item(1)->setSelected(true);
    boxes.clear();
    // Answering No to the confirmation leaves 02's row in place.
    boxes.answer(MsgBox::No);
    form->Picture1->Command4->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 税控盘收费项目设置 WHERE 管理处 = '02'").toInt(), 1);

    boxes.answer(MsgBox::Yes);
    form->Picture1->Command4->click();
    EXPECT_EQ(boxes.texts().last(), "应用到其他项目完成！");
    EXPECT_EQ(boxes.boxes[0].text, "一旦应用到所选项目，将会覆盖所选项目原有设置\r\n是否要继续应用？");
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_TRUE(grid()->isEnabled());
    // Each target's earlier 0502 row is gone, replaced by copies of 01's rows with the NULL
    // account kept.
    for (const char* office : {"02", "03"})
        EXPECT_EQ(rows("SELECT DH, 应税科目, SKDH, SKXM, 税率 FROM 税控盘收费项目设置 WHERE 管理处 = ? ORDER BY DH", {office}),
                  (QStringList{"0101|222101|301|物业|6", "0501|<null>|304|停车|9"}))
            << office;
}

// The apply panel tells the screen it closed: its close box gives the grid back.
TEST_F(InvoicingSettingsTest, ClosingTheApplyPanelGivesTheGridBack)
{
    open();
    choose("01");
    clickLabel(0);
    ASSERT_TRUE(form->Picture1->isVisible());
    EXPECT_FALSE(grid()->isEnabled());
    QTest::mouseClick(form->Picture1->Image1, Qt::LeftButton);
    EXPECT_FALSE(form->Picture1->isVisible());
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InvoicingSettingsTest, ApplyFromAnOfficeWithoutRowsWritesNothing)
{
    // 01 has no rows to copy, yet the apply still reports success and 03's row stays.
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) VALUES ('03', '0502', '2', '旧', 2)");
    open();
    choose("01");
    clickLabel(0);
    // Without the special right the list holds only 03.
    form->Picture1->List1->item(0)->setSelected(true);
    boxes.answer(MsgBox::Yes);
    form->Picture1->Command4->click();
    EXPECT_EQ(boxes.texts().last(), "应用到其他项目完成！");
    EXPECT_EQ(rows("SELECT 管理处, DH FROM 税控盘收费项目设置"), QStringList{"03|0502"});
}

// An insert failing in the middle of an apply leaves every target as it was.
TEST_F(InvoicingSettingsTest, FailedApplyLeavesTheTargetsAsTheyWere)
{
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) VALUES ('02', '0502', '1', '旧', 1), ('03', '0502', '2', '旧', 2)");
    // The trigger refuses the last insert, after office 02 has been replaced, so 02's return to
    // its old row shows the apply undone as a whole.
    exec("CREATE TRIGGER refuse_0501 BEFORE INSERT ON 税控盘收费项目设置 WHEN NEW.管理处 = '03' AND NEW.DH = '0501' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QList<Invoicing::MappingWrite> copy = {{0, "0101", "222101", "301", "物业", Decimal::fromInt(6)},
                                                 {0, "0501", "", "304", "停车", Decimal::fromInt(9)}};
    EXPECT_THROW(InvoicingStore::apply(db(), {"02", "03"}, copy), AppError);
    EXPECT_EQ(rows("SELECT 管理处, DH, SKDH FROM 税控盘收费项目设置 ORDER BY 管理处"), (QStringList{"02|0502|1", "03|0502|2"}));

    // Through the dialog: the error is reported, no success is.
    exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) VALUES ('01', '0101', '301', '物业', 6), "
         "('01', '0501', '304', '停车', 9)");
    SpecialAuditRight = true;
    open();
    choose("01");
    clickLabel(0);
    form->Picture1->List1->item(0)->setSelected(true);
    form->Picture1->List1->item(1)->setSelected(true);
    boxes.answer(MsgBox::Yes);
    form->Picture1->Command4->click();
    // The first box is the confirmation; the second carries the store's error, and the panel stays
    // open.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].contains("refused")) << boxes.texts()[1].toStdString();
    EXPECT_EQ(rows("SELECT 管理处, DH, SKDH FROM 税控盘收费项目设置 WHERE 管理处 <> '01' ORDER BY 管理处"),
              (QStringList{"02|0502|1", "03|0502|2"}));
    EXPECT_TRUE(form->Picture1->isVisible());
}

TEST_F(InvoicingSettingsTest, NumberingPanelShowsDefaultsAndRefusesAsATable)
{
    // Office 02 holds 777, so 01 may not take it.
    exec("UPDATE 设置管理处 SET 编号字 = '777', 起始编号 = 5 WHERE GYD_DH = '02'");
    open();
    choose("01");
    clickLabel(2);
    ASSERT_TRUE(form->Picture4->isVisible());
    // Office 01 has nothing stored, so 888 and 1 are offered.
    EXPECT_EQ(form->Picture4->Text5[0]->text(), "888");
    EXPECT_EQ(form->Picture4->Text5[1]->text(), "1");
    EXPECT_EQ(form->Picture4->Label1_11->text(), "【说明】导出文件的编号将从88800000001开始");

    // Keys: no 0 first, digits only, three characters at most.
    form->Picture4->Text5[0]->clear();
    // The leading 0 and the letter are dropped, and the 3 is refused once three characters stand.
    type(form->Picture4->Text5[0], "0a1023");
    EXPECT_EQ(form->Picture4->Text5[0]->text(), "102");

    const struct {
        const char* prefix;
        const char* start;
        const char* message;
        const char* stored; // 编号字|起始编号 afterwards
    } steps[] = {
        {"", "1", "编号字和起始编号不能为空", "<null>|<null>"},
        {"777", "1", "[777]已经被其他项目使用，请设置另外的编号字", "<null>|<null>"},
        {"888", "57", "", "888|57"},
        {"888", "56", "起始编号必须大于等于57", "888|57"},
        {"888", "58", "", "888|58"},
        {"889", "1", "", "889|1"},
    };
    // The panel is reopened each step because a successful save closes it; a refused save leaves
    // the stored values unchanged.
    for (const auto& s : steps) {
        clickLabel(2);
        form->Picture4->Text5[0]->setText(QString::fromUtf8(s.prefix));
        form->Picture4->Text5[1]->setText(QString::fromUtf8(s.start));
        boxes.clear();
        form->Picture4->Command10->click();
        EXPECT_EQ(boxes.texts(), *s.message ? QStringList{QString::fromUtf8(s.message)} : QStringList{}) << s.prefix;
        EXPECT_EQ(form->Picture4->isVisible(), *s.message != 0) << s.prefix;
        EXPECT_EQ(rows("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'"), QStringList{QString::fromUtf8(s.stored)})
            << s.prefix;
    }
    clickLabel(2);
    EXPECT_EQ(form->Picture4->Text5[0]->text(), "889");
    EXPECT_EQ(form->Picture4->Label1_11->text(), "【说明】导出文件的编号将从88900000001开始");
}

TEST_F(InvoicingSettingsTest, DirectoryPanelReadsChoosesAndWritesTheOfficeFile)
{
    QTemporaryDir work;
    const QString base = QDir(work.path()).filePath("接口");
    ASSERT_TRUE(QDir().mkpath(base + "/新建文件夹"));
    ASSERT_TRUE(QDir().mkpath(base + "/新建文件夹1"));
    {
        // An older file under the first word 东区, with two directories and a blank third line.
        QFile f(program.filePath("东区.Cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Gbk::encode(base + "/导出\r\n" + base + "/回写\r\n\r\n"));
    }
    open();
    choose("01");
    clickLabel(1);
    ASSERT_TRUE(form->Picture2->isVisible());
    // With no 01.Cfg, the panel shows what the older file gives.
    EXPECT_EQ(form->Picture2->Text2[0]->text(), base + "/导出");
    EXPECT_EQ(form->Picture2->Text2[1]->text(), base + "/回写");
    EXPECT_EQ(form->Picture2->Text2[2]->text(), "");

    // The chooser for the backup row, on the folder that holds the others.
    form->Picture2->Text2[2]->setText(base);
    // The chooser opens on the row's current text.
    form->Picture2->Command6[2]->click();
    ASSERT_TRUE(form->Picture3->isVisible());
    EXPECT_EQ(form->Picture3->Label1_7->text(), "备份文件目录");
    EXPECT_EQ(form->Picture3->Text3->text(), base);
    // Command9 makes a new folder under the next free name, since the two before it exist, and
    // selects that name for renaming.
    form->Picture3->Command9->click();
    EXPECT_TRUE(QFileInfo(base + "/新建文件夹2").isDir());
    ASSERT_TRUE(form->Picture3->Text4->isVisible());
    EXPECT_EQ(form->Picture3->Text4->selectedText(), "新建文件夹2");
    form->Picture3->Text4->setText("备份");
    // Return renames the new folder on disk rather than leaving a second one.
    QTest::keyClick(form->Picture3->Text4, Qt::Key_Return);
    EXPECT_FALSE(form->Picture3->Text4->isVisible());
    EXPECT_TRUE(QFileInfo(base + "/备份").isDir());
    EXPECT_FALSE(QFileInfo(base + "/新建文件夹2").exists());
    form->Picture3->Dir1->setPath(base + "/备份");
    EXPECT_EQ(form->Picture3->Text3->text(), base + "/备份");
    // Command7 copies the chooser's path into the row.
    form->Picture3->Command7->click();
    EXPECT_FALSE(form->Picture3->isVisible());
    EXPECT_EQ(form->Picture2->Text2[2]->text(), base + "/备份");

    // The write-back row may not take the export directory.
    form->Picture2->Command6[1]->click();
    form->Picture3->Dir1->setPath(base);
    // The export folder is created before the chooser is pointed at it.
    QDir().mkpath(base + "/导出");
    form->Picture3->Dir1->setPath(base + "/导出");
    form->Picture3->Command7->click();
    // The chooser stays open after the refusal, and Command8 closes it without a choice.
    EXPECT_EQ(boxes.texts(), QStringList{"不能与其他两个目录中任何目录相同，请重新选择"});
    EXPECT_TRUE(form->Picture3->isVisible());
    form->Picture3->Command8->click();

    // Saving: the manual directory is missing first, then written and created.
    boxes.clear();
    form->Picture2->Command5->click();
    EXPECT_EQ(boxes.texts(), QStringList{"[手动导出目录]不能为空，请选择目录"});
    // A nested path that does not exist; saving creates it with its parents.
    form->Picture2->Text2[3]->setText(base + "/手动/深处");
    boxes.clear();
    form->Picture2->Command5->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_FALSE(form->Picture2->isVisible());
    QFile f(program.filePath("01.Cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Gbk::encode(base + "/导出\r\n" + base + "/回写\r\n" + base + "/备份\r\n" + base + "/手动/深处\r\n"));
    for (const char* d : {"/导出", "/回写", "/备份", "/手动/深处"})
        EXPECT_TRUE(QFileInfo(base + d).isDir()) << d;

    // The office sharing the first word keeps its own file.
    choose("03");
    clickLabel(1);
    // It takes over the older file as it stands; 01's own file is not its.
    EXPECT_EQ(form->Picture2->Text2[0]->text(), base + "/导出");
    EXPECT_EQ(form->Picture2->Text2[2]->text(), "");
    form->Picture2->Text2[0]->setText(program.path());
    form->Picture2->Text2[1]->setText(base + "/x");
    form->Picture2->Text2[2]->setText(base + "/y");
    form->Picture2->Text2[3]->setText(base + "/z");
    boxes.clear();
    form->Picture2->Command5->click();
    // The refusal wrote nothing new, but 03.Cfg already holds the older bytes copied when the
    // panel read it.
    EXPECT_EQ(boxes.texts(), QStringList{"[导出文件目录]不能是程序或数据所在的目录，请重新选择"});
    QFile own(program.filePath("03.Cfg"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), Gbk::encode(base + "/导出\r\n" + base + "/回写\r\n\r\n"));
}

// A folder whose name GBK would write as bytes it cannot read back (the
// euro sign's) is refused with its reason: the office's file would
// otherwise name no directory at all.
TEST_F(InvoicingSettingsTest, DirectoryPanelRefusesAFolderNameThatWouldReadBackAsNothing)
{
    QTemporaryDir work;
    open();
    choose("01");
    clickLabel(1);
    ASSERT_TRUE(form->Picture2->isVisible());
    const QStringList names = {"导出", "回写€", "备份", "手动"};
    for (int i = 0; i < InterfaceDirs::Count; ++i)
        form->Picture2->Text2[i]->setText(QDir(work.path()).filePath(names[i]));
    form->Picture2->Command5->click();
    // Nothing is written and the refused folder is not created.
    EXPECT_EQ(boxes.texts(), QStringList{"[回写文件目录]含有不能保存的字符，请重新选择"});
    EXPECT_TRUE(form->Picture2->isVisible());
    EXPECT_FALSE(QFileInfo::exists(program.filePath("01.Cfg")));
    EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath("回写€")));
}

TEST_F(InvoicingSettingsTest, ChoosingAnOfficeClosesThePanels)
{
    open();
    choose("01");
    clickLabel(2);
    EXPECT_TRUE(form->Picture4->isVisible());
    // Choosing another office hides the numbering panel, and a click on the grid hides the
    // directory panel.
    choose("03");
    EXPECT_FALSE(form->Picture4->isVisible());
    clickLabel(1);
    GridClick::click(grid(), 1, Col::ColSKDH);
    EXPECT_FALSE(form->Picture2->isVisible());
}

// The cashier's button opens the dialog modally.
TEST_F(InvoicingSettingsTest, CashierButtonOpensTheDialog)
{
    auto* cashier = new frm停车费收费;
    cashier->show();
    cashier->Form_Load();
    QString shown;
    // The callback runs once the dialog is shown modally; it records the name and title, then
    // clicks Command2 so the dialog closes and the cashier's call returns.
    DialogAnswer<QDialog> answer([&](QDialog* d) {
        shown = d->objectName() + "|" + d->windowTitle();
        d->findChild<QPushButton*>("Command2")->click();
    });
    cashier->Picture4->Command22->click();
    EXPECT_EQ(shown, "frm开票项目设置|开票项目设置");
    delete cashier;
}

} // namespace
