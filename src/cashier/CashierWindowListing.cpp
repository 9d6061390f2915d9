// The cashier window's listing: offices, the tree of garages and registrations,
// the receivable months, the search panel and the prepaid months.
#include "cashier/Cashier.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/Months.h"
#include "ledger/LedgerTexts.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/TreeFit.h"
#include "platform/TreeIcons.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/WebStore.h"
#include "cashier/WhitelistPanel.h"

using Cashier::RowState;

using namespace CashierWindow;

QString frm停车费收费::officeCode() const { return Offices::code(Combo9); }

void frm停车费收费::车主列表()
{
    LoadedRegistrations.clear();
    // The offices of the operator's own department, whatever the post may see elsewhere.
    Offices::fill(Combo9, Offices::Rule::OwnDepartment);
    if (Combo9->count() == 1)
        Combo9->setCurrentIndex(0);
}

void frm停车费收费::Combo9_Click()
{
    if (Combo9->currentIndex() < 0)
        return;
    const QString office = officeCode();
    const QList<CashierStore::Garage> garages = CashierStore::garages(DbConnection(), office);
    // A large office fills its tree in one repaint.
    TreeView1->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([this] { TreeView1->setUpdatesEnabled(true); });
    TreeView1->clear();
    LoadedRegistrations.clear();
    Garages.clear();
    nodes_.clear();
    int counter = 0;
    for (const CashierStore::Garage& g : garages) {
        auto* node = new QTreeWidgetItem(TreeView1, {g.code + QLatin1Char(' ') + g.name});
        node->setData(0, KeyRole, QStringLiteral("C") + g.code + QLatin1Char(',') + office);
        node->setData(0, TagRole, g.id);
        node->setData(0, PictureRole, int(GarageClosed));
        node->setIcon(0, TreeIcons::closed());
        Garages.insert(node, g);
        登记信息列表(office, g.code, node, counter);
    }
    TreeFit::fitNodes(TreeView1);
    收费项目设置刷新();
}

void frm停车费收费::登记信息列表(const QString& office, const QString& garage, QTreeWidgetItem* garageNode, int& counter)
{
    const QList<CashierStore::Registration> list = CashierStore::registrations(DbConnection(), office, garage);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(list.size());
    for (const CashierStore::Registration& r : list) {
        ++counter;
        LoadedRegistrations.append(r);
        auto* node = new QTreeWidgetItem({r.车位编号 + QStringLiteral(" 【") + r.牌照号 + QStringLiteral("】  ") + r.车主姓名});
        node->setData(0, KeyRole, QStringLiteral("D") + QString::number(r.登记ID));
        node->setData(0, TagRole, counter);
        node->setData(0, PictureRole, int(RegistrationPicture));
        node->setIcon(0, TreeIcons::file());
        nodes_.insert(counter, node);
        nodes << node;
    }
    // One insertion per garage, not one per registration.
    garageNode->addChildren(nodes);
}

QTreeWidgetItem* frm停车费收费::nodeOf(int position) const { return nodes_.value(position); }

void frm停车费收费::TreeView1_Collapse(QTreeWidgetItem* node)
{
    if (node->data(0, KeyRole).toString().startsWith(QLatin1Char('C'))) {
        node->setData(0, PictureRole, int(GarageClosed));
        node->setIcon(0, TreeIcons::closed());
    }
}

void frm停车费收费::TreeView1_Expand(QTreeWidgetItem* node)
{
    if (node->data(0, KeyRole).toString().startsWith(QLatin1Char('C'))) {
        node->setData(0, PictureRole, int(GarageOpen));
        node->setIcon(0, TreeIcons::open());
    }
}


void frm停车费收费::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    shown_.reset();
    sheet_.rows.clear();
    ClearLines();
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
    shownGarage_.reset();
    if (!node || !node->data(0, KeyRole).toString().startsWith(QLatin1Char('D')))
        return;

    const int position = node->data(0, TagRole).toInt();
    if (position < 1 || position > LoadedRegistrations.size())
        return;
    const CashierStore::Registration& r = LoadedRegistrations[position - 1];
    // Another parker starts from the panel's defaults; a paid scan keeps its own.
    if (r.登记ID != shownParker_ && !paidOnline_)
        ResetCollectionChoices();
    shownParker_ = r.登记ID;
    QTreeWidgetItem* garageNode = node->parent();
    const QString garageText = garageNode ? garageNode->text(0) : QString();
    const QStringList cells = {QStringLiteral("1"), r.牌照号, r.车主姓名, r.登记日期, r.地址, r.联系电话,
                               Combo9->currentText(), garageText, r.车位编号, r.备注, r.ZH_ID, r.ZL_ID, r.客户编号,
                               QString::number(r.登记ID)};
    shown_ = ShownRegistration{r, Combo9->currentText(), garageText};
    MSFlexGrid2->setRows(2);
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid2->setTextMatrix(1, c, cells[c]);
    Picture4->ShowPayer(r.车主姓名 + QStringLiteral("【") + r.牌照号 + QStringLiteral("】"), r.地址);
    MSFlexGrid2->setRow(1);
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setColSel(MSFlexGrid2->Cols() - 1);

    // The registration keeps its garage while it is shown, whatever the
    // tree shows meanwhile (another office's).
    if (const auto it = Garages.constFind(garageNode); it != Garages.cend())
        shownGarage_ = *it;
    应收列表(r.登记ID, Combo9->currentText(), garageText, r.车位编号);

    const CashierStore::Garage* g = selectedGarage();
    Trap([&] { 停车场接口信息(g ? g->id : 0); }, ReportDescriptionInfo);
    Command11->setEnabled(g && !g->parkId.isEmpty());
}

const CashierStore::Garage* frm停车费收费::selectedGarage() const
{
    return shownGarage_ ? &*shownGarage_ : nullptr;
}

void frm停车费收费::收费项目设置刷新()
{
    sheet_.taxes = {Cashier::FeeItemTax{}};
    if (Combo9->currentIndex() < 0)
        return;
    const QList<Cashier::FeeItemTax> taxes = CashierStore::feeItemTaxes(DbConnection(), officeCode());
    if (!taxes.isEmpty())
        sheet_.taxes = taxes;
}

void frm停车费收费::应收列表(qint64 djId, const QString& office, const QString& garage, const QString& space)
{
    const QSqlDatabase db = DbConnection();
    const QString current = Months::textOf(Clock::today());
    const QList<Cashier::Receivable> latest = CashierStore::latestPaidMonth(db, djId);
    const QList<Cashier::Receivable> open = CashierStore::openMonths(db, djId, current);
    QStringList refusals = sheet_.list(latest, open, current.toInt());
    const QString resumed = ResumePaidScan(db);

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
            MSFlexGrid1->setTextMatrix(g, RAccount, row.r.account);
            MSFlexGrid1->setTextMatrix(g, RCode, row.r.code);
            MSFlexGrid1->setRowData(g, row.r.zjId);
            ShowRowState(i);
        }
    }
    Picture4->ShowLines(sheet_.lines);

    Text2->setText(resumed.isEmpty() ? sheet_.listingTotal().toString(2) : sheet_.tickedTotal().toString(2));
    Label1[11]->setText(sheet_.paidThrough());
    Label1[11]->setVisible(true);
    ApplyWalletRule();
    Command4->setEnabled(false);
    if (!resumed.isEmpty())
        refusals << LedgerTexts::ResumePaidScan.arg(resumed);
    ShowRefusals(refusals);
}

QString frm停车费收费::ResumePaidScan(const QSqlDatabase& db)
{
    if (paidOnline_)
        return QString();
    QString order;
    for (const Cashier::ReceivableRow& row : sheet_.rows)
        if (row.state != RowState::Paid && !row.r.scanOrder.isEmpty()) {
            order = row.r.scanOrder;
            break;
        }
    if (order.isEmpty())
        return QString();
    // The months that scan paid, and only they, are ticked; the method is
    // its wallet, and the collection records the scan without a new charge.
    for (int i = 0; i < sheet_.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = sheet_.rows[i];
        if (row.state == RowState::Paid || row.state == RowState::None)
            continue;
        if ((row.state == RowState::Ticked) != (row.r.scanOrder == order))
            sheet_.toggle(i, false);
    }
    Picture4->ChooseMethodHolding(WebStore::walletOf(db, order));
    paidOnline_ = true;
    scanOrder_ = order;
    LockForPayment(true);
    return order;
}

void frm停车费收费::Command6_Click()
{
    // Below the first node shown: the panel's caption must not lie over it.
    if (QTreeWidgetItem* first = TreeView1->itemAt(QPoint(1, 1))) {
        const QRect row = TreeView1->visualItemRect(first);
        const int below = TreeView1->viewport()->mapTo(this, row.bottomLeft()).y() + 1;
        Frame1[1]->move(Frame1[1]->x(), qMax(Twips::toPx(1080), below));
    }
    Frame1[1]->show();
    Frame1[1]->raise();
    Ui::setTag(Command1, QStringLiteral("0"));
}

void frm停车费收费::Combo1_Click()
{
    Ui::setTag(Command1, QStringLiteral("0"));
    Command1->setText(QStringLiteral("检索"));
    Label1[2]->setText(Combo1->currentText());
}

void frm停车费收费::Command1_Click()
{
    const int start = Ui::tag(Command1).toInt();
    const int hit = FindRegistration(LoadedRegistrations, Combo1->currentText(), Text1[0]->text(), start);
    if (hit == 0) {
        Ui::setTag(Command1, QStringLiteral("0"));
        Command1->setText(QStringLiteral("检索"));
        MsgBox::show(QStringLiteral("没有匹配的登记信息"));
        return;
    }
    Ui::setTag(Command1, QString::number(hit + 1));
    Command1->setText(QStringLiteral("下一个"));
    QTreeWidgetItem* node = nodeOf(hit);
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
    TreeView1_NodeClick(node);
}

void frm停车费收费::Command7_Click() { Frame1[1]->hide(); }


// ---- prepaid months ----

int frm停车费收费::chosenPeriod() const
{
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
    const int n = chosenPeriod();
    if (n > 0)
        预付选择(n);
}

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
