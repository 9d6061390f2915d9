// The bytes of every whitelist message as the gateway receives them, written
// out by hand: GBK bytes as hex escapes, "‖" being A1 AC.
#include <QDate>
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "whitelist/WhitelistMessage.h"

namespace {

// These two values appear in every message as ProjectID=P100 and ParkID=K200.
const WhitelistGarage kGarage{"P100", "K200"};

// A fixed-space registration with every box filled.
WhitelistEntry fullEntry()
{
    WhitelistEntry e;
    e.plate = "粤B12345";
    e.ownerName = "张三";
    e.address = "幸福路8号";
    e.phone = "13800000000";
    e.certificate = "440101199001011234";
    e.spaceNumber = "A-018";
    // add writes this one date as both EndDate and BeginDate; end writes it as EndDate only.
    e.date = QDate(2024, 3, 1);
    e.plateColor = 1;
    return e;
}

WhitelistRow fullRow()
{
    WhitelistRow r;
    r.plate = "粤B12345";
    r.registrationDate = QDate(2024, 3, 1);
    r.ownerName = "张三";
    r.address = "幸福路8号";
    r.phone = "13800000000";
    r.certificate = "440101199001011234";
    // syncRow looks this name up in kTypes to fill PlateColor.
    r.vehicleType = "小型车";
    r.spaceNumber = "A-018";
    return r;
}

// Pairs of type name and plate colour; the name "小型车" appears twice, so the lookup must take the
// first, colour 5.
const QList<WhitelistVehicleType> kTypes = {{"大型车", 2}, {"小型车", 5}, {"小型车", 9}, {"新能源车", 3}};

// Hex with spaces, so a failing comparison shows which byte differs.
std::string show(const QByteArray& b) { return b.toHex(' ').toStdString(); }

} // namespace

TEST(WhitelistMessageBytes, EveryKind)
{
    WhitelistEntry bare;
    bare.address = "  "; // blanks are a value
    bare.spaceNumber = "<非固定车位>";
    // A date given as text is accepted here and comes out as a full timestamp.
    bare.date = "2024-03-01";
    bare.plateColor = 2;

    WhitelistEntry cancelled = fullEntry();
    cancelled.date = QDate(2024, 6, 30);
    // Only a date is set, so the end message below leaves the PlateID pair out.
    WhitelistEntry cancelledBare;
    cancelledBare.date = QDate(2024, 6, 30);

    WhitelistRow cancelledRow;
    cancelledRow.registrationDate = QDate(2024, 3, 1);
    // A cancellation date makes the sync row end the plate: KeyType 2, with EndDate taken from
    // this date.
    cancelledRow.cancellationDate = QDateTime(QDate(2024, 6, 30), QTime(0, 0));
    cancelledRow.spaceName = "东区18";
    cancelledRow.spaceNumber = "A-018";
    WhitelistRow unknownType = fullRow();
    // A type name not found in kTypes drops the PlateColor pair altogether, while a row with no
    // type at all sends colour 0, as in the cancelled case.
    unknownType.vehicleType = "小型车 "; // matched exactly or not at all

    WhitelistEntry named = fullEntry();
    // A space name takes the place of the space number in CarPos.
    named.spaceName = "东区18";
    WhitelistEntry blankName;
    blankName.spaceName = "   ";
    blankName.spaceNumber = "A-018";
    blankName.plateColor = 1;

    // groupAdd writes this time as BeginDate, rather than the entry's date.
    const QDateTime now(QDate(2024, 4, 2), QTime(9, 15));
    const QDateTime paidUntil(QDate(2024, 5, 31), QTime(23, 59, 59));

    struct Case {
        const char* name;
        WhitelistMessage message;
        WhitelistKind kind;
        QByteArray bytes;
    };
    // Across the cases, KeyType is 1 on add, uncancelled sync rows and group adds, and 2 on every
    // other kind. TypeID is 2 only on the group kinds. A sync row puts EndDate after TypeID, and
    // an uncancelled one uses the registration date there. The separator still follows "POST{"
    // when the plate pair is left out.
    const QList<Case> cases = {
        {"add", WhitelistMessage::add(fullEntry(), kGarage), WhitelistKind::Add,
         "POST{PlateID=\xd4\xc1" "B12345\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-03-01 00:00:00\xa1\xac" "BeginDate=2024-03-01 00:00:00\xa1\xacOwnername=\xd5\xc5\xc8\xfd\xa1\xac"
         "Address=\xd0\xd2\xb8\xa3\xc2\xb7" "8\xba\xc5\xa1\xacPhone=13800000000\xa1\xac"
         "Certificate=440101199001011234\xa1\xac" "CarPos=A-018\xa1\xacPlateColor=1\xa1\xac"
         "AreaID=1\xa1\xacTypeID=1\xa1\xacKeyType=1}"},
        // Empty boxes leave their pairs out, the plate's too; blanks stay.
        {"add, empty boxes", WhitelistMessage::add(bare, kGarage), WhitelistKind::Add,
         "POST{\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac" "EndDate=2024-03-01 00:00:00\xa1\xac"
         "BeginDate=2024-03-01 00:00:00\xa1\xac" "Address=  \xa1\xac"
         "CarPos=<\xb7\xc7\xb9\xcc\xb6\xa8\xb3\xb5\xce\xbb>\xa1\xacPlateColor=2\xa1\xac"
         "AreaID=1\xa1\xacTypeID=1\xa1\xacKeyType=1}"},
        {"end", WhitelistMessage::end(cancelled, kGarage), WhitelistKind::End,
         "POST{PlateID=\xd4\xc1" "B12345\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-06-30 00:00:00\xa1\xacTypeID=1\xa1\xacKeyType=2}"},
        {"end, no plate", WhitelistMessage::end(cancelledBare, kGarage), WhitelistKind::End,
         "POST{\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-06-30 00:00:00\xa1\xacTypeID=1\xa1\xacKeyType=2}"},
        // The first type of that name gives the colour.
        {"sync row", WhitelistMessage::syncRow(fullRow(), kGarage, kTypes), WhitelistKind::SyncRow,
         "POST{PlateID=\xd4\xc1" "B12345\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "BeginDate=2024-03-01 00:00:00\xa1\xacOwnername=\xd5\xc5\xc8\xfd\xa1\xac"
         "Address=\xd0\xd2\xb8\xa3\xc2\xb7" "8\xba\xc5\xa1\xacPhone=13800000000\xa1\xac"
         "Certificate=440101199001011234\xa1\xac" "CarPos=A-018\xa1\xacPlateColor=5\xa1\xac"
         "AreaID=1\xa1\xacTypeID=1\xa1\xac" "EndDate=2024-03-01 00:00:00\xa1\xacKeyType=1}"},
        // Nulls give empty values (the plate's pair stays), no type gives
        // colour 0, the space name goes before its number, a cancellation
        // ends the plate.
        {"sync row, cancelled", WhitelistMessage::syncRow(cancelledRow, kGarage, kTypes), WhitelistKind::SyncRow,
         "POST{PlateID=\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "BeginDate=2024-03-01 00:00:00\xa1\xacOwnername=\xa1\xac" "Address=\xa1\xacPhone=\xa1\xac"
         "Certificate=\xa1\xac" "CarPos=\xb6\xab\xc7\xf8" "18\xa1\xacPlateColor=0\xa1\xac"
         "AreaID=1\xa1\xacTypeID=1\xa1\xac" "EndDate=2024-06-30 00:00:00\xa1\xacKeyType=2}"},
        {"sync row, unknown type", WhitelistMessage::syncRow(unknownType, kGarage, kTypes), WhitelistKind::SyncRow,
         "POST{PlateID=\xd4\xc1" "B12345\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "BeginDate=2024-03-01 00:00:00\xa1\xacOwnername=\xd5\xc5\xc8\xfd\xa1\xac"
         "Address=\xd0\xd2\xb8\xa3\xc2\xb7" "8\xba\xc5\xa1\xacPhone=13800000000\xa1\xac"
         "Certificate=440101199001011234\xa1\xac" "CarPos=A-018\xa1\xac"
         "AreaID=1\xa1\xacTypeID=1\xa1\xac" "EndDate=2024-03-01 00:00:00\xa1\xacKeyType=1}"},
        {"group add", WhitelistMessage::groupAdd("粤B54321", paidUntil, named, kGarage, now), WhitelistKind::GroupAdd,
         "POST{PlateID=\xd4\xc1" "B54321\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-05-31 23:59:59\xa1\xac" "BeginDate=2024-04-02 09:15:00\xa1\xacOwnername=\xd5\xc5\xc8\xfd\xa1\xac"
         "Address=\xd0\xd2\xb8\xa3\xc2\xb7" "8\xba\xc5\xa1\xacPhone=13800000000\xa1\xac"
         "Certificate=440101199001011234\xa1\xac" "CarPos=\xb6\xab\xc7\xf8" "18\xa1\xacPlateColor=1\xa1\xac"
         "AreaID=1\xa1\xacTypeID=2\xa1\xacKeyType=1}"},
        // No paid month: an empty end; a name of blanks gives way to the number.
        {"group add, unpaid", WhitelistMessage::groupAdd("粤B54321", QString(), blankName, kGarage, now),
         WhitelistKind::GroupAdd,
         "POST{PlateID=\xd4\xc1" "B54321\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac" "EndDate=\xa1\xac"
         "BeginDate=2024-04-02 09:15:00\xa1\xac" "CarPos=A-018\xa1\xacPlateColor=1\xa1\xac"
         "AreaID=1\xa1\xacTypeID=2\xa1\xacKeyType=1}"},
        {"group update", WhitelistMessage::groupUpdate("粤B54321", "2024-05-31 23:59:59", kGarage),
         WhitelistKind::GroupUpdate,
         "POST{PlateID=\xd4\xc1" "B54321\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-05-31 23:59:59\xa1\xacTypeID=2\xa1\xacKeyType=2}"},
        // Yesterday at the present time, across a leap day.
        {"group end", WhitelistMessage::groupEnd("粤B54321", kGarage, QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5))),
         WhitelistKind::GroupEnd,
         "POST{PlateID=\xd4\xc1" "B54321\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-02-29 08:30:05\xa1\xacTypeID=2\xa1\xacKeyType=2}"},
        {"cashier extension", WhitelistMessage::cashierExtension("粤B12345", kGarage, paidUntil),
         WhitelistKind::CashierExtension,
         "POST{PlateID=\xd4\xc1" "B12345\xa1\xacProjectID=P100\xa1\xacParkID=K200\xa1\xac"
         "EndDate=2024-05-31 23:59:59\xa1\xacTypeID=1\xa1\xacKeyType=2}"},
    };
    // text() must equal the GBK decoding of the expected bytes, so the text form and the byte form
    // of each message agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.message.isValid());
        EXPECT_EQ(c.message.kind(), c.kind);
        EXPECT_EQ(show(c.message.bytes()), show(c.bytes));
        // Decoding the expected bytes and comparing with text() ties the two views of each message
        // together.
        EXPECT_EQ(Gbk::decode(c.bytes), c.message.text());
    }
}

TEST(WhitelistMessageBytes, Timestamps)
{
    struct Case {
        QVariant source;
        std::optional<QString> stamp;
    };
    // Dates, date-times and several text layouts all become "yyyy-MM-dd HH:mm:ss", with fractions
    // of a second dropped. Null, empty, blank and invalid QDate give an empty stamp, which is
    // accepted. An impossible date or a non-date gives nullopt, the case refused elsewhere as
    // NotADate.
    const QList<Case> cases = {
        {QDate(2024, 3, 1), "2024-03-01 00:00:00"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "2024-12-31 23:59:59"},
        {QDateTime(QDate(2024, 1, 2), QTime(7, 5, 9, 500)), "2024-01-02 07:05:09"},
        {"2024-03-01", "2024-03-01 00:00:00"},
        {"2024-3-1", "2024-03-01 00:00:00"},
        {"2024/03/01", "2024-03-01 00:00:00"},
        {"2024-03-01 13:04:05", "2024-03-01 13:04:05"},
        {"2024-03-01T13:04:05", "2024-03-01 13:04:05"},
        {"2024-03-01T13:04:05.250", "2024-03-01 13:04:05"},
        {"2024-3-1 8:04", "2024-03-01 08:04:00"},
        {QVariant(), QString()},
        {QString(), QString()},
        {" ", QString()},
        {QDate(), QString()},
        {"2024-02-30", std::nullopt},
        {"明天", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhitelistMessage::timestamp(c.source), c.stamp) << c.source.toString().toStdString();
}

// The protocol has no escaping: a value that would change the message the
// gateway reads is refused, and the message yields no bytes.
TEST(WhitelistMessageRefusal, BadValues)
{
    using P = WhitelistFieldProblem;
    struct Case {
        QString value;
        P problem;
    };
    // U+2016 is the pair separator. Braces, '=' and line breaks would change how the gateway reads
    // the message. The emoji and the Hangul syllable are expected as NotGbk. Empty, blank and
    // angle-bracketed values pass.
    const QList<Case> cases = {
        {"粤B\u20161", P::Separator}, {"{x", P::Brace},        {"x}", P::Brace},
        {"a=b", P::Equals},          {"幸福路\n8号", P::LineBreak}, {"8号\r", P::LineBreak},
        {"张\U0001F600", P::NotGbk},   {"김", P::NotGbk},
        {"粤B12345", P::None},        {"  ", P::None},      {"<非固定车位>", P::None}, {"", P::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(WhitelistMessage::problemOf(c.value), c.problem);

        // The same value in each box of the add message, and in the garage's
        // numbers, names the pair that carries it.
        const QList<std::pair<QString, std::function<void(WhitelistEntry&, WhitelistGarage&)>>> boxes = {
            {"PlateID", [&](WhitelistEntry& e, WhitelistGarage&) { e.plate = c.value; }},
            {"ProjectID", [&](WhitelistEntry&, WhitelistGarage& g) { g.projectId = c.value; }},
            {"ParkID", [&](WhitelistEntry&, WhitelistGarage& g) { g.parkId = c.value; }},
            {"Ownername", [&](WhitelistEntry& e, WhitelistGarage&) { e.ownerName = c.value; }},
            {"Address", [&](WhitelistEntry& e, WhitelistGarage&) { e.address = c.value; }},
            {"Phone", [&](WhitelistEntry& e, WhitelistGarage&) { e.phone = c.value; }},
            {"Certificate", [&](WhitelistEntry& e, WhitelistGarage&) { e.certificate = c.value; }},
            {"CarPos", [&](WhitelistEntry& e, WhitelistGarage&) { e.spaceNumber = c.value; }},
        };
        for (const auto& [key, set] : boxes) {
            SCOPED_TRACE(key.toStdString());
            // Starting from the full entry each time leaves only the pair under test bad, so the
            // error must name that key.
            WhitelistEntry e = fullEntry();
            WhitelistGarage g = kGarage;
            set(e, g);
            const WhitelistMessage m = WhitelistMessage::add(e, g);
            if (c.problem == P::None) {
                EXPECT_TRUE(m.isValid());
                EXPECT_FALSE(m.bytes().isEmpty());
            } else {
                // A refused message names the pair and its problem and yields no bytes.
                EXPECT_EQ(m.error(), (WhitelistFieldError{key, c.problem}));
                EXPECT_TRUE(m.bytes().isEmpty());
            }
        }
    }
}

TEST(WhitelistMessageRefusal, EveryKindRefuses)
{
    const QDateTime now(QDate(2024, 4, 2), QTime(9, 15));
    WhitelistRow row = fullRow();
    // A brace in the certificate is refused in a sync row too, under the key Certificate.
    row.certificate = "4401{01";
    // Every kind built around a plate checks the plate, so one expected error serves the four
    // calls below.
    const WhitelistFieldError plate{"PlateID", WhitelistFieldProblem::Separator};
    EXPECT_EQ(WhitelistMessage::syncRow(row, kGarage, kTypes).error(),
              (WhitelistFieldError{"Certificate", WhitelistFieldProblem::Brace}));
    EXPECT_EQ(WhitelistMessage::groupAdd("A\u2016B", QVariant(), fullEntry(), kGarage, now).error(), plate);
    EXPECT_EQ(WhitelistMessage::groupUpdate("A\u2016B", QVariant(), kGarage).error(), plate);
    EXPECT_EQ(WhitelistMessage::groupEnd("A\u2016B", kGarage, now).error(), plate);
    EXPECT_EQ(WhitelistMessage::cashierExtension("A\u2016B", kGarage, now).error(), plate);
    // A paid-until text that is not a date is refused under the key EndDate.
    EXPECT_EQ(WhitelistMessage::cashierExtension("A", kGarage, "下月底").error(),
              (WhitelistFieldError{"EndDate", WhitelistFieldProblem::NotADate}));
    // Only the first bad pair is named.
    WhitelistEntry e = fullEntry();
    e.ownerName = "a=b";
    e.phone = "{";
    // The end message carries no Ownername or Phone pair, so their bad values do not count, and
    // ProjectID is the first bad pair in message order.
    EXPECT_EQ(WhitelistMessage::end(e, WhitelistGarage{"P\n", "K"}).error(),
              (WhitelistFieldError{"ProjectID", WhitelistFieldProblem::LineBreak}));
    // Ownername comes before Phone in the add message, so its '=' is the problem reported.
    EXPECT_EQ(WhitelistMessage::add(e, kGarage).error(),
              (WhitelistFieldError{"Ownername", WhitelistFieldProblem::Equals}));
}

// What an entry screen checks while the operator types.
TEST(WhitelistMessageRefusal, EntryCheck)
{
    using P = WhitelistFieldProblem;
    struct Case {
        std::function<void(WhitelistEntry&)> change;
        std::optional<WhitelistFieldError> error;
    };
    // A bad space name is reported under CarPos, because the name goes into that pair. A date that
    // cannot be read is refused as NotADate, while an empty date passes.
    const QList<Case> cases = {
        {[](WhitelistEntry&) {}, std::nullopt},
        {[](WhitelistEntry& e) { e.plate = "粤B=1"; }, WhitelistFieldError{"PlateID", P::Equals}},
        {[](WhitelistEntry& e) { e.ownerName = "张}"; }, WhitelistFieldError{"Ownername", P::Brace}},
        {[](WhitelistEntry& e) { e.address = "路\n"; }, WhitelistFieldError{"Address", P::LineBreak}},
        {[](WhitelistEntry& e) { e.phone = "1\u2016"; }, WhitelistFieldError{"Phone", P::Separator}},
        {[](WhitelistEntry& e) { e.certificate = "\U0001F600"; }, WhitelistFieldError{"Certificate", P::NotGbk}},
        {[](WhitelistEntry& e) { e.spaceNumber = "A{1"; }, WhitelistFieldError{"CarPos", P::Brace}},
        {[](WhitelistEntry& e) { e.spaceName = "东区=1"; }, WhitelistFieldError{"CarPos", P::Equals}},
        {[](WhitelistEntry& e) { e.date = "2024-13-01"; }, WhitelistFieldError{"EndDate", P::NotADate}},
        {[](WhitelistEntry& e) { e.date = QVariant(); }, std::nullopt},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        WhitelistEntry e = fullEntry();
        cases[i].change(e);
        // Each case starts from a fresh full entry, so only its own change can cause the error;
        // the case index is printed on failure.
        EXPECT_EQ(WhitelistMessage::check(e), cases[i].error) << "case " << i;
    }
}
