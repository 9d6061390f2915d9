// The cashier window's invoice lines: the ticked months and the lines they make.
#include "cashier/Cashier.h"

#include <QFrame>
#include <QLineEdit>

#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "cashier/CashierWindowLook.h"

using Cashier::RowState;

using namespace CashierWindow;

void frm停车费收费::ClearLines()
{
    sheet_.lines.clear();
    Picture4->ShowNoLines();
}

void frm停车费收费::ShowRowState(int i)
{
    const int g = i + 1;
    QString mark;
    QColor colour;
    switch (sheet_.rows[i].state) {
    case RowState::Unticked: mark = UntickedMark; break;
    case RowState::Ticked: mark = TickedMark; colour = kTickedColour; break;
    case RowState::Paid: mark = PaidMark; colour = kPaidColour; break;
    case RowState::Held: colour = kRed; break;
    case RowState::None: break;
    }
    MSFlexGrid1->setTextMatrix(g, RState, mark);
    for (int c = 0; c < RCount; ++c)
        MSFlexGrid1->setCellForeColor(g, c, colour);
}

void frm停车费收费::ShowRefusals(const QStringList& messages)
{
    if (roads_->Gathered(messages))
        return;
    for (const QString& m : messages)
        MsgBox::show(m);
}

void frm停车费收费::MSFlexGrid1_Click()
{
    // The months a scan paid (or is paying) stay as they are.
    if (roads_->scan().paid() || roads_->exchanging())
        return;
    Picture4->hide();
    if (MSFlexGrid1->Rows() <= 1 || sheet_.rows.isEmpty())
        return;
    const int i = MSFlexGrid1->Row() - 1;
    if (i < 0 || i >= sheet_.rows.size())
        return;
    // A month held by a request (or named by a payment made and not
    // applied): that request is settled here, or the operator told where;
    // then the months are listed as they stand.
    if (const qint64 holder = sheet_.rows[i].r.heldBy) {
        // A VAT file whose outcome is not known: its months are taken as the
        // collection they were for, and the VAT print dialog, opened on
        // them, settles the file (and records the collection with the
        // invoice it printed).
        if (Cashier::RequestReconciliation::settledInVatDialog(holder)) {
            ClearLines();
            const QStringList refusals = sheet_.takeHeld(holder);
            // Months a scan paid are collected with that scan (its wallet
            // and order), as a paid scan is when its months are listed.
            roads_->ResumePaidScan(DbConnection());
            {
                const FlexGrid::RedrawOff quiet(MSFlexGrid1);
                for (int r = 0; r < sheet_.rows.size(); ++r)
                    ShowRowState(r);
            }
            Picture4->ShowLines(sheet_.lines);
            Text2->setText(sheet_.tickedTotal().toString(2));
            Picture4->ShowNewTicketTotal(sheet_.newTicketTotal().toString(2));
            ShowRefusals(refusals);
            Picture4->ShowDatesToday();
            Picture4->Open();
            if (PrintCashierInvoice()) {
                roads_->CollectionRecorded();
                EndCollection();
                return;
            }
            Picture4->hide();
            roads_->StartNewCollection();
            return;
        }
        if (roads_->requests().settle(holder, sheet_.rows[i].r.month))
            roads_->StartNewCollection();
        return;
    }
    if (sheet_.rows[i].state == RowState::Paid)
        return;
    const bool bypass = Picture4->RecordsNoTicket();
    const QStringList refusals = sheet_.toggle(i, bypass);
    if (!bypass)
        Picture4->ShowLines(sheet_.lines);
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        ShowRowState(i);
    }
    Text2->setText(sheet_.tickedTotal().toString(2));
    // A pre-issued month is on its own ticket, not on the new one.
    Picture4->ShowNewTicketTotal(sheet_.newTicketTotal().toString(2));
    ShowRefusals(refusals);
}
