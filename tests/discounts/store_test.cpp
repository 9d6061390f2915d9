/*
 * Checks the discount request store against a test database: saving a draft inserts a numbered
 * request or updates an unsubmitted one, while voiding, resaving and attachment deletion are
 * refused once a request is submitted or voided. Tests build rows with the fixture helpers
 * addRequest, stamp and exec, or through save itself. They then read the tables back with rows,
 * which joins columns with "|" and shows NULL as <null>, and with scalar. Times are passed in
 * explicitly, mostly the fixed now member, so stored timestamps can be compared as plain text.
 */
#include "discounts/DiscountStore.h"

#include "common/Sql.h"
#include "shell/Connection.h"
#include "DiscountFixture.h"

using namespace DiscountStore;
using DiscountRules::RequestState;

namespace {

// Fixture adding a ready-made draft and a fixed clock to the discount fixture's database.
class DiscountStoreTest : public DiscountTest {
protected:
    // Builds a draft with no number, so save inserts it as a new request; tests copy it and change
    // single fields. The address is a null QString, which the first test expects back as NULL.
    Draft newDraft() const
    {
        Draft d;
        d.reason = QStringLiteral("长期租用");
        d.feeItem = QStringLiteral("0501");
        d.standard = QStringLiteral("250");
        d.currentStandard = QStringLiteral("300.00");
        d.amount = QStringLiteral("200");
        d.percent = QStringLiteral("20");
        d.office = QStringLiteral("01");
        d.drafter = QStringLiteral("王强");
        d.start = QDate(2026, 6, 1);
        d.user = QStringLiteral("1002");
        // date is stored as 日期 and start as 调整时间, while the save time, not date, ends up in
        // updatedate.
        d.date = QDate(2026, 5, 16);
        d.registrationId = 1;
        d.garage = QStringLiteral("1 一号车库");
        d.space = QStringLiteral("007");
        d.plate = QStringLiteral("粤A12345");
        d.owner = QStringLiteral("陈明");
        d.address = QString();
        return d;
    }
    // Fixed save time; its year goes into new numbers and its text form into updatedate and the
    // void time.
    const QDateTime now = QDateTime(QDate(2026, 5, 17), QTime(10, 30, 0));
};

// With an empty table the first save gets serial 1, and the number is the prefix, the save year
// and the serial padded to eight digits.
TEST_F(DiscountStoreTest, ANewRequestGetsTheNextNumberAndEveryColumn)
{
    Draft d = newDraft();
    // The first attachment holds zero bytes that survive only because the length 6 is passed; the
    // second has empty content, which the attachment query below expects as NULL.
    d.attachments << NewAttachment{"合同.pdf", QByteArray("%PDF\x00\x01", 6)} << NewAttachment{"空.txt", {}};
    const SaveResult r = save(db(), d, now);
    EXPECT_EQ(r.outcome, SaveResult::Inserted);
    EXPECT_EQ(r.number, "TY2026-00000001");
    EXPECT_EQ(r.serial, 1);
    ASSERT_EQ(r.attachmentIds.size(), 2);
    // The unset submission and void dates and the null address come back as <null>; updatedate is
    // now, not the draft date.
    EXPECT_EQ(rows("SELECT 编号, 流水号, 日期, 事由, 车库, 车位, 车牌号, 登记人, 地址, DJ_ID, 收费项目, 收费标准, 当前收费标准, 实收金额, "
                   "调整幅度, 管理处, 签报人, 调整时间, 提交时间, 作废日期, CzyDH, updatedate FROM 停车费优惠签报记录"),
              QStringList{"TY2026-00000001|1|2026-05-16|长期租用|1 一号车库|007|粤A12345|陈明|<null>|1|0501|250|300.00|200|20|01|王强|"
                          "2026-06-01|<null>|<null>|1002|2026-05-17 10:30:00"});
    EXPECT_EQ(rows("SELECT ID, 编号, 附件名称, 附件 IS NULL FROM 停车费优惠签报记录附件 ORDER BY ID"),
              (QStringList{QString::number(r.attachmentIds[0]) + "|TY2026-00000001|合同.pdf|0",
                           QString::number(r.attachmentIds[1]) + "|TY2026-00000001|空.txt|1"}));
    // Reads the blob back to check the embedded zero bytes survive the round trip.
    EXPECT_EQ(attachmentOf(db(), r.attachmentIds[0])->content, QByteArray("%PDF\x00\x01", 6));
}

TEST_F(DiscountStoreTest, NumbersFollowTheLargestSerialSkipTakenNumbersAndTakeThePrefix)
{
    // The largest serial is 4, and number 5 of this year is taken already.
    addRequest("TY2026-00000004", 4);
    // The largest serial is 4, so the next would be 5, but number 5 exists; the save moves on to
    // 6, and the stored serial follows the number taken.
    addRequest("TY2026-00000005", 3);
    EXPECT_EQ(save(db(), newDraft(), now).number, "TY2026-00000006");
    EXPECT_EQ(scalar("SELECT 流水号 FROM 停车费优惠签报记录 WHERE 编号 = 'TY2026-00000006'").toInt(), 6);

    // The serial runs on into a new year; a setting gives the prefix, as stored.
    exec("INSERT INTO 系统设置表 (名称, 值) VALUES ('停车费优惠签报字', 'DQ')");
    // A 2027 clock: the serial does not restart with the year and continues at 7, and the
    // setting's DQ replaces the default prefix.
    EXPECT_EQ(save(db(), newDraft(), QDateTime(QDate(2027, 1, 2), QTime(9, 0))).number, "DQ2027-00000007");
    exec("UPDATE 系统设置表 SET 值 = '' WHERE 名称 = '停车费优惠签报字'");
    // An empty setting gives no prefix at all, while a NULL setting, next, falls back to TY.
    EXPECT_EQ(save(db(), newDraft(), now).number, "2026-00000008");
    exec("UPDATE 系统设置表 SET 值 = NULL WHERE 名称 = '停车费优惠签报字'");
    EXPECT_EQ(save(db(), newDraft(), now).number, "TY2026-00000009");
}

TEST_F(DiscountStoreTest, ANumberTakenByAnotherDeskMeanwhileIsRetriedWithTheNext)
{
    // Another desk's insert lands between our check and our insert: the
    // trigger makes our insert of number 1 clash on the unique number.
    exec("CREATE TRIGGER other_desk BEFORE INSERT ON 停车费优惠签报记录 WHEN NEW.编号 = 'TY2026-00000001' "
         "BEGIN INSERT INTO 停车费优惠签报记录 (编号, 流水号) VALUES ('TY2026-00000001', 1); END");
    // The first insert fails inside the save; the retry has to take number 2 and store the
    // attachment under that number too.
    Draft d = newDraft();
    d.attachments << NewAttachment{"合同.pdf", "abc"};
    const SaveResult r = save(db(), d, now);
    EXPECT_EQ(r.number, "TY2026-00000002");
    EXPECT_EQ(r.serial, 2);
    // The row the trigger wrote went away with our failed statement, so only the retried row is
    // left.
    EXPECT_EQ(rows("SELECT 编号 FROM 停车费优惠签报记录"), QStringList{"TY2026-00000002"});
    EXPECT_EQ(rows("SELECT 编号, 附件名称 FROM 停车费优惠签报记录附件"), QStringList{"TY2026-00000002|合同.pdf"});
    // Depth 0 shows the retry left no transaction open.
    EXPECT_EQ(Sql::Transaction::depth(db().connectionName()), 0);
}

TEST_F(DiscountStoreTest, AFailureInTheMiddleOfASaveLeavesNothingWritten)
{
    // The trigger aborts only on the second attachment, after the request row and the first
    // attachment are written, so the test sees whether the whole save is undone.
    exec("CREATE TRIGGER broken AFTER INSERT ON 停车费优惠签报记录附件 WHEN NEW.附件名称 = '坏.txt' "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    Draft d = newDraft();
    d.attachments << NewAttachment{"好.txt", "1"} << NewAttachment{"坏.txt", "2"};
    // A database failure reaches the caller as an AppError rather than as an outcome.
    EXPECT_THROW(save(db(), d, now), AppError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录附件").toInt(), 0);

    // The same on a resave: the update is undone with the attachments.
    d.attachments.clear();
    // A save without attachments succeeds and gives a stored request to resave.
    const QString number = save(db(), d, now).number;
    Draft again = newDraft();
    again.number = number;
    again.reason = QStringLiteral("改过的事由");
    again.attachments << NewAttachment{"坏.txt", "2"};
    EXPECT_THROW(save(db(), again, now), AppError);
    // The old reason is back, so the update was undone together with the failed attachment insert.
    EXPECT_EQ(scalar("SELECT 事由 FROM 停车费优惠签报记录").toString(), "长期租用");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录附件").toInt(), 0);
}

TEST_F(DiscountStoreTest, AResaveChangesOnlyTheCommonColumnsWhileUnsubmitted)
{
    const QString number = save(db(), newDraft(), now).number;
    Draft d = newDraft();
    d.number = number;
    d.reason = QStringLiteral("新事由");
    d.amount = QStringLiteral("180");
    d.percent = QStringLiteral("28");
    d.date = QDate(2020, 1, 1);   // not written again
    d.registrationId = 2;         // not written again
    d.space = QStringLiteral("999");
    d.user = QStringLiteral("1001");
    // One minute later, so updatedate shows the resave time.
    const SaveResult r = save(db(), d, now.addSecs(60));
    EXPECT_EQ(r.outcome, SaveResult::Updated);
    EXPECT_EQ(r.number, number);
    // Number, serial, date, registration and space keep their inserted values; reason, amount,
    // percent, user and updatedate take the resave's.
    EXPECT_EQ(rows("SELECT 编号, 流水号, 日期, DJ_ID, 车位, 事由, 实收金额, 调整幅度, CzyDH, updatedate FROM 停车费优惠签报记录"),
              QStringList{"TY2026-00000001|1|2026-05-16|1|007|新事由|180|28|1001|2026-05-17 10:31:00"});

    // Submitted on another desk: the save is refused and writes nothing.
    stamp(number, "提交时间", "2026-05-17");
    d.reason = QStringLiteral("第三次");
    d.attachments << NewAttachment{"x.txt", "x"};
    // Stale is returned rather than thrown, and neither the reason nor the new attachment is
    // written.
    EXPECT_EQ(save(db(), d, now).outcome, SaveResult::Stale);
    EXPECT_EQ(scalar("SELECT 事由 FROM 停车费优惠签报记录").toString(), "新事由");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报记录附件").toInt(), 0);
}

TEST_F(DiscountStoreTest, VoidingRecordsTheVoiderOnceAndOnlyBeforeSubmission)
{
    addRequest("TY2026-00000001", 1);
    addRequest("TY2026-00000002", 2);
    stamp("TY2026-00000002", "提交时间", "2026-05-10");
    // Voiding an unsubmitted request stores the given time and user code.
    EXPECT_TRUE(voidRequest(db(), "TY2026-00000001", "1002", now));
    EXPECT_EQ(rows("SELECT 作废日期, 作废人 FROM 停车费优惠签报记录 WHERE 编号 = 'TY2026-00000001'"),
              QStringList{"2026-05-17 10:30:00|1002"});
    // A second void is refused and keeps the first voider.
    EXPECT_FALSE(voidRequest(db(), "TY2026-00000001", "1001", now.addDays(1)));
    EXPECT_EQ(scalar("SELECT 作废人 FROM 停车费优惠签报记录 WHERE 编号 = 'TY2026-00000001'").toString(), "1002");
    // A submitted request is refused and keeps a NULL void date.
    EXPECT_FALSE(voidRequest(db(), "TY2026-00000002", "1002", now));
    EXPECT_TRUE(scalar("SELECT 作废日期 FROM 停车费优惠签报记录 WHERE 编号 = 'TY2026-00000002'").isNull());
    // An unknown number returns false rather than throwing.
    EXPECT_FALSE(voidRequest(db(), "TY2026-00000099", "1002", now));

    // A voided request is not saved again either.
    Draft d = newDraft();
    d.number = QStringLiteral("TY2026-00000001");
    EXPECT_EQ(save(db(), d, now).outcome, SaveResult::Stale);
}

TEST_F(DiscountStoreTest, AttachmentsAreDeletedOnlyWhileTheRequestIsUnsubmitted)
{
    Draft d = newDraft();
    d.attachments << NewAttachment{"a.txt", "a"} << NewAttachment{"b.txt", "b"} << NewAttachment{"c.txt", "c"};
    const SaveResult r = save(db(), d, now);
    EXPECT_TRUE(deleteAttachment(db(), r.attachmentIds[0]));
    // Deleting the same id again returns false, as its row is gone.
    EXPECT_FALSE(deleteAttachment(db(), r.attachmentIds[0]));
    stamp(r.number, "提交时间", "2026-05-17");
    EXPECT_FALSE(deleteAttachment(db(), r.attachmentIds[1]));
    // Clearing the submission stamp and setting a void stamp shows that voiding alone also blocks
    // deletion.
    stamp(r.number, "提交时间", QVariant());
    stamp(r.number, "作废日期", "2026-05-17 10:00:00");
    EXPECT_FALSE(deleteAttachment(db(), r.attachmentIds[2]));
    EXPECT_EQ(rows("SELECT 附件名称 FROM 停车费优惠签报记录附件 ORDER BY ID"), (QStringList{"b.txt", "c.txt"}));
    // b.txt, the lower id of the two left, comes first.
    const QList<Attachment> listed = attachments(db(), r.number);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].name, "b.txt");
}

TEST_F(DiscountStoreTest, TheListTakesTheOfficesRequestsOfThePeriodWithTheirStates)
{
    // Each row gives a number followed by the stamps the state rule reads; nullptr and {} leave a
    // stamp unset.
    const RequestState requests[] = {
        {"TY2026-00000001", nullptr, nullptr, {}, nullptr, nullptr},
        {"TY2026-00000002", "2026-05-01", nullptr, {}, nullptr, nullptr},
        {"TY2026-00000003", "2025-05-01", "2025-05-02 09:00:00", 1, nullptr, nullptr},
        {"TY2026-00000004", "2024-05-01", "2024-05-02 09:00:00", 0, nullptr, nullptr},
        {"TY2026-00000005", "2025-12-01", "2025-12-20 09:00:00", 1, "2026-01-05", nullptr},
        {"TY2026-00000006", "2024-12-01", "2024-12-20 09:00:00", 1, "2024-12-21", nullptr},
        {"TY2026-00000007", nullptr, nullptr, {}, nullptr, "2026-03-05T10:00:00.000"},
        {"TY2026-00000008", nullptr, nullptr, {}, nullptr, "2025-03-05T10:00:00.000"},
        {"TY2026-00000009", "2026-05-01", "2026-05-02 09:00:00", {}, nullptr, nullptr},
    };
    addRequests(requests);
    // Office 02's request must never reach an office 01 list.
    addRequest("TY2026-00000010", 10, "02"); // another office

    // Renders each listed request as the last two digits of its number and its state key, so a
    // whole list compares as one string list.
    const auto listed = [&](const std::optional<DiscountRules::ListPeriod>& p) {
        QStringList out;
        for (const ListedRequest& r : list(db(), "01", p))
            out << r.head.number.right(2) + ":" + DiscountRules::StateKey(r.state);
        return out;
    };
    // Requests 01 to 04 appear in every list; 05 and 06 only when the period takes the month of
    // one of their stamps, and the voided 07 and 08 only when it takes their void month.
    EXPECT_EQ(listed(DiscountRules::ListPeriod{"202601", "202612"}),
              (QStringList{"01:CG", "02:SP", "03:WCL", "04:TG", "05:JS", "07:ZF"}));
    EXPECT_EQ(listed(DiscountRules::ListPeriod{"202501", "202512"}),
              (QStringList{"01:CG", "02:SP", "03:WCL", "04:TG", "05:JS", "08:ZF"}));
    EXPECT_EQ(listed(DiscountRules::ListPeriod{"202412", "202412"}), (QStringList{"01:CG", "02:SP", "03:WCL", "04:TG", "06:JS"}));
    // Without a period, no ended or voided request is listed.
    EXPECT_EQ(listed(std::nullopt), (QStringList{"01:CG", "02:SP", "03:WCL", "04:TG"}));
    EXPECT_EQ(listed(DiscountRules::ListPeriod{"200101", "202605"}),
              (QStringList{"01:CG", "02:SP", "03:WCL", "04:TG", "05:JS", "06:JS", "07:ZF", "08:ZF"}));
}

TEST_F(DiscountStoreTest, ChoicesOfTheChooser)
{
    // Office 01 has three garages in the fixture.
    const QList<Garage> garages = DiscountStore::garages(db(), "01");
    ASSERT_EQ(garages.size(), 3);
    EXPECT_EQ(garages[0].entry(), "1 一号车库");
    EXPECT_EQ(garages[1].entry(), "10 商业楼车库"); // ordered by code as text
    EXPECT_TRUE(garages[1].headApproval);
    // A garage without a non-fixed standard reads as a default Decimal.
    EXPECT_EQ(garages[1].nonFixedStandard, Decimal());
    // A garage without a fee item gives an empty string.
    EXPECT_EQ(garages[2].feeItem, "");
    EXPECT_EQ(garages[0].nonFixedStandard, Decimal::fromInt(300));

    QStringList nodes;
    for (const RegistrationNode& n : activeRegistrations(db(), "01", "1"))
        nodes << QString::number(n.id) + ":" + n.text;
    // Without a fixed space first, then shorter space numbers first.
    EXPECT_EQ(nodes, (QStringList{"3: 【粤A电001】  韩梅", "5:10 1-10号【粤A56789】  马超", "1:007 1-7号【粤A12345】  陈明",
                                  "2:008 【粤A23456】  "}));

    // A registration without a fixed space reads back with this text in place of a space number.
    EXPECT_EQ(registrationOf(db(), 3)->space, "非固定车位");
    EXPECT_EQ(registrationOf(db(), 2)->owner, "");
    EXPECT_FALSE(registrationOf(db(), 99).has_value());
    const QList<FeeItem> items = feeItems(db(), 2);
    ASSERT_EQ(items.size(), 2); // the ended item too
    EXPECT_EQ(items[1].entry(), "0501 月租停车费");
    EXPECT_EQ(items[1].amount, Decimal::fromFen(28050));
    EXPECT_EQ(spaceStandard(db(), "01", "1", "007"), Decimal::fromInt(250));
    // A space without a standard gives the default Decimal.
    EXPECT_EQ(spaceStandard(db(), "01", "1", "999"), Decimal());
    EXPECT_EQ(显示收费项目(db(), "0502"), "0502 临时停车费");
    // An unknown fee code gives an empty entry rather than the bare code.
    EXPECT_EQ(显示收费项目(db(), "9999"), "");
    // With no prefix setting the prefix is TY, the same one save uses.
    EXPECT_EQ(numberPrefix(db()), "TY");
}

// Quote marks and SQL text in values are stored and matched literally.
TEST_F(DiscountStoreTest, HostileValuesAreBoundNotSpliced)
{
    Draft d = newDraft();
    d.reason = QStringLiteral("x'); DROP TABLE 停车费优惠签报记录; --");
    d.office = QStringLiteral("01' OR '1'='1");
    const SaveResult r = save(db(), d, now);
    EXPECT_EQ(scalar("SELECT 事由 FROM 停车费优惠签报记录").toString(), d.reason);
    // The stored office text does not equal 01, so office 01's list stays empty.
    EXPECT_TRUE(list(db(), "01", std::nullopt).isEmpty());
    // A number made of SQL text finds no request.
    EXPECT_TRUE(requestOf(db(), "' OR 1=1 --") == std::nullopt);
    EXPECT_EQ(requestOf(db(), r.number)->office, "01' OR '1'='1");
}

} // namespace
