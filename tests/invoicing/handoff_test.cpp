/*
 * Checks the comma-separated text form of TicketHandBack in both directions, and that
 * TaxPrint::run hands its input to whatever runner was installed and returns that runner's result.
 * The text is book, number and ID, in that order; anything that does not parse to all three comes
 * back empty.
 */
#include <gtest/gtest.h>

#include "invoicing/TaxHandOff.h"

TEST(TicketHandBack, TextRoundTripAndRefusals)
{
    const TicketHandBack back{QStringLiteral("SK01"), QStringLiteral("00012345"), 42};
    EXPECT_EQ(back.toText(), QStringLiteral("SK01,00012345,42"));
    const TicketHandBack parsed = TicketHandBack::fromText(back.toText());
    EXPECT_EQ(parsed.book, back.book);
    EXPECT_EQ(parsed.number, back.number);
    EXPECT_EQ(parsed.ticketId, 42);

    // Refused: a field count other than three, an empty book or number, an ID that is not a
    // number, and an ID of zero or below.
    for (const char* bad : {"", "SK01,00012345", "SK01,00012345,42,1", ",00012345,42", "SK01,,42", "SK01,1,x",
                            "SK01,1,0", "SK01,1,-3"})
        EXPECT_TRUE(TicketHandBack::fromText(QString::fromUtf8(bad)).isEmpty()) << bad;
    // A default-constructed hand-back renders as an empty string, not as two bare commas.
    EXPECT_EQ(TicketHandBack{}.toText(), QString());

    // The ID in plain digits only.
    for (const QString& bad : {QStringLiteral("SK01,1,+5"), QStringLiteral("SK01,1,5") + QChar(0), QStringLiteral("SK01,1,5 6"),
                               QStringLiteral("SK01,1,0x1F"), QStringLiteral("SK01,1,99999999999999999999"),
                               QStringLiteral("SK01,1,５")})
        EXPECT_TRUE(TicketHandBack::fromText(bad).isEmpty()) << bad.toStdString();
    EXPECT_EQ(TicketHandBack::fromText(QStringLiteral("SK01,1, 42 ")).ticketId, 42) << "blanks around it are no part of it";
}

TEST(TaxPrint, RunnerIsReplaceable)
{
    TaxPrintHandOff seen;
    // The runner keeps the hand-off it receives and returns a fixed ticket, so one call checks
    // both what goes in and what comes out.
    TaxPrint::setRunner([&](QWidget*, const TaxPrintHandOff& h) {
        seen = h;
        return TicketHandBack{QStringLiteral("SK01"), QStringLiteral("7"), 3};
    });
    TaxPrintHandOff h;
    h.payer = QStringLiteral("张三【粤A12345】");
    h.lines.append({QStringLiteral("停车费"), QStringLiteral("01"), QStringLiteral("150"), QStringLiteral("2"),
                    QStringLiteral("300")});
    h.total = Decimal::fromInt(300);
    EXPECT_EQ(TaxPrint::run(nullptr, h).toText(), QStringLiteral("SK01,7,3"));
    EXPECT_EQ(seen.payer, h.payer);
    ASSERT_EQ(seen.lines.size(), 1);
    EXPECT_EQ(seen.lines[0].feeItemCode, QStringLiteral("01"));
    // An empty runner is installed again so that later tests in the same binary do not reach this
    // lambda.
    TaxPrint::setRunner({});
}
