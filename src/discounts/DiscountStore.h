#pragma once
// The reads and writes of the discount request screens: offices, garages,
// registrations and fee items to choose from, the requests (停车费优惠签报记录)
// and their attachments (停车费优惠签报记录附件). Every outside value is
// bound. A request changes only while it is neither submitted nor voided;
// every such write tests that in its WHERE and reports a stale row.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/Decimal.h"
#include "discounts/DiscountRules.h"

namespace DiscountStore {

// ---- What the request screen chooses from ---------------------------------

struct Garage {
    qint64 id = 0;
    QString code;
    QString name;
    QString feeItem;          // 收费项目, "" when Null
    Decimal nonFixedStandard; // 无固定车位收费标准, 0 when Null
    bool headApproval = false; // 主管审批
    QString entry() const { return code + QLatin1Char(' ') + name; }
};
// The garages of an office ordered by 车库编号.
QList<Garage> garages(const QSqlDatabase& db, const QString& office);

// A live registration of a garage as the chooser's tree shows it.
struct RegistrationNode {
    qint64 id = 0;
    QString text; // 车位编号 车位名称【牌照号】  车主姓名
};
// The garage's registrations not cancelled, those without a fixed space
// first, then by the length of the space number and the number.
QList<RegistrationNode> activeRegistrations(const QSqlDatabase& db, const QString& office, const QString& garage);

struct Registration {
    qint64 id = 0;
    QString space;   // 车位编号, or "非固定车位"
    QString plate;   // 牌照号
    QString owner;   // 车主姓名, "" when Null
    QString address; // 地址, "" when Null
};
std::optional<Registration> registrationOf(const QSqlDatabase& db, qint64 id);

struct FeeItem {
    QString code;
    QString name;
    Decimal amount; // 实收金额
    QString entry() const { return DiscountRules::FeeItemCaption(code, name); }
};
// Every fee-item row of the registration, ended ones included.
QList<FeeItem> feeItems(const QSqlDatabase& db, qint64 registrationId);

// 车位说明表.收费标准 of a space; 0 when the space or its standard is missing.
Decimal spaceStandard(const QSqlDatabase& db, const QString& office, const QString& garage, const QString& space);

// "DH XM" of a fee item; empty when there is no such item.
QString 显示收费项目(const QSqlDatabase& db, const QString& code);

// The prefix of request numbers: the setting "停车费优惠签报字", "TY" when
// the setting is missing or Null.
QString numberPrefix(const QSqlDatabase& db);

// ---- Requests -------------------------------------------------------------

// A file to store with a request: its name and its whole content.
struct NewAttachment {
    QString name;
    QByteArray content;
};

// What a save writes.
struct Draft {
    QString number;           // empty: a new request
    // Written on every save.
    QString reason;           // 事由
    QString feeItem;          // 收费项目 (code)
    QString standard;         // 收费标准
    QString currentStandard;  // 当前收费标准
    QString amount;           // 实收金额
    QString percent;          // 调整幅度
    QString office;           // 管理处
    QString drafter;          // 签报人
    QDate start;              // 调整时间
    QString user;             // CzyDH
    // Written by the first save only.
    QDate date;               // 日期
    qint64 registrationId = 0;
    QString garage;           // 车库
    QString space;            // 车位
    QString plate;            // 车牌号
    QString owner;            // 登记人 (Null when empty)
    QString address;          // 地址 (Null when empty)

    QList<NewAttachment> attachments; // files added since the last save
};

struct SaveResult {
    enum Outcome { Inserted, Updated, Stale };
    Outcome outcome = Stale;
    QString number;
    qint64 serial = 0;
    QList<qint64> attachmentIds; // in the order of Draft::attachments
};

// Saves the request and its new attachments in one transaction. A new
// request takes the next serial (the largest + 1, skipping numbers already
// taken) and retries with the next one when another desk took the number
// meanwhile. An existing request is updated only while it is neither
// submitted nor voided; otherwise nothing is written and the outcome is
// Stale. Throws AppError.
SaveResult save(const QSqlDatabase& db, const Draft& draft, const QDateTime& now);

// Voids a request that is neither submitted nor voided, recording the
// voider; false (nothing written) otherwise. Throws AppError.
bool voidRequest(const QSqlDatabase& db, const QString& number, const QString& user, const QDateTime& now);

// A request as the list shows it.
struct ListedRequest {
    DiscountRules::RequestHead head;
    DiscountRules::RequestState state = DiscountRules::RequestState::CG;
};
// The office's requests that the period lists, each with its state, in the
// order read.
QList<ListedRequest> list(const QSqlDatabase& db, const QString& office,
                          const std::optional<DiscountRules::ListPeriod>& period);

// One request whole.
struct Request {
    qint64 id = 0;
    QString number;
    qint64 serial = 0;
    QDate date;
    QString reason;
    QString garage;
    QString space;
    QString plate;
    QString owner;
    QString address;
    qint64 registrationId = 0;
    QString feeItem;
    QString standard;
    QString currentStandard;
    QString amount;
    QString percent;
    QString office;
    QString drafter;
    QDate start;
    QString applier;  // 数据处理人
    QString voider;   // 作废人
    DiscountRules::Stamps stamps;
    DiscountRules::RequestHead head() const { return {number, space, owner, plate}; }
};
std::optional<Request> requestOf(const QSqlDatabase& db, const QString& number);

// ---- Attachments ----------------------------------------------------------

struct Attachment {
    qint64 id = 0;
    QString name;
};
// The stored attachments of a request (without their content).
QList<Attachment> attachments(const QSqlDatabase& db, const QString& number);

struct AttachmentContent {
    QString name;
    QByteArray content;
};
std::optional<AttachmentContent> attachmentOf(const QSqlDatabase& db, qint64 id);

// Deletes a stored attachment while its request is neither submitted nor
// voided; false (nothing deleted) otherwise or when it is gone. Throws AppError.
bool deleteAttachment(const QSqlDatabase& db, qint64 id);

} // namespace DiscountStore
