// What came of a tax-control run is read back exactly as it was written:
// anything else, or more than the most a run says, reads as nothing.
#include <gtest/gtest.h>

#include "invoicing/TaxCame.h"
#include "invoicing/TaxPrintParty.h"
#include "invoicing/TaxRefundParty.h"

TEST(TaxCame, ReadsExactlyWhatWasWritten)
{
    const QStringList fields{QStringLiteral("book"), QStringLiteral("number")};
    struct Case {
        const char* bytes;
        bool read;
    };
    // Only the first case is accepted; each other case changes one thing from it: a field missing,
    // an extra field, a number given as a JSON number, a non-string kind, an array, unclosed JSON,
    // or no bytes at all.
    const Case cases[] = {
        {R"({"kind":"red-lettered","book":"N001","number":"00050001"})", true},
        {R"({"kind":"red-lettered","book":"N001"})", false},
        {R"({"kind":"red-lettered","book":"N001","number":"00050001","note":""})", false},
        {R"({"kind":"red-lettered","book":"N001","number":50001})", false},
        {R"({"kind":7,"book":"N001","number":"00050001"})", false},
        {R"(["red-lettered","N001","00050001"])", false},
        {R"({"kind":"red-lettered","book":"N001","number":"00050001")", false},
        {"", false},
    };
    // The bytes are streamed on failure, so a failing expectation names its case.
    for (const Case& c : cases)
        EXPECT_EQ(TaxCame::read(QByteArray(c.bytes), fields, 1024).has_value(), c.read) << c.bytes;
    // Two 600-character values make the written bytes longer than the 1024 limit passed to read,
    // so even well-formed output written by TaxCame::write itself reads as nothing.
    const QByteArray whole = TaxCame::write("closed", {{QStringLiteral("book"), QString(600, QLatin1Char('B'))},
                                                       {QStringLiteral("number"), QString(600, QLatin1Char('9'))}});
    EXPECT_FALSE(TaxCame::read(whole, fields, 1024).has_value()) << "more than the most a run says";
}

TEST(TaxCame, APrintAndARefundComeBackAsTheyWent)
{
    // The note is non-ASCII, so the round trip also checks that such text survives.
    const TaxPrintCame print{TaxPrintCame::Kind::Misprinted, QStringLiteral("B001"), QStringLiteral("00012346"),
                             QStringLiteral("作废")};
    const std::optional<TaxPrintCame> p = TaxPrintCame::of(print.bytes());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->kind, print.kind);
    EXPECT_EQ(p->number, print.number);
    EXPECT_EQ(p->note, print.note);
    const TaxRefundCame refund{TaxRefundCame::Kind::RedLettered, QStringLiteral("N001"), QStringLiteral("00050001")};
    const std::optional<TaxRefundCame> r = TaxRefundCame::of(refund.bytes());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->kind, refund.kind);
    EXPECT_EQ(r->book, refund.book);
    // Bytes written for a print carry a note field, which a refund does not accept.
    EXPECT_FALSE(TaxRefundCame::of(print.bytes()).has_value()) << "a print's words are no refund's";
    // Every field is present here, but the kind is not one a print knows.
    EXPECT_FALSE(TaxPrintCame::of(R"({"kind":"printed-badly","book":"","number":"","note":""})").has_value());
}
