// The owner settlement of CW车位设置: the edit panel's 结账 date and buttons
// driving the owner-settlement panel over the selected ownership period.
#include "facilities/Spaces.h"

#include <QLineEdit>
#include <QPushButton>

#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesSettlementPanel.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"

void CW车位设置::显示应收帐()
{
    Picture7->List(Picture8->MSFlexGrid3->RowData(Picture8->MSFlexGrid3->Row()).toLongLong());
}

void CW车位设置::SettleOpenPeriod()
{
    Trap(
        [&] {
            // The panel sits centred over the edit panel, just above the
            // settlement date, which stays in sight to be typed.
            const QPoint above = Picture8->pos() + Picture8->Text12->pos();
            Picture7->move(Picture8->x() + (Picture8->width() - Picture7->width()) / 2,
                           above.y() - Twips::toPx(30) - Picture7->height());
            显示应收帐();
            Picture8->BeginSettlement();
        },
        ReportNumberBlank);
}

void CW车位设置::Command16_Click()
{
    const QDate date = OwnerSettlement::ParseDate(Picture8->Text12->text());
    if (!date.isValid()) {
        MsgBox::show(OwnerSettlement::InvalidDate);
        return;
    }
    Picture7->Classify(date);
    Picture8->Command17->setEnabled(true);
}

void CW车位设置::Command17_Click()
{
    Picture8->Command17->setEnabled(false);
    const int row = Picture8->MSFlexGrid3->Row();
    switch (Picture7->Settle()) {
    case OwnerSettlementPanel::Settled::No: return;
    case OwnerSettlementPanel::Settled::ChangedMeanwhile: Trap([&] { 显示应收帐(); }, ReportNumberBlank); return;
    case OwnerSettlementPanel::Settled::Yes: break;
    }
    Picture8->PeriodSettled(row, Picture7->SettledOn());
    Picture7->hide();
}
