/*
 * Drives the fixed-space registration window through its fixture. SetUp seeds offices, fee items,
 * vehicle types, garages, spaces and registrations, then loads the window. Each test then picks an
 * office and a garage before reading the map grid, the popup and the entry panel. chooseGarage
 * must set the office first, since the garage combo is filled from the office choice. Several
 * checks measure what is actually drawn: contrast() rates text colours against cell backgrounds,
 * and captions are measured with font metrics against their widgets' widths. SpecialAuditRight is
 * a global read at load, so it is reset around every test.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "registration/AddressLookup.h"
#include "registration/Registration.h"
#include "registration/RegistrationListPanel.h"
#include "shell/LoginState.h"
#include "support/QtPrint.h"
#include "support/RegistrationWindowTest.h"
#include "support/Seed.h"
#include "support/TextsFit.h"

namespace {

// The window over three offices (01 and 03 of the clerk's department, 02 of
// another), four fee items, three vehicle types and two garages of 01 with
// three registrations, loaded before each test.
// The contrast of two colours as the readability guidelines count it: 1 for
// the same colour, 21 for black on white.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance of an sRGB colour: each channel is linearised (small values divided by
    // 12.92, the rest raised to the power 2.4), then weighted with green counting most; white
    // gives 1 and black 0.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance over the darker, each plus 0.05, so argument order does not matter:
    // black on white is (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class RegistrationWindowTest : public ::RegistrationWindowTest {
protected:
    void SetUp() override
    {
        ::RegistrationWindowTest::SetUp();
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区", .dept = "D02"});
        // Office 03's department is stored as "d01 ", in lower case with a trailing space, and the
        // opening test still expects 03 listed beside 01.
        Seed::add(db(), Seed::Office{.code = "03", .name = "北区", .dept = "d01 ", .商用物业 = 1});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        // Of these fee items only 0502 joins 0501 in FeeItemCodes: 0101 has another kind and 0599
        // has an end date.
        Seed::add(db(), Seed::FeeItem{.code = "0101", .name = "物业管理费", .kind = "物业收费"});
        Seed::add(db(), Seed::FeeItem{.code = "0599", .name = "旧停车费", .endedOn = "2020-01-01"});
        exec("INSERT INTO 车型 (车型, 车牌颜色) VALUES ('越野车', '蓝色'), ('小型轿车', '黄色'), ('自行车', NULL)");
        // Garage 1 carries prefix "A" and standard 300, read back through GarageLinks in the
        // office-choice test and through Label3[4] in the past-the-last-cell test.
        Seed::add(db(), Seed::Garage{.id = 1, .code = "10", .name = "十号库", .capacity = 8, .prefix = "A", .feeItem = "0501", .standard = 300});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "2", .name = "二号库", .capacity = 16});
        // Two identical link rows for garage 1 let the office-choice test check that each garage
        // still appears only once in Combo2[1].
        exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (1, 'Quorvel', 'P1', 'J1'), (1, 'Quorvel', 'P1', 'J1')");
        // Garage 2 spaces: 1 is owner-held (not let); 2 and 3 are let long-term, with 3 tied to
        // registration 1; 8 has no name, type or kind. The other numbers up to 16 have no row.
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, 车型, 产权类别, 自用, 车牌号, DJ_ID) VALUES "
             "('01', '2', '1', 'N1', '越野车', '业主产权', 1, NULL, NULL), "
             "('01', '2', '2', 'N2', '越野车', '长期租赁', 0, '粤A0', NULL), "
             "('01', '2', '3', 'N3', '小型轿车', '长期租赁', 0, NULL, 1), "
             "('01', '2', '8', NULL, NULL, NULL, 0, NULL, NULL)");
        // Registration 1 holds space 3. Registrations 2 and 3 have no space, so they are
        // non-fixed, but 3 is cancelled by the update below, so only 2 reaches the map's second
        // row.
        exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车型, 牌照号, 车主姓名, 地址, 登记日期, 用户类型, 联系人, ZL_ID) VALUES "
             "(1, '01', '2', '3', '越野车', '粤B1', '张三', '1栋', '2024-03-05', '非小区业户', '李四', 77), "
             "(2, '01', '2', NULL, '自行车', '粤C2', '王五', '2栋', '2024-04-01', '本小区租赁户', NULL, NULL), "
             "(3, '01', '2', NULL, '自行车', '粤C3', '赵六', '3栋', '2024-04-01', NULL, NULL, NULL)");
        exec("UPDATE 车位申请登记表 SET 注销日期 = '2024-05-01' WHERE 登记ID = 3");
        // The flag is global and read when the window loads, so it is cleared before loadWindow
        // and again in TearDown.
        SpecialAuditRight = false;
        loadWindow();
    }
    void TearDown() override
    {
        SpecialAuditRight = false;
        ::RegistrationWindowTest::TearDown();
    }
    void chooseGarage(const QString& office, const QString& garage)
    {
        // Office first: choosing it refills Combo2[1], so the garage text can only match
        // afterwards.
        form->Combo2[0]->setCurrentText(office);
        form->Combo2[1]->setCurrentText(garage);
    }
    QStringList fields() const
    {
        QStringList out;
        for (QLineEdit* t : form->Picture3->Text1)
            out << t->text();
        return out;
    }
};

TEST_F(RegistrationWindowTest, OpeningLoadsOfficesFeeItemsAndVehicleTypes)
{
    QStringList offices;
    for (int i = 0; i < form->Combo2[0]->count(); ++i)
        offices << form->Combo2[0]->itemText(i);
    EXPECT_EQ(offices, QStringList({"01 东区", "03 北区"}));
    EXPECT_EQ(form->OfficeCodes, QStringList({"01", "03"}));
    EXPECT_EQ(form->Combo2[0]->currentIndex(), -1);
    EXPECT_EQ(form->FeeItemCodes, QStringList({"0501", "0502"}));
    EXPECT_EQ(form->Picture3->Frame2->List2->item(1)->text(), "临时停车费");
    // The three inserted types give three items; order and item data are checked separately
    // because neither follows the insertion order.
    ASSERT_EQ(form->Picture3->Combo1->count(), 3);
    EXPECT_EQ(form->Picture3->Combo1->itemText(0), "小型轿车");
    EXPECT_EQ(form->Picture3->Combo1->itemData(0).toInt(), 2);
    EXPECT_EQ(form->Picture3->Combo1->itemData(1).toInt(), 0);
    EXPECT_EQ(form->Picture3->Combo1->itemData(2).toInt(), 1);
    EXPECT_EQ(form->Picture4->MSFlexGrid1->Rows(), 1);
    // Zero widths keep column 17 of the list grid and column 3 of the fee grid hidden.
    EXPECT_EQ(form->Picture4->MSFlexGrid1->ColWidth(17), 0);
    EXPECT_EQ(form->Picture3->Frame2->MSFlexGrid3->ColWidth(3), 0);
    EXPECT_FALSE(form->Command3->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(RegistrationWindowTest, OfficeChoiceListsUserTypesAndEachGarageOnce)
{
    form->Combo2[0]->setCurrentIndex(0);
    QStringList garages, types;
    for (int i = 0; i < form->Combo2[1]->count(); ++i)
        garages << form->Combo2[1]->itemText(i);
    for (int i = 0; i < form->Picture3->Combo3->count(); ++i)
        types << form->Picture3->Combo3->itemText(i);
    EXPECT_EQ(garages, QStringList({"[2] 二号库", "[10] 十号库"}));
    EXPECT_EQ(types, QStringList({"本小区业户", "本小区租赁户", "非小区业户"}));
    ASSERT_EQ(form->GarageLinks.size(), 2);
    EXPECT_EQ(form->GarageLinks[1].ParkID, "P1");
    EXPECT_EQ(form->GarageLinks[1].ProjectID, "J1");
    EXPECT_EQ(form->GarageLinks[1].无固定车位收费标准, Decimal::fromInt(300));
    EXPECT_EQ(form->GarageLinks[0].ParkID, "");
}

TEST_F(RegistrationWindowTest, GarageChoiceDrawsTheMap)
{
    chooseGarage("01 东区", "[2] 二号库");
    const int C = form->MSFlexGrid2->Cols();
    ASSERT_EQ(C, 25) << "15000 twips wide, 600 a cell";
    EXPECT_EQ(form->MSFlexGrid2->Rows(), 2) << "one numbered row and one row of non-fixed registrations";
    // Space 4 has no row and shows its number padded to three digits, while space 3, which has a
    // row, shows "3".
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(0, 3), "004");
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(0, 2), "3");
    // Column 16 lies past capacity 16 (columns 0 to 15), so it stays blank.
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(0, 16), "");
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 0), "2");
    // Colours by state: grey for owner-held space 1, pale cyan for free space 2, orange for
    // registered space 3, pink for the non-fixed registration.
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 0), QColor(192, 192, 192));
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 1), QColor(192, 255, 255));
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(0, 2), QColor(255, 192, 128));
    EXPECT_EQ(form->MSFlexGrid2->CellBackColor(1, 0), QColor(255, 192, 255));
    EXPECT_EQ(form->Label3[4]->text(), "车位列表");
    // Counts traced from SetUp: 16 is the capacity; spaces 2 and 3 are let long-term, giving 2
    // rentable; space 3 is registered, leaving 1 usable.
    EXPECT_EQ(form->Label4[0]->text(), "固定车位总数：16    可出租数：2    已登记：1   可使用数：1");
    EXPECT_EQ(form->Label4[1]->text(), "非固定车位登记数:1");
    EXPECT_EQ(form->MapCapacity, 16);
    EXPECT_EQ(form->LastNumberedRow, 0);
    // Map cell 2, space 3, points at registration 1.
    EXPECT_EQ(form->CellRegistrationIds[2], 1);
    EXPECT_EQ(form->MapCells.size(), 26);
    EXPECT_TRUE(form->Command3->isEnabled());
    EXPECT_TRUE(form->Command10->isEnabled());
    EXPECT_TRUE(form->Command16->isEnabled());

    form->Check2->setChecked(true);
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(0, 1), "N2");
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(0, 7), "") << "a space without a name";
    // A space with no row keeps its padded number in name mode.
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(0, 3), "004");

    // Clearing and reselecting the garage redraws the map, which puts the typed cell size back to
    // 600.
    form->Text5->setText("abc");
    form->Combo2[1]->setCurrentIndex(-1);
    form->Combo2[1]->setCurrentIndex(0);
    EXPECT_EQ(form->Text5->text(), "600");
}

// Names are longer than numbers: in name mode the cells widen until the
// longest name shows whole (fewer to a row), the highlight covers the wider
// cell, the width typed in 单元格尺寸 stays, and numbers bring it back.
TEST_F(RegistrationWindowTest, NamesShowWholeInCellsWidenedToTheLongest)
{
    // Space 2 gets a name too long for a 600-twip cell, forcing wider columns.
    exec("UPDATE 车位说明表 SET 车位名称 = '01-1-14号' WHERE 车位编号 = '2'");
    FlexGrid* map = form->MSFlexGrid2;
    chooseGarage("01 东区", "[2] 二号库");
    ASSERT_EQ(map->Cols(), 25);
    EXPECT_EQ(map->ColWidth(0), 600);

    form->Check2->setChecked(true);
    EXPECT_GT(map->ColWidth(0), 600);
    EXPECT_EQ(map->ColWidth(map->Cols() - 1), map->ColWidth(0));
    // The column count is the 15000-twip width divided by the widened cell width.
    EXPECT_EQ(map->Cols(), 15000 / map->ColWidth(0));
    EXPECT_EQ(map->TextMatrix(0, 1), "01-1-14号");
    EXPECT_EQ(map->TextMatrix(0, 0), "N1");
    ExpectGridCellsFit(map, "name mode");
    EXPECT_EQ(form->Text5->text(), "600");
    click(0, 1);
    EXPECT_TRUE(visible(form->Image1));
    EXPECT_NEAR(form->Image1->width(), map->columnWidth(1), 1);

    form->Check2->setChecked(false);
    EXPECT_EQ(map->Cols(), 25);
    EXPECT_EQ(map->ColWidth(0), 600);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// While the entry panel is open the map is greyed: every cell's number,
// the grey ones' of the spaces not let included, still stands out from its
// cell.
TEST_F(RegistrationWindowTest, TheGreyedMapKeepsItsNumbersReadable)
{
    chooseGarage("01 东区", "[2] 二号库");
    click(0, 1);
    form->Picture1->Command6->click();
    ASSERT_TRUE(visible(form->Picture3));
    FlexGrid* map = form->MSFlexGrid2;
    ASSERT_FALSE(map->isEnabled());
    // The disabled text colour of the greyed map is held to 4.5:1 against each state's cell
    // background.
    const QColor text = map->palette().color(QPalette::Disabled, QPalette::Text);
    const struct { int row, col; const char* state; } cells[] = {
        {0, 0, "not let"}, {0, 1, "free"}, {0, 2, "registered"}, {0, 3, "no space"}, {1, 0, "non-fixed"}};
    for (const auto& c : cells) {
        const QColor back = map->CellBackColor(c.row, c.col);
        EXPECT_GE(contrast(text, back), 4.5) << c.state;
        // As drawn: the darkest stroke of the number against its cell.
        const QImage shot = map->viewport()->grab(map->visualRect(map->model()->index(c.row, c.col))).toImage();
        // Starting at 1, the lowest contrast possible, the scan keeps the highest contrast of any
        // pixel against the background.
        double best = 1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                best = std::max(best, contrast(shot.pixelColor(x, y), back));
        EXPECT_GE(best, 3.0) << c.state << " \"" << map->TextMatrix(c.row, c.col).toStdString() << '"';
    }
}

// The popup of a registered space holds seven lines: the box shows them all
// without scrolling, its buttons below it inside the popup.
TEST_F(RegistrationWindowTest, ThePopupShowsTheSevenLinesOfARegistrationWhole)
{
    form->show(); // the box lays its lines out in the room it is shown with
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    chooseGarage("01 东区", "[2] 二号库");
    click(0, 2);
    RegistrationInfoPanel* info = form->Picture1;
    ASSERT_TRUE(visible(info));
    // Seven lines mean six line breaks; a scroll bar maximum of 0 means the whole text fits.
    EXPECT_EQ(info->Text2->toPlainText().count('\n'), 6);
    EXPECT_EQ(info->Text2->verticalScrollBar()->maximum(), 0);
    // Each button must start below the text box's bottom edge and lie wholly inside the popup.
    for (QWidget* b : {static_cast<QWidget*>(info->Command6), static_cast<QWidget*>(info->Command7)}) {
        EXPECT_GE(b->y(), info->Text2->geometry().bottom()) << b->objectName().toStdString();
        EXPECT_TRUE(info->rect().contains(b->geometry())) << b->objectName().toStdString();
    }
    ExpectTextsFit(info, "popup");
}

TEST_F(RegistrationWindowTest, CellClicksShowThePopupAndPrefillTheFields)
{
    chooseGarage("01 东区", "[2] 二号库");

    click(0, 2); // registered
    EXPECT_TRUE(form->Picture1->isVisibleTo(form));
    EXPECT_TRUE(form->Image1->isVisibleTo(form));
    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "车位编号:3\n车位名称:N3\n车牌号:粤B1\n登记日期:2024/3/5\n姓名:张三\n地址:1栋\n车型:越野车");
    // Text1[0] to Text1[10] in order: plate, owner, address, the date shown as 2024/3/5, space
    // number, contact and space name; the rest stay empty.
    EXPECT_EQ(fields(), QStringList({"", "粤B1", "张三", "", "", "1栋", "2024/3/5", "", "3", "李四", "N3"}));
    EXPECT_EQ(form->Picture3->Text1[2]->property("Tag").toString(), "77");
    EXPECT_EQ(form->Picture3->Combo1->currentText(), "越野车");
    // Combo1 shows the registration's type, while its Tag keeps the space's own type, 小型轿车 for
    // space 3.
    EXPECT_EQ(form->Picture3->Combo1->property("Tag").toString(), "小型轿车");
    EXPECT_EQ(form->Picture3->Combo3->currentText(), "非小区业户");
    // The popup's Tag carries the ID of the registration that later actions work on; a free space
    // leaves it empty.
    EXPECT_EQ(form->Picture1->Text2->property("Tag").toString(), "1");
    EXPECT_EQ(form->Picture1->Command6->text(), "注销/查看");

    click(0, 1); // free
    EXPECT_EQ(form->Picture1->Text2->toPlainText(), "车位编号:2\n车位名称:N2\n还未登记过");
    const QString today = Clock::today().toString("yyyy/MM/dd");
    // A free space prefills only today's date (zero-padded, unlike 2024/3/5 above), the space
    // number and the name.
    EXPECT_EQ(fields(), QStringList({"", "", "", "", "", "", today, "", "2", "", "N2"}));
    EXPECT_EQ(form->Picture3->Combo3->currentIndex(), -1);
    EXPECT_EQ(form->Picture3->Combo1->currentText(), "越野车");
    EXPECT_EQ(form->Picture1->Text2->property("Tag").toString(), "");
    EXPECT_EQ(form->Picture1->Command6->text(), "登记");

    click(1, 0); // non-fixed
    EXPECT_TRUE(form->Picture1->Text2->toPlainText().startsWith("车位编号: <非固定车位>\n车牌号:粤C2"));
    // Registration 2 has no space, so the number box shows the non-fixed marker and the name box
    // stays empty.
    EXPECT_EQ(form->Picture3->Text1[8]->text(), "<非固定车位>");
    EXPECT_EQ(form->Picture3->Text1[10]->text(), "");
    EXPECT_EQ(form->Picture3->Combo1->currentText(), "自行车");
    EXPECT_EQ(form->Picture1->Text2->property("Tag").toString(), "2");

    click(0, 0); // not rentable: popup closed, nothing shown
    EXPECT_FALSE(form->Picture1->isVisibleTo(form));
    EXPECT_FALSE(form->Image1->isVisibleTo(form));
    EXPECT_TRUE(boxes.boxes.isEmpty());

    form->Picture1->Command7->click();
    click(1, 1); // empty cell
    EXPECT_FALSE(form->Picture1->isVisibleTo(form));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(RegistrationWindowTest, ClickPastTheLastFilledCellReportsIt)
{
    chooseGarage("01 东区", "[10] 十号库"); // no spaces, no non-fixed registrations
    // Cell 4 stands for space 005. Garage 10 has no space rows, so the click raises one box about
    // the missing property setting and opens no popup.
    click(0, 4);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "005尚未设置车位产权属性");
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_FALSE(form->Picture1->isVisibleTo(form));
    EXPECT_FALSE(form->Picture1->Command6->isVisibleTo(form->Picture1));
    EXPECT_EQ(form->Label3[4]->text(), "车位编号以：“A”字开头");
}

TEST_F(RegistrationWindowTest, SpecialAuditRightOffersEveryOffice)
{
    // The office list is built in Form_Load, so the window is deleted and rebuilt after the flag
    // is set.
    delete form.data();
    SpecialAuditRight = true;
    form = new CW定期车位登记;
    form->Form_Load();
    // With the right set, office 02 of another department is offered too.
    EXPECT_EQ(form->OfficeCodes, QStringList({"01", "02", "03"}));
    form->Combo2[0]->setCurrentIndex(1);
    EXPECT_EQ(form->Picture3->Combo3->itemText(0), "本管理处客户");
    // Office 02 has no garages, so the garage combo stays empty.
    EXPECT_EQ(form->Combo2[1]->count(), 0);
}

// Every caption shows whole at the window's font (9 points): labels, buttons,
// check and option boxes, in the window, its panels and the address dialog.
TEST_F(RegistrationWindowTest, EveryCaptionFitsItsControl)
{
    // The address dialog is built on its own so its captions are measured alongside the window's.
    CW地址检索 dialog;
    for (QWidget* root : {static_cast<QWidget*>(form.data()), static_cast<QWidget*>(&dialog)}) {
        for (QLabel* l : root->findChildren<QLabel*>()) {
            // The close pictures show a cross, not a caption.
            if (l->text().isEmpty() || l->wordWrap() || l->objectName().startsWith("Picture"))
                continue;
            // Text advance plus frame and margin on both sides must fit the label's width.
            const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin();
            EXPECT_LE(needed, l->width()) << l->objectName().toStdString() << " " << l->text().toStdString();
        }
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            // Buttons named qt_ are Qt's internal children, not captions of the window.
            if (b->text().isEmpty() || b->objectName().startsWith("qt_"))
                continue;
            // Check and radio boxes also need room for their indicator, so their size hint is used
            // instead of the bare text width.
            const bool box = qobject_cast<QCheckBox*>(b) || b->inherits("QRadioButton");
            // A push button's caption has the button less its frame.
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            const int needed = box ? b->sizeHint().width() : b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame;
            EXPECT_LE(needed, b->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
        }
    }
}

} // namespace
