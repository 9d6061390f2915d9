// The cashier window's listing: the registration chosen in the tree column,
// its receivable months and the prepaid months.
#include "cashier/Cashier.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/Months.h"
#include "ledger/LedgerTexts.h"
#include "platform/ScreenRoutines.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "requests/RequestBook.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/WebStore.h"
#include "cashier/WhitelistPanel.h"

using Cashier::RowState;

using namespace CashierWindow;

QString frm停车费收费::officeCode() const { return tree_->officeCode(); }

// Each click first empties the window: both grids down to their headers, the shown registration,
// the sheet's rows and lines, the period options and panels. A failed or empty choice therefore
// never leaves the previous parker's months on screen.
void frm停车费收费::TreeView1_NodeClick(const RegistrationTreePanel::Choice& choice)
{
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    shown_.reset();
    sheet_.rows.clear();
    ClearLines();
    // Qt will not uncheck a checked auto-exclusive radio button, so exclusivity is switched off
    // around the uncheck; afterwards chosenPeriod returns 0.
    for (QRadioButton* o : Option1) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    Picture4->hide();
    Picture3->hide();
    Command4->setEnabled(false);
    Command11->setEnabled(false);
    Label1[5]->setText(QStringLiteral("无需生成账单"));
    // No period is chosen now, so no bill is missing for one.
    Command2->setEnabled(true);
    if (!choice.registration)
        return;

    const CashierStore::Registration& r = *choice.registration;
    // Another parker starts from the panel's defaults; a paid scan keeps its own.
    if (r.登记ID != shownParker_ && !roads_->scan().paid())
        ResetCollectionChoices();
    // shownParker_ survives the reset of shown_ above, so clicking the same parker again keeps the
    // panel's choices, while another parker resets them.
    shownParker_ = r.登记ID;
    const QString& garageText = choice.garageText;
    // The fourteen cells follow kFormatRegistration's columns; the last four (ZH_ID, ZL_ID, 客户编号,
    // 登记ID) land in its zero-width columns, carried with the row but not seen.
    const QStringList cells = {QStringLiteral("1"), r.牌照号, r.车主姓名, r.登记日期(), r.地址, r.联系电话,
                               choice.office, garageText, r.车位编号, r.备注, r.ZH_ID(), r.ZL_ID(), r.客户编号(),
                               QString::number(r.登记ID)};
    shown_ = ShownRegistration{r, choice.office, garageText, choice.garage};
    MSFlexGrid2->setRows(2);
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid2->setTextMatrix(1, c, cells[c]);
    Picture4->ShowPayer(r.车主姓名 + QStringLiteral("【") + r.牌照号 + QStringLiteral("】"), r.地址);
    MSFlexGrid2->setRow(1);
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setColSel(MSFlexGrid2->Cols() - 1);

    应收列表(r.登记ID, choice.office, garageText, r.车位编号);

    const CashierStore::Garage* g = selectedGarage();
    // A failure reading the garage's interface is reported by Trap without ending the click; with
    // no garage the id passed is 0.
    Trap([&] { 停车场接口信息(g ? g->id : 0); }, ReportDescriptionInfo);
    Command11->setEnabled(g && !g->parkId.isEmpty());
}

// Points into shown_, so it holds only until the next node click resets shown_; null when no
// registration or garage is shown.
const CashierStore::Garage* frm停车费收费::selectedGarage() const
{
    return shown_ && shown_->garageRow ? &*shown_->garageRow : nullptr;
}

void frm停车费收费::收费项目设置刷新()
{
    // One default FeeItemTax goes in first, so sheet_.taxes is never empty: it stays when Combo9
    // has no choice or the office has no taxes.
    sheet_.taxes = {Cashier::FeeItemTax{}};
    if (tree_->Combo9->currentIndex() < 0)
        return;
    const QList<Cashier::FeeItemTax> taxes = CashierStore::feeItemTaxes(DbConnection(), officeCode());
    if (!taxes.isEmpty())
        sheet_.taxes = taxes;
}

// Lists the registration's latest paid month and its open months up to the current one, shows each
// row's holder and resumes a paid scan. Form_Activate uses listedAsRead_ to tell when another desk
// changed the months.
void frm停车费收费::应收列表(qint64 djId, const QString& office, const QString& garage, const QString& space)
{
    const QSqlDatabase db = DbConnection();
    const QString current = Months::textOf(Clock::today());
    QList<Cashier::Receivable> latest = CashierStore::latestPaidMonth(db, djId);
    QList<Cashier::Receivable> open = CashierStore::openMonths(db, djId, current);
    // Copied before ReadHolders, which writes heldBy into latest and open in place; copied later,
    // it would differ from Form_Activate's fresh reads whenever an unapplied payment holds a
    // month.
    listedAsRead_ = latest + open;
    roads_->ReadHolders(db, latest, open);
    QStringList refusals = sheet_.list(latest, open, current.toInt());
    const QString resumed = roads_->ResumePaidScan(db);

    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        MSFlexGrid1->setRows(1 + int(sheet_.rows.size()));
        for (int i = 0; i < sheet_.rows.size(); ++i) {
            const Cashier::ReceivableRow& row = sheet_.rows[i];
            const int g = i + 1;
            MSFlexGrid1->setTextMatrix(g, RNo, QString::number(g));
            MSFlexGrid1->setTextMatrix(g, ROffice, office);
            MSFlexGrid1->setTextMatrix(g, RGarage, garage);
            MSFlexGrid1->setTextMatrix(g, RSpace, space);
            MSFlexGrid1->setTextMatrix(g, RItem, row.r.item);
            MSFlexGrid1->setTextMatrix(g, RMonth, row.r.month);
            MSFlexGrid1->setTextMatrix(g, RAmount, row.amountText());
            MSFlexGrid1->setTextMatrix(g, RPaid, row.r.paidDate);
            // Comes after the RPaid cell is written, because for a held month not yet paid it
            // overwrites that cell with the holder's state.
            roads_->ShowHolder(g, row);
            MSFlexGrid1->setTextMatrix(g, RAccount, row.r.account);
            MSFlexGrid1->setTextMatrix(g, RCode, row.r.code);
            MSFlexGrid1->setRowData(g, row.r.zjId);
            ShowRowState(i);
        }
    }
    Picture4->ShowLines(sheet_.lines);

    // With a paid scan resumed, the total is that of the ticked months; otherwise it is the whole
    // listing's.
    Text2->setText(resumed.isEmpty() ? sheet_.listingTotal().toString(2) : sheet_.tickedTotal().toString(2));
    Label1[11]->setText(sheet_.paidThrough());
    Label1[11]->setVisible(true);
    ApplyWalletRule();
    Command4->setEnabled(false);
    if (!resumed.isEmpty())
        refusals << LedgerTexts::ResumePaidScan.arg(resumed);
    // Months a scan paid that a request holds: their collection waits for
    // that request's outcome, and the operator is told where to record it.
    for (const Cashier::ReceivableRow& row : sheet_.rows)
        if (row.state == RowState::Held && !row.r.scanOrder.isEmpty() && roads_->holders().contains(row.r.heldBy)) {
            // Only the first held month with a scan order adds a message before the loop breaks,
            // so several such months give one message.
            refusals << QStringLiteral("所选月份已扫码支付（交易单号 ") + row.r.scanOrder +
                            QStringLiteral("），其收款须待下列请求有结果后记录：") +
                            Cashier::RequestReconciliation::heldText(row.r.month, roads_->holders()[row.r.heldBy], OutsideRequests::serverNow(DbConnection()));
            break;
        }
    ShowRefusals(refusals);
}

// Relists only when the months read again differ from listedAsRead_; a failed read is reported and
// leaves the listing as it is.
void frm停车费收费::Form_Activate()
{
    // The ticks, the panel and a payment asked for or held stay as the
    // operator left them: the collection's own writes refuse a month
    // another desk took meanwhile.
    // Nor while a box or dialog is open (a handler of the window may be
    // waiting for it).
    if (!shown_ || !Picture4->isHidden() || !Picture2->isHidden() || roads_->exchanging() || roads_->scan().paid() ||
        QApplication::activeModalWidget())
        return;
    const qint64 djId = shown_->r.登记ID;
    bool changed = false;
    if (!Trap(
            [&] {
                const QSqlDatabase db = DbConnection();
                changed = CashierStore::latestPaidMonth(db, djId) +
                              CashierStore::openMonths(db, djId, Months::textOf(Clock::today())) !=
                          listedAsRead_;
            },
            ReportDescriptionInfo) ||
        !changed)
        return;
    ClearLines();
    RelistSelected();
    if (const int months = chosenPeriod(); months > 0)
        预付选择(months);
}

// ---- prepaid months ----

int frm停车费收费::chosenPeriod() const
{
    // Options 0 to 2 choose 3, 6 or 12 months, and option 3 takes Text4 rounded to whole months.
    // "7.6" gives 8; text Decimal::val refuses, zero, a negative count or anything above 1200
    // gives 0, meaning no period.
    const int fixed[] = {3, 6, 12};
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked())
            return fixed[i];
    if (!Option1[3]->isChecked())
        return 0;
    // A number too large to be a count of months chooses no period.
    Decimal n;
    try {
        n = Decimal::val(Text4->text());
    } catch (const AppError&) {
        return 0;
    }
    return n > Decimal() && n <= Decimal::fromInt(1200) ? n.rounded(0).toString(0).toInt() : 0;
}

void frm停车费收费::Option1_Click(int index)
{
    if (index == 3) {
        Text4_Change();
        return;
    }
    预付选择(chosenPeriod());
}

void frm停车费收费::Text4_Change()
{
    if (!Option1[3]->isChecked())
        return;
    // A zero or invalid count leaves the months as the last valid count ticked them.
    const int n = chosenPeriod();
    if (n > 0)
        预付选择(n);
}

// Counts the bills missing for the period; a database failure stops before the sheet changes.
// Otherwise the months from period.current to period.last are applied, Command4 is enabled only
// when bills are missing and Command2 only when none are.
void frm停车费收费::预付选择(int months)
{
    if (!shown_ || months <= 0)
        return;
    const qint64 djId = shown_->r.登记ID;
    const Cashier::PrepaidPeriod period = Cashier::PeriodOf(Clock::today(), months);
    int missing = 0;
    if (!Trap(
            [&] {
                const QSqlDatabase db = DbConnection();
                missing = Cashier::MissingBills(CashierStore::activeFeeItems(db, djId),
                                                CashierStore::billKeys(db, djId, period.first, period.last), period);
            },
            ReportDescriptionInfo))
        return;
    sheet_.applyPeriod(period.current, period.last);
    Command4->setEnabled(missing > 0);
    Command2->setEnabled(missing == 0);
    Label1[5]->setText(Cashier::BillCountText(missing));
    ClearLines();
    QStringList refusals;
    // When the panel records no ticket, no lines are rebuilt, so the lines stay cleared and no
    // refusals are shown.
    if (!Picture4->RecordsNoTicket())
        refusals = sheet_.rebuildLines();
    Picture4->ShowLines(sheet_.lines);
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        for (int i = 0; i < sheet_.rows.size(); ++i)
            ShowRowState(i);
    }
    Text2->setText(sheet_.tickedTotal().toString(2));
    ShowRefusals(refusals);
}

// Generates the period's prepaid bills, then relists and applies the period again so the new
// months get ticked; with no period it only relists. A failed generation relists nothing.
void frm停车费收费::Command4_Click()
{
    if (!shown_)
        return;
    const qint64 djId = shown_->r.登记ID;
    const int months = chosenPeriod();
    if (months > 0) {
        const Cashier::PrepaidPeriod period = Cashier::PeriodOf(Clock::today(), months);
        if (!Trap([&] { CashierStore::generatePrepaid(DbConnection(), djId, LoginState.UserCode, Clock::now(), period.first, period.last); },
                  ReportDescriptionInfo))
            return;
    }
    ClearLines();
    RelistSelected();
    if (months > 0)
        预付选择(months);
}

// ---- the months held by requests ----

namespace Cashier {

// Fills holders_ with an entry for every request holding a listed month. Unapplied scan payments
// that still hold months come first, each month mapped to its request; a month naming no holder
// takes its mapped one, or 0, and any holder still unknown is read on its own.
void WindowRoads::ReadHolders(const QSqlDatabase& db, QList<Receivable>& latest, QList<Receivable>& open)
{
    holders_.clear();
    // A payment made by scan and not applied holds the months it paid
    // here, as long as it is not settled: taken again, the payer would pay
    // twice.
    QHash<qint64, qint64> unapplied;
    const QString office = w_.shown_ && !w_.shown_->r.管理处.trimmed().isEmpty() ? w_.shown_->r.管理处.trimmed() : w_.officeCode();
    for (const OutsideRequests::Entry& e : OutsideRequests::madeNotApplied(db, office, {OutsideRequests::Party::QrPayment}))
        if (RequestReconciliation::holdsMonths(e)) {
            // A month found in two such requests maps to the later one, since QHash::insert
            // replaces the earlier value.
            holders_.insert(e.id, e);
            for (qint64 zjId : e.request.months)
                unapplied.insert(zjId, e.id);
        }
    for (QList<Receivable>* list : {&latest, &open})
        for (Receivable& r : *list) {
            if (r.heldBy == 0)
                r.heldBy = unapplied.value(r.zjId);
            if (r.heldBy != 0 && !holders_.contains(r.heldBy))
                holders_.insert(r.heldBy, OutsideRequests::read(db, r.heldBy));
        }
}

// A row with no known holder gets an empty tool tip. For a held, unpaid month, the paid column
// shows the party and whether its request is unapplied or without outcome; every held row's tool
// tip describes the request.
void WindowRoads::ShowHolder(int g, const ReceivableRow& row)
{
    if (row.r.heldBy == 0 || !holders_.contains(row.r.heldBy)) {
        w_.MSFlexGrid1->setRowToolTip(g, QString());
        return;
    }
    const OutsideRequests::Entry& e = holders_[row.r.heldBy];
    if (row.r.paidDate.isEmpty()) {
        const QString held = OutsideRequests::partyText(e.request.party) +
                             (RequestReconciliation::holdsMonths(e) ? QStringLiteral("未入账") : QStringLiteral("尚无结果"));
        w_.MSFlexGrid1->setTextMatrix(g, frm停车费收费::RPaid, held);
        WidenColumnToText(w_.MSFlexGrid1, frm停车费收费::RPaid, held, QFontMetrics(w_.MSFlexGrid1->font())); // shown whole
    }
    w_.MSFlexGrid1->setRowToolTip(g, RequestReconciliation::heldText(row.r.month, e, OutsideRequests::serverNow(DbConnection())));
}

} // namespace Cashier
