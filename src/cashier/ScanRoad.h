#pragma once
// The cashier's QR payment by scan: the service's address read as the
// window opens; the panel opened for the ticked months, the scanned code
// asked of the service through the request host (QrPaymentParty) and its
// outcome shown; a payment taken
// holds the months, the method and the registration until their collection
// is recorded (which records the scan) or a new collection is started. A
// paid scan left unrecorded is resumed when its months are listed again.
//
// What it needs of the window comes as a plain value (ScanRoad::Screen);
// the QR-payment panel is the window's, driven here. It reports back by
// the window's callbacks: the controls locked or given back, the payment
// taken, a new collection needed.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "cashier/CollectionSheet.h"
#include "cashier/ScanPayment.h"
#include "cashier/WebStore.h"
#include "common/Decimal.h"
#include "requests/RequestHost.h"

class QWidget;
class QrPaymentPanel;

namespace Cashier {

class RequestReconciliation;

class ScanRoad {
public:
    // The collection as the screen holds it.
    struct Screen {
        QString method;    // the panel's payment method
        QString office;    // the office's code
        qint64 djId = 0;   // the registration shown; 0 for none
        QList<ReceivableRow> rows; // the months listed, with their ticks
        QString payer;     // the panel's 交款人
        bool otherWait = false; // another service's answer is awaited
    };
    // What the road tells the window.
    struct Reports {
        // The tree, the prepaid period and the collection panel locked
        // (true) or given back.
        std::function<void(bool locked)> lock;
        // The money is taken: the online road is no longer offered.
        std::function<void()> paid;
        // The months changed or the request ended: the collection starts
        // again from the months as they stand.
        std::function<void()> newCollection;
        // An answer that came after the wait ended was recorded (the
        // window still there): what it wrote, for the payment `record`.
        std::function<void(const ScanOutcome& outcome, const WebStore::QrRecord& record)> late;
        // The payment's outcome is not known: its months, held by the
        // request until it is settled, are listed again as they stand; the
        // panel stays open with the code and the reply.
        std::function<void()> held;
    };

    // window: the cashier window, which waits for the service and may close
    // during the wait; panel: its QR-payment panel; requests: where a
    // request refused before sending is told.
    ScanRoad(QWidget* window, QrPaymentPanel* panel, RequestReconciliation& requests, Reports reports);
    ScanRoad(const ScanRoad&) = delete;
    ScanRoad& operator=(const ScanRoad&) = delete;

    // Reads the service's address ("扫码支付接口URL"); empty when not set.
    void readEndpoint();
    // The service is set: a wallet method may be paid by scan.
    bool offered() const { return !endpoint_.isEmpty(); }
    // A wallet payment taken by scan whose collection is not yet recorded.
    bool paid() const { return paid_; }
    // The 交易单号 of that payment; empty when none.
    const QString& order() const { return order_; }
    // The service's answer is awaited.
    bool waiting() const { return waiting_; }

    // The panel opened for the amount of the ticked months; refused when
    // a ticked month is pre-issued (it is collected on its own ticket).
    void open(bool preIssuedTicked, const QString& amount);
    // The code scanned in the panel paid: checked, journaled, asked for and
    // its answer recorded and shown. The window may close during the wait.
    void pay(const Screen& screen);
    // The payment record of the ticked months of the screen, by wallet.
    static WebStore::QrRecord recordOf(const Screen& screen, int wallet);

    // Months a scan paid and no collection recorded, found at listing: they
    // alone are ticked on the sheet and the payment is held as taken by
    // that scan. Returns its order number; empty when there is none, or a
    // payment is held already. A payment held none of whose months waits
    // on the sheet for its collection any more (recorded meanwhile, here or
    // at another desk, or held by a request until its outcome is known) is
    // released first.
    QString resume(CollectionSheet& sheet);
    // The payment held still has months waiting for its collection, as the
    // database stands now (false when its collection was recorded
    // meanwhile, at another desk).
    bool stillUnrecorded() const;
    // The payment held is done with (its collection recorded, or a new one
    // started): true when one was held.
    bool release();
    // The panel closed.
    void close();

private:
    void answered(const ScanOutcome& outcome, const QString& reply);
    // Whether a late outcome is news for the operator, told in its own box.
    static bool told(const ScanOutcome& outcome);
    // The answer kept while the wait's end was told (hold), when it is news:
    // told now in that end's place (true).
    bool tellKept(std::optional<OutsideRequests::HoldLate>& hold, const WebStore::QrRecord& record);
    // What the scan asks for, checked before anything is recorded (the
    // panel's own scan without its outcome, the wallet, the code, the
    // months and their amount), its code in `code`; none, with the operator
    // told why.
    std::optional<WebStore::QrRecord> payable(const Screen& screen, QString* code);
    void taken(const QrPayment& payment);

    QWidget* window_;
    QrPaymentPanel* panel_;
    RequestReconciliation& requests_;
    Reports reports_;
    QString endpoint_;
    bool paid_ = false;
    QString order_;
    bool waiting_ = false;
    // The scan this panel left without its outcome (0: none): its months
    // are held by it until that outcome is recorded.
    qint64 unknown_ = 0;
};

} // namespace Cashier
