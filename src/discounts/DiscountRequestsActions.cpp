// 停车费优惠签报: saving, voiding and closing a request, its submission and
// application, and deleting its attachments.
#include "discounts/DiscountRequests.h"

#include <QFrame>
#include <QPushButton>

#include "discounts/ApprovalStore.h"
#include "discounts/DiscountRequestsAttachmentsPanel.h"
#include "discounts/DiscountRequestsListPanel.h"
#include "discounts/DiscountRequestsLook.h"
#include "discounts/DiscountRequestsSheetPanel.h"
#include "discounts/DiscountStore.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using namespace DiscountRules;
using namespace DiscountRequestsLook;

// ---- New, save, void, close -------------------------------------------------

void frm停车费优惠签报::Command8_Click()
{
    Trap(
        [&] {
            for (QPushButton* b : {Command4, Command9, Command12})
                b->setEnabled(false);
            Command1->setEnabled(true);
            attachments_->Allow(true, true);
            sheet_->OfferFeeItems(true);
            Picture3->hide();
            ClearRequestFields();
            // A new request starts without a registration: its fee items
            // come with the one taken in the chooser.
            Picture2->Forget();
            sheet_->StartNew(LoginState.UserName);
            Picture2->Open();
            attachments_->Clear();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command1_Click()
{
    Trap([&] { Save(); }, ReportNumberBlank);
}

void frm停车费优惠签报::Save()
{
    const std::optional<QString> amount = sheet_->CheckedAmount();
    if (!amount)
        return;
    const bool isNew = sheet_->IsNew();
    if (isNew && !Picture2->Chosen()) {
        MsgBox::show(QStringLiteral("请选择车主"));
        return;
    }

    DiscountStore::Draft d;
    QList<int> pendingRows;
    if (!attachments_->ReadNew(d.attachments, pendingRows))
        return;
    sheet_->FillDraft(d, isNew, *amount);
    d.office = list_->OfficeCode();
    d.user = LoginState.UserCode;
    d.registrationId = Picture2->Chosen().value_or(0);

    const DiscountStore::SaveResult r = DiscountStore::save(DbConnection(), d, Clock::now());
    if (r.outcome == DiscountStore::SaveResult::Stale) {
        MsgBox::show(kStale + QStringLiteral("不能保存"));
        return;
    }
    sheet_->ShowSaved(r.number);
    if (r.outcome == DiscountStore::SaveResult::Inserted)
        list_->AddSaved(r.number);
    attachments_->ShowSaved(pendingRows, r.attachmentIds, d.attachments);
    Command4->setEnabled(true);
    Command9->setEnabled(true);
    Command12->setEnabled(false);
}

void frm停车费优惠签报::Command9_Click()
{
    Trap([&] { VoidSelected(); }, ReportNumberBlank);
}

void frm停车费优惠签报::VoidSelected()
{
    const QString number = list_->CurrentNumber();
    if (number.isEmpty())
        return;
    if (MsgBox::show(list_->CurrentText() + QStringLiteral("?"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    if (!DiscountStore::voidRequest(DbConnection(), number, LoginState.UserCode, Clock::now())) {
        MsgBox::show(kStale + QStringLiteral("不能作废"));
        return;
    }
    list_->MoveCurrentToVoided();
    sheet_->SetVoidStamp(true);
    for (QPushButton* b : {Command4, Command9, Command1, Command12})
        b->setEnabled(false);
    attachments_->Allow(false, false);
    // A voided request's fee item is not chosen again.
    sheet_->OfferFeeItems(false);
}

void frm停车费优惠签报::Command2_Click() { Unload(); }

// ---- Submission, applying, progress -----------------------------------------

void frm停车费优惠签报::MoveNode(const QString& number, RequestState s)
{
    if (list_->Move(number, s))
        TreeView2_NodeClick(NodeKey(number));
}

void frm停车费优惠签报::Command4_Click()
{
    Trap(
        [&] {
            const QString number = sheet_->Number();
            const std::optional<DiscountStore::Request> r = DiscountStore::requestOf(DbConnection(), number);
            if (r && !sheet_->MatchesStored(*r)) {
                MsgBox::show(QStringLiteral("签报已修改，请先保存后再提交审批"));
                return;
            }
            const ApprovalStore::SubmitResult result = ApprovalStore::submit(DbConnection(), number, Clock::today());
            if (result.outcome != ApprovalStore::Submitted::Yes) {
                MsgBox::show(result.message);
                return;
            }
            MoveNode(number, RequestState::SP);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command12_Click()
{
    Trap(
        [&] {
            const QString number = sheet_->Number();
            const ApprovalStore::ApplyResult result =
                ApprovalStore::ApplyApprovedDiscount(DbConnection(), number, LoginState.UserCode, Clock::today());
            if (result.outcome == ApprovalStore::Applied::Stale) {
                MsgBox::show(QStringLiteral("该签报不是审批通过待处理的签报，不能数据处理"));
                return;
            }
            if (result.outcome == ApprovalStore::Applied::LedgerRefused) {
                MsgBox::show(result.refusal);
                return;
            }
            if (result.outcome == ApprovalStore::Applied::AmountRefused) {
                MsgBox::show(QStringLiteral("签报的") + result.refusal + QStringLiteral("，不能数据处理"));
                return;
            }
            if (result.outcome == ApprovalStore::Applied::BadRequest) {
                MsgBox::show(QStringLiteral("签报的优惠后金额或优惠开始日期无效，不能数据处理"));
                return;
            }
            MoveNode(number, RequestState::JS);
            MsgBox::show(QStringLiteral("处理完成!\r\n将从") + result.start.toString(QStringLiteral("yyyy年MM月")) +
                             QStringLiteral("起调整收费标准"));
            Command12->setEnabled(false);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command10_Click()
{
    Trap([&] { progress.show(ApprovalStore::progress(DbConnection(), sheet_->Number())); }, ReportNumberBlank);
}

// ---- Attachments -------------------------------------------------------------

void frm停车费优惠签报::Command7_Click()
{
    Trap(
        [&] {
            const int row = attachments_->ChosenRow();
            if (row < 1)
                return;
            if (MsgBox::show(QStringLiteral("确认要删除 ") + attachments_->FileAt(row) + QStringLiteral(" 附件?"), MsgBox::YesNo) !=
                MsgBox::Yes)
                return;
            const QString id = attachments_->StoredIdAt(row);
            if (!id.isEmpty() && !DiscountStore::deleteAttachment(DbConnection(), id.toLongLong())) {
                MsgBox::show(kStale + QStringLiteral("不能删除附件"));
                return;
            }
            attachments_->RemoveRow(row);
        },
        ReportNumberBlank);
}
