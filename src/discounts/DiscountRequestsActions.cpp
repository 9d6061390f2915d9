// 停车费优惠签报: saving, voiding and closing a request, its submission and
// application, and its attachments.
#include "discounts/DiscountRequests.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <map>

#include "discounts/ApprovalStore.h"
#include "discounts/AttachmentFiles.h"
#include "discounts/DiscountForms.h"
#include "discounts/DiscountRequestsLook.h"
#include "discounts/DiscountRules.h"
#include "common/Months.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/Colours.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

using namespace DiscountRules;
using namespace DiscountForms;
using namespace DiscountRequestsLook;

// ---- New, save, void, close -------------------------------------------------

void frm停车费优惠签报::Command8_Click()
{
    Trap(
        [&] {
            for (QPushButton* b : {Command4, Command9, Command12, Command14})
                b->setEnabled(false);
            for (QPushButton* b : {Command1, Command3, Command7})
                b->setEnabled(true);
            List1->hide();
            Picture3->hide();
            Command5->show();
            ClearRequestFields();
            // A new request starts without a registration: its fee items
            // come with the one taken in the chooser.
            chosenRegistration_.reset();
            {
                const QSignalBlocker block(List1);
                List1->clear();
                feeItemAmounts_.clear();
            }
            Text3->clear();
            Text7->setText(LoginState.UserName);
            Label2->setText(kNewRequest);
            Label1[12]->setText(kNumberHint);
            Picture2->show();
            Picture2->raise();
            SetVoidStamp(false);
            clearAttachments(MSFlexGrid3);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command1_Click()
{
    Trap([&] { Save(); }, ReportNumberBlank);
}

// The files added since the last save are read whole before anything is
// written: a file that cannot be read stops the save.
bool frm停车费优惠签报::ReadNewAttachments(DiscountStore::Draft& d, QList<int>& pendingRows)
{
    for (int row = 1; row < MSFlexGrid3->Rows(); ++row) {
        if (!MSFlexGrid3->TextMatrix(row, 3).isEmpty())
            continue;
        const QString path = MSFlexGrid3->TextMatrix(row, 1);
        const AttachmentFiles::ReadResult file = AttachmentFiles::ReadWhole(path);
        if (!file.ok) {
            MsgBox::show(QStringLiteral("附件 ") + path + QStringLiteral(" 无法读取：") + file.description +
                             QStringLiteral("\r\n签报没有保存。"),
                         MsgBox::OKOnly, MsgBox::Information, QStringLiteral("写图像数据出错!"));
            return false;
        }
        d.attachments << DiscountStore::NewAttachment{StoredName(path), file.content};
        pendingRows << row;
    }
    return true;
}

// The request as the screen shows it; its attachments are read apart.
void frm停车费优惠签报::FillDraft(DiscountStore::Draft& d, bool isNew, const QString& amount) const
{
    d.number = isNew ? QString() : Text3->text();
    d.reason = Text1->toPlainText();
    d.feeItem = CodeOf(Text4[5]->text());
    d.standard = Text4[6]->text();
    d.currentStandard = Text4[7]->text();
    d.amount = amount;
    d.percent = Text4[9]->text();
    d.office = OfficeCode();
    d.drafter = Text7->text();
    d.start = DTPicker2->date();
    d.user = LoginState.UserCode;
    d.date = DTPicker1->date();
    d.registrationId = chosenRegistration_.value_or(0);
    d.garage = Text4[0]->text();
    d.space = Text4[1]->text();
    d.plate = Text4[2]->text();
    d.owner = Text4[3]->text();
    d.address = Text4[4]->text();
}

void frm停车费优惠签报::Save()
{
    if (Text4[5]->text().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请选择收费项目"));
        return;
    }
    if (Text4[8]->text().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入优惠后的收费标准"));
        Text4[8]->setFocus();
        return;
    }
    const std::optional<QString> amount = AmountText(Text4[8]->text());
    if (!amount) {
        MsgBox::show(QStringLiteral("优惠后的收费标准必须是数字"));
        Text4[8]->setFocus();
        return;
    }
    if (const QString refusal = AmountRefusal(Text4[6]->text(), *amount); !refusal.isEmpty()) {
        MsgBox::show(refusal + QStringLiteral("，请核对后再保存"));
        Text4[8]->setFocus();
        return;
    }
    if (Text1->toPlainText().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入事由"));
        return;
    }
    const bool isNew = InNewRequestMode();
    if (isNew && !chosenRegistration_) {
        MsgBox::show(QStringLiteral("请选择车主"));
        return;
    }

    DiscountStore::Draft d;
    QList<int> pendingRows;
    if (!ReadNewAttachments(d, pendingRows))
        return;

    FillDraft(d, isNew, *amount);

    const DiscountStore::SaveResult r = DiscountStore::save(DbConnection(), d, Clock::now());
    if (r.outcome == DiscountStore::SaveResult::Stale) {
        MsgBox::show(kStale + QStringLiteral("不能保存"));
        return;
    }
    Text3->setText(r.number);
    Label1[12]->clear();
    if (r.outcome == DiscountStore::SaveResult::Inserted) {
        QTreeWidgetItem* cg = Root(RequestState::CG);
        if (cg) {
            QTreeWidgetItem* node = AddRequestNode(cg, NodeKey(r.number), r.number + QStringLiteral("(") + kNewRequest + QStringLiteral(")"), false);
            cg->setExpanded(true);
            TreeView2->setCurrentItem(node);
        }
    }
    Label2->setText(SavedTitle({r.number, Text4[1]->text(), Text4[3]->text(), Text4[2]->text()}));
    for (int i = 0; i < pendingRows.size() && i < r.attachmentIds.size(); ++i) {
        MSFlexGrid3->setTextMatrix(pendingRows[i], 3, QString::number(r.attachmentIds[i]));
        MSFlexGrid3->setTextMatrix(pendingRows[i], 1, d.attachments[i].name);
    }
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
    QTreeWidgetItem* node = TreeView2->currentItem();
    if (!node)
        return;
    const QString key = node->data(0, KeyRole).toString();
    const QString number = NumberOfKey(key);
    if (number.isEmpty())
        return;
    if (MsgBox::show(node->text(0) + QStringLiteral("?"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    if (!DiscountStore::voidRequest(DbConnection(), number, LoginState.UserCode, Clock::now())) {
        MsgBox::show(kStale + QStringLiteral("不能作废"));
        return;
    }
    if (QTreeWidgetItem* zf = Root(RequestState::ZF)) {
        const QString text = node->text(0);
        delete node;
        QTreeWidgetItem* moved = AddRequestNode(zf, NodeKey(number, true), text, true);
        zf->setExpanded(true);
        TreeView2->setCurrentItem(moved);
    }
    SetVoidStamp(true);
    for (QPushButton* b : {Command4, Command9, Command1, Command12, Command3, Command7})
        b->setEnabled(false);
    // A voided request's fee item is not chosen again.
    Command5->hide();
    List1->hide();
}

void frm停车费优惠签报::Command2_Click() { Unload(); }

// ---- Submission, applying, progress -----------------------------------------

bool frm停车费优惠签报::MatchesStored(const DiscountStore::Request& r) const
{
    return Text1->toPlainText() == r.reason && CodeOf(Text4[5]->text()) == r.feeItem && Text4[6]->text() == r.standard &&
           Text4[7]->text() == r.currentStandard && Text4[8]->text().trimmed() == r.amount && Text4[9]->text() == r.percent &&
           DTPicker2->date() == r.start && !InNewRequestMode();
}

void frm停车费优惠签报::MoveNode(const QString& number, RequestState s)
{
    QTreeWidgetItem* node = NodeOf(NodeKey(number));
    if (!node)
        node = NodeOf(NodeKey(number, true));
    QTreeWidgetItem* root = Root(s);
    if (!root)
        return;
    const QString text = node ? node->text(0) : number;
    delete node;
    QTreeWidgetItem* moved = AddRequestNode(root, NodeKey(number), text, false);
    root->setExpanded(true);
    TreeView2->setCurrentItem(moved);
    TreeView2_NodeClick(moved);
}

void frm停车费优惠签报::Command4_Click()
{
    Trap(
        [&] {
            const QString number = Text3->text();
            const std::optional<DiscountStore::Request> r = DiscountStore::requestOf(DbConnection(), number);
            if (r && !MatchesStored(*r)) {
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
            const QString number = Text3->text();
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
    Trap([&] { progress.show(ApprovalStore::progress(DbConnection(), Text3->text())); }, ReportNumberBlank);
}

// ---- Attachments -------------------------------------------------------------

void frm停车费优惠签报::Command3_Click()
{
    // Adding a file ends silently when it fails.
    Trap(
        [&] {
            const QString path = MsgBox::openFileName(QStringLiteral("添加附件"), lastFile_, QStringLiteral("所有文件 (*)"));
            if (path.isEmpty())
                return;
            lastFile_ = path;
            addAttachment(MSFlexGrid3, path, QString());
            const int row = MSFlexGrid3->Rows() - 1;
            MSFlexGrid3->setRow(row);
            MSFlexGrid3->setCol(0);
            MSFlexGrid3->setColSel(MSFlexGrid3->Cols() - 1);
        },
        [](const AppError&) {});
}

void frm停车费优惠签报::Command7_Click()
{
    Trap(
        [&] {
            if (MSFlexGrid3->Rows() <= 1)
                return;
            const int row = MSFlexGrid3->Row();
            if (row < 1)
                return;
            if (MsgBox::show(QStringLiteral("确认要删除 ") + MSFlexGrid3->TextMatrix(row, 1) + QStringLiteral(" 附件?"),
                             MsgBox::YesNo) != MsgBox::Yes)
                return;
            const QString id = MSFlexGrid3->TextMatrix(row, 3);
            if (!id.isEmpty() && !DiscountStore::deleteAttachment(DbConnection(), id.toLongLong())) {
                MsgBox::show(kStale + QStringLiteral("不能删除附件"));
                return;
            }
            if (MSFlexGrid3->Rows() == 2) {
                MSFlexGrid3->setRows(1);
            } else {
                MSFlexGrid3->RemoveItem(row);
                for (int r = row; r < MSFlexGrid3->Rows(); ++r)
                    MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
            }
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::MSFlexGrid3_Click()
{
    Trap(
        [&] {
            Command7->setEnabled(false);
            if (MSFlexGrid3->Rows() <= 1)
                return;
            clickAttachment(MSFlexGrid3);
            // Deleting is for a request whose attachments may change.
            Command7->setEnabled(Command3->isEnabled());
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::MSFlexGrid3_DblClick()
{
    Trap(
        [&] {
            if (MSFlexGrid3->Rows() > 1)
                openAttachment(MSFlexGrid3);
        },
        ReportNumberBlank);
}
