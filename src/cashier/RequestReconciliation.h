#pragma once
// The cashier's requests to outside parties (a QR payment, an electronic
// invoice, a VAT invoice file) whose outcome is not known (a time-out, a
// close, a program that ended during the wait) or that were made and could
// not be applied: listed as the cashier opens an office, each settled by the
// operator from what the party's own records show, and recorded through the
// stores (WebStore, CashierStore), which end the request in the journal.
//
// Also where a request the journal refused before sending is told: a month
// held by an open request of its own is settled here and then.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "requests/RequestBook.h"
#include "requests/RequestHost.h"

namespace Cashier {

class RequestReconciliation {
public:
    // startNewCollection: the window starts its collection again from the
    // months as they stand (the shown parker listed again); called when a
    // request could not be journaled.
    explicit RequestReconciliation(std::function<void()> startNewCollection);

    // The office's answers that came after their window was closed, told
    // first; then its requests settled in turn, the operator asked for each;
    // one put off leaves the rest to be asked all the same. Then the
    // office's scans that paid months and whose collection was never
    // recorded are listed.
    void reconcileOffice(const QString& office);

    // A month held by the request `holder`, or named by a payment made for
    // it and not applied, as the operator reads it: the request in the
    // office's words ("扫码支付尚无结果（金额 …，发送于 …）"), then what to
    // do and where. A request of this window's parties whose outcome can be
    // recorded now is settled here, by a click on the month; another
    // party's in its own screen; one still in its wait waits at its desk,
    // until its due time.
    static QString heldText(const QString& month, const OutsideRequests::Entry& holder, const QDateTime& serverNow);
    // The same as the refusal of a change of that month: nothing recorded.
    static QString heldRefusal(const QString& month, const OutsideRequests::Entry& holder, const QDateTime& serverNow);
    // A payment made by scan for these months and not applied to them
    // (done and unapplied): the journal holds them for it, on every desk
    // and road, until it is settled; this window settles it from the month.
    static bool holdsMonths(const OutsideRequests::Entry& e);

    // The request `id` is a VAT interface file whose outcome is not known
    // and can be settled now (its wait over, or its program ended): it is
    // settled in the VAT print dialog, opened on the months it was for.
    static bool settledInVatDialog(qint64 id);

    // The ledger's refusal of a month held by a request: one of this
    // window's parties whose outcome can be recorded now is settled here and
    // then (the operator asked, [取消] putting it off); else the operator is
    // told what holds it. False when the operator put it off (or the
    // database failed).
    bool held(const Ledger::Refusal& refusal);
    // The request `id` that holds `month` (or names it, made and not
    // applied) settled as the operator finds it; the operator told what
    // holds it when it cannot be settled here now. False when the operator
    // put it off (or the database failed).
    // A request that has its outcome by now (another desk recorded it
    // meanwhile, or its late answer came) holds nothing any more: the
    // operator told what became of it, and true (the months are listed as
    // they stand).
    bool settle(qint64 id, const QString& month);

    // The scan `id` whose outcome is not known, as the operator reads it
    // when it is asked to pay again: its months are held by it until its
    // outcome is recorded. None when it has an outcome by now.
    static std::optional<QString> unknownScanAgain(qint64 id);

    // A run of `a` that ended on the earlier request it asks again (the
    // host's question on it answered: Asked::End::Found or PutOff): what was
    // found made said, and a new collection started.
    void settledFirst(const OutsideRequests::Adaptor& a, const OutsideRequests::Asked& asked);

    // A request refused before it was sent (a month taken, re-priced, held
    // by another request, or an amount other than the months bill): the
    // operator told (or the holding request settled here, when it can be)
    // and a new collection started.
    void refused(const OutsideRequests::NotSent& refused);

private:
    // Each returns false when the operator put the request off (or the
    // database failed).
    // The office's VAT files without an outcome in the book: named in one
    // box, each settled in the VAT print dialog opened from its month.
    static void listUnknownFiles(const QString& office);
    bool reconcile(const OutsideRequests::Entry& e);
    // The party's question on `e`, asked, and the finding written by the
    // host through `a` and said.
    bool findOut(OutsideRequests::Adaptor& a, const OutsideRequests::Entry& e);
    // What the host wrote of a finding that `a`'s request was made, said.
    static void toldMade(const OutsideRequests::Adaptor& a, const OutsideRequests::Answered& answered,
                         const QString& outcome, const OutsideRequests::Made& numbers);
    bool settleUnapplied(const OutsideRequests::Entry& e);
    // The book of open requests opened on request `id` (true), where the
    // main window is there and the book lists it.
    static bool openBook(qint64 id);
    // The office's scans that paid months and whose collection was never
    // recorded, listed for the operator.
    void listUncollectedScans(const QString& office);
    // The office's answers recorded after the window that asked had closed
    // (nothing said of them then), listed for the operator.
    static void listAnsweredAfterClose(const QString& office);

    std::function<void()> startNewCollection_;
};

} // namespace Cashier
