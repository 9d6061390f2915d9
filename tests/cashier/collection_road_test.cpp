// The road 收款确定及发票处理 takes, or its refusal, from the collection's
// facts alone.
#include <gtest/gtest.h>

#include "cashier/CollectionRoad.h"
#include "cashier/CollectionSheet.h"
#include "support/QtPrint.h"

namespace {

using Cashier::CollectionFacts;
using Cashier::CollectionRoad;

TEST(CollectionRoadTest, EachCollectionTakesItsRoadOrIsRefusedFirstByWhatMattersMost)
{
    const Decimal some = Decimal::fromInt(600), none, below = Decimal::fromInt(-20);
    struct Case {
        const char* name;
        CollectionFacts f;
        CollectionRoad::Kind road;
        QString refusal;
        MsgBox::Buttons buttons;
    };
    const QString nothing = "没有选择任何收费项目，请至少选择一个收费项目!";
    const QString closed = "该月已封帐,不能收款!";
    const QString noMethod = "请选择收款方式!";
    const QList<Case> cases{
        {"nothing ticked", {.lineTotal = none, .methodChosen = true}, CollectionRoad::Refused, nothing, MsgBox::OKOnly},
        {"nothing, even in a closed period", {.lineTotal = none, .periodClosed = true}, CollectionRoad::Refused, nothing,
         MsgBox::OKOnly},
        {"a negative total", {.lineTotal = below, .periodClosed = true, .methodChosen = true}, CollectionRoad::Refused,
         Cashier::CollectionSheet::NegativeTotal, MsgBox::OKOnly},
        {"a closed period", {.lineTotal = some, .periodClosed = true, .methodChosen = true}, CollectionRoad::Refused,
         closed, MsgBox::YesNo},
        {"own tickets pre-issued again", {.ownTickets = true, .lineTotal = some, .preIssue = true}, CollectionRoad::Refused,
         "所选月份已预开票据，不能再预开票据，请取消[预开票据]后收款", MsgBox::OKOnly},
        {"no method", {.lineTotal = some}, CollectionRoad::Refused, noMethod, MsgBox::YesNo},
        {"a pre-issue needs no method", {.lineTotal = some, .preIssue = true}, CollectionRoad::Print, {}, MsgBox::OKOnly},
        {"own tickets alone", {.ownTickets = true, .lineTotal = none, .methodChosen = true}, CollectionRoad::OwnTickets, {},
         MsgBox::OKOnly},
        {"own tickets with an e-invoice",
         {.ownTickets = true, .lineTotal = some, .methodChosen = true, .electronic = true}, CollectionRoad::Refused,
         "所选月份已预开票据，不能与电子发票一并收款，请先按该票据单独收款", MsgBox::OKOnly},
        {"an e-invoice", {.lineTotal = some, .methodChosen = true, .electronic = true, .noPrint = true},
         CollectionRoad::EInvoice, {}, MsgBox::OKOnly},
        {"a ticket in hand", {.lineTotal = some, .methodChosen = true, .noPrint = true}, CollectionRoad::NoPrint, {},
         MsgBox::OKOnly},
        {"printed", {.ownTickets = true, .lineTotal = some, .methodChosen = true}, CollectionRoad::Print, {}, MsgBox::OKOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CollectionRoad road = Cashier::ChooseCollectionRoad(c.f);
        EXPECT_EQ(road.kind, c.road);
        EXPECT_EQ(road.refusal, c.refusal);
        EXPECT_EQ(road.buttons, c.buttons);
    }
}

} // namespace
