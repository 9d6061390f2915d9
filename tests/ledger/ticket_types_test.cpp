// The ticket types the cashier and the VAT dialog offer, read by the ticket
// book: those that are not fixed-amount, by type code.
#include <gtest/gtest.h>

#include "ledger/TicketStock.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

namespace {

class TicketTypesTest : public DbTest {};

TEST_F(TicketTypesTest, TheTypesThatAreNotFixedAmountByCodeWithTheirNumberingAndLines)
{
    EXPECT_TRUE(TicketStock::ticketTypes(db()).isEmpty());
    exec("INSERT INTO 票据类型 (ID, 票据类型代号, 票据类型, 无票据编号, 行数, 定额) VALUES"
         " (1, '03', '电子发票', 1, 8, 0), (2, '01', '增值税普通发票', 0, 6, 0), (3, '02', '定额票', 0, 1, 1),"
         " (4, ' 04', '收据', NULL, NULL, 0), (5, '05', '专用发票', 2, 0, 0)");
    // id:code:name:noNumber:lines, the code as stored (the VAT dialog trims it).
    QStringList shown;
    for (const TicketStock::TicketType& t : TicketStock::ticketTypes(db()))
        shown << QStringLiteral("%1:%2:%3:%4:%5").arg(t.id).arg(t.code, t.name).arg(t.noNumber).arg(t.lines);
    EXPECT_EQ(shown, QStringList({"4: 04:收据:0:0", "2:01:增值税普通发票:0:6", "1:03:电子发票:1:8",
                                  "5:05:专用发票:1:0"}));
}

} // namespace
