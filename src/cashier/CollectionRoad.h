#pragma once
// Which road 收款确定及发票处理 takes for the collection as the panel shows it,
// or why it takes none: worked out on plain values, before anything is asked
// of the operator, a party or the database.
#include <QString>

#include "common/Decimal.h"
#include "platform/MsgBox.h"

namespace Cashier {

// What the road depends on.
struct CollectionFacts {
    bool ownTickets = false;   // pre-issued months are ticked: collected on their own tickets
    Decimal lineTotal;         // the new ticket's 合计
    bool periodClosed = false; // the receipt date is in a closed period
    bool preIssue = false;     // 预开票据 ticked
    bool methodChosen = false; // a 收款方式 is chosen
    bool electronic = false;   // 电子发票
    bool noPrint = false;      // 无需打印票据
};

struct CollectionRoad {
    enum Kind {
        Refused,    // the refusal below, nothing done
        OwnTickets, // only pre-issued months, on their own tickets
        EInvoice,   // the e-invoice service
        NoPrint,    // a ticket in hand, recorded without printing
        Print,      // a printed invoice
    };
    Kind kind = Refused;
    QString refusal;
    MsgBox::Buttons buttons = MsgBox::OKOnly; // the refusal's box, as the system shows it
};

CollectionRoad ChooseCollectionRoad(const CollectionFacts& f);

} // namespace Cashier
