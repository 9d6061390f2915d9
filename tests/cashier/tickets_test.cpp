/*
 * Tests the ticket-type rules of the Cashier namespace as plain functions, with no database or
 * screen involved. The rules covered are the notes and flags of each ticket kind, the preselected
 * type read from a GBK-encoded saved file, department numbering, pairing ticked months with
 * invoice lines and splitting each line over its months, prepaid periods and missing bills,
 * applying a period to a collection sheet, and the whitelist end date. Most tests run a table of
 * cases through one function. The pairing tests build their lines with linesOf, so what they
 * expect depends on how AdjustInvoiceLines groups the months it is given.
 */
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "cashier/Tickets.h"

using namespace Cashier;

namespace {

// Lets a case write an amount as a short ASCII literal, parsed by Decimal::val.
Decimal D(const char* text) { return Decimal::val(QString::fromLatin1(text)); }

} // namespace

TEST(TicketRules, KindsLimitsAndNotes)
{
    // One row per ticket kind: the note TypeNote must return, and whether the kind unticks on no
    // print and has books.
    struct Case {
        int kind;
        QString note;
        bool unticks;
        bool books;
    };
    const QString custom = QStringLiteral("【注】自定义票据格式，将采用打印票据模式处理。");
    const QString exported = QStringLiteral("【注】采用打印文件导出方式打印票据。");
    // DepartmentFormat and DrawnFormat get the same note but differ in HasBooks. NoTicketKind has
    // no note and neither flag.
    const Case cases[] = {{NumberedType, {}, false, true},
                          {DepartmentFormat, custom, true, false},
                          {DrawnFormat, custom, true, true},
                          {UnnumberedType, exported, true, true},
                          {NoTicketKind, {}, false, false}};
    for (const Case& c : cases) {
        // The kind is streamed with each failure so the failing row can be told apart.
        EXPECT_EQ(TypeNote(c.kind), c.note) << c.kind;
        EXPECT_EQ(UnticksNoPrint(c.kind), c.unticks) << c.kind;
        EXPECT_EQ(HasBooks(c.kind), c.books) << c.kind;
    }
    // A positive limit is kept as given, while 0 falls back to 200 lines.
    EXPECT_EQ(LineLimitOf(3), 3);
    EXPECT_EQ(LineLimitOf(0), 200);
    // text() joins the code and the name with one blank; the two numbers do not appear in it.
    EXPECT_EQ((TicketEntry{"01", "增值税普通发票", 1, 8}.text()), "01 增值税普通发票");
    // An entry of NoTicketKind with empty fields shows a fixed text instead of an empty join.
    EXPECT_EQ((TicketEntry{{}, {}, NoTicketKind, 0}.text()), "不记录票据信息");
    // The code is the text up to the first blank, or the whole text when there is no blank.
    EXPECT_EQ(CodeBeforeBlank("B2024 收款收据"), "B2024");
    EXPECT_EQ(CodeBeforeBlank("B2024"), "B2024");
}

TEST(TicketRules, ThePreselectedType)
{
    // The offered entries as a list would hold them; the last is the no-record entry.
    const QStringList entries = {"01 增值税普通发票", "02 收款收据", "不记录票据信息"};
    struct Case {
        std::optional<QString> saved;
        int chosen;
    };
    // A missing file (nullopt) picks index 0, but an empty file picks none (-1). Only an exact
    // match counts, so a trailing blank also gives -1.
    const Case cases[] = {
        {std::nullopt, 0},               // no saved file: the first type
        {QString("02 收款收据"), 1},     // the saved text exactly
        {QString("02 收款收据 "), -1},   // blanks count
        {QString("03 定额发票"), -1},    // a type no longer offered: none
        {QString(), -1},                 // an empty file
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectedType(entries, c.saved), c.chosen) << c.saved.value_or("<none>").toStdString();
    // With nothing offered, even a missing file selects none.
    EXPECT_EQ(PreselectedType({}, std::nullopt), -1);

    // The file is GBK, one value a line; the first field ends at a comma.
    QStringEncoder gbk("GBK");
    // Stops the test if the GBK codec is unavailable, since the bytes below would not be GBK.
    ASSERT_TRUE(gbk.isValid());
    // Only the first line is read, up to its comma: "02 收款收据,8" gives "02 收款收据", and the second
    // line is ignored.
    EXPECT_EQ(SavedTypeOf(gbk.encode(QStringLiteral("02 收款收据,8\r\n其他\r\n"))), "02 收款收据");
    // A line without a comma is kept whole, without its CRLF.
    EXPECT_EQ(SavedTypeOf(gbk.encode(QStringLiteral("01 增值税普通发票\r\n"))), "01 增值税普通发票");
    EXPECT_EQ(SavedTypeOf({}), "");
}

TEST(TicketRules, DepartmentNumbering)
{
    // serial is the book's stored serial, if any; taken holds the eight-digit numbers already
    // used.
    struct Case {
        std::optional<qint64> serial;
        QSet<QString> taken;
        qint64 next;
    };
    // Worked: with no serial and {1,2} taken the next is 3, and with {1,3} it is 2. Serial 7 gives
    // 8, or 10 when 8 and 9 are taken.
    const Case cases[] = {
        {std::nullopt, {}, 1},                                     // an empty book
        {std::nullopt, {"00000001", "00000002"}, 3},               // numbers without a serial are stepped past
        {std::nullopt, {"00000001", "00000003"}, 2},               // a gap is used
        {7, {}, 8},                                                // the serial counts
        {7, {"00000008", "00000009"}, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextCustomNumber(c.serial, c.taken), c.next);
    // Numbers are zero-padded to eight digits; a longer number is not cut.
    EXPECT_EQ(CustomNumberText(3), "00000003");
    EXPECT_EQ(CustomNumberText(123456789), "123456789");
}

namespace {

// Lines as the screen builds them: each month added with a 6 % rate.
InvoiceLines linesOf(const QList<MonthOnLine>& months, int limit = 200)
{
    InvoiceLines lines;
    // The limit is set before any month is added, so every AdjustInvoiceLines call sees it.
    lines.limit = limit;
    for (const MonthOnLine& m : months)
        lines.AdjustInvoiceLines(m, true, CurrentTax{D("0.06"), {}, {}, {}});
    return lines;
}

MonthOnLine month(const char* item, const char* m, const char* amount)
{
    // The month text is ASCII digits, hence Latin-1, while the item is UTF-8. Every month uses fee
    // code 0501.
    return {QString::fromUtf8(item), QString::fromLatin1(m), D(amount), {}, "0501"};
}

} // namespace

TEST(TicketRules, PairingMonthsWithLines)
{
    const InvoiceLines lines = linesOf({month("停车费", "202405", "100"), month("停车费", "202406", "100"),
                                        month("临停费", "202406", "33.33"), month("停车费", "202407", "80")});
    // The two 停车费 months of 100 share one line. The 临停费 month and the 停车费 month of 80 each get
    // their own line.
    ASSERT_EQ(lines.count(), 3);
    // Each ticked month gives its row, its month id, its item and its amount.
    const QList<TickedMonth> ticked = {{1, 11, "停车费", D("100")}, {2, 12, "停车费", D("100")},
                                       {3, 13, "临停费", D("33.33")}, {4, 14, "停车费", D("80")}};
    const Pairing p = PairMonths(ticked, lines);
    ASSERT_TRUE(p.ok()) << p.refusal.toStdString();
    ASSERT_EQ(p.lines.size(), 3);
    // The first line gathers rows 1 and 2, their ids, and a share of 100 for each.
    EXPECT_EQ(p.lines[0].rows, QList<int>({1, 2}));
    EXPECT_EQ(p.lines[0].ids, QList<qint64>({11, 12}));
    EXPECT_EQ(p.lines[0].shares, QList<Decimal>({D("100"), D("100")}));
    EXPECT_EQ(p.lines[1].ids, QList<qint64>({13}));
    EXPECT_EQ(p.lines[2].ids, QList<qint64>({14}));
    // months() flattens the pairing into id/share pairs in line order, so index 2 is id 13 with
    // 33.33.
    const QList<std::pair<qint64, Decimal>> months = p.months();
    ASSERT_EQ(months.size(), 4);
    EXPECT_EQ(months[2], std::make_pair(qint64(13), D("33.33")));

    // The refusals: a ticked month with no line of its item and amount, and
    // a line no ticked month belongs to.
    const Pairing noLine = PairMonths({{1, 11, "停车费", D("100")}, {2, 15, "停车费", D("90")}}, lines);
    EXPECT_EQ(noLine.refusal, "票据记录与所选择收费项目不符，请核对");
    EXPECT_TRUE(noLine.lines.isEmpty());
    // One ticked month leaves the 临停费 line and the 80 line with no month, which gives the other
    // refusal.
    const Pairing noMonth = PairMonths({{1, 11, "停车费", D("100")}}, lines);
    EXPECT_EQ(noMonth.refusal, "您没有选择任何应收，不需要做收费！");
}

TEST(TicketRules, SharesOfALineOverItsMonths)
{
    // Three months on one line whose amount does not split evenly: the last
    // takes the rest, and the shares add up to the line.
    InvoiceLines lines = linesOf({month("停车费", "202405", "100"), month("停车费", "202406", "100"),
                                  month("停车费", "202407", "100")});
    // Overrides the line's amount so that three months of 100 must share 100 in total.
    lines.lines[0].金额 = D("100.00");
    const Pairing p = PairMonths({{1, 1, "停车费", D("100")}, {2, 2, "停车费", D("100")}, {3, 3, "停车费", D("100")}}, lines);
    ASSERT_TRUE(p.ok());
    // Worked: 100 / 3 gives 33.33 twice, and the last takes 100 − 66.66 = 33.34.
    EXPECT_EQ(p.lines[0].shares, QList<Decimal>({D("33.33"), D("33.33"), D("33.34")}));
    // SharesOf reads a '|'-separated list; the empty field after the last '|' gives no share, and
    // "50.00" equals 50.
    EXPECT_EQ(SharesOf("50|50.00|"), QList<Decimal>({D("50"), D("50")}));
}

TEST(TicketRules, PrepaidPeriodAndMissingBills)
{
    // Worked: from 30 Nov 2024 with 3 months, the current month is 202411 and the period runs from
    // the next month, 202412, across the year to 202502.
    const PrepaidPeriod p = PeriodOf(QDate(2024, 11, 30), 3);
    EXPECT_EQ(p.current, 202411);
    EXPECT_EQ(p.first, 202412);
    EXPECT_EQ(p.last, 202502);

    struct Case {
        QStringList items;
        QSet<QString> existing;
        int missing;
    };
    // Each case gives the items, the stored bill keys and how many bills are missing. The case
    // with a trailing blank on a stored code counts that bill as present, and a duplicate item is
    // counted once.
    const Case cases[] = {
        {{"0501"}, {}, 3},                                                         // nothing generated yet
        {{"0501"}, {BillKey(202412, "0501"), BillKey(202502, "0501")}, 1},         // a gap in the period
        {{"0501", "0502"}, {BillKey(202412, "0501"), BillKey(202501, "0501"), BillKey(202502, "0501")}, 3}, // an item without rows
        {{"0501"}, {BillKey(202412, "0501 "), BillKey(202501, "0501"), BillKey(202502, "0501")}, 0}, // codes as the database compares them
        {{"0501", "0501"}, {}, 3},                                                 // an item listed twice bills once
        {{}, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissingBills(c.items, c.existing, p), c.missing) << c.items.join(',').toStdString();
    // Zero bills gives a different text rather than a count of 0.
    EXPECT_EQ(BillCountText(3), "需生成3份账单");
    EXPECT_EQ(BillCountText(0), "无需生成账单");
}

TEST(TicketRules, APeriodTicksTheMonthsUpToItsEnd)
{
    CollectionSheet sheet;
    // Builds a receivable of 300 for fee 0501 in the given state, with an optional paid date.
    const auto row = [](const char* m, RowState s, const char* paid = "") {
        return ReceivableRow{Receivable{0, m, Decimal::val("300"), paid, "0501", "停车费", {}}, s};
    };
    sheet.rows = {row("202405", RowState::Unticked), row("202406", RowState::Ticked), row("202407", RowState::Unticked),
                  row("202408", RowState::Paid, "2024-06-01"), row("202409", RowState::None),
                  row("202410", RowState::Ticked)};
    // Worked: applyPeriod(202406, 202409) returns its end. The rows from 202406 to 202409 are
    // ticked, but the Paid row stays Paid. The None row for 202409 becomes Ticked, the Ticked row
    // for 202410 beyond the end is unticked, and 202405 before the start stays Unticked.
    EXPECT_EQ(sheet.applyPeriod(202406, 202409), 202409);
    QList<RowState> states;
    for (const ReceivableRow& r : sheet.rows)
        states << r.state;
    EXPECT_EQ(states, QList<RowState>({RowState::Unticked, RowState::Ticked, RowState::Ticked, RowState::Paid,
                                       RowState::Ticked, RowState::Unticked}));
    // A shorter period afterwards unticks what lies beyond it.
    EXPECT_EQ(sheet.applyPeriod(202406, 202407), 202407);
    // Row 4 (202409), ticked by the first call, lies beyond the new end, while row 1 (202406)
    // stays ticked.
    EXPECT_EQ(sheet.rows[4].state, RowState::Unticked);
    EXPECT_EQ(sheet.rows[1].state, RowState::Ticked);
}

TEST(TicketRules, TheWhitelistEndDate)
{
    // A paid row gets a fixed paid date and the Paid state; an unpaid row has no date and is
    // Unticked.
    const auto row = [](const char* m, const char* amount, bool paid, const char* code = "0501") {
        return ReceivableRow{Receivable{0, m, Decimal::val(amount), paid ? "2024-01-01" : "", code, "停车费", {}},
                             paid ? RowState::Paid : RowState::Unticked};
    };
    struct Case {
        QList<ReceivableRow> rows;
        QString feeItem;
        QString end;
    };
    // The end is the last second of the latest paid month of the given fee item. An unpaid row of
    // amount 0 counts as paid, and rows of other items are ignored. There is no end when the fee
    // item is empty or nothing is paid. February follows the Gregorian rule, so 2100 is not a leap
    // year.
    const Case cases[] = {
        {{row("202402", "300", true)}, "0501", "2024-02-29 23:59:59"},
        {{row("202302", "300", true)}, "0501", "2023-02-28 23:59:59"},
        {{row("210002", "300", true)}, "0501", "2100-02-28 23:59:59"},   // the calendar's own leap years
        {{row("202404", "300", true), row("202405", "300", false)}, "0501", "2024-04-30 23:59:59"},
        {{row("202412", "300", true)}, "0501", "2024-12-31 23:59:59"},
        {{row("202404", "300", true), row("202405", "0", false)}, "0501", "2024-05-31 23:59:59"}, // nothing to pay counts
        {{row("202404", "300", true), row("202406", "50", true, "0502")}, "0501", "2024-04-30 23:59:59"},
        // The latest paid month is listed first, before the open months.
        {{row("202701", "300", true), row("202612", "300", true), row("202702", "300", false)}, "0501", "2027-01-31 23:59:59"},
        {{row("202404", "300", true)}, "", ""},                           // the garage has no monthly item
        {{row("202404", "300", false)}, "0501", ""},                      // nothing paid
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhitelistEndDate(c.rows, c.feeItem), c.end) << c.end.toStdString();
}
