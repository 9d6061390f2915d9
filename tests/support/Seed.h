#pragma once
// Small builders of the rows most tests stand on. Each names its usual
// columns with the values most tests want; set only what the test is about,
// and anything else through `more`:
//
//   Seed::add(db(), Seed::Office{});                                   // 01 东区, department D01
//   Seed::add(db(), Seed::Office{.code = "02", .name = "西区", .dept = "D02"});
//   Seed::add(db(), Seed::Garage{.id = 1, .code = "1", .name = "一号库", .capacity = 10});
//
// A value left invalid (QVariant()) is not written, so the column takes its
// default; Seed::null() writes Null. add() returns the new row's key.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "common/Sql.h"

namespace Seed {

inline QVariant null() { return Sql::null(); }

// 设置管理处
struct Office {
    QString code = QStringLiteral("01");
    QString name = QStringLiteral("东区");
    QString dept = QStringLiteral("D01");
    QVariant 商用物业{};
    Sql::Columns more{};
};

// 车库名 (not deleted)
struct Garage {
    QVariant id{};
    QString office = QStringLiteral("01");
    QString code = QStringLiteral("1");
    QVariant name{};
    QVariant capacity{};
    QVariant prefix{};   // 车位编号字
    QVariant feeItem{};  // 收费项目
    QVariant standard{}; // 无固定车位收费标准
    int sc = 0;
    Sql::Columns more{};
};

// 车位说明表 (not deleted)
struct Space {
    QVariant id{};
    QString office = QStringLiteral("01");
    QString garage = QStringLiteral("1");
    QString number = QStringLiteral("001"); // 车位编号
    QVariant name{};                          // 车位名称
    QVariant vehicleType{};                   // 车型
    QVariant category{};                      // 产权类别
    QVariant fee{};                           // 收费标准
    int sc = 0;
    Sql::Columns more{};
};

// 车位申请登记表
struct Registration {
    QVariant id{}; // 登记ID
    QString office = QStringLiteral("01");
    QString garage = QStringLiteral("1");
    QString space = QStringLiteral("001"); // 车位编号
    QVariant vehicleType{};                  // 车型
    QVariant plate{};                        // 牌照号
    QVariant owner{};                        // 车主姓名
    QVariant registeredOn{};                 // 登记日期
    QVariant cancelledOn{};                  // 注销日期
    QVariant userType{};                     // 用户类型
    Sql::Columns more{};
};

// SETUPSFXM: a fee item, a parking one unless said otherwise.
struct FeeItem {
    QString code = QStringLiteral("0501");
    QString name = QStringLiteral("月租停车费");
    QVariant kind = QStringLiteral("停车收费"); // 收费类别
    QVariant endedOn{};                           // 终止日期
    Sql::Columns more{};
};

qint64 add(const QSqlDatabase& db, const Office& o);
qint64 add(const QSqlDatabase& db, const Garage& g);
qint64 add(const QSqlDatabase& db, const Space& s);
qint64 add(const QSqlDatabase& db, const Registration& r);
qint64 add(const QSqlDatabase& db, const FeeItem& f);

} // namespace Seed
