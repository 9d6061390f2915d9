#pragma once
// What a request of the cashier's web services came to, as the request
// host ran it (or as a late answer to it was written): one reading for the
// QR payment and the e-invoice alike, each road then saying it in its own
// words (ScanAnswered, EInvoiceAnswered).
#include <QString>
#include <optional>

#include "ledger/LedgerMonths.h"
#include "requests/RequestHost.h"

namespace Cashier {

struct HostOutcome {
    enum Kind {
        Applied,     // made, kept and applied to its months
        Unapplied,   // made and kept, its months not applied (refusal or failure says why)
        Kept,        // made, other than the outcome recorded: kept unapplied on a row of its own
        Ended,       // the request had an outcome already: nothing written (recorded says what)
        NotRecorded, // made, and the database failed: its numbers kept on the request, listed
        NotMade,     // the party says it made nothing
        NotSent,     // nothing reached the party
        Unknown,     // no answer, or one that says nothing sure
    };
    Kind kind = Unknown;
    OutsideRequests::Made made;             // what the party made, as it said
    std::optional<Ledger::Refusal> refusal; // Unapplied: the ledger's refusal,
    QString failure;                        // or why else
    OutsideRequests::Entry recorded;        // Ended, Kept: the row as it stands
    std::optional<QString> error;           // the database's failure, said first
};

// The host's run of a request: afterNotMade is why a made answer after "not
// made" is unapplied, in the road's words (its Apply's). A run refused or
// left (the window closing, the program quitting) reads Unknown.
HostOutcome ReadHost(const OutsideRequests::Asked& asked, const QString& afterNotMade);
// A late answer, as written.
HostOutcome ReadHost(const OutsideRequests::Late& late, const QString& afterNotMade);

} // namespace Cashier
