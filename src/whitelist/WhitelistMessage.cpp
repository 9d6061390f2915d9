/*
 * Builds the gateway's whitelist messages as ordered key=value pairs, one factory per kind of
 * message. Each factory appends pairs through put, putOptional or putStamp in the order the
 * gateway expects for its kind. put records only the first value that cannot travel, and every
 * pair stays in the message so that text() still shows it for the record. bytes() returns nothing
 * once such an error is recorded, so a refused message never reaches the socket, and check lets
 * the entry boxes be tested in the same order before any message is built.
 */
#include "whitelist/WhitelistMessage.h"

#include "common/Sql.h"
#include "platform/Gbk.h"

namespace {

// Every timestamp leaves in this one form, whatever the source looked like.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Only the space character counts as a blank here: a tab or any other character counts as content,
// and an empty text gives false.
bool moreThanBlanks(const QString& s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return true;
    return false;
}

} // namespace

std::optional<QString> WhitelistMessage::timestamp(const QVariant& source)
{
    // A Null or invalid source is an empty value, not a failure, so a missing date still travels
    // as "EndDate=".
    if (source.isNull() || !source.isValid())
        return QString();
    switch (source.typeId()) {
    case QMetaType::QDate: {
        // An invalid date is Qt's empty date.
        const QDate d = source.toDate();
        if (!d.isValid())
            return QString();
        return d.startOfDay().toString(kStampFormat);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = source.toDateTime();
        if (!dt.isValid())
            return QString();
        return dt.toString(kStampFormat);
    }
    default:
        break;
    }
    // Any other type is read as text, so a date held as a string, or as a number the database
    // returns, goes through the text formats below.
    const QString text = source.toString().trimmed();
    if (text.isEmpty())
        return QString();
    // Qt reads "M", "d", "H" and "m" as one or two digits, so "2024/3/1 8:05" and "2024/03/01
    // 08:05" both match "yyyy/M/d H:m" and give "2024-03-01 08:05:00". A format with seconds is
    // tried before the same format without them.
    static const char* const withTime[] = {"yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy-M-dTH:m:s", "yyyy-M-d H:m",
                                           "yyyy/M/d H:m"};
    for (const char* f : withTime) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt.toString(kStampFormat);
    }
    // ISO texts with fractions of a second, as the database may hand them.
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso.toString(kStampFormat);
    // A date alone gets midnight: "2024/5/31" gives "2024-05-31 00:00:00". A day that does not
    // exist, such as "2024-02-30", fails every format here and gives no value.
    static const char* const dateOnly[] = {"yyyy-M-d", "yyyy/M/d"};
    for (const char* f : dateOnly) {
        const QDate d = QDate::fromString(text, QLatin1String(f));
        if (d.isValid())
            return d.startOfDay().toString(kStampFormat);
    }
    return std::nullopt;
}

WhitelistFieldProblem WhitelistMessage::problemOf(const QString& value)
{
    // The reserved characters are checked one character at a time, so the first reserved character
    // in the value decides the problem. For example, "{x=1}" reports Brace because "{" comes
    // before "=". The GBK test runs only when no reserved character is found.
    for (QChar c : value) {
        if (c == QChar(0x2016))
            return WhitelistFieldProblem::Separator;
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            return WhitelistFieldProblem::Brace;
        if (c == QLatin1Char('='))
            return WhitelistFieldProblem::Equals;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return WhitelistFieldProblem::LineBreak;
    }
    if (!Gbk::canEncode(value))
        return WhitelistFieldProblem::NotGbk;
    return WhitelistFieldProblem::None;
}

std::optional<WhitelistFieldError> WhitelistMessage::check(const WhitelistEntry& entry)
{
    // The boxes are listed in the order the add message puts them, so the reported key is the one
    // the first refused pair would have. Both space boxes report "CarPos", because either one can
    // become that pair.
    const QList<std::pair<QString, const QString*>> boxes = {
        {QStringLiteral("PlateID"), &entry.plate},         {QStringLiteral("Ownername"), &entry.ownerName},
        {QStringLiteral("Address"), &entry.address},       {QStringLiteral("Phone"), &entry.phone},
        {QStringLiteral("Certificate"), &entry.certificate}, {QStringLiteral("CarPos"), &entry.spaceNumber},
        {QStringLiteral("CarPos"), &entry.spaceName},
    };
    for (const auto& [key, value] : boxes) {
        const WhitelistFieldProblem p = problemOf(*value);
        if (p != WhitelistFieldProblem::None)
            return WhitelistFieldError{key, p};
    }
    // Only a date that fails to parse is refused; an empty or Null date passes, because timestamp
    // gives an empty text for it.
    if (!timestamp(entry.date))
        return WhitelistFieldError{QStringLiteral("EndDate"), WhitelistFieldProblem::NotADate};
    return std::nullopt;
}

void WhitelistMessage::put(const QString& key, const QString& value)
{
    // The pair is kept even when its value is bad, so the order of pairs and text() stay the same
    // for valid and refused messages.
    pairs_.append({key, value});
    // Only the first bad pair is reported: a later bad value never overwrites error_.
    if (!error_) {
        const WhitelistFieldProblem p = problemOf(value);
        if (p != WhitelistFieldProblem::None)
            error_ = WhitelistFieldError{key, p};
    }
}

void WhitelistMessage::putOptional(const QString& key, const QString& value)
{
    // An empty box leaves its key out entirely. A box of blanks is not empty and is sent as it
    // stands.
    if (!value.isEmpty())
        put(key, value);
}

void WhitelistMessage::putStamp(const QString& key, const QVariant& source)
{
    const std::optional<QString> stamp = timestamp(source);
    if (stamp) {
        put(key, *stamp);
        return;
    }
    // An unreadable date still takes its place in the pair order, holding the source as
    // Sql::textOf renders it, and it marks the message as refused.
    pairs_.append({key, Sql::textOf(source)});
    if (!error_)
        error_ = WhitelistFieldError{key, WhitelistFieldProblem::NotADate};
}

void WhitelistMessage::putGarage(const WhitelistGarage& garage)
{
    // ProjectID and ParkID always follow the plate in every message kind, which is why text() can
    // place a separator in front of ProjectID when there is no plate.
    put(QStringLiteral("ProjectID"), garage.projectId);
    put(QStringLiteral("ParkID"), garage.parkId);
}

QString WhitelistMessage::text() const
{
    QString s = QStringLiteral("POST{");
    for (qsizetype i = 0; i < pairs_.size(); ++i) {
        // The separator goes in front of every pair but the plate; a message
        // without its plate thus starts "POST{‖ProjectID=".
        if (i > 0 || pairs_[i].key != QLatin1String("PlateID"))
            s += WhitelistSeparator;
        s += pairs_[i].key + QLatin1Char('=') + pairs_[i].value;
    }
    s += QLatin1Char('}');
    return s;
}

QByteArray WhitelistMessage::bytes() const
{
    // A refused message gives empty bytes, so nothing is encoded for it.
    if (!isValid())
        return {};
    return Gbk::encode(text());
}

WhitelistMessage WhitelistMessage::add(const WhitelistEntry& entry, const WhitelistGarage& garage)
{
    WhitelistMessage m(WhitelistKind::Add);
    m.putOptional(QStringLiteral("PlateID"), entry.plate);
    m.putGarage(garage);
    // EndDate and BeginDate come from the same entry.date. If that date cannot be read, both pairs
    // carry the raw text, and error_ names "EndDate", because it is put first.
    m.putStamp(QStringLiteral("EndDate"), entry.date);
    m.putStamp(QStringLiteral("BeginDate"), entry.date);
    m.putOptional(QStringLiteral("Ownername"), entry.ownerName);
    m.putOptional(QStringLiteral("Address"), entry.address);
    m.putOptional(QStringLiteral("Phone"), entry.phone);
    m.putOptional(QStringLiteral("Certificate"), entry.certificate);
    m.putOptional(QStringLiteral("CarPos"), entry.spaceNumber);
    if (entry.plateColor)
        m.put(QStringLiteral("PlateColor"), QString::number(*entry.plateColor));
    m.put(QStringLiteral("AreaID"), QStringLiteral("1"));
    m.put(QStringLiteral("TypeID"), QStringLiteral("1"));
    m.put(QStringLiteral("KeyType"), QStringLiteral("1"));
    return m;
}

WhitelistMessage WhitelistMessage::end(const WhitelistEntry& entry, const WhitelistGarage& garage)
{
    WhitelistMessage m(WhitelistKind::End);
    m.putOptional(QStringLiteral("PlateID"), entry.plate);
    m.putGarage(garage);
    m.putStamp(QStringLiteral("EndDate"), entry.date);
    m.put(QStringLiteral("TypeID"), QStringLiteral("1"));
    m.put(QStringLiteral("KeyType"), QStringLiteral("2"));
    return m;
}

WhitelistMessage WhitelistMessage::syncRow(const WhitelistRow& row, const WhitelistGarage& garage,
                                           const QList<WhitelistVehicleType>& vehicleTypes)
{
    WhitelistMessage m(WhitelistKind::SyncRow);
    // Unlike add, the sync row always puts the plate and the owner pairs, even when a column is
    // Null. Such a pair then carries an empty value.
    m.put(QStringLiteral("PlateID"), Sql::textOf(row.plate));
    m.putGarage(garage);
    m.putStamp(QStringLiteral("BeginDate"), row.registrationDate);
    m.put(QStringLiteral("Ownername"), Sql::textOf(row.ownerName));
    m.put(QStringLiteral("Address"), Sql::textOf(row.address));
    m.put(QStringLiteral("Phone"), Sql::textOf(row.phone));
    m.put(QStringLiteral("Certificate"), Sql::textOf(row.certificate));
    // The space name is used unless its column is Null; a name that is empty but not Null still
    // wins over the number.
    m.put(QStringLiteral("CarPos"), Sql::textOf(row.spaceName.isNull() ? row.spaceNumber : row.spaceName));
    if (row.vehicleType.isNull()) {
        m.put(QStringLiteral("PlateColor"), QStringLiteral("0"));
    } else {
        const QString type = row.vehicleType.toString();
        // The first type whose name matches exactly gives the code. If no listed type matches, no
        // PlateColor pair is put at all.
        for (const WhitelistVehicleType& t : vehicleTypes) {
            if (t.name == type) {
                m.put(QStringLiteral("PlateColor"), QString::number(t.plateColor));
                break;
            }
        }
    }
    m.put(QStringLiteral("AreaID"), QStringLiteral("1"));
    m.put(QStringLiteral("TypeID"), QStringLiteral("1"));
    // A cancelled row ends at its cancellation date with KeyType 2. A row still in force gets its
    // registration date as EndDate and KeyType 1. In this kind, EndDate comes after TypeID in the
    // pair order.
    const bool cancelled = !row.cancellationDate.isNull();
    m.putStamp(QStringLiteral("EndDate"), cancelled ? row.cancellationDate : row.registrationDate);
    m.put(QStringLiteral("KeyType"), cancelled ? QStringLiteral("2") : QStringLiteral("1"));
    return m;
}

WhitelistMessage WhitelistMessage::groupAdd(const QString& plate, const QVariant& paidUntil,
                                            const WhitelistEntry& entry, const WhitelistGarage& garage,
                                            const QDateTime& now)
{
    WhitelistMessage m(WhitelistKind::GroupAdd);
    m.put(QStringLiteral("PlateID"), plate);
    m.putGarage(garage);
    // A paidUntil of Null or an empty text gives "EndDate=" with no error, while an unreadable
    // text refuses the message.
    m.putStamp(QStringLiteral("EndDate"), paidUntil);
    m.putStamp(QStringLiteral("BeginDate"), now);
    m.putOptional(QStringLiteral("Ownername"), entry.ownerName);
    m.putOptional(QStringLiteral("Address"), entry.address);
    m.putOptional(QStringLiteral("Phone"), entry.phone);
    m.putOptional(QStringLiteral("Certificate"), entry.certificate);
    // If the space name is blanks only and the space number is empty, putOptional leaves CarPos
    // out.
    m.putOptional(QStringLiteral("CarPos"), moreThanBlanks(entry.spaceName) ? entry.spaceName : entry.spaceNumber);
    if (entry.plateColor)
        m.put(QStringLiteral("PlateColor"), QString::number(*entry.plateColor));
    m.put(QStringLiteral("AreaID"), QStringLiteral("1"));
    m.put(QStringLiteral("TypeID"), QStringLiteral("2"));
    m.put(QStringLiteral("KeyType"), QStringLiteral("1"));
    return m;
}

WhitelistMessage WhitelistMessage::keyEnding(WhitelistKind kind, const QString& plate, const WhitelistGarage& garage,
                                             const QVariant& endDate, const QString& typeId)
{
    // The three key-ending kinds share this shape and differ only in kind, typeId and the end date
    // passed in.
    WhitelistMessage m(kind);
    m.put(QStringLiteral("PlateID"), plate);
    m.putGarage(garage);
    m.putStamp(QStringLiteral("EndDate"), endDate);
    m.put(QStringLiteral("TypeID"), typeId);
    m.put(QStringLiteral("KeyType"), QStringLiteral("2"));
    return m;
}

WhitelistMessage WhitelistMessage::groupUpdate(const QString& plate, const QVariant& paidUntil,
                                               const WhitelistGarage& garage)
{
    return keyEnding(WhitelistKind::GroupUpdate, plate, garage, paidUntil, QStringLiteral("2"));
}

WhitelistMessage WhitelistMessage::groupEnd(const QString& plate, const WhitelistGarage& garage, const QDateTime& now)
{
    // The end is exactly one day before now, at now's time of day; for example, now at 14:30:00
    // gives an EndDate of the previous day at 14:30:00.
    return keyEnding(WhitelistKind::GroupEnd, plate, garage, now.addDays(-1), QStringLiteral("2"));
}

WhitelistMessage WhitelistMessage::cashierExtension(const QString& plate, const WhitelistGarage& garage,
                                                    const QVariant& endDate)
{
    return keyEnding(WhitelistKind::CashierExtension, plate, garage, endDate, QStringLiteral("1"));
}
