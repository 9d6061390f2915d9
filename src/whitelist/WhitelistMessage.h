#pragma once
// The text message the parking-cloud whitelist gateway reads:
//
//   POST{PlateID=粤B12345‖ProjectID=P1‖ParkID=K1‖EndDate=2024-03-01 00:00:00‖TypeID=1‖KeyType=2}
//
// "POST{", key=value pairs in a fixed order per kind of message, "‖" (U+2016)
// in front of every pair but the first, "}", and nothing after it. No blanks
// are added, values are neither quoted nor escaped, and the text travels in
// GBK. Since nothing is escaped, a value holding "‖", "{", "}", "=", a line
// break or a character GBK cannot encode would change the message the
// gateway reads: such a message is refused here and never sent.
//
// Timestamps are "yyyy-MM-dd HH:mm:ss"; a date without a time gives
// 00:00:00, an empty (or Null) source gives an empty value.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The gateway's separator between pairs.
inline const QString WhitelistSeparator = QStringLiteral("\u2016");

enum class WhitelistKind {
    Add,              // a new registration's plate with its owner data
    End,              // the end of a cancelled registration
    SyncRow,          // one registration row of the garage-wide synchronisation
    GroupAdd,         // a group vehicle of a registration, with the owner data
    GroupUpdate,      // a group vehicle's new end
    GroupEnd,         // a group vehicle ended as of yesterday
    CashierExtension, // the cashier's new end for the parker's own plate
};

// Why a value cannot travel in a message.
enum class WhitelistFieldProblem {
    None,
    Separator, // holds "‖"
    Brace,     // holds "{" or "}"
    Equals,    // holds "="
    LineBreak, // holds a carriage return or a line feed
    NotGbk,    // holds a character that GBK cannot encode
    NotADate,  // a timestamp source that is no date
};

// The first bad pair of a message: its key and what is wrong with its value.
struct WhitelistFieldError {
    QString key;
    WhitelistFieldProblem problem = WhitelistFieldProblem::None;
    bool operator==(const WhitelistFieldError&) const = default;
};

// The garage's numbers at the parking cloud.
struct WhitelistGarage {
    QString projectId;
    QString parkId;
};

// The registration in hand, as the registration window's entry boxes show it.
// Texts are taken as they stand: a box of blanks is not empty.
struct WhitelistEntry {
    QString plate;       // 车牌号
    QString ownerName;   // 车主
    QString address;     // 地址
    QString phone;       // 电话
    QString certificate; // 身份证
    QString spaceNumber; // 车位编号 (or "<非固定车位>")
    QString spaceName;   // 车位名称
    // The registration date; during a cancellation the cancellation date.
    // A QDate, a QDateTime, a date text, or Null.
    QVariant date;
    // The plate colour code of the chosen vehicle type; no PlateColor pair
    // when there is none.
    std::optional<int> plateColor;
};

// A registration row of the garage-wide synchronisation. Database Nulls stay
// Null here; they give empty values.
struct WhitelistRow {
    QVariant plate;             // 牌照号
    QVariant registrationDate;  // 登记日期
    QVariant cancellationDate;  // 注销日期
    QVariant ownerName;         // 车主姓名
    QVariant address;           // 地址
    QVariant phone;             // 联系电话
    QVariant certificate;       // 身份证
    QVariant vehicleType;       // 车型
    QVariant spaceName;         // the space's 车位名称
    QVariant spaceNumber;       // the space's 车位编号
};

// A vehicle type as the registration window lists it: its name and the code
// of its plate colour.
struct WhitelistVehicleType {
    QString name;
    int plateColor = 0;
};

class WhitelistMessage {
public:
    struct Pair {
        QString key;
        QString value;
        bool operator==(const Pair&) const = default;
    };

    // The add message of a new registration: the plate and the owner data
    // left out when their box is empty, the registration date as both begin
    // and end.
    static WhitelistMessage add(const WhitelistEntry& entry, const WhitelistGarage& garage);
    // The end message of a cancellation; entry.date holds the cancellation
    // date. The plate is left out when its box is empty.
    static WhitelistMessage end(const WhitelistEntry& entry, const WhitelistGarage& garage);
    // One row of the garage-wide synchronisation. PlateColor is 0 when the
    // row has no vehicle type, the code of the first type named exactly so,
    // and left out when no type is named so.
    static WhitelistMessage syncRow(const WhitelistRow& row, const WhitelistGarage& garage,
                                    const QList<WhitelistVehicleType>& vehicleTypes);
    // A group vehicle of the registration in entry: paidUntil is its end
    // (Null or empty when no month is paid), now its begin. CarPos is the
    // space name when that holds more than blanks, else the space number.
    static WhitelistMessage groupAdd(const QString& plate, const QVariant& paidUntil, const WhitelistEntry& entry,
                                     const WhitelistGarage& garage, const QDateTime& now);
    static WhitelistMessage groupUpdate(const QString& plate, const QVariant& paidUntil,
                                        const WhitelistGarage& garage);
    // Ends a group vehicle as of yesterday at the present time of day.
    static WhitelistMessage groupEnd(const QString& plate, const WhitelistGarage& garage, const QDateTime& now);
    static WhitelistMessage cashierExtension(const QString& plate, const WhitelistGarage& garage,
                                             const QVariant& endDate);

    WhitelistKind kind() const { return kind_; }
    const QList<Pair>& pairs() const { return pairs_; }
    // The first pair whose value cannot travel; nothing when all can.
    std::optional<WhitelistFieldError> error() const { return error_; }
    bool isValid() const { return !error_.has_value(); }
    // The message as text; also for a refused message, for the record.
    QString text() const;
    // The GBK bytes sent to the gateway; empty for a refused message.
    QByteArray bytes() const;

    // "yyyy-MM-dd HH:mm:ss" of a QDate (00:00:00), a QDateTime, or a date
    // text ("2024-03-01", "2024-3-1", "2024/03/01", with or without a time,
    // also the ISO form with "T"); empty for Null, an invalid date or empty text. An
    // unreadable text gives no value.
    static std::optional<QString> timestamp(const QVariant& source);
    // What keeps a value from travelling; None when it can.
    static WhitelistFieldProblem problemOf(const QString& value);
    // The entry boxes a message can carry, checked in message order at
    // entry time: the first bad one as the key it is sent under (the space
    // name and number both under "CarPos"), or nothing.
    static std::optional<WhitelistFieldError> check(const WhitelistEntry& entry);

private:
    explicit WhitelistMessage(WhitelistKind kind) : kind_(kind) {}
    void put(const QString& key, const QString& value);
    void putOptional(const QString& key, const QString& value);
    void putStamp(const QString& key, const QVariant& source);
    void putGarage(const WhitelistGarage& garage);
    // A plate's key moved to end at endDate (KeyType 2); typeId tells a
    // group vehicle (2) from a monthly parker's (1).
    static WhitelistMessage keyEnding(WhitelistKind kind, const QString& plate, const WhitelistGarage& garage,
                                      const QVariant& endDate, const QString& typeId);

    WhitelistKind kind_;
    QList<Pair> pairs_;
    std::optional<WhitelistFieldError> error_;
};

