// The cashier window's invoice lines: the ticked months and the lines they make.
#include "cashier/Cashier.h"

#include <QFrame>
#include <QLineEdit>

#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "shell/SharedRoutines.h"
#include "cashier/CashierWindowLook.h"

using Cashier::RowState;

using namespace CashierWindow;

void frm停车费收费::ClearLines()
{
    sheet_.lines.clear();
    MSFlexGrid3->setRows(1);
    // No line, no totals: the boxes never keep the amounts of lines gone.
    ShowLineTotals();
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
    case RowState::None: break;
    }
    MSFlexGrid1->setTextMatrix(g, RState, mark);
    for (int c = 0; c < RCount; ++c)
        MSFlexGrid1->setCellForeColor(g, c, colour);
}

void frm停车费收费::ShowLines()
{
    const QList<Cashier::InvoiceLine>& lines = sheet_.lines.lines;
    const FlexGrid::RedrawOff quiet(MSFlexGrid3);
    MSFlexGrid3->setRows(1 + int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const Cashier::InvoiceLine& l = lines[i];
        const int g = i + 1;
        const QStringList cells = {l.项目, l.摘要, l.单位, QString::number(l.数量), l.单价Text(), l.金额Text(),
                                   l.税率Text(), l.税额Text(), QString(), l.对应科目, l.收费项目代号, l.应税科目,
                                   l.SKDH, l.SKXM, l.不含税单价Text(), l.不含税金额Text()};
        for (int c = 0; c < LCount; ++c)
            MSFlexGrid3->setTextMatrix(g, c, cells[c]);
        MSFlexGrid3->setCellBackColor(g, LMarker, kRed);
        MSFlexGrid3->setRowData(g, 1);
    }
    // A line of many months shows them all.
    MSFlexGrid3->widenToText(LSummary);
    ShowLineTotals();
}

void frm停车费收费::ShowLineTotals()
{
    const Cashier::LineTotals t = sheet_.lines.totals();
    Text1[1]->setText(t.合计);
    Text1[2]->setText(t.合计收入);
    Text1[3]->setText(t.合计税额);
}

void frm停车费收费::ShowRefusals(const QStringList& messages)
{
    for (const QString& m : messages)
        MsgBox::show(m);
}

void frm停车费收费::MSFlexGrid1_Click()
{
    // The months a scan paid (or is paying) stay as they are.
    if (paidOnline_ || exchanging_)
        return;
    Picture4->hide();
    if (MSFlexGrid1->Rows() <= 1 || sheet_.rows.isEmpty())
        return;
    const int i = MSFlexGrid1->Row() - 1;
    if (i < 0 || i >= sheet_.rows.size() || sheet_.rows[i].state == RowState::Paid)
        return;
    const bool bypass = recordsNoTicket();
    const QStringList refusals = sheet_.toggle(i, bypass);
    if (!bypass)
        ShowLines();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        ShowRowState(i);
    }
    Text2->setText(sheet_.tickedTotal().toString(2));
    // A pre-issued month is on its own ticket, not on the new one.
    Text1[1]->setText(sheet_.newTicketTotal().toString(2));
    ShowRefusals(refusals);
}
