/*
 * Reads and writes discount requests, their attachments, and the garage and registration data a
 * new request is built from. save either inserts a request under a freshly taken number or updates
 * an unsubmitted one, then adds the draft's attachments, all inside one transaction. voidRequest
 * and deleteAttachment likewise act only while kUnsubmitted holds. Stamp columns may arrive as
 * date-times, dates or text. requestOf reads them in full through stamp, while list reads only
 * their months through listedMonth and leaves the decision to DiscountRules' Listed and StateOf.
 */
#include "discounts/DiscountStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Errors.h"
#include "shell/SystemSettings.h"

namespace DiscountStore {

using namespace DiscountRules;

namespace {

// requestOf reads these columns by name, so their order here does not matter. Every column
// requestOf reads must appear in this list.
const QString kRequestColumns = QStringLiteral(
    "ID, 编号, 流水号, 日期, 事由, 车库, 车位, 车牌号, 登记人, 地址, DJ_ID, 收费项目, 收费标准, 当前收费标准, "
    "实收金额, 调整幅度, 管理处, 签报人, 调整时间, 提交时间, 审批时间, 审批通过, 数据处理时间, 数据处理人, 作废日期, 作废人");

// Only a request that is neither submitted nor voided may change.
const QString kUnsubmitted = QStringLiteral("提交时间 IS NULL AND 作废日期 IS NULL");

// The digits of text from..from+n as a number; -1 when one is no digit.
int digitsAt(const QString& text, int from, int n)
{
    // Callers check the text's length first, so every index read lies inside it. For example,
    // "12a4" read over four digits gives -1.
    int value = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A stamp of the stored forms "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd": its
// day and its time (none in the shorter form).
struct Stored {
    QDate day;
    std::optional<QTime> time;
};

// The numbers of a stamp of the stored forms, read directly (a listing reads
// thousands); no value when the text has another shape or names no day or
// no time. The hour is -1 in the shorter form.
struct StoredFields {
    int year, month, day, hour = -1, minute = -1, second = -1;
};

std::optional<StoredFields> storedFields(const QString& text)
{
    // Only the lengths of the two stored forms pass. Separators are checked at fixed places, such
    // as indexes 4 and 7 for the dashes of "yyyy-MM-dd".
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    if (text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    // A -1 from a non-digit makes QDate::isValid fail, so no separate digit check is needed. The
    // time fields keep -1 until they are read.
    StoredFields f{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
    if (!QDate::isValid(f.year, f.month, f.day))
        return std::nullopt;
    if (text.size() == 10)
        return f;
    if (text.at(10) != u' ' || text.at(13) != u':' || text.at(16) != u':')
        return std::nullopt;
    f.hour = digitsAt(text, 11, 2);
    f.minute = digitsAt(text, 14, 2);
    f.second = digitsAt(text, 17, 2);
    // As with the day, a non-digit hour, minute or second gives -1 and fails QTime::isValid.
    if (!QTime::isValid(f.hour, f.minute, f.second))
        return std::nullopt;
    return f;
}

std::optional<Stored> stored(const QString& text)
{
    const std::optional<StoredFields> f = storedFields(text);
    if (!f)
        return std::nullopt;
    const QDate d(f->year, f->month, f->day);
    // An hour of -1 marks the short form: the day is kept without a time.
    if (f->hour < 0)
        return Stored{d, std::nullopt};
    return Stored{d, QTime(f->hour, f->minute, f->second)};
}

// A time stamp column: invalid when Null or unreadable.
QDateTime stamp(const QVariant& v)
{
    // The reads run from the most exact to the loosest: a native date-time or date, the two stored
    // forms, ISO with and without milliseconds, the first 19 characters in the stored layout, then
    // the first 10 as an ISO day. Text that none of these reads stays invalid and counts as an
    // empty column.
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    if (const std::optional<Stored> s = stored(text))
        return s->time ? QDateTime(s->day, *s->time) : s->day.startOfDay();
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            t = d.startOfDay();
    }
    return t;
}

// An empty or unreadable column gives an invalid date.
QDate day(const QVariant& v) { return stamp(v).date(); }

// A stamp's month as the listing weighs it (0 when there is none). A stored
// form is read for its day alone, with no time made (a time looks its zone
// up); any other form as stamp reads it.
int listedMonth(const QVariant& v)
{
    // The type test guards the direct cast, which reads the string in place. A stored text of
    // month 3 in year Y gives Y*100+3 without building a QDateTime.
    if (v.typeId() == QMetaType::QString)
        if (const std::optional<StoredFields> f = storedFields(*static_cast<const QString*>(v.constData())))
            return f->year * 100 + f->month;
    const QDateTime t = stamp(v);
    return t.isValid() ? Months::of(t.date()) : 0;
}

// Null gives no value, which StateOf reads as a decision without its flag. Any non-zero number is
// true.
std::optional<bool> flag(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    // The embedded database gives a whole number as a 64-bit one.
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData()) != 0;
    return v.toInt() != 0;
}

// Where a query holds the state's columns, looked up once for its rows.
struct StampColumns {
    int submitted, decided, approved, applied, voided;
    // Column positions are found once per query, so each row's stamps are then read by index
    // rather than by name.
    explicit StampColumns(const QSqlQuery& q)
    {
        const QSqlRecord r = q.record();
        submitted = r.indexOf(QStringLiteral("提交时间"));
        decided = r.indexOf(QStringLiteral("审批时间"));
        approved = r.indexOf(QStringLiteral("审批通过"));
        applied = r.indexOf(QStringLiteral("数据处理时间"));
        voided = r.indexOf(QStringLiteral("作废日期"));
    }
};

// The state's columns of the query's row, each stamp read by read.
template <class Out, class Read>
Out stampsRead(const QSqlQuery& q, const StampColumns& c, Read read)
{
    // The listing and the detail read share this path. read turns each stamp into a QDateTime
    // (stamp) or a month number (listedMonth), while approved always goes through flag.
    Out s;
    s.submitted = read(q.value(c.submitted));
    s.decided = read(q.value(c.decided));
    s.approved = flag(q.value(c.approved));
    s.applied = read(q.value(c.applied));
    s.voided = read(q.value(c.voided));
    return s;
}

Stamps stampsOf(const QSqlQuery& q, const StampColumns& c) { return stampsRead<Stamps>(q, c, stamp); }

StampMonths monthsOf(const QSqlQuery& q, const StampColumns& c) { return stampsRead<StampMonths>(q, c, listedMonth); }

// How many times a new number is tried when other desks keep taking it.
constexpr int kNumberAttempts = 10;

qint64 insertRequest(const QSqlDatabase& db, const Draft& d, const QString& number, qint64 serial, const QDateTime& now)
{
    // The twenty values follow the column list one for one. Owner and address go in as NULL when
    // empty, and codes pass through Sql::code.
    return Sql::insert(
        db,
        QStringLiteral("INSERT INTO 停车费优惠签报记录 (编号, 流水号, 日期, DJ_ID, 车库, 车位, 车牌号, 登记人, 地址, "
                       "事由, 收费项目, 收费标准, 当前收费标准, 实收金额, 调整幅度, 管理处, 签报人, 调整时间, CzyDH, updatedate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, serial, d.date, d.registrationId, d.garage, d.space, d.plate, Sql::nullIfEmpty(d.owner),
         Sql::nullIfEmpty(d.address), d.reason, Sql::code(d.feeItem), d.standard, d.currentStandard, d.amount, d.percent,
         Sql::code(d.office), d.drafter, d.start, Sql::code(d.user), now});
}

} // namespace

QList<Garage> garages(const QSqlDatabase& db, const QString& office)
{
    // Garages of one office, ordered by code with ID breaking ties. A non-zero 主管审批 sets
    // headApproval.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ID, 车库编号, 车库名, 收费项目, 无固定车位收费标准, 主管审批 FROM 车库名 "
                                           "WHERE 管理处 = ? ORDER BY 车库编号, ID"),
                            {Sql::code(office)});
    QList<Garage> out;
    while (q.next()) {
        Garage g;
        g.id = q.value(0).toLongLong();
        g.code = Sql::text(q, 1);
        g.name = Sql::text(q, 2);
        g.feeItem = Sql::text(q, 3);
        g.nonFixedStandard = Decimal::fromSql(q.value(4));
        g.headApproval = q.value(5).toInt() != 0;
        out << g;
    }
    return out;
}

QList<RegistrationNode> activeRegistrations(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    // Only registrations not cancelled (注销日期 IS NULL) are listed. Ordering by the code's length
    // first puts "2" before "10".
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 登记ID, 车位编号, 车位名称, 牌照号, 车主姓名 FROM 车位申请登记表 "
                                           "WHERE 车库编号 = ? AND 管理处 = ? AND 注销日期 IS NULL "
                                           "ORDER BY LEN(车位编号), 车位编号, 登记ID"),
                            {Sql::code(garage), Sql::code(office)});
    QList<RegistrationNode> out;
    while (q.next()) {
        RegistrationNode n;
        n.id = q.value(0).toLongLong();
        // The node text is the code, a blank, the space name, the plate in 【】, two blanks and the
        // owner.
        n.text = Sql::text(q, 1) + QLatin1Char(' ') + Sql::text(q, 2) + QStringLiteral("【") + Sql::text(q, 3) +
                 QStringLiteral("】  ") + Sql::text(q, 4);
        out << n;
    }
    return out;
}

std::optional<Registration> registrationOf(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 登记ID, 车位编号, 牌照号, 车主姓名, 地址 FROM 车位申请登记表 WHERE 登记ID = ?"),
                            {id});
    if (!q.next())
        return std::nullopt;
    Registration r;
    r.id = q.value(0).toLongLong();
    // A registration with no space code gets the NonFixedSpace text, which NodeText recognises.
    r.space = q.value(1).isNull() ? NonFixedSpace : Sql::text(q, 1);
    r.plate = Sql::text(q, 2);
    r.owner = Sql::text(q, 3);
    r.address = Sql::text(q, 4);
    return r;
}

QList<FeeItem> feeItems(const QSqlDatabase& db, qint64 registrationId)
{
    // The inner join drops any item whose code has no entry in SETUPSFXM. The remaining items keep
    // their order by ID.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 车位收费项目表.项目代号, SETUPSFXM.XM, 车位收费项目表.实收金额 "
                                           "FROM 车位收费项目表 INNER JOIN SETUPSFXM ON 车位收费项目表.项目代号 = SETUPSFXM.DH "
                                           "WHERE 车位收费项目表.登记ID = ? ORDER BY 车位收费项目表.ID"),
                            {registrationId});
    QList<FeeItem> out;
    while (q.next())
        out << FeeItem{Sql::text(q, 0), Sql::text(q, 1), Decimal::fromSql(q.value(2))};
    return out;
}

Decimal spaceStandard(const QSqlDatabase& db, const QString& office, const QString& garage, const QString& space)
{
    // Rows are ordered by ID, so when several match, the lowest ID comes first.
    return Decimal::fromSql(Sql::scalar(db,
                                        QStringLiteral("SELECT 收费标准 FROM 车位说明表 WHERE 管理处 = ? AND 车位编号 = ? "
                                                       "AND 车库编号 = ? ORDER BY ID"),
                                        {Sql::code(office), Sql::code(space), Sql::code(garage)}));
}

QString 显示收费项目(const QSqlDatabase& db, const QString& code)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE DH = ?"), {Sql::code(code)});
    // An unknown code gives an empty caption.
    if (!q.next())
        return {};
    return DiscountRules::FeeItemCaption(Sql::text(q, 0), Sql::text(q, 1));
}

QString numberPrefix(const QSqlDatabase& db)
{
    return SystemSettings::value(db, QStringLiteral("停车费优惠签报字")).value_or(DefaultPrefix);
}

SaveResult save(const QSqlDatabase& db, const Draft& d, const QDateTime& now)
{
    // Everything below runs in one transaction. An early Stale return or an exception leaves tx
    // uncommitted. Attachments are written only after the request row itself.
    Sql::Transaction tx(db);
    SaveResult r;
    // An empty number marks a new request to insert. Otherwise the draft's number selects the row
    // to update.
    if (d.number.isEmpty()) {
        const QString prefix = numberPrefix(db);
        const Dialect::Kind kind = Dialect::kindOf(db);
        // The serial is taken inside the transaction, holding the table's
        // last serial against other desks on the server.
        qint64 serial = Sql::scalar(db, QStringLiteral("SELECT MAX(流水号) FROM 停车费优惠签报记录") + Dialect::lockedRead(kind))
                            .toLongLong() +
                        1;
        for (int attempt = 1;; ++attempt) {
            QString number = RequestNumber(prefix, now.date().year(), serial);
            // Numbers already taken are skipped one serial at a time: if MAX gives 41 and 42
            // already exists, 43 is tried.
            while (Sql::exists(db, QStringLiteral("SELECT ID FROM 停车费优惠签报记录 WHERE 编号 = ?"), {number})) {
                ++serial;
                number = RequestNumber(prefix, now.date().year(), serial);
            }
            // The unique index on 编号 refuses a number that another desk
            // took since the check; the next serial is tried then.
            Sql::Transaction attemptTx(db);
            try {
                insertRequest(db, d, number, serial, now);
                attemptTx.commit();
                r.number = number;
                r.serial = serial;
                break;
            } catch (const AppError& e) {
                // Any other error, or a clash on the tenth attempt, goes up to the caller. After
                // an earlier clash, the loop moves to the next serial and checks existence again.
                if (!Sql::isUniqueClash(e) || attempt >= kNumberAttempts)
                    throw;
            }
            ++serial;
        }
        r.outcome = SaveResult::Inserted;
    } else {
        // Only an unsubmitted, unvoided request is updated. The number, date, garage, space, plate
        // and registration stay as first stored.
        QSqlQuery q = Sql::exec(
            db,
            QStringLiteral("UPDATE 停车费优惠签报记录 SET 事由 = ?, 收费项目 = ?, 收费标准 = ?, 当前收费标准 = ?, 实收金额 = ?, "
                           "调整幅度 = ?, 管理处 = ?, 签报人 = ?, 调整时间 = ?, CzyDH = ?, updatedate = ? "
                           "WHERE 编号 = ? AND ") +
                kUnsubmitted,
            {d.reason, Sql::code(d.feeItem), d.standard, d.currentStandard, d.amount, d.percent, Sql::code(d.office), d.drafter,
             d.start, Sql::code(d.user), now, d.number});
        // If no row changed, the request was submitted, voided or removed in the meantime. Stale
        // is returned at once, without attachments or a commit.
        if (q.numRowsAffected() != 1)
            return SaveResult{SaveResult::Stale, d.number, 0, {}};
        r.outcome = SaveResult::Updated;
        r.number = d.number;
        // The serial is read back from the table rather than taken from the draft.
        r.serial = Sql::scalar(db, QStringLiteral("SELECT 流水号 FROM 停车费优惠签报记录 WHERE 编号 = ?"), {d.number}).toLongLong();
    }
    // Each attachment is tied to the request by its number. The new IDs come back in draft order,
    // and empty content is stored as a NULL of byte-array type.
    for (const NewAttachment& a : d.attachments) {
        r.attachmentIds << Sql::insert(db,
                                       QStringLiteral("INSERT INTO 停车费优惠签报记录附件 (编号, 附件名称, 附件) VALUES (?, ?, ?)"),
                                       {r.number, a.name, a.content.isEmpty() ? Sql::null(QMetaType::QByteArray) : QVariant(a.content)});
    }
    // Committing here makes the request and its attachments appear together.
    tx.commit();
    return r;
}

bool voidRequest(const QSqlDatabase& db, const QString& number, const QString& user, const QDateTime& now)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("UPDATE 停车费优惠签报记录 SET 作废日期 = ?, 作废人 = ? WHERE 编号 = ? AND ") + kUnsubmitted,
                            {now, Sql::code(user), number});
    // The call is false when the number is unknown or the request was already submitted or voided.
    return q.numRowsAffected() == 1;
}

QList<ListedRequest> list(const QSqlDatabase& db, const QString& office, const std::optional<ListPeriod>& period)
{
    // The database narrows the rows to those still open or closed since the
    // period began; the listing rule decides on each.
    QString sql = QStringLiteral("SELECT 编号, 车位, 车牌号, 登记人, 提交时间, 审批时间, 审批通过, 数据处理时间, 作废日期 "
                                 "FROM 停车费优惠签报记录 WHERE 管理处 = ? AND ((作废日期 IS NULL AND "
                                 "(提交时间 IS NULL OR 审批时间 IS NULL OR 数据处理时间 IS NULL))");
    QVariantList params{Sql::code(office)};
    if (period) {
        // period->from is "YYYYMM": its first four characters are the year and the rest is the
        // month.
        const QDate from = QDate(period->from.left(4).toInt(), period->from.mid(4).toInt(), 1);
        sql += QStringLiteral(" OR 作废日期 >= ? OR 审批时间 >= ? OR 数据处理时间 >= ?");
        params << from << from << from;
    }
    sql += QStringLiteral(") ORDER BY ID");
    QSqlQuery q = Sql::exec(db, sql, params);
    QList<ListedRequest> out;
    const StampColumns columns(q);
    const std::optional<MonthRange> months = MonthsOf(period);
    while (q.next()) {
        // Only which stamps are there and their months decide.
        const StampMonths s = monthsOf(q, columns);
        if (!Listed(s, months))
            continue;
        const std::optional<RequestState> state = StateOf(s);
        // A row whose stamps match no state, such as a decision without its flag, is left out.
        if (!state)
            continue;
        // The select puts the plate (column 2) before the owner (column 3), while RequestHead
        // holds owner before plate, so the indexes are swapped to match.
        out.append(ListedRequest{{Sql::text(q, 0), Sql::text(q, 1), Sql::text(q, 3), Sql::text(q, 2)}, *state});
    }
    return out;
}

std::optional<Request> requestOf(const QSqlDatabase& db, const QString& number)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ") + kRequestColumns + QStringLiteral(" FROM 停车费优惠签报记录 WHERE 编号 = ?"),
                            {number});
    if (!q.next())
        return std::nullopt;
    Request r;
    r.id = q.value(QStringLiteral("ID")).toLongLong();
    r.number = Sql::text(q, QStringLiteral("编号"));
    r.serial = q.value(QStringLiteral("流水号")).toLongLong();
    // day accepts every form that stamp reads; an empty column gives an invalid date.
    r.date = day(q.value(QStringLiteral("日期")));
    r.reason = Sql::text(q, QStringLiteral("事由"));
    r.garage = Sql::text(q, QStringLiteral("车库"));
    r.space = Sql::text(q, QStringLiteral("车位"));
    r.plate = Sql::text(q, QStringLiteral("车牌号"));
    r.owner = Sql::text(q, QStringLiteral("登记人"));
    r.address = Sql::text(q, QStringLiteral("地址"));
    r.registrationId = q.value(QStringLiteral("DJ_ID")).toLongLong();
    r.feeItem = Sql::text(q, QStringLiteral("收费项目"));
    r.standard = Sql::text(q, QStringLiteral("收费标准"));
    r.currentStandard = Sql::text(q, QStringLiteral("当前收费标准"));
    r.amount = Sql::text(q, QStringLiteral("实收金额"));
    r.percent = Sql::text(q, QStringLiteral("调整幅度"));
    r.office = Sql::text(q, QStringLiteral("管理处"));
    r.drafter = Sql::text(q, QStringLiteral("签报人"));
    r.start = day(q.value(QStringLiteral("调整时间")));
    r.applier = Sql::text(q, QStringLiteral("数据处理人"));
    r.voider = Sql::text(q, QStringLiteral("作废人"));
    // The five state stamps are read as full date-times, so StateOf can be applied to the shown
    // request.
    r.stamps = stampsOf(q, StampColumns(q));
    return r;
}

QList<Attachment> attachments(const QSqlDatabase& db, const QString& number)
{
    // Only IDs and names are read here; each content is fetched on its own by attachmentOf.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 附件名称 FROM 停车费优惠签报记录附件 WHERE 编号 = ? ORDER BY ID"), {number});
    QList<Attachment> out;
    while (q.next())
        out << Attachment{q.value(0).toLongLong(), Sql::text(q, 1)};
    return out;
}

std::optional<AttachmentContent> attachmentOf(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 附件名称, 附件 FROM 停车费优惠签报记录附件 WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return AttachmentContent{Sql::text(q, 0), q.value(1).toByteArray()};
}

bool deleteAttachment(const QSqlDatabase& db, qint64 id)
{
    // The subquery limits the delete to attachments of an unsubmitted, unvoided request. The call
    // is false when the ID is unknown or its request was submitted or voided.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("DELETE FROM 停车费优惠签报记录附件 WHERE ID = ? AND 编号 IN "
                                           "(SELECT 编号 FROM 停车费优惠签报记录 WHERE ") +
                                kUnsubmitted + QStringLiteral(")"),
                            {id});
    return q.numRowsAffected() == 1;
}

} // namespace DiscountStore
