#pragma once
// The cashier window's requests to outside parties: the QR payment by scan
// and the e-invoice (each run through the request host by its road), the
// requests left without an outcome or made and not applied (settled by the
// operator, and shown on the months they hold), and the answers that come
// after their wait, said as they come. The window owns one and hands it
// the collection as it stands; it drives the window's controls as the
// window's own code does.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "cashier/EInvoiceRoad.h"
#include "cashier/RequestReconciliation.h"
#include "cashier/ScanRoad.h"
#include "requests/OutsideRequests.h"

class frm停车费收费;

namespace Cashier {

struct Pairing;

class WindowRoads {
public:
    explicit WindowRoads(frm停车费收费& window);
    WindowRoads(const WindowRoads&) = delete;
    WindowRoads& operator=(const WindowRoads&) = delete;

    ScanRoad& scan() { return *scan_; }
    // Requests without a known outcome, or made and not applied, settled by
    // the operator; and where a request refused before sending is told.
    RequestReconciliation& requests() { return requests_; }
    // The services' addresses read as the window opens (the e-invoice
    // offered when it is set).
    void ReadEndpoints();
    // A web service's answer is awaited (a scan's or an invoice's).
    bool exchanging() const { return eInvoiceWaiting_ || scan_->waiting(); }

    // The code scanned in the QR-payment panel paid for the ticked months.
    void PayByQrCode();
    // The electronic road: true when it recorded the collection.
    bool IssueEInvoice();

    // The tree, the prepaid period and the collection panel locked while a
    // payment is asked for or held.
    void LockForPayment(bool locked);
    // A collection recorded: a paid scan it recorded is done with, and the
    // next collection starts from nothing.
    void CollectionRecorded();
    // The collection started again from the months as they stand: the
    // scan panel closed, the scan state and the lines cleared, the months
    // listed again.
    void StartNewCollection();

    // Months a scan paid and no collection recorded, found at listing: they
    // alone are ticked, the method is the scan's wallet and the collection
    // records that scan (ScanRoad::resume). Returns its order number; empty
    // when there is none.
    QString ResumePaidScan(const QSqlDatabase& db);
    // The requests holding the listed months (or named by a payment made
    // for them and not applied) read onto them and kept.
    void ReadHolders(const QSqlDatabase& db, QList<Receivable>& latest, QList<Receivable>& open);
    // Grid row g of a held month: the request in its 缴费日期 cell and,
    // whole, in the row's tip.
    void ShowHolder(int g, const ReceivableRow& row);
    // The requests holding the months listed, by ID.
    const QHash<qint64, OutsideRequests::Entry>& holders() const { return holders_; }
    // What a listing has to tell, gathered while a late answer is said
    // (true), not shown.
    bool Gathered(const QStringList& notes);

private:
    // An answer that came after its wait ended, recorded: said at once, and
    // the parker's months listed again as they now stand when shown (a
    // payment kept unapplied shown as such, an invoice that recorded the
    // collection closing its panel).
    void LateScan(const ScanOutcome& outcome, const WebStore::QrRecord& record);
    void LateEInvoice(const EInvoiceOutcome& outcome, const WebStore::EInvoiceRecord& record);
    // The months of registration djId listed again as they stand, when it
    // is the one shown and no payment is awaited or held: what the listing
    // has to tell is returned, not shown, for the answer's own box.
    QStringList RelistAfterLateAnswer(qint64 djId);
    // What a listing has to tell while list runs, gathered and returned.
    QStringList ListingNotes(const std::function<void()>& list);
    // A late answer said once, in one box: the database's failure before
    // what was recorded (text), then the listing's notes it does not say
    // already.
    static void SayLateAnswer(QString text, const std::optional<QString>& error, const QStringList& notes);
    // A request left without an outcome: the months listed again as they
    // stand (its own shown held), the lines emptied and its panel left open.
    void RelistHeldMonths();
    // The electronic invoice of the paired months as the screen shows it.
    EInvoiceRoad::Screen EInvoiceOfScreen(const Pairing& pairing) const;

    frm停车费收费& w_;
    RequestReconciliation requests_;
    EInvoiceRoad eInvoice_;
    std::unique_ptr<ScanRoad> scan_;
    bool eInvoiceWaiting_ = false; // the e-invoice service's answer is awaited
    QStringList* listingNotes_ = nullptr; // while set, a listing's notes are gathered here
    QHash<qint64, OutsideRequests::Entry> holders_;
};

} // namespace Cashier
