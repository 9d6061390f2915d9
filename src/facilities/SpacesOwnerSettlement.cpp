// The owner settlement of CW车位设置: the edit panel's 结账 date and buttons
// driving the owner-settlement panel over the selected ownership period.
#include "facilities/Spaces.h"

#include <QLineEdit>
#include <QPushButton>

#include "facilities/SpacesSettlementPanel.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"

void CW车位设置::显示应收帐()
{
    Picture7->List(MSFlexGrid3->RowData(MSFlexGrid3->Row()).toLongLong());
}

void CW车位设置::Command16_Click()
{
    const QDate date = OwnerSettlement::ParseDate(Text12->text());
    if (!date.isValid()) {
        MsgBox::show(OwnerSettlement::InvalidDate);
        return;
    }
    Picture7->Classify(date);
    Command17->setEnabled(true);
}

void CW车位设置::Text12_Change()
{
    // A classification holds only for the date it ran on.
    Picture7->Forget();
    Command17->setEnabled(false);
}

void CW车位设置::Command17_Click()
{
    Command17->setEnabled(false);
    const int row = MSFlexGrid3->Row();
    switch (Picture7->Settle()) {
    case OwnerSettlementPanel::Settled::No: return;
    case OwnerSettlementPanel::Settled::ChangedMeanwhile: Trap([&] { 显示应收帐(); }, ReportNumberBlank); return;
    case OwnerSettlementPanel::Settled::Yes: break;
    }
    MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, Picture7->SettledOn().toString(Qt::ISODate));
    NewOwnerMode();
    Command16->hide();
    Command17->hide();
    Picture7->hide();
}
