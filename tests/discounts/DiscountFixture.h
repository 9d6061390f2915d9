#pragma once
// An office with two garages, spaces, live and cancelled registrations and
// their fee items, and an operator of the office's department.
#include <QDateTime>

#include "common/Sql.h"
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

    // Staff on posts, and two approval paths: (0, 10] through P10 then P20,
    // (10, 100] through P21. P02 heads the east office's department; P01
    // headed it until 2020.
    void seedApprovals()
    {
        Sql::Transaction tx(db());
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D01', '东区管理处', '01', 1)");
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D09', '财务部', '01', 9)");
        const char* staff[][2] = {{"1002", "王强"}, {"1005", "赵会计"}, {"1006", "孙经理"}, {"1007", "李组长"}, {"1001", "张丽"}};
        for (const auto& e : staff)
            exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES (?, ?, '1234')", {QString::fromUtf8(e[0]), QString::fromUtf8(e[1])});
        const char* posts[][6] = {{"P01", "东区老主管", "D01", "1001", "1", "2020-01-01"},
                                  {"P02", "东区主管", "D01", "1002", "1", ""},
                                  {"P10", "东区组长", "D01", "1007", "0", ""},
                                  {"P20", "财务会计", "D09", "1005", "0", ""},
                                  {"P21", "财务经理", "D09", "1006", "0", ""}};
        for (const auto& p : posts)
            exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期, 终止日期) "
                 "VALUES (?, ?, ?, 'G1', ?, ?, '2019-01-01', ?)",
                 {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]),
                  QString::fromUtf8(p[4]).toInt(), *p[5] ? QVariant(QString::fromUtf8(p[5])) : QVariant()});
        exec("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000001', '小幅优惠', 0, 10, 1)");
        exec("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000002', '大幅优惠', 10, 100, 2)");
        exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', 'D01', 'P10', 1)");
        exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', 'D09', 'P20', 2)");
        exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000002', 'D09', 'P21', 1)");
        tx.commit();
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
