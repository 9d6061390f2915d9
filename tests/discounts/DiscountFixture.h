#pragma once
// An office with two garages, spaces, live and cancelled registrations and
// their fee items, and an operator of the office's department.
#include <QDateTime>

#include "platform/Clock.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"

class DiscountTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2026, 5, 17), QTime(10, 30, 0)));
        exec("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('01', '东区管理处', 'D01')");
        exec("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('03', '南区管理处', 'D01')");
        exec("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('02', '西区管理处', 'D02')");
        exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0501', '月租停车费', '停车收费')");
        exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0502', '临时停车费', '停车收费')");
        exec("INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 收费项目, 无固定车位收费标准, 主管审批) "
             "VALUES (1, '01', '1', '一号车库', '0501', 300, 0)");
        exec("INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 收费项目, 无固定车位收费标准, 主管审批) "
             "VALUES (2, '01', '10', '商业楼车库', '0501', NULL, 1)");
        exec("INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 收费项目, 无固定车位收费标准, 主管审批) "
             "VALUES (3, '01', '2', '二号车库', NULL, NULL, 0)");
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 收费标准) VALUES ('01', '1', '007', 250)");
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 收费标准) VALUES ('01', '1', '008', 0)");
        const char* regs[] = {
            "(1, '01', '1', '007', '1-7号', '粤A12345', '陈明', '1栋101', NULL)",
            "(2, '01', '1', '008', NULL, '粤A23456', NULL, NULL, NULL)",
            "(3, '01', '1', NULL, NULL, '粤A电001', '韩梅', '6栋601', NULL)",
            "(4, '01', '1', '019', '1-19号', '粤A45678', '郭静', '3栋303', '2025-01-31')",
            "(5, '01', '1', '10', '1-10号', '粤A56789', '马超', '5栋501', NULL)",
        };
        for (const char* r : regs)
            exec(QStringLiteral("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车位名称, 牌照号, 车主姓名, 地址, 注销日期) VALUES ") +
                 QString::fromUtf8(r));
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (1, '0501', 300, '2024-01-05', NULL)");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (2, '0501', 260, '2024-02-01', '2024-06-30')");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (2, '0501', 280.5, '2024-07-01', NULL)");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (3, '0501', 320, '2024-03-01', NULL)");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (3, '0502', 50, '2024-03-01', NULL)");
        loginAs("1002", "D01", "P02");
        LoginState.UserName = QStringLiteral("王强");
    }
    void TearDown() override
    {
        Clock::reset();
        DbTest::TearDown();
    }

    // A request row written directly, for the list and the guards.
    void addRequest(const QString& number, qint64 serial, const QString& office = QStringLiteral("01"))
    {
        exec("INSERT INTO 停车费优惠签报记录 (编号, 流水号, 管理处, 车位, 车牌号, 登记人, DJ_ID, 收费项目, 实收金额, 日期) "
             "VALUES (?, ?, ?, '007', '粤A12345', '陈明', 1, '0501', '200', '2026-05-01')",
             {number, serial, office});
    }
    void stamp(const QString& number, const QString& column, const QVariant& value)
    {
        exec(QStringLiteral("UPDATE 停车费优惠签报记录 SET %1 = ? WHERE 编号 = ?").arg(column), {value, number});
    }
};
