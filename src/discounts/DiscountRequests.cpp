#include "discounts/DiscountRequests.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "discounts/DiscountRequestsAttachmentsPanel.h"
#include "discounts/DiscountRequestsListPanel.h"
#include "discounts/DiscountRequestsSheetPanel.h"
#include "discounts/DiscountStore.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using namespace DiscountRules;

frm停车费优惠签报::frm停车费优惠签报(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车费优惠签报"));
    setWindowTitle(QStringLiteral("停车费优惠签报"));
    Twips::resize(this, 13800, 8640);

    list_ = new DiscountRequestsListPanel(this);
    sheet_ = new DiscountRequestsSheetPanel(this);
    attachments_ = new DiscountRequestsAttachmentsPanel(this);
    BuildButtonStrip();
    // The fee-item list drops down in front of the sheet; in the tab order
    // it follows the buttons.
    setTabOrder(Command2, sheet_->List1);
    Picture2 = new DiscountRequestsOwnerPanel(this);
    progress.build(this, 60, 30);
    Picture3 = progress.Picture3;

    for (QPushButton* b : {Command1, Command9, Command4, Command12, Command8})
        b->setEnabled(false);
    attachments_->Allow(false, false);

    connect(list_, &DiscountRequestsListPanel::OfficeChosen, this, &frm停车费优惠签报::Combo1_Click);
    connect(list_, &DiscountRequestsListPanel::RefreshClicked, this, &frm停车费优惠签报::Command13_Click);
    connect(list_, &DiscountRequestsListPanel::NodeClicked, this, &frm停车费优惠签报::TreeView2_NodeClick);
    connect(Picture2, &DiscountRequestsOwnerPanel::GarageChosen, this, &frm停车费优惠签报::Combo6_Click);
    connect(Picture2, &DiscountRequestsOwnerPanel::TakeClicked, this, &frm停车费优惠签报::Command14_Click);
    connect(sheet_, &DiscountRequestsSheetPanel::FeeItemClicked, this, &frm停车费优惠签报::List1_Click);
    connect(attachments_, &DiscountRequestsAttachmentsPanel::DeleteClicked, this, &frm停车费优惠签报::Command7_Click);
    connect(Command1, &QPushButton::clicked, this, &frm停车费优惠签报::Command1_Click);
    connect(Command8, &QPushButton::clicked, this, &frm停车费优惠签报::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &frm停车费优惠签报::Command9_Click);
    connect(Command2, &QPushButton::clicked, this, &frm停车费优惠签报::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frm停车费优惠签报::Command4_Click);
    connect(Command10, &QPushButton::clicked, this, &frm停车费优惠签报::Command10_Click);
    connect(Command12, &QPushButton::clicked, this, &frm停车费优惠签报::Command12_Click);
}

void frm停车费优惠签报::BuildButtonStrip()
{
    const struct {
        QPushButton** member;
        const char* name;
        const char16_t* caption;
        double width;
    } strip[] = {{&Command8, "Command8", u"新签报", 1080},     {&Command1, "Command1", u"保存", 1080},
                 {&Command9, "Command9", u"作废", 1080},       {&Command4, "Command4", u"提交发送", 1080},
                 {&Command12, "Command12", u"数据处理", 1080}, {&Command10, "Command10", u"查看审批情况", 1500},
                 {&Command2, "Command2", u"关闭", 1080}};
    double left = 4800;
    for (const auto& b : strip) {
        *b.member = Ui::make<QPushButton>(this, QString::fromLatin1(b.name), QString::fromUtf16(b.caption), left, 7980, b.width, 420);
        left += b.width + 120;
    }
}

void frm停车费优惠签报::Form_Load()
{
    Trap(
        [&] {
            CenterForm(this);
            Twips::place(Picture3, 60, 30, 8700, 4860);
            Twips::place(Picture2, 2940, 120, 6000, 5340);
            attachments_->Clear();
            list_->Load(Clock::today());
            Picture2->ClearRegistrations();
            sheet_->Text7->setText(LoginState.UserName);
            sheet_->DTPicker1->setDate(Clock::today());
            sheet_->DTPicker2->setDate(Clock::today());
        },
        ReportNumberBlank);
}

// ---- Offices and the list ----------------------------------------------------

void frm停车费优惠签报::Combo1_Click()
{
    Trap(
        [&] {
            WaitCursor wait;
            ClearRequestFields();
            attachments_->Clear();
            Picture2->ClearRegistrations();
            Picture2->ListGarages(DiscountStore::garages(DbConnection(), list_->OfficeCode()));
            签报列表();
            Command8->setEnabled(true);
            for (QPushButton* b : {Command1, Command9, Command4, Command12})
                b->setEnabled(false);
            attachments_->Allow(false, false);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command13_Click()
{
    Trap([&] { 签报列表(); }, ReportNumberBlank);
}

void frm停车费优惠签报::签报列表()
{
    const std::optional<ListPeriod> period = list_->Period(Clock::today());
    if (!list_->HasOffice())
        return;
    list_->List(DiscountStore::list(DbConnection(), list_->OfficeCode(), period));
}

QTreeWidgetItem* frm停车费优惠签报::NodeOf(const QString& key) const { return list_->NodeOf(key); }

// ---- Showing a request --------------------------------------------------------

void frm停车费优惠签报::ClickNode(const QString& key)
{
    if (QTreeWidgetItem* node = list_->NodeOf(key)) {
        list_->TreeView2->setCurrentItem(node);
        TreeView2_NodeClick(key);
    }
}

void frm停车费优惠签报::TreeView2_NodeClick(const QString& key)
{
    Trap(
        [&] {
            for (QPushButton* b : {Command4, Command9, Command12, Command1})
                b->setEnabled(false);
            sheet_->SetVoidStamp(false);
            sheet_->OfferFeeItems(false);
            Picture2->hide();
            Picture3->hide();
            ClearRequestFields();
            if (NumberOfKey(key).isEmpty()) {
                // A state's root shows no request, nor its attachments.
                attachments_->Clear();
                attachments_->Allow(false, false);
                return;
            }
            显示签报单(key);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::ClearRequestFields()
{
    sheet_->Clear();
    Picture2->Text2->clear();
}

void frm停车费优惠签报::SetStateButtons(bool save, bool voidIt, bool submit, bool apply, bool add, bool remove, bool progress)
{
    Command1->setEnabled(save);
    Command9->setEnabled(voidIt);
    Command4->setEnabled(submit);
    Command12->setEnabled(apply);
    attachments_->Allow(add, remove);
    Command10->setEnabled(progress);
}

void frm停车费优惠签报::显示签报单(const QString& key)
{
    ClearRequestFields();
    const std::optional<DiscountStore::Request> r = DiscountStore::requestOf(DbConnection(), NumberOfKey(key));
    if (!r) {
        attachments_->Clear();
        attachments_->Allow(false, false);
        return;
    }
    sheet_->Show(DbConnection(), *r);

    Command10->setEnabled(true);
    const Stamps& s = r->stamps;
    if (s.voided.isValid()) {
        SetStateButtons(false, false, false, false, false, false, false);
    } else if (!s.submitted.isValid()) {
        SetStateButtons(true, true, true, false, true, false, false);
        sheet_->OfferFeeItems(true);
        sheet_->ListFeeItems(DiscountStore::feeItems(DbConnection(), r->registrationId));
    } else if (!s.decided.isValid()) {
        SetStateButtons(false, false, false, false, false, false, true);
    } else if (s.approved == true && !s.applied.isValid()) {
        SetStateButtons(false, false, false, true, false, false, true);
    } else {
        SetStateButtons(false, false, false, false, false, false, true);
    }

    attachments_->ShowStored(DbConnection(), r->number);
}

// ---- The owner chooser and the fee item ----------------------------------------

void frm停车费优惠签报::Combo6_Click()
{
    Trap(
        [&] {
            if (Picture2->Combo6->currentIndex() < 0)
                return;
            Picture2->ListRegistrations(
                DiscountStore::activeRegistrations(DbConnection(), list_->OfficeCode(), Picture2->GarageCode()));
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command14_Click()
{
    Trap(
        [&] {
            const std::optional<qint64> chosen = Picture2->Chosen();
            const std::optional<DiscountStore::Registration> reg =
                chosen ? DiscountStore::registrationOf(DbConnection(), *chosen) : std::nullopt;
            if (reg) {
                sheet_->TakeRegistration(Picture2->Combo6->currentText(), *reg);
                sheet_->ListFeeItems(DiscountStore::feeItems(DbConnection(), reg->id));
                if (sheet_->ChooseOnlyFeeItem())
                    List1_Click();
            }
            Picture2->hide();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::List1_Click()
{
    Trap(
        [&] {
            std::optional<StandardInput> in = sheet_->TakeFeeItem();
            if (!in)
                return;
            if (const DiscountStore::Garage* g = Picture2->ChosenGarage()) {
                in->garageFeeItem = g->feeItem;
                in->nonFixedStandard = g->nonFixedStandard;
            }
            if (in->fixedSpace && !in->garageFeeItem.isEmpty())
                in->spaceStandard =
                    DiscountStore::spaceStandard(DbConnection(), list_->OfficeCode(), Picture2->GarageCode(), sheet_->SpaceCode());
            sheet_->ShowStandard(StandardText(*in));
        },
        ReportNumberBlank);
}
