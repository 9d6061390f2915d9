/*
 * Builds the shared database state the discount tests start from. SetUp pins the clock, seeds
 * offices, fee items, garages, spaces, registrations and their fee-item rows, then logs in an
 * operator; TearDown resets the clock before the base class tears down. The helpers seed more on
 * demand: seedApprovals adds staff, posts and two approval paths in one transaction, while
 * addRequest, stamp and addRequests write request rows straight into the table, so a test can put
 * a request in any state without going through the store. addRequests numbers serials from 1 in
 * array order and stamps only the fields a case gives.
 */
#pragma once
// An office with two garages, spaces, live and cancelled registrations and
// their fee items, and an operator of the office's department.
#include <QDateTime>
#include <QVariant>
#include <cstddef>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

class DiscountTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Fixed before any seeding, so every date a test compares against is 2026-05-17 10:30.
        Clock::set(QDateTime(QDate(2026, 5, 17), QTime(10, 30, 0)));
        // Offices 01 and 03 share department D01 and office 02 sits in D02, so one department
        // covers more than one office.
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区管理处", .dept = "D01"});
        Seed::add(db(), Seed::Office{.code = "03", .name = "南区管理处", .dept = "D01"});
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::FeeItem{});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        // The three garages cover the combinations: garage 1 has item 0501, standard 300 and the
        // 主管审批 flag off; garage 2 (code 10) has the flag on and a null standard; garage 3 has
        // neither item nor standard.
        Seed::add(db(), Seed::Garage{.id = 1, .code = "1", .name = "一号车库", .feeItem = "0501", .standard = 300,
                                     .more = {{"主管审批", 0}}});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "10", .name = "商业楼车库", .feeItem = "0501", .standard = Seed::null(),
                                     .more = {{"主管审批", 1}}});
        Seed::add(db(), Seed::Garage{.id = 3, .code = "2", .name = "二号车库", .feeItem = Seed::null(), .standard = Seed::null(),
                                     .more = {{"主管审批", 0}}});
        Seed::add(db(), Seed::Space{.number = "007", .fee = 250});
        // A space whose fee is zero, beside space 007 at 250.
        Seed::add(db(), Seed::Space{.number = "008", .fee = 0});
        // The space name and address go in through the extra-column list; a null cancelled value
        // leaves a registration live.
        const auto registration = [&](int id, const QString& space, const QVariant& spaceName, const QString& plate,
                                      const QVariant& owner, const QVariant& address, const QVariant& cancelled) {
            Seed::add(db(), Seed::Registration{.id = id, .space = space, .plate = plate, .owner = owner, .cancelledOn = cancelled,
                                               .more = {{"车位名称", spaceName}, {"地址", address}}});
        };
        registration(1, "007", "1-7号", "粤A12345", "陈明", "1栋101", QVariant());
        // Registration 2 has null space name, owner and address; 3 has no space; 4 is cancelled
        // and its space 019 is not seeded; 5 uses space 10.
        registration(2, "008", Seed::null(), "粤A23456", Seed::null(), Seed::null(), QVariant());
        registration(3, QString(), Seed::null(), "粤A电001", "韩梅", "6栋601", QVariant());
        registration(4, "019", "1-19号", "粤A45678", "郭静", "3栋303", "2025-01-31");
        registration(5, "10", "1-10号", "粤A56789", "马超", "5栋501", QVariant());
        // Registration 1 has one open-ended item at 300; 2 has a closed row and then an open one
        // at 280.5; 3 has two open items; 4 and 5 have none.
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (1, '0501', 300, '2024-01-05', NULL)");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (2, '0501', 260, '2024-02-01', '2024-06-30')");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (2, '0501', 280.5, '2024-07-01', NULL)");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (3, '0501', 320, '2024-03-01', NULL)");
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (3, '0502', 50, '2024-03-01', NULL)");
        // Logs in as staff 1002 in department D01 on post P02; the display name is set separately
        // on LoginState.
        loginAs("1002", "D01", "P02");
        LoginState.UserName = QStringLiteral("王强");
    }
    void TearDown() override
    {
        // The clock is reset before the base teardown runs.
        Clock::reset();
        DbTest::TearDown();
    }

    // Staff on posts, and two approval paths: (0, 10] through P10 then P20,
    // (10, 100] through P21. P02 heads the east office's department; P01
    // headed it until 2020.
    void seedApprovals()
    {
        // All approval rows go in through one transaction that is committed only at the end.
        Sql::Transaction tx(db());
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D01', '东区管理处', '01', 1)");
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES ('D09', '财务部', '01', 9)");
        const char* staff[][2] = {{"1002", "王强"}, {"1005", "赵会计"}, {"1006", "孙经理"}, {"1007", "李组长"}, {"1001", "张丽"}};
        for (const auto& e : staff)
            exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES (?, ?, '1234')", {QString::fromUtf8(e[0]), QString::fromUtf8(e[1])});
        // Columns per post: code, name, department, staff number, head flag, end date. P01 and P02
        // both carry the head flag, but P01 ended on 2020-01-01, so P02 is the only current head.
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
        // 大于 and 小于 hold a path's lower and upper bounds; path 1 spans 0 to 10 and path 2 spans 10
        // to 100.
        exec("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000001', '小幅优惠', 0, 10, 1)");
        exec("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000002', '大幅优惠', 10, 100, 2)");
        // Path 1 has two steps, ordered by 序, and path 2 has one.
        exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', 'D01', 'P10', 1)");
        exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', 'D09', 'P20', 2)");
        exec("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000002', 'D09', 'P21', 1)");
        tx.commit();
    }

    // A request row written directly, for the list and the guards.
    void addRequest(const QString& number, qint64 serial, const QString& office = QStringLiteral("01"))
    {
        // Every row is for registration 1, space 007 and item 0501, with the amount stored as the
        // text '200'; the submission, decision, apply and void columns stay NULL.
        exec("INSERT INTO 停车费优惠签报记录 (编号, 流水号, 管理处, 车位, 车牌号, 登记人, DJ_ID, 收费项目, 实收金额, 日期) "
             "VALUES (?, ?, ?, '007', '粤A12345', '陈明', 1, '0501', '200', '2026-05-01')",
             {number, serial, office});
    }
    void stamp(const QString& number, const QString& column, const QVariant& value)
    {
        // The column name is spliced into the SQL text, while the value and the request number are
        // bound.
        exec(QStringLiteral("UPDATE 停车费优惠签报记录 SET %1 = ? WHERE 编号 = ?").arg(column), {value, number});
    }

    // Requests written directly in the states given, numbered 1, 2, … in order;
    // a null field leaves its column as a new request has it.
    struct RequestState {
        const char* number;
        const char* submitted;
        const char* decided;
        QVariant approved;
        const char* applied;
        const char* voided;
    };
    // N is deduced from the array reference, so callers pass a braced array of states.
    template <std::size_t N>
    void addRequests(const RequestState (&requests)[N])
    {
        int serial = 0;
        for (const RequestState& r : requests) {
            // Pre-increment makes the first serial 1.
            addRequest(r.number, ++serial);
            if (r.submitted)
                stamp(r.number, "提交时间", r.submitted);
            if (r.decided)
                stamp(r.number, "审批时间", r.decided);
            // approved is tested with isNull rather than a pointer check, so a false or 0 decision
            // can still be stamped.
            if (!r.approved.isNull())
                stamp(r.number, "审批通过", r.approved);
            if (r.applied)
                stamp(r.number, "数据处理时间", r.applied);
            if (r.voided)
                stamp(r.number, "作废日期", r.voided);
        }
    }
};
