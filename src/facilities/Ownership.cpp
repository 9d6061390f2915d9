/*
 * Works out and writes parking-space ownership. check validates the form fields. plan turns them
 * into columns for the space table and the period table, depending on whether a new, current or
 * former owner is edited. write applies a plan in one transaction. history and period read periods
 * back as grid cells. The copy functions spread one space's fields over a numbered range:
 * copyRange checks the bounds, copyCells names the spaces, copyTargets reads what each holds, and
 * copyPlan and writeCopy build and apply the changes. ownerRows and ownerTree list an office's
 * buildings, rooms and occupants as tree nodes.
 */
#include "facilities/Ownership.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringBuilder>
#include <cmath>
#include <optional>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "platform/VbRuntime.h"

#include <QSqlError>

namespace Ownership {

namespace {

// A typed Null for the 64-bit ZH_ID column when no account is given.
QVariant nullInt() { return Sql::null(QMetaType::LongLong); }

// An amount as it is stored: the exact number, two decimals.
QVariant amount(const QString& text)
{
    // Text that Decimal cannot parse throws a type mismatch instead of storing Null.
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d)
        throw Err::TypeMismatch();
    return d->rounded(2).toSql();
}

QVariant date(const QString& text)
{
    // An empty box stores Null. Any other text must be a date, or a type mismatch is thrown.
    if (text.isEmpty())
        return Sql::null();
    const QDate d = Vb::ToDate(text);
    if (!d.isValid())
        throw Err::TypeMismatch();
    return d;
}

// Null shows as empty text; any other value shows in Decimal's plain form.
QString plainAmount(const QVariant& v) { return v.isNull() ? QString() : Decimal::fromSql(v).toPlain(); }

using Sql::textOf;

} // namespace

Check check(const Fields& f)
{
    // Fields are checked in order, and the first failure is returned with the box to focus. The
    // vehicle type names no box.
    if (f.number.isEmpty())
        return {QStringLiteral("请输入车位编号"), Focus::Number};
    if (f.vehicleType.isEmpty())
        return {QStringLiteral("请输入车型"), Focus::None};
    if (f.category.isEmpty())
        return {QStringLiteral("请输入产权类别"), Focus::Category};
    const QString amountText = f.amount.trimmed();
    // Blanks around the amount are ignored, and an empty amount is allowed.
    if (!amountText.isEmpty() && !Decimal::parse(amountText))
        return {QStringLiteral("请输入金额"), Focus::Amount};
    // Dates are optional but must parse when given; they are not trimmed first.
    if (!f.bought.isEmpty() && !Vb::IsDate(f.bought))
        return {QStringLiteral("日期非法"), Focus::Bought};
    if (!f.billed.isEmpty() && !Vb::IsDate(f.billed))
        return {QStringLiteral("日期非法"), Focus::Billed};
    // An empty Check means every field passed.
    return {};
}

Kind kindOf(const QString& newOwnerCaption, const QString& currentPeriodTag, qint64 selectedPeriodId)
{
    // Any caption other than 新产权人 means a new owner is being entered.
    if (newOwnerCaption != QStringLiteral("新产权人"))
        return Kind::NewOwner;
    // The tag text is read with Val, so a tag that is no number reads as 0.
    const auto current = qint64(Vb::Val(currentPeriodTag));
    // Editing the period that the tag names is the current owner; any other selected period is a
    // former owner.
    return current == selectedPeriodId ? Kind::CurrentOwner : Kind::FormerOwner;
}

Columns ownerColumns(const Fields& f)
{
    QVariant zhId = nullInt();
    // An empty account box gives Null. Otherwise the trimmed text must be a whole number, or a
    // type mismatch is thrown.
    if (!f.zhId.isEmpty()) {
        bool ok = false;
        const qint64 id = f.zhId.trimmed().toLongLong(&ok);
        if (!ok)
            throw Err::TypeMismatch();
        zhId = id;
    }
    const QString owner = f.owner.trimmed();
    const QString amountText = f.amount.trimmed();
    const QString plate = f.plate.trimmed();
    // Owner, amount and plate are trimmed before the empty test, but the phone is not. An empty
    // fee item or amount stores Null.
    return {
        {QStringLiteral("自用"), f.selfUse ? 1 : 0},
        {QStringLiteral("收费项目"), f.feeItem.isEmpty() ? Sql::null() : QVariant(Sql::code(Vb::CodeBeforeBlank(f.feeItem)))},
        {QStringLiteral("费用"), amountText.isEmpty() ? Sql::null() : amount(amountText)},
        {QStringLiteral("产权人"), Sql::nullIfEmpty(owner)},
        {QStringLiteral("ZH_ID"), zhId},
        {QStringLiteral("车牌号"), Sql::nullIfEmpty(plate)},
        {QStringLiteral("购买时间"), date(f.bought)},
        {QStringLiteral("计费日期"), date(f.billed)},
        {QStringLiteral("联系电话"), Sql::nullIfEmpty(f.phone)},
    };
}

Columns spaceColumns(const Fields& f)
{
    // Name and location store Null when empty. Vehicle type and category are stored as given. The
    // fee standard goes through Decimal::val and is rounded to two decimals.
    return {
        {QStringLiteral("车位名称"), Sql::nullIfEmpty(f.name)},
        {QStringLiteral("车型"), f.vehicleType},
        {QStringLiteral("位置说明"), Sql::nullIfEmpty(f.location)},
        {QStringLiteral("产权类别"), f.category},
        {QStringLiteral("收费标准"), Decimal::val(f.feeStandard).rounded(2).toSql()},
    };
}

Plan plan(Kind kind, const Fields& f, const Context& c)
{
    Plan p;
    p.kind = kind;
    p.spaceId = c.spaceId;
    p.periodId = c.periodId;
    const Columns owner = ownerColumns(f);
    const Columns stamp{{QStringLiteral("updatedate"), c.now}, {QStringLiteral("interacted"), 0}};
    const Columns operatorCode{{QStringLiteral("CZY_ID"), c.userCode}};
    switch (kind) {
    case Kind::NewOwner:
        // A space ID of 0 means the space is not stored yet, so it is inserted with office, garage
        // and number leading the columns.
        p.insertSpace = c.spaceId == 0;
        if (p.insertSpace)
            p.space = {{QStringLiteral("管理处"), c.office}, {QStringLiteral("车库编号"), c.garage}, {QStringLiteral("车位编号"), f.number}};
        // Only the new-owner case writes Sc = 0 to the space.
        p.space += spaceColumns(f) + owner + stamp + Columns{{QStringLiteral("Sc"), 0}} + operatorCode;
        p.insertPeriod = true;
        p.periodId = 0;
        // A new owner always opens a new period with the owner columns, and the space is pointed
        // at that period once both rows are written.
        p.period = owner;
        p.pointAtPeriod = true;
        break;
    case Kind::CurrentOwner:
        // The current owner's columns go to both the space and its period, keeping the two in
        // step.
        p.space = spaceColumns(f) + owner + stamp + operatorCode;
        p.period = owner;
        break;
    case Kind::FormerOwner:
        // A former owner's details change only the period, and the space keeps the current owner's
        // columns.
        p.space = spaceColumns(f) + stamp + operatorCode;
        p.period = owner;
        break;
    }
    return p;
}

namespace {

// The row of that ID takes the columns; a row gone meanwhile is an error.
void updateRow(const QSqlDatabase& db, const QString& table, qint64 id, const Columns& columns)
{
    // Any count but one, whether zero or several, throws no current record.
    if (Sql::updateRow(db, table, columns, QStringLiteral("ID = ?"), {id}) != 1)
        throw Err::NoCurrentRecord();
}

} // namespace

Saved write(const QSqlDatabase& db, const Plan& p)
{
    Sql::Transaction tx(db);
    // Saved starts from the plan's IDs and takes each new ID as its row is inserted.
    Saved saved{p.spaceId, p.periodId};
    if (p.insertSpace)
        saved.spaceId = Sql::insertRow(db, QStringLiteral("车位说明表"), p.space);
    else
        updateRow(db, QStringLiteral("车位说明表"), p.spaceId, p.space);
    if (p.insertPeriod)
        saved.periodId = Sql::insertRow(db, QStringLiteral("车位产权"), Columns{{QStringLiteral("车位ID"), saved.spaceId}} + p.period);
    else
        updateRow(db, QStringLiteral("车位产权"), p.periodId, p.period);
    // This write needs the new period's ID, so it follows both inserts.
    if (p.pointAtPeriod)
        updateRow(db, QStringLiteral("车位说明表"), saved.spaceId, {{QStringLiteral("产权人ID"), saved.periodId}});
    tx.commit();
    return saved;
}

// Null gives empty text. A value that parses as a date shows as yyyy-MM-dd, and any other value is
// shown as stored.
QString dateText(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QString s = v.toString();
    const QDate d = Vb::ToDate(s);
    return d.isValid() ? d.toString(Qt::ISODate) : s;
}

Period periodOf(const QSqlRecord& r)
{
    // Columns are read by name, so the SELECT's column order does not matter.
    auto v = [&](const char* column) { return r.value(QString::fromUtf8(column)); };
    Period p;
    p.id = v("ID").toLongLong();
    p.cells.resize(HistoryCols);
    p.cells[ColBought] = dateText(v("购买时间"));
    p.cells[ColBilled] = dateText(v("计费日期"));
    p.cells[ColOwner] = textOf(v("产权人"));
    const QVariant selfUse = v("自用");
    // 自用 shows 是 for any nonzero value, 否 for zero, and nothing for Null.
    p.cells[ColSelfUse] = selfUse.isNull() ? QString() : selfUse.toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    p.cells[ColItem] = textOf(v("收费项目"));
    p.cells[ColAmount] = plainAmount(v("费用"));
    p.cells[ColPlate] = textOf(v("车牌号"));
    p.cells[ColPhone] = textOf(v("联系电话"));
    p.cells[ColSettled] = dateText(v("结账日期"));
    p.cells[ColZhId] = textOf(v("ZH_ID"));
    return p;
}

namespace {
const QString kPeriodColumns =
    QStringLiteral("SELECT ID, 车位ID, 产权类别, 自用, 收费项目, 费用, 产权人, ZH_ID, 车牌号, 购买时间, 计费日期, 结账日期, 联系电话 FROM 车位产权 ");
}

QList<Period> history(const QSqlDatabase& db, qint64 spaceId)
{
    // Periods come in order of purchase date, with ties ordered by ID.
    QSqlQuery q = Sql::exec(db, kPeriodColumns + QStringLiteral("WHERE 车位ID = ? ORDER BY 购买时间, ID"), {spaceId});
    QList<Period> out;
    while (q.next())
        out << periodOf(q.record());
    return out;
}

Period period(const QSqlDatabase& db, qint64 periodId)
{
    QSqlQuery q = Sql::exec(db, kPeriodColumns + QStringLiteral("WHERE ID = ?"), {periodId});
    // A period missing by that ID throws no current record.
    if (!q.next())
        throw Err::NoCurrentRecord();
    return periodOf(q.record());
}

QString openPeriodQuestion(const QString& owner)
{
    // The owner name appears twice, and \r\n splits the question over two lines.
    return QStringLiteral("目前，还有") + owner + QStringLiteral("还未结账，不能添加新的产权人\r\n是否要对") + owner
        + QStringLiteral("进行结账处理？");
}

bool deletePeriod(const QSqlDatabase& db, qint64 periodId)
{
    Sql::Transaction tx(db);
    // A period that any WYZJ receivable refers to is kept, and false is returned. The test and the
    // delete share one transaction.
    if (Sql::exists(db, QStringLiteral("SELECT ZJ_ID FROM WYZJ WHERE CW_ID = ?"), {periodId}))
        return false;
    Sql::exec(db, QStringLiteral("DELETE FROM 车位产权 WHERE ID = ?"), {periodId});
    tx.commit();
    return true;
}

// --- Copying over a range ---------------------------------------------------------

CopyRange copyRange(const QString& startText, const QString& endText, int capacity)
{
    CopyRange r;
    // The end is checked against capacity before the start is read. With capacity 50, an end of 51
    // stops here with the maximum number.
    const double end = Vb::Val(endText);
    if (end > capacity) {
        r.message = QStringLiteral("车位最大编号为：") + Vb::Format000(capacity);
        return r;
    }
    // The start as a 16-bit whole number, halves to the even neighbour.
    const double start = Vb::IsNumeric(startText) ? std::nearbyint(Vb::Val(startText)) : 0;
    // A start that is no number becomes 0 and fails the range test.
    if (start < 1 || start > 32767) {
        r.message = QStringLiteral("起始车位非法");
        return r;
    }
    r.start = int(start);
    // The end is floored (12.7 gives 12), while the start was rounded. An end below the start
    // leaves copyCells nothing to produce.
    r.end = int(std::floor(end));
    return r;
}

QList<CopyCell> copyCells(const QList<SpaceMap::Entry>& entries, const CopyRange& range)
{
    QList<CopyCell> cells;
    // Index k stands for space number k+1: a range of 3 to 5 gives k = 2, 3, 4.
    for (int k = range.start - 1; k <= range.end - 1; ++k) {
        // A map entry's own number is used when present. Past the map's end, or where the entry is
        // empty, the number is k+1 passed through Format000.
        const QString held = k < entries.size() ? entries[k].number : QString();
        cells << CopyCell{k, held.isEmpty() ? Vb::Format000(k + 1) : held};
    }
    return cells;
}

QList<CopyTarget> copyTargets(const QSqlDatabase& db, const QString& office, const QString& garage, const QList<CopyCell>& cells)
{
    // The three statements are prepared once and rerun for each cell.
    Sql::Statement space(db, QStringLiteral("SELECT ID, 产权类别, 产权人ID FROM 车位说明表 WHERE 管理处 = ? AND 车库编号 = ? AND 车位编号 = ? ORDER BY ID"));
    Sql::Statement period(db, QStringLiteral("SELECT ID, 结账日期 FROM 车位产权 WHERE ID = ?"));
    Sql::Statement billed(db, QStringLiteral("SELECT ZJ_ID FROM WYZJ WHERE CW_ID = ?"));
    QList<CopyTarget> targets;
    for (const CopyCell& cell : cells) {
        CopyTarget t;
        t.cell = cell;
        QSqlQuery& sq = space.run({Sql::code(office), Sql::code(garage), Sql::code(cell.number)});
        // Only the first space with that number, by ID, is used.
        if (sq.next()) {
            t.spaceId = sq.value(0).toLongLong();
            t.category = sq.value(1);
            const QVariant periodId = sq.value(2);
            // Each query is finished before the next statement runs.
            sq.finish();
            if (!periodId.isNull()) {
                QSqlQuery& pq = period.run({periodId.toLongLong()});
                if (pq.next()) {
                    t.periodId = pq.value(0).toLongLong();
                    // A settled period has a 结账日期 that is neither Null nor empty.
                    t.settled = !pq.value(1).isNull() && !pq.value(1).toString().isEmpty();
                }
                pq.finish();
                if (t.periodId != 0) {
                    QSqlQuery& bq = billed.run({t.periodId});
                    // The period counts as billed when any WYZJ row refers to it.
                    t.billed = bq.next();
                    bq.finish();
                }
            }
        } else {
            sq.finish();
        }
        targets << t;
    }
    return targets;
}

namespace {
// Keeps the named columns in the order of names, not in the order of all.
Columns only(const Columns& all, const QStringList& names)
{
    Columns out;
    for (const QString& name : names)
        for (const auto& column : all)
            if (column.first == name)
                out << column;
    return out;
}
} // namespace

CopyPlan copyPlan(const Fields& f, const CopyOptions& o, const QList<CopyTarget>& targets, const Context& c)
{
    // Vehicle type and category go to every space written, even in a category-only copy.
    const Columns kind{{QStringLiteral("车型"), Sql::nullIfEmpty(f.vehicleType)}, {QStringLiteral("产权类别"), f.category}};
    const Columns upkeep{{QStringLiteral("updatedate"), c.now},
                         {QStringLiteral("interacted"), 0},
                         {QStringLiteral("Sc"), 0},
                         {QStringLiteral("CZY_ID"), c.userCode}};
    Columns spaceOwner, periodOwner;
    if (!o.categoryOnly) {
        const Columns owner = ownerColumns(f);
        // The space gets the purchase date but not the billing date; the period gets both.
        spaceOwner = only(owner, {QStringLiteral("自用"), QStringLiteral("收费项目"), QStringLiteral("费用"), QStringLiteral("产权人"),
                                  QStringLiteral("ZH_ID"), QStringLiteral("购买时间")});
        periodOwner = only(owner, {QStringLiteral("自用"), QStringLiteral("收费项目"), QStringLiteral("费用"), QStringLiteral("产权人"),
                                   QStringLiteral("ZH_ID"), QStringLiteral("计费日期"), QStringLiteral("购买时间")});
    }
    CopyPlan p;
    for (const CopyTarget& t : targets) {
        const bool exists = t.spaceId != 0;
        // With keepCategorised, an existing space that already has a category is passed over
        // silently.
        if (exists && o.keepCategorised && !t.category.isNull())
            continue;
        // Unless only the category is copied, an existing space whose current period is settled or
        // billed is skipped, and its number is reported.
        if (exists && !o.categoryOnly && t.periodId != 0 && (t.settled || t.billed)) {
            p.skipped << t.cell.number;
            continue;
        }
        CopyStep s;
        s.cell = t.cell;
        s.insertSpace = !exists;
        s.spaceId = t.spaceId;
        if (s.insertSpace)
            s.space = {{QStringLiteral("管理处"), Sql::code(c.office)},
                       {QStringLiteral("车位编号"), Sql::code(t.cell.number)},
                       {QStringLiteral("车库编号"), Sql::code(c.garage)}};
        s.space += kind;
        if (!o.categoryOnly) {
            // The space takes the owner and upkeep columns. Its period is updated, or inserted
            // when the space has none.
            s.space += spaceOwner + upkeep;
            s.writePeriod = true;
            s.insertPeriod = t.periodId == 0;
            s.periodId = t.periodId;
            s.period = periodOwner;
        } else if (s.insertSpace) {
            s.space += upkeep;
        }
        p.steps << s;
    }
    return p;
}

QList<Saved> writeCopy(const QSqlDatabase& db, const CopyPlan& p)
{
    // All steps run under one transaction, which is committed only after the last step.
    Sql::Transaction tx(db);
    QList<Saved> saved;
    for (const CopyStep& s : p.steps) {
        Saved one{s.spaceId, s.periodId};
        if (s.insertSpace)
            one.spaceId = Sql::insertRow(db, QStringLiteral("车位说明表"), s.space);
        else
            updateRow(db, QStringLiteral("车位说明表"), s.spaceId, s.space);
        if (s.writePeriod) {
            if (s.insertPeriod)
                one.periodId = Sql::insertRow(db, QStringLiteral("车位产权"), Columns{{QStringLiteral("车位ID"), one.spaceId}} + s.period);
            else
                updateRow(db, QStringLiteral("车位产权"), s.periodId, s.period);
            // After every period write, inserted or updated, the space is pointed at its period.
            updateRow(db, QStringLiteral("车位说明表"), one.spaceId, {{QStringLiteral("产权人ID"), one.periodId}});
        }
        saved << one;
    }
    tx.commit();
    return saved;
}

QString copySkippedMessage(const QStringList& numbers)
{
    return QStringLiteral("以下车位的当前产权人已结账或已有应收款，未复制：") + numbers.join(QStringLiteral("、"));
}

QString address(const QVariantList& parts)
{
    QString out;
    // The parts are joined with no separator between them.
    for (const QVariant& p : parts)
        out += textOf(p);
    return out;
}

QList<OwnerRow> ownerRows(const QSqlDatabase& db, const QString& office)
{
    // Name parts are sorted by length, then text, so "2" comes before "10". Within a room the
    // newest occupant by 进户日期 comes first.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT L.L_ID, L.地址1, L.字1, L.地址2, L.字2, L.地址3, L.字3, L.地址4, L.字4, "
                       "SHI.S_ID, SHI.室, SHI.ZH_ID, SHI.姓名, SHI.说明 "
                       "FROM 楼表 L INNER JOIN (SELECT S.室, S.S_ID, Z.ZH_ID, Z.姓名, Z.说明, S.L_ID, Z.进户日期 "
                       "FROM 室表 S LEFT JOIN 业主表 Z ON S.S_ID = Z.S_ID) SHI ON L.L_ID = SHI.L_ID "
                       "WHERE L.管理处 = ? "
                       "ORDER BY LEN(L.地址1), L.地址1, LEN(L.地址2), L.地址2, LEN(L.地址3), L.地址3, LEN(L.地址4), L.地址4, "
                       "LEN(SHI.室), SHI.室, SHI.进户日期 DESC"),
        {Sql::code(office)});
    QList<OwnerRow> rows;
    // A building's rows come together and each names its address the same:
    // it is made once a building.
    qint64 building = 0;
    QString buildingAddress;
    QVariantList parts;
    while (q.next()) {
        OwnerRow r;
        r.buildingId = q.value(0).toLongLong();
        if (rows.isEmpty() || r.buildingId != building) {
            parts.clear();
            // Columns 1 to 8 are the four address and 字 pairs in turn.
            for (int i = 1; i <= 8; ++i)
                parts << q.value(i);
            building = r.buildingId;
            buildingAddress = address(parts);
        }
        r.address = buildingAddress;
        r.roomId = q.value(9).toLongLong();
        r.room = textOf(q.value(10));
        r.zhId = q.value(11);
        r.name = textOf(q.value(12));
        r.note = q.value(13);
        rows << r;
    }
    return rows;
}

QList<Node> ownerTree(const QList<OwnerRow>& rows)
{
    QList<Node> nodes;
    nodes.reserve(rows.size() * 2);
    // Both trackers start at 0, so that the first row's building and room get nodes.
    qint64 building = 0, room = 0;
    // The keys of the row's building and room, made again only when the row
    // names another (an office has thousands of rows).
    std::optional<qint64> keyedBuilding, keyedRoom;
    QString buildingKey, roomKey;
    for (const OwnerRow& r : rows) {
        if (keyedBuilding != r.buildingId) {
            // A building key is ID followed by the number, and a room key is the number followed
            // by S: building 7 gives ID7, room 31 gives 31S.
            buildingKey = u"ID" % QString::number(r.buildingId);
            keyedBuilding = r.buildingId;
        }
        if (keyedRoom != r.roomId) {
            roomKey = QString::number(r.roomId) % u"S";
            keyedRoom = r.roomId;
        }
        if (r.buildingId != building) {
            // A building node has no parent. Building and room nodes carry 2 in the last field,
            // occupant nodes 1.
            nodes << Node{buildingKey, r.address, {}, 2};
            building = r.buildingId;
        }
        // A room node opens whenever the room ID changes; the ORDER BY in ownerRows keeps a room's
        // rows together.
        if (r.roomId != room) {
            nodes << Node{roomKey, r.room, buildingKey, 2};
            room = r.roomId;
        }
        // A room with no occupant, where the left join gives Null, gets no occupant node.
        if (!r.zhId.isNull()) {
            // Only a note of 新进户 marks the current occupant; any other occupant gets 已迁出 appended
            // to the name.
            const bool current = textOf(r.note) == u"新进户";
            // The occupant key is the account, a blank and Z, which occupantAccount parses back.
            nodes << Node{r.zhId.toString() % u" Z", current ? r.name : r.name % u"已迁出", roomKey, 1};
        }
    }
    return nodes;
}

QString occupantAccount(const QString& key)
{
    // Returns the account for keys of the form "<account> Z", so "123 Z" gives 123. Building and
    // room keys contain no blank and give empty text.
    const qsizetype blank = key.indexOf(QLatin1Char(' '));
    if (blank < 0 || key.mid(blank + 1) != QStringLiteral("Z"))
        return {};
    return key.left(blank);
}

} // namespace Ownership
