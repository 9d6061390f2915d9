// The built screens on the database of a large office: 2 offices, 40
// garages of 250 spaces, 5,500 registrations with two fee items each,
// 990,000 receivable rows (90 months of history, collected up to 202412 on
// about 120,000 tickets), 5,000 occupants and 1,800 discount requests with
// about 3,400 approval rows.
//
// Every step is driven as a user drives it (the menu's own action, the
// office and garage lists, the buttons) and timed beside its bare SQL: the
// same statements run alone on the same connection in the same run, paired
// iteration by iteration (five of each). Each step reports the median of
// its iterations (real time), bare_ms (median of the bare runs) and ratio
// (the median of the iterations' step / bare).
//
// The database is built once, in one transaction with prepared statements,
// into build/bench/office-large-v<N>-s<schema>.db; a run works on a fresh copy.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QDateEdit>
#include <QFrame>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

#include "Drain.h"
#include "app/screens.h"
#include "common/Capitals.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "cashier/Cashier.h"
#include "discounts/DiscountApproval.h"
#include "discounts/DiscountRequests.h"
#include "discounts/DiscountRequestsListPanel.h"
#include "facilities/Spaces.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/VbRuntime.h"
#include "registration/ReceivableWindow.h"
#include "registration/Registration.h"
#include "reports/CollectionDetail.h"
#include "reports/DetailReport.h"
#include "reports/ReportStore.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"

namespace {

// Raise when the generated data changes: the cached file is built anew.
constexpr int kDataVersion = 2;
// Forty garages of 250 spaces each; the most a garage holds is 138 registrations, and 124 of those
// take a fixed space, so the numbered spaces never run out.
constexpr int kOffices = 2, kGaragesPerOffice = 20, kSpacesPerGarage = 250;
// 5,500 over 40 garages is 137 with 20 left over, so office 01's twenty garages hold 138
// registrations each (2,760) and office 02's hold 137 each (2,740).
constexpr int kRegistrations = 5500;
// Ninety months stepped with Months::next from 201807 end at 202512, which is the month
// Receivables_RerunNothingMissing finds already complete.
constexpr int kFirstMonth = 201807, kHistoryMonths = 90; // 201807 .. 202512
// Each office has 25 × 100 = 2,500 rooms with one occupant each; a registration's ZH_ID always
// falls inside its own office's range of rooms.
constexpr int kBuildingsPerOffice = 25, kRoomsPerBuilding = 100;
// Months up to 202412 are collected, each payer in blocks of its own size
// (one ticket a block); 2025 is due.
constexpr int kCollectedMonths = 78;
// Indexed by regId % 4: regId 4 pays in blocks of 2, regId 1 in blocks of 3, regId 2 in blocks of
// 6 and regId 3 in blocks of 12; a 12-month payer gets six full tickets and a seventh covering the
// last 6 of the 78 months.
constexpr int kBlockSizes[] = {2, 3, 6, 12};
// Requests 0 to 999 belong to office 01 and requests 1000 to 1799 to office 02.
constexpr int kRequests = 1800, kRequestsOfOffice1 = 1000;
// The same type fills every registration and filters the bare candidate and payer queries, so
// those queries select every registration of an office.
const char* const kOwnerType = "本小区业户";

// Two digits, zero-padded: office 1 becomes "01". The next helper pads to three digits: space 7
// becomes "007".
QString officeCode(int o) { return QStringLiteral("%1").arg(o, 2, 10, QLatin1Char('0')); }
QString spaceNumber(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
// The book an office's collected tickets came from, returned when used up.
QString usedBook(int o) { return QStringLiteral("B") + officeCode(o); }
// The book the first office's cashier takes numbers from.
const QString kCashierBook = QStringLiteral("N01");
// Cashier_CollectCashNoPrint takes one number from the front of this book for the screen and one
// from the back for the bare side in each of its nine iterations, so it uses 18 of the 500.
constexpr int kCashierNumbers = 500;

// Stops the process on the first failed insert, so a build either completes or dies with the
// statement's error text, and no half-filled file is ever renamed into place.
void check(QSqlQuery& q)
{
    if (!q.exec())
        qFatal("bench data: %s", qPrintable(q.lastError().text()));
}

// Discount requests of both offices over five years: drafts, voided ones,
// and submitted ones on a route of two steps, the first at the bench's post
// (P0), the second at another (P9); a few wait at each step, one in twenty
// is refused at the first.
void addDiscountRequests(const QSqlDatabase& db)
{
    // Three prepared statements, rebound for each row: the request itself, its route steps and its
    // approval rows.
    QSqlQuery request(db), route(db), approval(db);
    request.prepare(QStringLiteral("INSERT INTO 停车费优惠签报记录 (编号, 流水号, 日期, 事由, 车库, 车位, 车牌号, 登记人, 地址, DJ_ID, 收费项目, "
                                   "收费标准, 当前收费标准, 实收金额, 调整幅度, 管理处, 签报人, 调整时间, 提交时间, 审批时间, 审批通过, "
                                   "数据处理时间, 作废日期, CzyDH) VALUES (?, ?, ?, '老年业主优惠', ?, ?, ?, ?, ?, ?, '0501', '300', '300', "
                                   "'250', '16.67', ?, '张丽', ?, ?, ?, ?, ?, ?, '1001')"));
    route.prepare(QStringLiteral("INSERT INTO 停车费优惠签报审批路径 (编号, 序, 部门, 岗位) VALUES (?, ?, ?, ?)"));
    approval.prepare(QStringLiteral("INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序, 审批人, 审批人代号, 审批意见, 审批时间, 审批结果) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QStringList posts = {QStringLiteral("P0"), QStringLiteral("P9")}, depts = {QStringLiteral("D1"), QStringLiteral("D9")};
    // Fixed patterns of i decide each request's state, so every build writes the same rows.
    for (int i = 0; i < kRequests; ++i) {
        const int o = i < kRequestsOfOffice1 ? 1 : 2;
        // The registration is spread over the office's share of ids with a stride of 7: i = 5 in
        // office 01 gives 1 + 35 = 36, and office 02's requests start from 2,751.
        const int regId = (o - 1) * (kRegistrations / kOffices) + 1 + (i * 7) % (kRegistrations / kOffices);
        const QString number = QStringLiteral("停优%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        // One request a day from 2020-01-01, so the 1,800 drafts run into late 2024.
        const QDateTime drafted(QDate(2020, 1, 1).addDays(i), QTime(9, 0));
        // In every 60 requests, one is a draft (i % 60 == 0) and one is voided (i % 60 == 1); the
        // other 58 are submitted.
        const bool draft = i % 60 == 0, voided = i % 60 == 1, submitted = !draft && !voided;
        // Each step's decision: none (waiting), agreed or refused.
        const bool waitsFirst = i % 60 == 2, refused = i % 20 == 3, waitsSecond = i % 60 == 4;
        // i % 20 == 3 picks 3, 23 and 43 in each 60, none of them a draft, a voided request or a
        // waiting one. Examples: i = 4 waits at the second step and is undecided; i = 23 is
        // decided as refused; i = 5 is decided and approved.
        const bool decided = submitted && !waitsFirst && (refused || !waitsSecond);
        // The adjustment date bound in the list below is one month after drafting, and the
        // decision time is one day after drafting for a refusal and two days after for an
        // approval.
        const bool approved = decided && !refused;
        // Timestamps are a whole number of days after the draft, at 09:00, written as text.
        const auto at = [&](int days) { return drafted.addDays(days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        // The values follow the sixteen placeholders in order: number, serial, date, garage,
        // space, plate, registrant, address, DJ_ID, office, adjustment date, submission, decision
        // time, approval flag, processing time, void date.
        for (const QVariant& v :
             QVariantList{number, i + 1, drafted.date(), QStringLiteral("第%1号车库").arg(regId % kGaragesPerOffice + 1),
                          spaceNumber(regId % kSpacesPerGarage + 1), QStringLiteral("粤B%1").arg(regId, 5, 10, QLatin1Char('0')),
                          QStringLiteral("车主%1").arg(regId), QStringLiteral("%1栋").arg(regId % kBuildingsPerOffice + 1), regId,
                          officeCode(o), drafted.date().addMonths(1), submitted ? QVariant(at(0)) : Sql::null(),
                          decided ? QVariant(at(refused ? 1 : 2)) : Sql::null(), decided ? QVariant(approved ? 1 : 0) : Sql::null(),
                          approved && i % 3 != 0 ? QVariant(at(3)) : Sql::null(), voided ? QVariant(at(1)) : Sql::null()})
            request.addBindValue(v);
        check(request);
        // Drafts and voided requests get neither route nor approval rows.
        if (!submitted)
            continue;
        // Every submitted request has the same two-step route: step 1 at D1/P0, step 2 at D9/P9.
        for (int step = 0; step < 2; ++step) {
            for (const QVariant& v : QVariantList{number, step + 1, depts[step], posts[step]})
                route.addBindValue(v);
            check(route);
        }
        // decide writes the approval row for one step. A waiting step leaves every decision column
        // null, so its 审批时间 IS NULL and barePendingApprovals picks it up.
        const auto decide = [&](int step, bool waits, bool agreed) {
            for (const QVariant& v :
                 QVariantList{number, depts[step], posts[step], step + 1, waits ? Sql::null() : QVariant(QStringLiteral("审批人%1").arg(step)),
                              waits ? Sql::null() : QVariant(QStringLiteral("100%1").arg(step)),
                              waits ? Sql::null() : QVariant(agreed ? QStringLiteral("同意") : QStringLiteral("不同意")),
                              waits ? Sql::null() : QVariant(at(step + 1)), waits ? Sql::null() : QVariant(agreed ? 1 : 0)})
                approval.addBindValue(v);
            check(approval);
        };
        decide(0, waitsFirst, !refused);
        // A second-step row exists only when the first step agreed; a request waiting at step 1 or
        // refused there has a single approval row.
        if (!waitsFirst && !refused)
            decide(1, waitsSecond, true);
    }
}

// The large office, written into a new file in one transaction.
void buildDatabase(const QString& path)
{
    // The caller builds into a ".part" path, so the file is always started from empty.
    QFile::remove(path);
    {
        // A named connection kept apart from the program's own connection; it is removed once its
        // handle has gone out of scope.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("office_build"));
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot create %s", qPrintable(path));
        // The program's SQL functions are registered and the schema is brought to its latest step
        // before any row is written.
        Dialect::registerFunctions(db);
        Schema::upgrade(db);
        // No rollback journal and no syncs while the file is filled; a build that fails is only
        // ever a ".part" file, never the cached one.
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode = OFF"));
        Sql::exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
        // One transaction holds every insert of the build; it is committed only after the discount
        // requests have been added.
        Sql::Transaction tx(db);
        auto run = [&](const QString& sql) { Sql::exec(db, sql); };
        run(QStringLiteral("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '管理处')"));
        // Office "01" is paired with department D1 and office "02" with D2; the cashier and
        // request screens find their office through that department code.
        for (int o = 1; o <= kOffices; ++o)
            Sql::exec(db, QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号, 商用物业) VALUES (?, ?, ?, 0)"),
                      {officeCode(o), QStringLiteral("第%1管理处").arg(o), QStringLiteral("D%1").arg(o)});
        run(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0501', '月租停车费', '停车收费')"));
        run(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0503', '车位管理费', '停车收费')"));
        // Each vehicle type's 限停 value is its own name followed by a comma.
        for (const char* t : {"小型轿车", "越野车", "面包车"})
            Sql::exec(db, QStringLiteral("INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, Sc) VALUES (?, '机动车', ?, '蓝色', 0)"),
                      {QString::fromUtf8(t), QString::fromUtf8(t) + QLatin1Char(',')});
        const QStringList categories = {QStringLiteral("业主产权"), QStringLiteral("长期租赁"), QStringLiteral("人防车位")};
        // The colours pair with the categories by position.
        const QList<int> colours = {12648384, 12648447, 16761024};
        for (int i = 0; i < categories.size(); ++i)
            Sql::exec(db, QStringLiteral("INSERT INTO 车位产权类别 (类别, 颜色, 显示) VALUES (?, ?, 1)"), {categories[i], colours[i]});

        // Prepared once and rebound for every row, which keeps about a million inserts on a single
        // parse each.
        QSqlQuery garage(db), link(db), space(db), reg(db), item(db), wyzj(db), building(db), room(db), owner(db);
        // Every garage charges item 0501, with 300 for cars that have no fixed space; only the id,
        // office, code, name and capacity are bound per garage.
        garage.prepare(QStringLiteral("INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, Sc) "
                                      "VALUES (?, ?, ?, ?, ?, 'A', '0501', 300, 0, 0)"));
        // One interface row per garage, with the server text 1000 + garageId.
        link.prepare(QStringLiteral("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (?, 'Quorvel', ?, '88')"));
        space.prepare(QStringLiteral("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车位名称, 车型, 位置说明, 产权类别, 收费标准, 自用, DJ_ID, Sc) "
                                     "VALUES (?, ?, ?, ?, '小型轿车', NULL, ?, 300, 0, ?, 0)"));
        reg.prepare(QStringLiteral("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车位名称, 车型, 牌照号, 用户类型, 车主姓名, "
                                   "联系电话, 地址, ZH_ID, ZL_ID, 登记日期, 上传, Sc, CZY_ID) "
                                   "VALUES (?, ?, ?, ?, ?, '小型轿车', ?, ?, ?, ?, ?, ?, ?, '2018-07-01', ?, 0, '1001')"));
        item.prepare(QStringLiteral("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (?, ?, ?, '2018-07-01')"));
        wyzj.prepare(QStringLiteral("INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID, "
                                    "ZJ_SKRQ, 收款方式, 收款人, 发票号码, 票据入库单编号, 收入) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, '2018-07-01 09:00:00', '1001', ?, ?, ?, ?, ?, ?)"));
        QSqlQuery ticket(db);
        ticket.prepare(QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 开票部门编号, 开票日期, 开票人, 付款人, 金额, 管理处, DJ_ID, "
                                      "无需打印票据, 收款日期, 收款人, 收款方式) VALUES (?, ?, ?, ?, '张丽', ?, ?, ?, ?, 1, ?, '张丽', ?)"));
        building.prepare(QStringLiteral("INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (?, ?, ?, '栋', NULL, NULL)"));
        room.prepare(QStringLiteral("INSERT INTO 室表 (S_ID, L_ID, 室) VALUES (?, ?, ?)"));
        owner.prepare(QStringLiteral("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 进户日期) VALUES (?, ?, ?, '2015-01-01')"));

        // The amounts in capitals are computed once and reused on every receivable row of their
        // item.
        const QString capitals300 = AmountToCapitals(QStringLiteral("300")), capitals50 = AmountToCapitals(QStringLiteral("50"));
        QStringList months;
        // months[i] is the i-th month of history, from 201807 at index 0 to 202512 at index 89.
        for (int m = kFirstMonth, i = 0; i < kHistoryMonths; ++i, m = Months::next(m))
            months << Months::text(m);

        // Registrations spread evenly over the garages; one in ten holds no
        // fixed space, the rest hold the garage's spaces from the first on.
        const int garages = kOffices * kGaragesPerOffice;
        // Indexed by space number from 1 to 250, with index 0 unused; a 0 entry means the space
        // has no holder.
        std::vector<std::vector<int>> held(garages); // registration ids by space, per garage
        int regId = 0, garageId = 0;
        // Ticket numbers count separately per office, so each office's used book starts at
        // 00000001.
        int ticketsOf[kOffices] = {};
        for (int o = 1; o <= kOffices; ++o)
            for (int g = 1; g <= kGaragesPerOffice; ++g, ++garageId) {
                // garageId runs from 0 to 39 across both offices, so only garages 0 to 19 (office
                // 01) take one of the 20 leftover registrations.
                const int count = kRegistrations / garages + (garageId < kRegistrations % garages ? 1 : 0);
                garage.addBindValue(garageId + 1);
                garage.addBindValue(officeCode(o));
                garage.addBindValue(QString::number(g));
                garage.addBindValue(QStringLiteral("第%1号车库").arg(g));
                garage.addBindValue(kSpacesPerGarage);
                check(garage);
                link.addBindValue(garageId + 1);
                link.addBindValue(QString::number(1000 + garageId));
                check(link);
                // Cleared to 0 before the garage's registrations fill it.
                held[garageId].assign(kSpacesPerGarage + 1, 0);
                int spaceNo = 0;
                for (int k = 0; k < count; ++k) {
                    ++regId;
                    // With k = 9, 19, … 129 left without a fixed space, 14 of the 138 have none,
                    // and the fixed ones take spaces 001 to 124 in order.
                    const bool fixed = k % 10 != 9;
                    const QVariant number = fixed ? QVariant(spaceNumber(++spaceNo)) : Sql::null();
                    if (fixed)
                        held[garageId][spaceNo] = regId;
                    // This maps into the office's 2,500 occupants: regId 2760 in office 01 gives
                    // 2760 % 2500 + 1 = 261. ZH_ID and ZL_ID below both take this value.
                    const int zh = (o - 1) * kBuildingsPerOffice * kRoomsPerBuilding + (regId % (kBuildingsPerOffice * kRoomsPerBuilding)) + 1;
                    reg.addBindValue(regId);
                    reg.addBindValue(officeCode(o));
                    reg.addBindValue(QString::number(g));
                    reg.addBindValue(number);
                    // The space name reads office-garage-space: office 01, garage 7, space 5 gives
                    // "01-7-5号". A registration without a space gets no name.
                    reg.addBindValue(fixed ? QVariant(QStringLiteral("%1-%2-%3号").arg(officeCode(o)).arg(g).arg(spaceNo)) : Sql::null());
                    reg.addBindValue(QStringLiteral("粤B%1").arg(regId, 5, 10, QLatin1Char('0')));
                    reg.addBindValue(QString::fromUtf8(kOwnerType));
                    reg.addBindValue(QStringLiteral("车主%1").arg(regId));
                    reg.addBindValue(QStringLiteral("139%1").arg(regId, 8, 10, QLatin1Char('0')));
                    reg.addBindValue(QStringLiteral("%1栋%2室").arg(regId % kBuildingsPerOffice + 1).arg(regId % kRoomsPerBuilding + 101));
                    reg.addBindValue(zh);
                    reg.addBindValue(zh);
                    reg.addBindValue(regId % 20 == 0 ? 0 : 1); // one in twenty not yet sent to the parking cloud
                    check(reg);
                    // The payer's tickets: one a block of months, both items on it.
                    const int block = kBlockSizes[regId % 4];
                    const QString method = regId % 3 == 0 ? QStringLiteral("微信") : QStringLiteral("现金");
                    QStringList numbers, receivedAt;
                    // Blocks start at 0, block, 2·block and so on; the last one is cut down to the
                    // months left over.
                    for (int first = 0; first < kCollectedMonths; first += block) {
                        const int count = std::min(block, kCollectedMonths - first);
                        // The receipt day and time come from regId: regId 30 is received on the
                        // 6th of each block's first month (30 % 25 = 5 days on) at 08:30.
                        const QDate day = Months::firstDay(Months::number(months[first])).addDays(regId % 25);
                        const QString at = QDateTime(day, QTime(8, 0).addSecs(60 * (regId % 600))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        const QString number = QStringLiteral("%1").arg(++ticketsOf[o - 1], 8, 10, QLatin1Char('0'));
                        // One entry per collected month, so numbers[i] and receivedAt[i] line up
                        // with months[i] and both fee items of a month share its ticket.
                        for (int k = 0; k < count; ++k) {
                            numbers << number;
                            receivedAt << at;
                        }
                        // A ticket is 350 a month (300 + 50): a 12-month block comes to 4,200 and
                        // a 2-month block to 700.
                        for (const QVariant& v : QVariantList{usedBook(o), number, QStringLiteral("D%1").arg(o), day,
                                                               QStringLiteral("车主%1").arg(regId), 350 * count, officeCode(o), regId,
                                                               day, method})
                            ticket.addBindValue(v);
                        check(ticket);
                    }
                    // Two items for each registration, each with 90 monthly rows: 180 receivable
                    // rows per registration and 990,000 in all.
                    for (const auto& [code, amount, capitals] :
                         {std::tuple{QStringLiteral("0501"), QStringLiteral("300"), capitals300},
                          std::tuple{QStringLiteral("0503"), QStringLiteral("50"), capitals50}}) {
                        item.addBindValue(regId);
                        item.addBindValue(code);
                        item.addBindValue(amount);
                        check(item);
                        for (int i = 0; i < months.size(); ++i) {
                            // The first 78 months (201807 to 202412) are paid; the 2025 rows keep
                            // every payment column null and are what the cashier collects.
                            const bool paid = i < kCollectedMonths;
                            wyzj.addBindValue(regId);
                            wyzj.addBindValue(zh);
                            wyzj.addBindValue(zh);
                            wyzj.addBindValue(months[i]);
                            wyzj.addBindValue(code);
                            wyzj.addBindValue(amount);
                            wyzj.addBindValue(capitals);
                            wyzj.addBindValue(paid ? QVariant(receivedAt[i]) : Sql::null());
                            wyzj.addBindValue(paid ? QVariant(method) : Sql::null());
                            wyzj.addBindValue(paid ? QVariant(QStringLiteral("张丽")) : Sql::null());
                            wyzj.addBindValue(paid ? QVariant(numbers[i]) : Sql::null());
                            wyzj.addBindValue(paid ? QVariant(usedBook(o)) : Sql::null());
                            wyzj.addBindValue(paid ? QVariant(amount) : Sql::null());
                            check(wyzj);
                        }
                    }
                }
                // All 250 spaces are written after the garage's registrations, so held already
                // knows each space's holder.
                for (int n = 1; n <= kSpacesPerGarage; ++n) {
                    space.addBindValue(officeCode(o));
                    space.addBindValue(QString::number(g));
                    space.addBindValue(spaceNumber(n));
                    space.addBindValue(QStringLiteral("%1-%2-%3号").arg(officeCode(o)).arg(g).arg(n));
                    // Categories cycle by space number: space 1 takes the second category, space 3
                    // the first.
                    space.addBindValue(categories[n % categories.size()]);
                    space.addBindValue(held[garageId][n] ? QVariant(held[garageId][n]) : Sql::null());
                    check(space);
                }
            }
        // Building and room ids keep counting across offices: office 01 has rooms 1 to 2,500 and
        // office 02 rooms 2,501 to 5,000, the same ranges the registrations' ZH_ID uses.
        int buildingId = 0, roomId = 0;
        for (int o = 1; o <= kOffices; ++o)
            for (int b = 1; b <= kBuildingsPerOffice; ++b) {
                building.addBindValue(++buildingId);
                building.addBindValue(officeCode(o));
                building.addBindValue(QString::number(b));
                check(building);
                for (int r = 1; r <= kRoomsPerBuilding; ++r) {
                    room.addBindValue(++roomId);
                    room.addBindValue(buildingId);
                    // The room text is floor, then a two-digit unit, four units to a floor: r = 1
                    // gives "101", r = 5 gives "201" and r = 100 gives "2504".
                    room.addBindValue(QString::number((r - 1) / 4 + 1) + QStringLiteral("%1").arg((r - 1) % 4 + 1, 2, 10, QLatin1Char('0')));
                    check(room);
                    // Each occupant's ZH_ID equals its room's S_ID.
                    owner.addBindValue(roomId);
                    owner.addBindValue(roomId);
                    owner.addBindValue(QStringLiteral("住户%1").arg(roomId));
                    check(owner);
                }
            }
        // The ticket stock: the used books, returned; the cashier's book of
        // free numbers, drawn by the first office's department.
        run(QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('01', '增值税普通发票', 8, 0)"));
        run(QStringLiteral("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信'), ('支付宝')"));
        for (int o = 1; o <= kOffices; ++o) {
            // Each office's used book is on a requisition L1 or L2 of its own department, with a
            // return date set.
            Sql::exec(db, QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, '01')"), {usedBook(o)});
            Sql::exec(db, QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES (?, ?)"),
                      {QStringLiteral("L%1").arg(o), QStringLiteral("D%1").arg(o)});
            Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES (?, ?, '2025-01-01')"),
                      {QStringLiteral("L%1").arg(o), usedBook(o)});
        }
        // The cashier's book sits on requisition L1 with no return date, so it counts as still out
        // with D1.
        Sql::exec(db, QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, '01')"), {kCashierBook});
        Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 归还日期) VALUES ('L1', ?, NULL)"), {kCashierBook});
        // These numbers have no issue date and no void date, which is exactly what
        // bareCollection's free-number read looks for.
        for (int n = 1; n <= kCashierNumbers; ++n)
            Sql::exec(db, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号) VALUES (?, ?)"),
                      {kCashierBook, QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'))});
        // Added inside the same transaction as everything else, before the commit.
        addDiscountRequests(db);
        tx.commit();
        // Statistics are gathered after the commit, so the query planner sees the full tables on
        // every copy made from this file.
        Sql::exec(db, QStringLiteral("ANALYZE"));
        // The program's files are kept with a write-ahead journal.
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        db.close();
    }
    // Removed only after the scope above has closed, because Qt expects no live QSqlDatabase
    // handle when a connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("office_build"));
}

// Answers every box with its first button, keeping the texts.
class QuietBoxes final : public MsgBox::Backend {
public:
    // Every message shown, in order; the benches clear it before a step and compare it with the
    // texts they expect.
    QStringList texts;
    MsgBox::Result show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon, const QString&) override
    {
        texts << text;
        // Yes for yes/no questions, Abort, Retry, or OK for everything else, so every confirmation
        // goes ahead.
        switch (buttons) {
        case MsgBox::YesNo:
        case MsgBox::YesNoCancel: return MsgBox::Yes;
        case MsgBox::AbortRetryIgnore: return MsgBox::Abort;
        case MsgBox::RetryCancel: return MsgBox::Retry;
        default: return MsgBox::OK;
        }
    }
    // File dialogs answer with an empty name.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    // Input boxes report a cancel through ok and return nothing.
    QString inputBox(const QString&, const QString&, const QString&, bool* ok, int) override
    {
        if (ok)
            *ok = false;
        return {};
    }
};

// The program on a fresh copy of the large database, logged in with the
// right to every office.
class Office {
public:
    Office()
    {
        // Named by the data and the schema it was built with: a new schema
        // step builds it anew rather than upgrading every run's copy.
        const QString cached = QStringLiteral(TOLVANE_BENCH_DIR "/office-large-v%1-s%2.db").arg(kDataVersion).arg(Schema::latest());
        if (!QFile::exists(cached)) {
            QElapsedTimer t;
            t.start();
            // Building under ".part" and renaming at the end means an interrupted build never
            // leaves a file under the cached name, so the next run builds again.
            buildDatabase(cached + QStringLiteral(".part"));
            QFile::remove(cached);
            QFile::rename(cached + QStringLiteral(".part"), cached);
            fprintf(stderr, "built %s in %.1f s\n", qPrintable(cached), double(t.elapsed()) / 1000.0);
        }
        // A fresh copy for the run: the generation steps write to it.
        const QString path = QStringLiteral(TOLVANE_BENCH_DIR "/office-run.db");
        // The journal of an earlier run would replay its writes onto the copy.
        for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
            QFile::remove(file);
        // The copy takes the writes of the generation and collection steps, so the cached file
        // stays unchanged across runs.
        if (!QFile::copy(cached, path))
            qFatal("cannot copy %s", qPrintable(cached));
        // Set before Settings::put, so the connection settings written below go under the bench's
        // own config folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral(TOLVANE_BENCH_DIR "/config"));
        Settings::put(QStringLiteral("DBConfig"), QStringLiteral("Svr"), QString());
        Settings::put(QStringLiteral("DBConfig"), QStringLiteral("DBname"), path);
        if (!ConnectDatabase())
            qFatal("cannot open %s", qPrintable(path));
        MsgBox::setBackend(&boxes);
        // Cleared before the user fields are set, so nothing from an earlier login remains.
        LoginState.clear();
        // A supervisor's post of the first office's department with the
        // right to every office (the cashier and the discount screens offer
        // the department's own office).
        Sql::exec(DbConnection(), QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('Tolvane', 'D1', 'P0')"));
        // The super user, on the post P0 of department D1 that the grant row above names and that
        // the discount data routes to.
        LoginState.UserCode = SuperUserCode;
        LoginState.UserName = QStringLiteral("张丽");
        LoginState.DeptCode = QStringLiteral("D1");
        LoginState.PostCode = QStringLiteral("P0");
        // The screens are registered before the main window is made.
        RegisterScreens();
        main = std::make_unique<MDIForm1>();
        // A fixed size, so every run lays out and paints the same area.
        main->resize(1600, 1000);
        main->show();
        // Lets the main window show before any step is timed.
        QApplication::processEvents();
    }

    // Searches every action under the menu bar by objectName and stops the process if no entry has
    // that name.
    QAction* menu(const QString& name) const
    {
        for (QAction* a : main->menuBar()->findChildren<QAction*>())
            if (a->objectName() == name)
                return a;
        qFatal("no menu entry %s", qPrintable(name));
    }
    // The screen a menu entry opens (opened once, then brought forward).
    template <class T>
    T* screen(const QString& menuName)
    {
        QAction* a = menu(menuName);
        // Enabled first, because trigger() on a disabled QAction does nothing.
        a->setEnabled(true);
        a->trigger();
        QApplication::processEvents();
        // dynamic_cast gives null if the active subwindow holds a different type.
        return dynamic_cast<T*>(main->mdiArea()->activeSubWindow()->widget());
    }
    void closeAll()
    {
        // OpenScreen calls this before each iteration, so every trigger builds its screen from
        // scratch.
        main->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

    QuietBoxes boxes;
    std::unique_ptr<MDIForm1> main;
    // The first month past the history; Receivables_GenerateNewMonth takes two new months per
    // iteration from here.
    int nextNewMonth = 202601;
};

// Made on first use and kept to the end of the process (the application
// object goes before static objects would).
Office& office()
{
    // Created on first use and never deleted, so no destructor runs after the application object
    // has gone.
    static Office* o = new Office;
    return *o;
}

// The program's own connection, so bare statements share its file, cache and transactions with the
// screens.
QSqlDatabase db() { return DbConnection(); }

// Runs a statement on the program's connection and reads every column of
// every row; the rows read.
int drain(const QString& sql, const QVariantList& params = {}) { return drain(db(), sql, params); }

// A user's step: the action and the events it leaves (painting included).
double timed(const std::function<void()>& action)
{
    // processEvents after the action, so the time includes the painting and queued work the action
    // leaves behind.
    QElapsedTimer t;
    t.start();
    action();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

// The bare side processes no events; it times only the statements.
double bareTimed(const std::function<void()>& sql)
{
    QElapsedTimer t;
    t.start();
    sql();
    return double(t.nsecsElapsed()) / 1e6;
}

// The upper middle value: the third-smallest of five iterations or the fifth of nine. An empty
// list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The medians of a step's and its bare SQL's times, and their ratio.
// The ratio is the median of the iterations' own ratios: a step and its
// bare SQL run one after the other, so each pair shares the machine's load.
void report(benchmark::State& state, const std::vector<double>& steps, const std::vector<double>& bares)
{
    // Only pairs present on both sides are used, and a pair with a zero bare time is skipped
    // rather than divided by.
    std::vector<double> ratios;
    for (size_t i = 0; i < steps.size() && i < bares.size(); ++i)
        if (bares[i] > 0)
            ratios.push_back(steps[i] / bares[i]);
    state.counters["median_ms"] = median(steps);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(ratios);
}

// Times a step and its bare SQL once per iteration; reports medians.
void measure(benchmark::State& state, const std::function<void()>& before, const std::function<void()>& step,
             const std::function<void()>& bare)
{
    std::vector<double> steps, bares;
    // Each iteration runs the untimed set-up, then the step, then its bare SQL right after, so
    // each pair meets the same machine load.
    for (auto _ : state) {
        if (before)
            before();
        const double s = timed(step);
        const double b = bareTimed(bare);
        steps.push_back(s);
        bares.push_back(b);
        // The benchmark's own time is the step's; bare time appears only in the counters.
        state.SetIterationTime(s / 1000.0);
    }
    report(state, steps, bares);
}

const QString kOffice1 = QStringLiteral("01");
const QString kGarage = QStringLiteral("7");

// ---- bare statements of the screens ----------------------------------------

const QString kListColumnsOfApprovals = QStringLiteral(
    "SELECT 停车费优惠签报审批单.ID, 停车费优惠签报审批单.序, 停车费优惠签报记录.管理处, 设置管理处.GYD_Name, "
    "停车费优惠签报记录.编号, 停车费优惠签报记录.车位, 停车费优惠签报记录.车牌号, 停车费优惠签报记录.登记人, "
    "停车费优惠签报审批单.审批意见 "
    "FROM 停车费优惠签报审批单 INNER JOIN 停车费优惠签报记录 ON 停车费优惠签报审批单.编号 = 停车费优惠签报记录.编号 "
    "LEFT JOIN 设置管理处 ON 停车费优惠签报记录.管理处 = 设置管理处.GYD_DH ");


// The office list ordered by code, so "01" comes first.
void bareOfficeList() { drain(QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 ORDER BY GYD_dh")); }

void bareGarageList(const QString& office)
{
    drain(QStringLiteral("SELECT 商用物业 FROM 设置管理处 WHERE GYD_DH = ?"), {office});
    drain(QStringLiteral("SELECT 车库编号, 车库名 FROM 车库名 WHERE 管理处 = ? ORDER BY 车库编号"), {office});
}

// Owner registrations of one garage that are not cancelled before endsAfter, joined to their
// space's name.
void bareCandidates(const QString& office, const QString& garage, const QDate& endsAfter)
{
    drain(QStringLiteral("SELECT 车位申请登记表.登记ID, 车位申请登记表.车库编号, 车位申请登记表.车位编号, 车位说明表.车位名称, "
                         "车位申请登记表.车主姓名, 车位申请登记表.地址, 车位申请登记表.登记日期, 车位申请登记表.注销日期, "
                         "车位申请登记表.客户编号, 车位申请登记表.ZL_ID, 车位申请登记表.ZH_ID"
                         " FROM 车位申请登记表 LEFT JOIN 车位说明表 ON 车位申请登记表.车位编号 = 车位说明表.车位编号"
                         " AND 车位申请登记表.车库编号 = 车位说明表.车库编号 AND 车位申请登记表.管理处 = 车位说明表.管理处"
                         " WHERE 车位申请登记表.用户类型 = ? AND 车位申请登记表.车库编号 = ? AND 车位申请登记表.管理处 = ?"
                         " AND (车位申请登记表.注销日期 IS NULL OR 车位申请登记表.注销日期 >= ?)"
                         " ORDER BY 车位申请登记表.车库编号, LEN(车位申请登记表.车位编号), 车位申请登记表.车位编号"),
          {QString::fromUtf8(kOwnerType), garage, office, endsAfter});
}

struct BarePayer {
    qint64 id;
    QVariant zl, zh, customer;
};

// The same owner-type filter as the candidates but across all garages: 2,760 payers for office 01
// on this data.
QList<BarePayer> payersOf(const QString& office)
{
    QList<BarePayer> out;
    QSqlQuery q = Sql::exec(db(), QStringLiteral("SELECT 登记ID, ZL_ID, ZH_ID, 客户编号 FROM 车位申请登记表 WHERE 管理处 = ? AND 用户类型 = ?"),
                            {office, QString::fromUtf8(kOwnerType)});
    while (q.next())
        out << BarePayer{q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3)};
    return out;
}

// The statements a generation run needs and nothing else: per payer its
// active fee items and its rows of the range, then a plain insert of each
// missing row, each value bound only when it changes (as the writer binds);
// one transaction for the run.
int bareGeneration(const QList<BarePayer>& payers, int first, int last, bool write)
{
    // One transaction for the whole run, committed at the end even when nothing is written.
    const QSqlDatabase d = db();
    Sql::Transaction tx(d);
    QSqlQuery items(d), keys(d), insert(d);
    items.prepare(QStringLiteral("SELECT 项目代号, 实收金额 FROM 车位收费项目表 WHERE 登记ID = ? AND 终止日期 IS NULL ORDER BY ID"));
    keys.prepare(QStringLiteral("SELECT ZJ_CNY, ZJ_LX FROM WYZJ WHERE DJ_ID = ? AND ZJ_CNY >= ? AND ZJ_CNY <= ?"));
    insert.prepare(QStringLiteral("INSERT INTO WYZJ (客户编号, ZL_ID, ZH_ID, DJ_ID, ZJ_JE, ZJ_DX, ZJ_CNY, ZJ_LX, updatedate, CZY_ID) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The update time and operator columns are bound once and keep those values for every insert.
    insert.bindValue(8, Sql::bindable(d, QDateTime::currentDateTime()));
    insert.bindValue(9, QStringLiteral("1001"));
    const QString firstText = Months::text(first), lastText = Months::text(last);
    int written = 0;
    for (const BarePayer& p : payers) {
        items.bindValue(0, p.id);
        // Each payer's active items in ID order: 0501, then 0503 on this data.
        items.exec();
        QList<std::pair<QString, QString>> its;
        while (items.next())
            its << std::pair{items.value(0).toString(), items.value(1).toString()};
        keys.bindValue(0, p.id);
        keys.bindValue(1, firstText);
        keys.bindValue(2, lastText);
        keys.exec();
        QSet<QString> have;
        // Existing rows are keyed "month|item", for example "202602|0501".
        while (keys.next())
            have.insert(keys.value(0).toString() + QLatin1Char('|') + keys.value(1).toString());
        // With write false the run does only the reads, which is the whole of a rerun when nothing
        // is missing.
        if (!write)
            continue;
        // Payer values are bound once per payer, item values once per item and the month once per
        // row.
        insert.bindValue(0, p.customer);
        insert.bindValue(1, p.zl);
        insert.bindValue(2, p.zh);
        insert.bindValue(3, p.id);
        for (const auto& [code, amount] : its) {
            insert.bindValue(4, amount);
            insert.bindValue(5, AmountToCapitals(amount));
            insert.bindValue(7, code);
            // For a month with no rows yet, each office-01 payer gets one insert per item: 2 ×
            // 2,760 = 5,520 rows.
            for (int m = first; m <= last; m = Months::next(m)) {
                const QString month = Months::text(m);
                if (have.contains(month + QLatin1Char('|') + code))
                    continue;
                insert.bindValue(6, month);
                if (!insert.exec())
                    qFatal("%s", qPrintable(insert.lastError().text()));
                ++written;
            }
        }
    }
    tx.commit();
    return written;
}

// Three reads: the garage's prefix and capacity, its spaces with their holders' registrations, and
// its registrations that have no space.
void bareRegistrationMap(const QString& office, const QString& garage)
{
    drain(QStringLiteral("SELECT 车位编号字, 容量 FROM 车库名 WHERE sc = 0 AND 车库编号 = ? AND 管理处 = ?"), {garage, office});
    drain(QStringLiteral("SELECT 车位说明表.车位编号, 车位说明表.DJ_ID, 车位说明表.车型, 车位说明表.产权类别, 车位说明表.自用, "
                         "车位说明表.车牌号, 车位说明表.收费标准, 车位说明表.车位名称, r.* "
                         "FROM 车位说明表 LEFT JOIN 车位申请登记表 r ON 车位说明表.DJ_ID = r.登记ID "
                         "WHERE 车位说明表.车库编号 = ? AND 车位说明表.管理处 = ? ORDER BY CAST(车位说明表.车位编号 AS INT)"),
          {garage, office});
    drain(QStringLiteral("SELECT * FROM 车位申请登记表 WHERE 管理处 = ? AND 注销日期 IS NULL AND 车库编号 = ? AND 车位编号 IS NULL"),
          {office, garage});
}

void bareSpaceMap(const QString& office, const QString& garage)
{
    drain(QStringLiteral("SELECT 容量, 车位编号字 FROM 车库名 WHERE Sc = 0 AND 车库编号 = ? AND 管理处 = ?"), {garage, office});
    // Spaces in ID order, each with its category's colour.
    drain(QStringLiteral("SELECT s.ID, s.车位编号, s.车位名称, c.颜色 FROM 车位说明表 s LEFT JOIN 车位产权类别 c ON c.类别 = s.产权类别 "
                         "WHERE s.Sc = 0 AND s.车库编号 = ? AND s.管理处 = ? ORDER BY s.ID"),
          {garage, office});
}

void bareOwnerTree(const QString& office)
{
    // Every building of the office with its rooms and occupants; 2,500 rooms for office 01,
    // ordered by length and then text so that "9" sorts before "10".
    drain(QStringLiteral("SELECT L.L_ID, L.地址1, L.字1, L.地址2, L.字2, L.地址3, L.字3, L.地址4, L.字4, "
                         "SHI.S_ID, SHI.室, SHI.ZH_ID, SHI.姓名, SHI.说明 "
                         "FROM 楼表 L INNER JOIN (SELECT S.室, S.S_ID, Z.ZH_ID, Z.姓名, Z.说明, S.L_ID, Z.进户日期 "
                         "FROM 室表 S LEFT JOIN 业主表 Z ON S.S_ID = Z.S_ID) SHI ON L.L_ID = SHI.L_ID "
                         "WHERE L.管理处 = ? "
                         "ORDER BY LEN(L.地址1), L.地址1, LEN(L.地址2), L.地址2, LEN(L.地址3), L.地址3, LEN(L.地址4), L.地址4, "
                         "LEN(SHI.室), SHI.室, SHI.进户日期 DESC"),
          {office});
}

void bareSpaceCell(const QString& office, const QString& garage, const QString& number)
{
    // One space's row, the one the space screen's cell click reads.
    drain(QStringLiteral("SELECT * FROM 车位说明表 WHERE 车位编号 = ? AND Sc = 0 AND 车库编号 = ? AND 管理处 = ? ORDER BY ID"),
          {number, garage, office});
}

// The writes of a cash collection without a printed ticket, with the reads
// its guards need: the period not closed, the account open, the number
// still free, the registration's due months (read, then each marked by its
// ID while still the payer's and unpaid), one line and the ticket while
// its number is free, in one transaction; the rows written and the months.
std::pair<int, int> bareCollection(qint64 djId, const QString& number)
{
    const QSqlDatabase d = db();
    const QDate today = QDate::currentDate();
    // The closing-period read runs before the transaction, and its rows are only drained.
    drain(QStringLiteral("SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND 封帐日期 >= ?"), {QStringLiteral("D1"), today});
    // Opened as a write transaction before the guards read, so the checks and the writes happen
    // together.
    Sql::Transaction tx(d, Sql::Transaction::Write);
    const int open = drain(QStringLiteral("SELECT 1 FROM 车位申请登记表 WHERE 登记ID = ? AND 注销日期 IS NULL"
                                          " AND (结账日期 IS NULL OR 结账日期 = '')"),
                           {djId});
    const int free = drain(QStringLiteral("SELECT ID FROM 票据 WHERE 开票日期 IS NULL AND 作废日期 IS NULL AND 入库单编号 = ? AND 票据编号 = ?"),
                           {kCashierBook, number});
    // Each guard must find exactly one row; anything else stops the process, because the pairing
    // would no longer be like for like.
    if (open != 1 || free != 1)
        qFatal("the bare collection finds its registration %lld closed or its number %s taken", djId, qPrintable(number));
    QList<qint64> ids;
    // The registration's unpaid rows in month and item order; only their IDs are kept. On this
    // data that is 12 months × 2 items = 24 rows.
    QSqlQuery due = Sql::exec(d, QStringLiteral("SELECT ZJ_ID, ZJ_SKRQ, ZJ_Jzrq, 发票号码, 交易订单号, 退款凭证编号, ZJ_JE, ZJ_CNY, DJ_ID, CW_ID,"
                                                " 票据入库单编号 FROM WYZJ WHERE DJ_ID = ? AND ZJ_SKRQ IS NULL ORDER BY ZJ_CNY, ZJ_LX"),
                              {djId});
    while (due.next())
        ids << due.value(0).toLongLong();
    int written = 0;
    QSqlQuery month(d);
    // Each update checks again that the row is unpaid, unsettled, without a ticket number and
    // without an order, so a row taken in between is counted as 0.
    month.prepare(QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = ?, 收款人 = ?, 发票号码 = ?, 票据入库单编号 = ?, updatedate = ?,"
                                 " 收入 = ? WHERE ZJ_ID = ? AND DJ_ID = ? AND (ZJ_SKRQ IS NULL OR ZJ_SKRQ = '')"
                                 " AND (ZJ_Jzrq IS NULL OR ZJ_Jzrq = '') AND (发票号码 IS NULL OR 发票号码 = '')"
                                 " AND (交易订单号 IS NULL OR 交易订单号 = '')"));
    for (qint64 id : ids) {
        for (const QVariant& v : QVariantList{today, QStringLiteral("现金"), QStringLiteral("张丽"), number, kCashierBook, today,
                                              QStringLiteral("300.00"), id, djId})
            month.addBindValue(v);
        if (!month.exec())
            qFatal("%s", qPrintable(month.lastError().text()));
        // Each still-open row adds 1; with the line and the ticket, 24 due rows make 26 writes.
        written += month.numRowsAffected();
    }
    written += Sql::exec(d, QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额,"
                                           " 收费项目代号, 非日常) VALUES (?, ?, 1, '月租停车费', '202501-202512', '月', 12, '300', '3600',"
                                           " '0.06', '203.77', '0501', 0)"),
                         {number, kCashierBook})
                   .numRowsAffected();
    // The ticket is written only while its number is still unissued and not voided, so a taken
    // number adds 0.
    written += Sql::exec(d, QStringLiteral("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 管理处 = ?, DJ_ID = ?,"
                                           " 无需打印票据 = 1, 金额 = ?, 税额 = ?, 收款日期 = ?, 预开 = 0, 收款人 = ?, 收款方式 = ?"
                                           " WHERE 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"),
                         {QStringLiteral("D1"), today, QStringLiteral("车主"), QStringLiteral("张丽"), kOffice1, djId,
                          QStringLiteral("4200.00"), QStringLiteral("237.74"), today, QStringLiteral("张丽"), QStringLiteral("现金"),
                          kCashierBook, number})
                   .numRowsAffected();
    tx.commit();
    // The step shows the account again: its latest paid month and what is
    // still open from the current month on.
    const QString columns = QStringLiteral("SELECT WYZJ.ZJ_ID, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ, WYZJ.ZJ_LX, SETUPSFXM.XM,"
                                           " SETUPSFXM.对应科目, WYZJ.交易订单号 FROM WYZJ LEFT JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.DH");
    // The rows of the latest paid month; after the collection this is the month just paid.
    const int latest = drain(columns + QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND WYZJ.ZJ_CNY IN (SELECT MAX(ZJ_CNY) FROM WYZJ"
                                                        " WHERE DJ_ID = ? AND ZJ_SKRQ IS NOT NULL) ORDER BY WYZJ.ZJ_ID"),
                             {djId, djId});
    // Everything still unpaid plus everything from the current month on.
    drain(columns + QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND (WYZJ.ZJ_SKRQ IS NULL OR WYZJ.ZJ_CNY >= ?) ORDER BY WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
          {djId, Months::textOf(today)});
    if (latest == 0)
        qFatal("the bare relisting finds no paid month of %lld", djId);
    // The rows written and the due months found, checked by the caller against months + 2.
    return {written, int(ids.size())};
}

// ---- opening each built screen ---------------------------------------------

struct Opened {
    const char* menu;
    std::function<void()> bare;
};

// The screen is closed before each iteration, so every trigger opens it anew and the step times a
// full build of the screen.
void OpenScreen(benchmark::State& state, const Opened& s)
{
    Office& o = office();
    measure(
        state, [&] { o.closeAll(); },
        [&] {
            // The entry is looked up and enabled inside the timed step, and the entry's lookup is
            // small next to the screen's build.
            QAction* a = o.menu(QString::fromUtf8(s.menu));
            a->setEnabled(true);
            a->trigger();
        },
        s.bare);
}

void bareVehicleTypes()
{
    // The vehicle types of both kinds, one query per kind.
    for (const char* kind : {"机动车", "非机动车"})
        drain(QStringLiteral("SELECT ID, 车型 FROM 车型 WHERE 种类 = ?"), {QString::fromUtf8(kind)});
}

void bareFeeItems()
{
    // Active parking fee items in code order: 0501 and 0503 on this data.
    drain(QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 收费类别 = ? AND 终止日期 IS NULL ORDER BY DH"), {QStringLiteral("停车收费")});
}

BENCHMARK_CAPTURE(OpenScreen, 车型设置, Opened{"车型设置", bareVehicleTypes})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 车库设置, Opened{"车库设置", [] { bareOfficeList(); bareFeeItems(); }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 临停计费标准设置, Opened{"临停计费标准设置", [] {
                      bareOfficeList();
                      drain(QStringLiteral("SELECT DH, XM, 收费类别 FROM SETUPSFXM WHERE 终止日期 IS NULL"));
                  }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 车位设置, Opened{"车位设置", [] {
                      bareOfficeList();
                      drain(QStringLiteral("SELECT 车型 FROM 车型"));
                      drain(QStringLiteral("SELECT 类别, 颜色 FROM 车位产权类别 ORDER BY ID"));
                      drain(QStringLiteral("SELECT ID, 类别, 颜色, 显示 FROM 车位产权类别 ORDER BY ID"));
                      bareFeeItems();
                  }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 定期用户登记, Opened{"定期用户登记", [] {
                      bareOfficeList();
                      bareFeeItems();
                      drain(QStringLiteral("SELECT 车型, 车牌颜色 FROM 车型 ORDER BY 车型"));
                  }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 接口设置, Opened{"接口设置", [] {
                      drain(QStringLiteral("SELECT 车库接口设置.ID, 车库名.管理处, 车库名.车库编号, 车库名.车库名, 车库接口设置.数据库, "
                                           "车库接口设置.服务器 FROM 车库接口设置 INNER JOIN 车库名 ON 车库接口设置.车库ID = 车库名.ID "
                                           "WHERE 车库接口设置.系统 = ? ORDER BY 车库名.管理处, 车库名.车库编号, 车库接口设置.ID"),
                            {QStringLiteral("Quorvel")});
                      bareOfficeList();
                  }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 停车费用应收生成, Opened{"停车费用应收生成", bareOfficeList})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// This screen runs no SQL, so its bare side is an empty function.
BENCHMARK_CAPTURE(OpenScreen, 关于软件, Opened{"关于软件", [] {}})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// The cashier's first reads: its department's office, that office's
// garages and each garage's registrations.
void bareCashierOpen()
{
    // Only the office of the user's department D1 is offered, so the cashier starts in office 01.
    drain(QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_dh"), {QStringLiteral("D1")});
    drain(QStringLiteral("SELECT 车库名.车库编号, 车库名.车库名, 车库名.ID, 车库名.收费项目, 车库接口设置.服务器, 车库接口设置.数据库"
                         " FROM 车库名 LEFT JOIN 车库接口设置 ON 车库名.ID = 车库接口设置.车库ID WHERE 车库名.管理处 = ?"
                         " ORDER BY 车库名.车库编号, 车库接口设置.ID"),
          {kOffice1});
    // One query per garage, twenty reads, each listing the garage's active registrations.
    for (int g = 1; g <= kGaragesPerOffice; ++g)
        drain(QStringLiteral("SELECT 登记ID, 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址,"
                             " 登记日期, 备注, ZH_ID, 客户编号, ZL_ID FROM 车位申请登记表"
                             " WHERE 车库编号 = ? AND 管理处 = ? AND 注销日期 IS NULL ORDER BY LEN(车位编号), 车位编号, 登记ID"),
              {QString::number(g), kOffice1});
}

void barePendingApprovals()
{
    // Approval rows at post P0 that have no decision yet, such as the first step of i = 2 and the
    // second step of i = 4 in each 60.
    drain(kListColumnsOfApprovals + QStringLiteral("WHERE 停车费优惠签报审批单.审批时间 IS NULL AND 停车费优惠签报审批单.岗位 = ? "
                                                   "ORDER BY 停车费优惠签报记录.编号, 停车费优惠签报审批单.ID"),
          {QStringLiteral("P0")});
}

void bareApprovalPaths()
{
    // The active departments, their parent links and the approval route settings.
    drain(QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 终止日期 IS NULL OR 终止日期 = '' "
                         "ORDER BY 显示协调位置, 职能部门编号"));
    drain(QStringLiteral("SELECT ID, 职能部门编号, 上级部门编号, 起始日期 FROM 上级部门new"));
    drain(QStringLiteral("SELECT ID, 编号, 名称, 大于, 小于 FROM 停车费优惠签报审批路径设置 ORDER BY 编号"));
}

void bareReportCriteria()
{
    bareOfficeList();
    drain(QStringLiteral("SELECT dh, xm FROM SETUPSFXM WHERE 收费类别 = ? ORDER BY dh"), {QStringLiteral("停车收费")});
}

// Screens built by other work, each beside its own first reads.
BENCHMARK_CAPTURE(OpenScreen, 停车费收费, Opened{"停车费收费", bareCashierOpen})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 停车费优惠签报, Opened{"停车费优惠签报", [] {
                      drain(QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_dh"),
                            {QStringLiteral("D1")});
                  }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 停车费优惠签报审批, Opened{"停车费优惠签报审批", barePendingApprovals})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 停车费优惠签报审批路径设置, Opened{"停车费优惠签报审批路径设置", bareApprovalPaths})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 车位应收帐款收款情况, Opened{"车位应收帐款收款情况", bareReportCriteria})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenScreen, 车位收款明细统计, Opened{"车位收款明细统计", [] {
                      bareReportCriteria();
                      drain(QStringLiteral("SELECT 收款方式 FROM 收款方式列表 ORDER BY ID"));
                  }})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 停车费用应收生成 -----------------------------------------------------------

CW表单生成* receivableWindow(bool allTicked)
{
    Office& o = office();
    auto* w = o.screen<CW表单生成>(QStringLiteral("停车费用应收生成"));
    // The first office and the first entry of Combo3 are set explicitly so every bench starts the
    // window the same way; they are changed only when needed, so no extra reload is triggered.
    if (w->Combo1->currentIndex() != 0)
        w->Combo1->setCurrentIndex(0);
    if (w->Combo3->currentIndex() != 0)
        w->Combo3->setCurrentIndex(0);
    QApplication::processEvents();
    // Any office has 20 garages; the box texts are printed to explain an empty list.
    if (w->List1->count() != kGaragesPerOffice)
        qFatal("the office's garages are not listed: %d offices, %d garages; %s", w->Combo1->count(), w->List1->count(),
               qPrintable(o.boxes.texts.join(QStringLiteral("; "))));
    if (allTicked) {
        // click() toggles the box, so it is clicked only when unticked.
        if (!w->Check1->isChecked())
            w->Check1->click();
        w->Check2->setChecked(true);
        // setChecked emits toggled but not clicked, so clicked is emitted by hand for the window's
        // handler.
        emit w->Check2->clicked(true);
        QApplication::processEvents();
    }
    return w;
}

void setRange(CW表单生成* w, int from, int to)
{
    // Both range boxes take month text, from Text2[0] to Text2[1].
    w->Text2[0]->setText(Months::text(from));
    w->Text2[1]->setText(Months::text(to));
}

static void Receivables_ChooseOffice(benchmark::State& state)
{
    auto* w = receivableWindow(false);
    // Before each step the window moves to the second office, so the timed switch back to the
    // first is always a real change.
    measure(
        state, [&] { w->Combo1->setCurrentIndex(1); },
        [&] { w->Combo1->setCurrentIndex(0); }, [] { bareGarageList(kOffice1); });
}
BENCHMARK(Receivables_ChooseOffice)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Receivables_TickOneGarage(benchmark::State& state)
{
    auto* w = receivableWindow(false);
    if (w->Check1->isChecked()) {
        w->Check1->click();
        QApplication::processEvents();
    }
    // The day after the start month: "202601" gives 2026-02-01.
    const QDate endsAfter = Months::firstDay(Months::next(Months::number(w->Text2[0]->text())));
    measure(
        state, [&] { w->List1->item(6)->setCheckState(Qt::Unchecked); },
        [&] { w->List1->item(6)->setCheckState(Qt::Checked); }, [&] { bareCandidates(kOffice1, kGarage, endsAfter); });
    // Unticked again afterwards, so later benches find the list as they left it.
    w->List1->item(6)->setCheckState(Qt::Unchecked);
}
BENCHMARK(Receivables_TickOneGarage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Receivables_SelectAllGarages(benchmark::State& state)
{
    auto* w = receivableWindow(false);
    const QDate endsAfter = Months::firstDay(Months::next(Months::number(w->Text2[0]->text())));
    measure(
        state,
        [&] {
            // Select-all is undone before each iteration, so every timed click selects all twenty
            // garages.
            if (w->Check1->isChecked())
                w->Check1->click();
            QApplication::processEvents();
        },
        [&] { w->Check1->click(); },
        [&] {
            for (int g = 1; g <= kGaragesPerOffice; ++g)
                bareCandidates(kOffice1, QString::number(g), endsAfter);
        });
    // One grid row per payer plus a header: 2,761 rows for 2,760 payers.
    if (w->MSFlexGrid1->Rows() - 1 != payersOf(kOffice1).size())
        state.SkipWithError(qPrintable(QStringLiteral("the grid holds %1 payers").arg(w->MSFlexGrid1->Rows() - 1)));
}
BENCHMARK(Receivables_SelectAllGarages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Receivables_GenerateNewMonth(benchmark::State& state)
{
    Office& o = office();
    auto* w = receivableWindow(true);
    const QList<BarePayer> payers = payersOf(kOffice1);
    std::vector<double> steps, bares;
    for (auto _ : state) {
        // The window's month, then another new month for the bare statements.
        const int month = o.nextNewMonth;
        const int bareMonth = Months::next(month);
        o.nextNewMonth = Months::next(bareMonth);
        setRange(w, month, month);
        o.boxes.texts.clear();
        const double s = timed([&] { w->Command1[0]->click(); });
        int written = 0;
        const double b = bareTimed([&] { written = bareGeneration(payers, bareMonth, bareMonth, true); });
        // The first box must report the count the bare side wrote, 5,520 for office 01, since both
        // sides cover the same payers and items.
        if (o.boxes.texts.value(0) != QStringLiteral("应收生成完成，共生成%1条应收记录").arg(written))
            state.SkipWithError(qPrintable(QStringLiteral("unexpected: ") + o.boxes.texts.join(QStringLiteral("; "))));
        steps.push_back(s);
        bares.push_back(b);
        state.SetIterationTime(s / 1000.0);
    }
    report(state, steps, bares);
}
BENCHMARK(Receivables_GenerateNewMonth)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Receivables_RerunNothingMissing(benchmark::State& state)
{
    Office& o = office();
    auto* w = receivableWindow(true);
    const QList<BarePayer> payers = payersOf(kOffice1);
    // The last month of the history: every row is there.
    const int month = Months::number(QStringLiteral("202512"));
    setRange(w, month, month);
    measure(
        state, [&] { o.boxes.texts.clear(); }, [&] { w->Command1[0]->click(); },
        [&] { bareGeneration(payers, month, month, false); });
    // The window must report that there was nothing to generate.
    if (o.boxes.texts.value(0) != QStringLiteral("应收生成完成，没有需要生成的应收"))
        state.SkipWithError(qPrintable(QStringLiteral("unexpected: ") + o.boxes.texts.join(QStringLiteral("; "))));
}
BENCHMARK(Receivables_RerunNothingMissing)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 定期用户登记: office and garage until the map is drawn ---------------------

static void Registration_ChooseOffice(benchmark::State& state)
{
    auto* w = office().screen<CW定期车位登记>(QStringLiteral("定期用户登记"));
    measure(
        state, [&] { w->Combo2[0]->setCurrentIndex(1); }, [&] { w->Combo2[0]->setCurrentIndex(0); },
        [] {
            // The bare reads of choosing an office on the registration screen: its commercial
            // flag, then its garages with their interface rows.
            drain(QStringLiteral("SELECT 商用物业 FROM 设置管理处 WHERE GYD_DH = ?"), {kOffice1});
            drain(QStringLiteral("SELECT 车库名.ID, 车库名.车库编号, 车库名.车库名, 车库名.收费项目, 车库名.无固定车位收费标准, "
                                 "车库接口设置.系统, 车库接口设置.服务器, 车库接口设置.数据库 "
                                 "FROM 车库名 LEFT JOIN 车库接口设置 ON 车库名.ID = 车库接口设置.车库ID "
                                 "WHERE 车库名.管理处 = ? ORDER BY LEN(车库名.车库编号), 车库名.车库编号, 车库名.ID, 车库接口设置.ID"),
                  {kOffice1});
        });
}
BENCHMARK(Registration_ChooseOffice)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Registration_GarageMap(benchmark::State& state)
{
    auto* w = office().screen<CW定期车位登记>(QStringLiteral("定期用户登记"));
    if (w->Combo2[0]->currentIndex() != 0)
        w->Combo2[0]->setCurrentIndex(0);
    // The garage whose name contains 第7号车库, code "7", the same garage kGarage names.
    const int g = w->Combo2[1]->findText(QStringLiteral("第7号车库"), Qt::MatchContains);
    measure(
        state, [&] { w->Combo2[1]->setCurrentIndex(g == 0 ? 1 : 0); }, [&] { w->Combo2[1]->setCurrentIndex(g); },
        [] { bareRegistrationMap(kOffice1, kGarage); });
}
BENCHMARK(Registration_GarageMap)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 车位设置: office (garages and owner tree), garage map, a space -------------

static void Spaces_ChooseOffice(benchmark::State& state)
{
    auto* w = office().screen<CW车位设置>(QStringLiteral("车位设置"));
    measure(
        state, [&] { w->Combo1_0->setCurrentIndex(1); }, [&] { w->Combo1_0->setCurrentIndex(0); },
        [] {
            // Choosing an office on the space screen reads its garages and its whole occupant
            // tree.
            drain(QStringLiteral("SELECT 车库编号, 车库名 FROM 车库名 WHERE 管理处 = ? ORDER BY 车库编号"), {kOffice1});
            bareOwnerTree(kOffice1);
        });
}
BENCHMARK(Spaces_ChooseOffice)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Spaces_GarageMap(benchmark::State& state)
{
    auto* w = office().screen<CW车位设置>(QStringLiteral("车位设置"));
    if (w->Combo1_0->currentIndex() != 0)
        w->Combo1_0->setCurrentIndex(0);
    // Row 0 is selected first, so selecting row 6 always changes the current row.
    measure(
        state, [&] { w->Combo1_1->setCurrentRow(0); }, [&] { w->Combo1_1->setCurrentRow(6); },
        [] { bareSpaceMap(kOffice1, kGarage); });
}
BENCHMARK(Spaces_GarageMap)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Spaces_ClickSpace(benchmark::State& state)
{
    auto* w = office().screen<CW车位设置>(QStringLiteral("车位设置"));
    if (w->Combo1_0->currentIndex() != 0)
        w->Combo1_0->setCurrentIndex(0);
    if (w->Combo1_1->currentRow() != 6)
        w->Combo1_1->setCurrentRow(6);
    QApplication::processEvents();
    auto* map = w->MSFlexGrid1;
    // The cell is scrolled into view first, so visualRect gives a point inside the viewport for
    // the mouse click.
    auto click = [&](int row, int col) {
        static_cast<QAbstractItemView*>(map)->scrollTo(map->model()->index(row, col));
        const QRect cell = map->visualRect(map->model()->index(row, col));
        QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // The space number in row 1, column 2, read once before timing and used as the bare side's
    // key.
    const QString number = map->TextMatrix(1, 2);
    measure(
        state, [&] { click(0, 0); }, [&] { click(1, 2); }, [&] { bareSpaceCell(kOffice1, kGarage, number); });
}
BENCHMARK(Spaces_ClickSpace)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 停车费优惠签报审批 and 停车费优惠签报: the discount trees --------------------

int treeNodes(QTreeWidget* tree)
{
    int n = 0;
    // Every item at every depth, top-level nodes included.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

void expectNodes(benchmark::State& state, QTreeWidget* tree, int expected)
{
    // The count is reported as a counter and then checked against the bare query's rows.
    state.counters["nodes"] = treeNodes(tree);
    if (treeNodes(tree) != expected)
        state.SkipWithError(qPrintable(QStringLiteral("the tree holds %1 nodes, the bare query %2").arg(treeNodes(tree)).arg(expected)));
}

// The list of every request the bench's post has decided (no condition ticked).
static void Approvals_DecidedAllByPost(benchmark::State& state)
{
    auto* w = office().screen<frm停车费优惠签报审批>(QStringLiteral("停车费优惠签报审批"));
    // Command1 is clicked first, then every condition box is unticked, so the list shows every
    // decision of the post.
    w->Command1->click();
    for (QCheckBox* c : w->Check1)
        c->setChecked(false);
    int rows = 0;
    // The tree is cleared before each step, so every click builds it anew.
    measure(
        state, [&] { w->TreeView1->clear(); }, [&] { w->Command6->click(); },
        [&] {
            rows = drain(kListColumnsOfApprovals +
                             QStringLiteral("WHERE 停车费优惠签报审批单.审批时间 IS NOT NULL AND 停车费优惠签报审批单.岗位 = ? "
                                            "ORDER BY 停车费优惠签报记录.编号, 停车费优惠签报审批单.序, 停车费优惠签报审批单.ID"),
                         {QStringLiteral("P0")});
        });
    // One node per decided row, plus one node for each of the two offices.
    expectNodes(state, w->TreeView1, rows + kOffices);
}
BENCHMARK(Approvals_DecidedAllByPost)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The requests of an office still open or closed since the period began.
int bareRequests(const QString& office, const QDate& from)
{
    // Open requests (not voided and missing a submission, decision or processing time) plus those
    // voided, decided or processed on or after from; office 01 has 1,000 requests in all.
    return drain(QStringLiteral("SELECT 编号, 车位, 车牌号, 登记人, 提交时间, 审批时间, 审批通过, 数据处理时间, 作废日期 "
                                "FROM 停车费优惠签报记录 WHERE 管理处 = ? AND ((作废日期 IS NULL AND "
                                "(提交时间 IS NULL OR 审批时间 IS NULL OR 数据处理时间 IS NULL)) "
                                "OR 作废日期 >= ? OR 审批时间 >= ? OR 数据处理时间 >= ?) ORDER BY ID"),
                 {office, from, from, from});
}

// The request screen's list column: the office, the period, the tree.
DiscountRequestsListPanel* requestList(frm停车费优惠签报* w) { return w->findChild<DiscountRequestsListPanel*>(); }

frm停车费优惠签报* requestScreen()
{
    auto* w = office().screen<frm停车费优惠签报>(QStringLiteral("停车费优惠签报"));
    auto* list = requestList(w);
    // Choosing an office needs at least one entry; D1's only office is 01.
    if (list->Combo1->count() == 0)
        qFatal("the request screen offers no office");
    if (list->Combo1->currentIndex() != 0)
        list->Combo1->setCurrentIndex(0);
    QApplication::processEvents();
    return w;
}

static void Requests_AllRefreshed(benchmark::State& state)
{
    auto* list = requestList(requestScreen());
    list->Combo4->setCurrentIndex(8); // 全部
    int rows = 0;
    measure(
        state, [&] { list->TreeView2->clear(); }, [&] { list->Command13->click(); },
        [&] { rows = bareRequests(kOffice1, QDate(2001, 1, 1)); });
    // Every request of the office is listed under one of the six states.
    expectNodes(state, list->TreeView2, rows + 6);
}
BENCHMARK(Requests_AllRefreshed)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

static void Requests_ChooseOffice(benchmark::State& state)
{
    auto* list = requestList(requestScreen());
    // The current year's range, so bareRequests starts from January 1 of this year.
    list->Combo4->setCurrentIndex(0); // 今年
    measure(
        state, [&] { list->Combo1->setCurrentIndex(-1); }, [&] { list->Combo1->setCurrentIndex(0); },
        [&] {
            drain(QStringLiteral("SELECT ID, 车库编号, 车库名, 收费项目, 无固定车位收费标准, 主管审批 FROM 车库名 "
                                 "WHERE 管理处 = ? ORDER BY 车库编号, ID"),
                  {kOffice1});
            bareRequests(kOffice1, QDate(QDate::currentDate().year(), 1, 1));
        });
}
BENCHMARK(Requests_ChooseOffice)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 新签报, then a garage in the owner chooser: its registrations listed.
static void Requests_NewRequestGarage(benchmark::State& state)
{
    auto* w = requestScreen();
    // Opens a new request, which shows the owner chooser with its garage list.
    w->Command8->click();
    const int g = w->Picture2->Combo6->findText(QStringLiteral("第7号车库"), Qt::MatchContains);
    int rows = 0;
    measure(
        state, [&] { w->Picture2->Combo6->setCurrentIndex(g == 0 ? 1 : 0); }, [&] { w->Picture2->Combo6->setCurrentIndex(g); },
        [&] {
            rows = drain(QStringLiteral("SELECT 登记ID, 车位编号, 车位名称, 牌照号, 车主姓名 FROM 车位申请登记表 "
                                        "WHERE 车库编号 = ? AND 管理处 = ? AND 注销日期 IS NULL "
                                        "ORDER BY LEN(车位编号), 车位编号, 登记ID"),
                         {kGarage, kOffice1});
        });
    // One node per active registration of garage 7: 138 on this data.
    expectNodes(state, w->Picture2->TreeView1, rows);
}
BENCHMARK(Requests_NewRequestGarage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 车位收款明细统计: the detail report of the first office ---------------------

void DetailReport(benchmark::State& state, int firstYear, int lastYear)
{
    auto* w = office().screen<frm车位收款明细统计>(QStringLiteral("车位收款明细统计"));
    w->Combo1->setCurrentIndex(0);
    QApplication::processEvents();
    QStringList garages;
    // Every garage is ticked, and its code (the text before the blank) is kept for the bare
    // criteria.
    for (int i = 0; i < w->TreeView1->topLevelItemCount(); ++i) {
        w->TreeView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        garages << Vb::CodeBeforeBlank(w->TreeView1->topLevelItem(i)->text(0));
    }
    w->TreeView2->topLevelItem(0)->setCheckState(0, Qt::Checked); // every fee item
    w->Combo2->setCurrentIndex(0);                                 // every payment method
    w->DTPicker1->setDate(QDate(firstYear, 1, 1));
    w->DTPicker2->setDate(QDate(lastYear, 12, 31));
    QStringList methods;
    // Entry 0 stands for every method, so the named methods start at index 1.
    for (int i = 1; i < w->Combo2->count(); ++i)
        methods << w->Combo2->itemText(i);
    ReportStore::DetailCriteria c;
    c.office = kOffice1;
    c.garages = garages;
    c.items = {QStringLiteral("0501"), QStringLiteral("0503")};
    c.methods = methods;
    c.firstDay = w->DTPicker1->date();
    c.lastDay = w->DTPicker2->date();
    qint64 collections = 0;
    measure(
        state, [&] { w->Command1->click(); }, [&] { w->Command5->click(); },
        [&] {
            collections = 0;
            // The report runs two detail queries, and the bare side sums their rows.
            for (int query = 1; query <= 2; ++query) {
                // The bound values must follow detailSql's placeholders: office, each garage, the
                // two items, each method, the first day and the day after the last.
                QVariantList params{c.office};
                for (const QString& g : c.garages)
                    params << g;
                params << c.items[0] << c.items[1];
                for (const QString& m : c.methods)
                    params << m;
                // The end is exclusive: 2024-12-31 becomes 2025-01-01, so the whole last day is
                // counted.
                params << c.firstDay << c.lastDay.addDays(1);
                collections += drain(ReportStore::detailSql(query, CollectionDetail::Sort::None, int(c.garages.size()),
                                                            int(c.items.size()), int(c.methods.size())),
                                     params);
            }
        });
    // One row a ticket and fee item, and the total.
    const int tickets = Sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 管理处 = ? AND 收款日期 >= ? AND 收款日期 < ?"),
                                    {kOffice1, c.firstDay, c.lastDay.addDays(1)})
                            .toInt();
    state.counters["collections"] = double(collections);
    state.counters["grid rows"] = w->GridMX->Rows() - 1;
    // Each ticket covers both fee items, so there are two grid rows per ticket plus one total row.
    if (w->GridMX->Rows() - 1 != 2 * tickets + 1)
        state.SkipWithError(qPrintable(QStringLiteral("the grid holds %1 rows for %2 tickets").arg(w->GridMX->Rows() - 1).arg(tickets)));
}

BENCHMARK_CAPTURE(DetailReport, 2024, 2024, 2024)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// 2010 to 2024 covers the whole collected history, which starts in 2018.
BENCHMARK_CAPTURE(DetailReport, 2010_2024, 2010, 2024)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 停车费收费: 收款确定 in cash, no ticket printed ----------------------------

// The cashier collects a registration's due months on a free number of its
// book; the bare side writes the same months, line and ticket of another
// registration as plain statements in one transaction. Every iteration
// takes registrations not collected before.
static void Cashier_CollectCashNoPrint(benchmark::State& state)
{
    Office& o = office();
    auto* w = o.screen<frm停车费收费>(QStringLiteral("停车费收费"));
    // static, so the position survives every run of the function within the process.
    static int next = 1; // position of the next registration in the tree
    std::vector<double> steps, bares, records;
    for (auto _ : state) {
        QTreeWidgetItem* node = w->registrationTree()->nodeOf(next);
        const qint64 bareDj = w->registrationTree()->LoadedRegistrations.value(next).登记ID; // the next one's
        // Each iteration uses up two positions, so neither side ever collects a registration used
        // before.
        next += 2;
        if (!node)
            qFatal("no registration at %d", next - 2);
        // The tree's itemClicked signal is emitted directly, as a user's click on the node would.
        emit w->registrationTree()->TreeView1->itemClicked(node, 0);
        w->Command2->click();
        const int type = w->Picture4->Combo4->findText(QStringLiteral("01 增值税普通发票"));
        w->Picture4->Combo4->setCurrentIndex(type);
        w->Picture4->Check6->setChecked(true);
        // The cashier's book N01 is chosen, whose free numbers fill Combo8.
        w->Picture4->Combo5->setCurrentIndex(w->Picture4->Combo5->findText(kCashierBook, Qt::MatchStartsWith));
        QApplication::processEvents();
        // The collection panel must be visible and offer free numbers; otherwise the box texts
        // explain why it did not start.
        if (!w->Picture4->isVisible() || w->Picture4->Combo8->count() == 0)
            qFatal("the collection does not start: %s", qPrintable(o.boxes.texts.join(QStringLiteral("; "))));
        o.boxes.texts.clear();
        double recorded = 0; // to recorded and listed again, before the repaint
        const double s = timed([&] {
            QElapsedTimer t;
            t.start();
            // recorded stops before timed's processEvents, so it excludes the repaint that
            // follows.
            w->Picture4->Command12->click();
            recorded = double(t.nsecsElapsed()) / 1e6;
        });
        // Exactly two boxes, in order: the no-print confirmation, then the completion message.
        if (o.boxes.texts != QStringList({QStringLiteral("确定无需打印发票？"), QStringLiteral("收款记录处理完成！")}))
            state.SkipWithError(qPrintable(QStringLiteral("unexpected: ") + o.boxes.texts.join(QStringLiteral("; "))));
        // The last number free of both: the screen takes them from the
        // front of its list, the bare side from the back.
        static int bareTaken = 0;
        // The first iteration takes the last number, the next one the second to last and so on,
        // while the screen takes numbers from the front.
        const QString number = w->Picture4->Combo8->itemText(w->Picture4->Combo8->count() - 1 - bareTaken++);
        int written = 0, months = 0;
        const double b = bareTimed([&] { std::tie(written, months) = bareCollection(bareDj, number); });
        // One row per due month, plus the ticket line and the ticket; no due months means the
        // registration had already been collected.
        if (written != months + 2 || months == 0)
            state.SkipWithError(qPrintable(QStringLiteral("the bare collection wrote %1 rows for %2 months").arg(written).arg(months)));
        steps.push_back(s);
        bares.push_back(b);
        records.push_back(recorded);
        state.SetIterationTime(s / 1000.0);
    }
    report(state, steps, bares);
    // The click's share before the screen is painted again, apart.
    state.counters["recorded_ms"] = median(records);
    // The click's own share compared with the bare writes; 0 when the bare median is 0.
    state.counters["recorded_ratio"] = median(bares) > 0 ? median(records) / median(bares) : 0;
}
// Nine iterations, so that with two registrations and two numbers each they stay within the tree
// and the 500-number book.
BENCHMARK(Cashier_CollectCashNoPrint)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
