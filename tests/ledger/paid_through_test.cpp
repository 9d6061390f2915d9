// What "paid through" means for a payer: the last month it has paid, read
// once by the ledger for every screen that shows or sends it.
#include <gtest/gtest.h>

#include "ledger/LedgerMonths.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

// Each case below replaces the WYZJ rows and asks paidThrough for one payer.
class PaidThroughTest : public DbTest {};

TEST_F(PaidThroughTest, TheLastMonthWithAReceiptDateOfThePayersOwn)
{
    // months are the WYZJ rows seeded for the case, and through is the expected month as text,
    // empty when the payer has no paid month.
    struct Case {
        const char* name;
        QList<Seed::Month> months; // of registration 7 unless they say
        Ledger::Payer payer;
        const char* through;
    };
    // A month counts as paid when it has this receipt date; a settled date alone does not make it
    // paid.
    const QString paid = "2024-06-01";
    // Worked case: the paid months 202403, 202404 and 202405 (the last under item 0601) give
    // 202405, and the unpaid 202406 is ignored. A period payer is matched by the period column, so
    // registration 7's 202410 does not count for period 7.
    const Case cases[] = {
        {"nothing billed", {}, Ledger::Payer::registration(7), ""},
        {"billed, none paid", {{.registration = 7, .month = "202405"}}, Ledger::Payer::registration(7), ""},
        {"the last paid month over every item, later unpaid months aside",
         {{.registration = 7, .month = "202403", .received = paid},
          {.registration = 7, .month = "202405", .item = "0601", .received = paid},
          {.registration = 7, .month = "202404", .received = paid},
          {.registration = 7, .month = "202406"}},
         Ledger::Payer::registration(7), "202405"},
        {"a paid month settled since counts, one settled unpaid does not",
         {{.registration = 7, .month = "202402", .received = paid, .settled = paid},
          {.registration = 7, .month = "202403", .settled = paid}},
         Ledger::Payer::registration(7), "202402"},
        {"another payer's months do not count",
         {{.registration = 8, .month = "202409", .received = paid}, {.registration = 7, .month = "202401", .received = paid}},
         Ledger::Payer::registration(7), "202401"},
        {"an ownership period's months by its own column",
         {{.period = 7, .month = "202408", .received = paid}, {.registration = 7, .month = "202410", .received = paid}},
         Ledger::Payer::period(7), "202408"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied before each case, so each case sees only its own months.
        exec("DELETE FROM WYZJ");
        for (const Seed::Month& m : c.months)
            Seed::add(db(), m);
        // An empty through becomes an empty QString, which is what paidThrough returns when no
        // month is paid.
        EXPECT_EQ(Ledger::paidThrough(db(), c.payer), QString::fromUtf8(c.through));
    }
}

} // namespace
