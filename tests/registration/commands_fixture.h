#pragma once
// The registration window over a small garage linked to the parking cloud,
// with a fake whitelist gateway on loopback, for the tests of the entry
// commands, modifying and cancelling, and the registration list.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringEncoder>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Settings.h"
#include "registration/Registration.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "registration/RegistrationListPanel.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/RegistrationWindowTest.h"
#include "support/FakeWhitelistGateway.h"
#include "whitelist/WhitelistClient.h"

// The bytes the gateway reads for a message text.
inline QByteArray gbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

class RegistrationCommandsTest : public RegistrationWindowTest {
protected:
    void SetUp() override
    {
        RegistrationWindowTest::SetUp();
        Settings::put("Tolvane", "WhitelistHost", "127.0.0.1");
        Settings::put("Tolvane", "WhitelistPort", QString::number(gateway.port()));
        exec("INSERT INTO 车型 (车型, 限停, 车牌颜色) VALUES ('越野车', '小型轿车,越野车,', '蓝色'), ('小型轿车', NULL, '黄色'), "
             "('面包车', NULL, NULL)");
        // Garage 2 is linked to the cloud (park K200, project P100); garage 5 is not.
        Seed::add(db(), Seed::Garage{.id = 1, .code = "2", .name = "二号库", .capacity = 6, .feeItem = "0501", .standard = 200});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "5", .name = "五号库", .capacity = 2, .feeItem = "0501", .standard = 0});
        exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (1, 'Quorvel', 'K200', 'P100')");
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, 车型, 产权类别, 自用, 收费标准, DJ_ID) VALUES "
             "('01', '2', '1', 'N1', '越野车', '长期租赁', 0, 150, NULL), "
             "('01', '2', '2', 'N2', '小型轿车', '长期租赁', 0, 100, 7), "
             "('01', '2', '3', 'N3', '小型轿车', '长期租赁', 0, 100, 8), "
             "('01', '5', '1', NULL, NULL, '长期租赁', 0, 80, NULL), "
             "('01', '5', '2', NULL, NULL, '长期租赁', 0, 80, 9)");
        // 7: settled, on space 2. 8: unsettled, on space 3. 9: settled, in the unlinked garage.
        // 10: unsettled, without a fixed space.
        exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车位名称, 车型, 牌照号, 车主姓名, 联系电话, 身份证, "
             "地址, 登记日期, 结账日期, 用户类型, ZL_ID, 客户编号, 上传) VALUES "
             "(7, '01', '2', '2', 'N2', '小型轿车', '粤B7', '李雷', '13800000007', '440101199001010017', '一路7号', "
             "'2024-01-02', '2024-04-30', '本小区租赁户', 71, 'K7', 1), "
             "(8, '01', '2', '3', 'N3', '小型轿车', '粤B8', ' 韩梅 ', NULL, NULL, NULL, '2024-02-03', NULL, '本小区租赁户', "
             "81, NULL, 1), "
             "(9, '01', '5', '2', NULL, '面包车', '粤B9', '王五', NULL, NULL, NULL, '2024-03-04', '2024-04-30', '非小区业户', "
             "NULL, NULL, 0), "
             "(10, '01', '2', NULL, NULL, '面包车', '粤B10', '赵六', NULL, NULL, NULL, '2024-03-05', NULL, '非小区业户', "
             "NULL, NULL, 1)");
        loadWindow();
        form->Winsock1->setTiming({2000, 600, 3});
    }
    // Opens the entry panel of the map cell (row, col).
    void open(int row, int col)
    {
        click(row, col);
        form->Picture1->Command6->click();
    }
    // Opens the panel on the free space 1 of garage 2 and fills every check.
    void enterOnSpace1()
    {
        chooseGarage();
        open(0, 0);
        form->Picture3->Combo3->setCurrentText("本小区租赁户");
        form->Picture3->Text1[1]->setText("粤E5");
        form->Picture3->Text1[2]->setText("陈明");
        form->Picture3->Text1[3]->setText("13912345678");
        form->Picture3->Text1[4]->setText("44010119900101002X");
    }
    QVariant uploaded(int id) { return scalar("SELECT 上传 FROM 车位申请登记表 WHERE 登记ID = ?", {id}); }
    FakeWhitelistGateway gateway;
    using Answer = FakeWhitelistGateway::Answer;
};
