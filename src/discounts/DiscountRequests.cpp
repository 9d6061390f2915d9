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
#include "platform/ScreenRoutines.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

using namespace DiscountRules;
using namespace DiscountForms;
using namespace DiscountRequestsLook;

namespace {

using Ui::datePicker;

// Where the request's fee boxes stand.
const FeeLayout kFee{4800, 1200, 6060, 2880, 9000, 1320, 10380, 3120, {1050, 1440, 1830, 2220, 2610, 3000}, 300};

} // namespace

frm停车费优惠签报::frm停车费优惠签报(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车费优惠签报"));
    setWindowTitle(QStringLiteral("停车费优惠签报"));
    Twips::resize(this, 13800, 8640);

    BuildListSide();
    BuildRequestFields();
    BuildVoidStamp();
    BuildButtonStrip();
    BuildFeeItemList();
    BuildOwnerChooser();

    // The approval-progress panel.
    progress.build(this, 60, 30);
    Picture3 = progress.Picture3;

    for (QPushButton* b : {Command1, Command9, Command4, Command12, Command8, Command3, Command7})
        b->setEnabled(false);
    Command5->hide();
    SetVoidStamp(false);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm停车费优惠签报::Combo1_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &frm停车费优惠签报::Combo4_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &frm停车费优惠签报::Combo6_Click);
    connect(Command13, &QPushButton::clicked, this, &frm停车费优惠签报::Command13_Click);
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView2_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(Command15, &QPushButton::clicked, this, &frm停车费优惠签报::Command15_Click);
    connect(Command14, &QPushButton::clicked, this, &frm停车费优惠签报::Command14_Click);
    connect(Image5, &CloseBox::clicked, this, &frm停车费优惠签报::Image5_Click);
    connect(Command5, &QPushButton::clicked, this, &frm停车费优惠签报::Command5_Click);
    connect(List1, &QListWidget::itemClicked, this, &frm停车费优惠签报::List1_Click);
    connect(Text4[8], &QLineEdit::textChanged, this, [this] { Text4_Change(8); });
    OnKeyPress(Text4[8], [this](int& k) { k = AmountKey(k, Text4[8]->text()); });
    connect(Command1, &QPushButton::clicked, this, &frm停车费优惠签报::Command1_Click);
    connect(Command8, &QPushButton::clicked, this, &frm停车费优惠签报::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &frm停车费优惠签报::Command9_Click);
    connect(Command2, &QPushButton::clicked, this, &frm停车费优惠签报::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frm停车费优惠签报::Command4_Click);
    connect(Command10, &QPushButton::clicked, this, &frm停车费优惠签报::Command10_Click);
    connect(Command12, &QPushButton::clicked, this, &frm停车费优惠签报::Command12_Click);
    connect(Command3, &QPushButton::clicked, this, &frm停车费优惠签报::Command3_Click);
    connect(Command7, &QPushButton::clicked, this, &frm停车费优惠签报::Command7_Click);
    connect(MSFlexGrid3, &FlexGrid::Click, this, &frm停车费优惠签报::MSFlexGrid3_Click);
    connect(MSFlexGrid3, &FlexGrid::DblClick, this, &frm停车费优惠签报::MSFlexGrid3_DblClick);
}

void frm停车费优惠签报::BuildListSide()
{
    // The list side.
    fieldLabel(this, QStringLiteral("项目楼盘"), 120, 120, 900);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 1080, 120, 3540, 300);
    fieldLabel(this, QStringLiteral("列表范围"), 120, 510, 900);
    Combo4 = Ui::make<QComboBox>(this, QStringLiteral("Combo4"), {}, 1080, 510, 1380, 300);
    Combo4->addItems(PeriodEntries());
    Label1[15] = fieldLabel(this, QStringLiteral("自定义年月"), 2460, 510, 1140);
    Label1[15]->setObjectName(Ui::indexed(QStringLiteral("Label1"), 15));
    Text14 = Ui::make<QLineEdit>(this, QStringLiteral("Text14"), {}, 3660, 510, 960, 300);
    Text14->setMaxLength(6);
    Label1[9] = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 9), QStringLiteral("列表范围修改只影响处理完成及作废记录"), 120,
                          900, 3480, 300);
    Command13 = Ui::make<QPushButton>(this, QStringLiteral("Command13"), QStringLiteral("刷新"), 3660, 870, 960, 360);
    Ui::label(this, {}, QStringLiteral("停车费优惠签报列表"), 120, 1290, 3000);
    TreeView2 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView2"), {}, 120, 1590, 4500, 6810);
    scrollSideways(TreeView2);
    Ui::keepEdges(TreeView2, Ui::Bottom); // the list takes the height of a larger window
}

void frm停车费优惠签报::BuildRequestFields()
{
    // The request.
    Label2 = titleLabel(this, 4800, 120, 8880);
    fieldLabel(this, QStringLiteral("签报文号"), 4800, 660, 1200);
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), {}, 6060, 660, 2100, 300);
    Text3->setReadOnly(true);
    Label1[12] = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 12), {}, 8220, 660, 1740, 300);
    Colours::setForeColor(Label1[12], Colours::Red);
    fieldLabel(this, QStringLiteral("优惠开始日期"), 9960, 660, 1380);
    DTPicker2 = datePicker(this, QStringLiteral("DTPicker2"), 11400, 660, 2100);

    const FeeLayout& fee = kFee;
    const double la = fee.la, lw = fee.lw, ba = fee.ba, bw = fee.bw, lb = fee.lb, lbw = fee.lbw, bb = fee.bb, bbw = fee.bbw;
    PercentSign = buildFeeBoxes(this, Text4, fee);
    // The fee item's drop-down button, in the tab order right after its box.
    Command5 = Ui::iconButton(this, QStringLiteral("Command5"), bb + bbw - 300, fee.rows[3], 300, 300, TreeIcons::dropDown());
    setTabOrder(Text4[5], Command5);

    fieldLabel(this, QStringLiteral("事  由"), la, 3420, lw);
    Text1 = Ui::make<QPlainTextEdit>(this, QStringLiteral("Text1"), {}, ba, 3420, bb + bbw - ba, 1260);
    fieldLabel(this, QStringLiteral("拟稿人"), la, 4800, lw);
    Text7 = Ui::make<QLineEdit>(this, QStringLiteral("Text7"), {}, ba, 4800, bw, 300);
    Text7->setReadOnly(true);
    fieldLabel(this, QStringLiteral("拟稿日期"), lb, 4800, lbw);
    DTPicker1 = datePicker(this, QStringLiteral("DTPicker1"), bb, 4800, bbw);

    fieldLabel(this, QStringLiteral("附件"), la, 5220, lw);
    MSFlexGrid3 = attachmentGrid(this, ba, 5220, 6060, 2460, 4380);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("添加附件"), 12240, 5220, 1260, 360);
    Command7 = Ui::make<QPushButton>(this, QStringLiteral("Command7"), QStringLiteral("删除附件"), 12240, 5700, 1260, 360);
}

void frm停车费优惠签报::BuildVoidStamp()
{
    // The void stamp over the reason.
    Shape1[2] = Ui::make<QFrame>(this, Ui::indexed(QStringLiteral("Shape1"), 2), {}, 10500, 3540, 2700, 1020);
    Shape1[2]->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1[2]->setLineWidth(3);
    Colours::setForeColor(Shape1[2], Colours::Red);
    Label1[18] = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 18), QStringLiteral("作 废"), 10560, 3600, 2580, 900);
    Label1[18]->setAlignment(Qt::AlignCenter);
    Colours::setForeColor(Label1[18], Colours::Red);
    {
        QFont f = Label1[18]->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 2.4);
        Label1[18]->setFont(f);
    }
}

void frm停车费优惠签报::BuildButtonStrip()
{
    // The buttons.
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

void frm停车费优惠签报::BuildFeeItemList()
{
    // The fee-item list drops down under its box, in front of the fields.
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, kFee.ba, kFee.rows[3] + 300, kFee.bb + kFee.bbw - kFee.ba, 1200);
    List1->hide();
}

void frm停车费优惠签报::BuildOwnerChooser()
{
    // The owner chooser.
    const Ui::TitledPanel picture2 = Ui::panelWithTitle(this, QStringLiteral("Picture2"), 2940, 120, 6000, 5340,
                                                   QStringLiteral("车主选择"), QStringLiteral("Image5"), Ui::PanelBorder::Raised);
    Picture2 = picture2.frame;
    Image5 = picture2.close;
    fieldLabel(Picture2, QStringLiteral("车库"), 120, 420, 600);
    Combo6 = Ui::make<QComboBox>(Picture2, QStringLiteral("Combo6"), {}, 780, 420, 5100, 300);
    TreeView1 = Ui::make<QTreeWidget>(Picture2, QStringLiteral("TreeView1"), {}, 120, 810, 5760, 3900);
    scrollSideways(TreeView1);
    TreeView1->setRootIsDecorated(false);
    fieldLabel(Picture2, QStringLiteral("车牌号"), 120, 4830, 720);
    Text2 = Ui::make<QLineEdit>(Picture2, QStringLiteral("Text2"), {}, 900, 4830, 2580, 300);
    Command15 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command15"), QStringLiteral("搜索"), 3600, 4800, 1080, 360);
    Command14 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command14"), QStringLiteral("确定"), 4800, 4800, 1080, 360);
}

void frm停车费优惠签报::Form_Load()
{
    Trap(
        [&] {
            CenterForm(this);
            Twips::place(Picture3, 60, 30, 8700, 4860);
            Twips::place(Picture2, 2940, 120, 6000, 5340);
            clearAttachments(MSFlexGrid3);
            // The offices of the login department, whatever the special-audit right.
            Offices::fill(Combo1, Offices::Rule::OwnDepartment);
            TreeView1->clear();
            Text7->setText(LoginState.UserName);
            Text14->setText(Months::textOf(Clock::today()));
            DTPicker1->setDate(Clock::today());
            DTPicker2->setDate(Clock::today());
            {
                const QSignalBlocker block(Combo4);
                Combo4->setCurrentIndex(0);
            }
            Combo4_Click();
        },
        ReportNumberBlank);
}

QString frm停车费优惠签报::OfficeCode() const { return Offices::code(Combo1); }

QString frm停车费优惠签报::GarageCode() const { return CodeOf(Combo6->currentText()); }

bool frm停车费优惠签报::InNewRequestMode() const { return Label2->text() == kNewRequest; }

// ---- Offices, the list and its period ----------------------------------------

void frm停车费优惠签报::Combo1_Click()
{
    Trap(
        [&] {
            WaitCursor wait;
            ClearRequestFields();
            clearAttachments(MSFlexGrid3);
            TreeView1->clear();
            garageFeeSettings_ = DiscountStore::garages(DbConnection(), OfficeCode());
            {
                const QSignalBlocker block(Combo6);
                Combo6->clear();
                for (const DiscountStore::Garage& g : garageFeeSettings_)
                    Combo6->addItem(g.entry(), g.id);
                Combo6->setCurrentIndex(-1);
            }
            签报列表();
            Command8->setEnabled(true);
            for (QPushButton* b : {Command1, Command9, Command4, Command12, Command3, Command7})
                b->setEnabled(false);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Combo4_Click()
{
    const bool custom = Combo4->currentIndex() == CustomPeriodIndex;
    Label1[15]->setEnabled(custom);
    Text14->setEnabled(custom);
    if (custom) {
        Text14->setFocus();
        Text14->selectAll();
    }
}

void frm停车费优惠签报::Command13_Click()
{
    Trap([&] { 签报列表(); }, ReportNumberBlank);
}

QTreeWidgetItem* frm停车费优惠签报::Root(RequestState s) const
{
    // The states' roots are the top level: a handful, whatever the requests.
    const QString key = StateKey(s);
    for (int i = 0; i < TreeView2->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* root = TreeView2->topLevelItem(i); root->data(0, KeyRole).toString() == key)
            return root;
    return nullptr;
}

QTreeWidgetItem* frm停车费优惠签报::NodeOf(const QString& key) const
{
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem* frm停车费优惠签报::AddRequestNode(QTreeWidgetItem* root, const QString& key, const QString& text, bool voided)
{
    auto* node = new QTreeWidgetItem(root, {text});
    node->setData(0, KeyRole, key);
    node->setIcon(0, voided ? TreeIcons::discarded() : TreeIcons::file());
    return node;
}

void frm停车费优惠签报::签报列表()
{
    const std::optional<ListPeriod> period = PeriodOf(Combo4->currentIndex(), Clock::today(), Text14->text());
    if (Combo1->currentIndex() < 0)
        return;
    const QList<DiscountStore::ListedRequest> requests = DiscountStore::list(DbConnection(), OfficeCode(), period);
    TreeView2->clear();
    // The roots and their requests are made apart and join the tree in one
    // insertion.
    QList<QTreeWidgetItem*> roots;
    std::map<RequestState, QTreeWidgetItem*> rootOf;
    for (RequestState s : AllStates) {
        auto* root = new QTreeWidgetItem(QStringList{StateCaption(s)});
        root->setData(0, KeyRole, StateKey(s));
        root->setIcon(0, TreeIcons::folder());
        if (s == RequestState::TG)
            root->setBackground(0, Colours::toColor(0x00B0D8FF));
        else if (s == RequestState::JS)
            root->setBackground(0, Colours::toColor(0x00B9FFB9));
        else if (s == RequestState::ZF)
            root->setBackground(0, Colours::toColor(0x00DDDDDD));
        roots << root;
        rootOf[s] = root;
    }
    for (const DiscountStore::ListedRequest& r : requests)
        AddRequestNode(rootOf.at(r.state), NodeKey(r.head.number), NodeText(r.head), false);
    TreeView2->addTopLevelItems(roots);
    TreeView2->expandAll();
}

// ---- Showing a request --------------------------------------------------------

void frm停车费优惠签报::ClickNode(const QString& key)
{
    if (QTreeWidgetItem* node = NodeOf(key)) {
        TreeView2->setCurrentItem(node);
        TreeView2_NodeClick(node);
    }
}

void frm停车费优惠签报::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    Trap(
        [&] {
            for (QPushButton* b : {Command4, Command9, Command12, Command1})
                b->setEnabled(false);
            SetVoidStamp(false);
            List1->hide();
            Picture2->hide();
            Picture3->hide();
            Command5->hide();
            ClearRequestFields();
            const QString key = node ? node->data(0, KeyRole).toString() : QString();
            if (NumberOfKey(key).isEmpty()) {
                // A state's root shows no request, nor its attachments.
                clearAttachments(MSFlexGrid3);
                Command3->setEnabled(false);
                Command7->setEnabled(false);
                return;
            }
            显示签报单(key);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::ClearRequestFields()
{
    for (QLineEdit* t : Text4)
        t->clear();
    Text2->clear();
    Text1->clear();
    Label2->clear();
    DTPicker1->setDate(Clock::today());
    DTPicker2->setDate(Clock::today());
    SetVoidStamp(false);
}

void frm停车费优惠签报::SetVoidStamp(bool shown)
{
    Label1[18]->setVisible(shown);
    Shape1[2]->setVisible(shown);
    if (shown) {
        Shape1[2]->raise();
        Label1[18]->raise();
    }
}

void frm停车费优惠签报::SetStateButtons(bool save, bool voidIt, bool submit, bool apply, bool add, bool remove, bool progress)
{
    Command1->setEnabled(save);
    Command9->setEnabled(voidIt);
    Command4->setEnabled(submit);
    Command12->setEnabled(apply);
    Command3->setEnabled(add);
    Command7->setEnabled(remove);
    Command10->setEnabled(progress);
}

void frm停车费优惠签报::显示签报单(const QString& key)
{
    const QString number = NumberOfKey(key);
    ClearRequestFields();
    SetVoidStamp(false);
    const std::optional<DiscountStore::Request> r = DiscountStore::requestOf(DbConnection(), number);
    if (!r) {
        clearAttachments(MSFlexGrid3);
        Command3->setEnabled(false);
        Command7->setEnabled(false);
        return;
    }
    showTitle(Label2, ShownTitle(r->head()));
    Ui::setTag(Label2, QString::number(r->registrationId));
    Text1->setPlainText(r->reason);
    DTPicker1->setDate(r->date.isValid() ? r->date : Clock::today());
    Text3->setText(r->number);
    Label1[12]->clear();
    DTPicker2->setDate(r->start.isValid() ? r->start : Clock::today());
    showFeeBoxes(Text4, DbConnection(), *r);
    Text7->setText(r->drafter);

    Command10->setEnabled(true);
    const Stamps& s = r->stamps;
    if (s.voided.isValid()) {
        SetStateButtons(false, false, false, false, false, false, false);
    } else if (!s.submitted.isValid()) {
        SetStateButtons(true, true, true, false, true, false, false);
        Command5->show();
        ShowFeeItems(r->registrationId);
    } else if (!s.decided.isValid()) {
        SetStateButtons(false, false, false, false, false, false, true);
    } else if (s.approved == true && !s.applied.isValid()) {
        SetStateButtons(false, false, false, true, false, false, true);
    } else {
        SetStateButtons(false, false, false, false, false, false, true);
    }

    showAttachments(MSFlexGrid3, DbConnection(), Text3->text());
}

void frm停车费优惠签报::ShowFeeItems(qint64 registrationId)
{
    const QList<DiscountStore::FeeItem> items = DiscountStore::feeItems(DbConnection(), registrationId);
    const QSignalBlocker block(List1);
    List1->clear();
    feeItemAmounts_.clear();
    for (const DiscountStore::FeeItem& item : items) {
        List1->addItem(item.entry());
        feeItemAmounts_ << item.amount;
    }
}

// ---- The owner chooser ------------------------------------------------------

void frm停车费优惠签报::Combo6_Click()
{
    Trap(
        [&] {
            if (Combo6->currentIndex() < 0)
                return;
            登记信息列表(OfficeCode(), GarageCode());
            Command14->setEnabled(false);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::登记信息列表(const QString& office, const QString& garage)
{
    const QList<DiscountStore::RegistrationNode> nodes = DiscountStore::activeRegistrations(DbConnection(), office, garage);
    TreeView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const DiscountStore::RegistrationNode& n : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{n.text});
        item->setData(0, KeyRole, QStringLiteral("D") + QString::number(n.id));
        item->setIcon(0, TreeIcons::file());
        items << item;
    }
    TreeView1->addTopLevelItems(items);
}

void frm停车费优惠签报::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    chosenRegistration_ = node->data(0, KeyRole).toString().mid(1).toLongLong();
    Command14->setEnabled(true);
}

void frm停车费优惠签报::Command15_Click()
{
    Trap(
        [&] {
            Command14->setEnabled(false);
            const QString plate = Text2->text();
            for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* node = TreeView1->topLevelItem(i);
                if (node->text(0).contains(plate, Qt::CaseSensitive)) {
                    TreeView1->setCurrentItem(node);
                    TreeView1->scrollToItem(node);
                    TreeView1_NodeClick(node);
                    return;
                }
            }
            MsgBox::show(QStringLiteral("在") + Combo6->currentText() +
                             QStringLiteral("车库中没有找到匹配车辆信息，请核对输入的牌照是否正确，或选择其他车库试试"));
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Command14_Click()
{
    Trap(
        [&] {
            const std::optional<DiscountStore::Registration> reg =
                chosenRegistration_ ? DiscountStore::registrationOf(DbConnection(), *chosenRegistration_) : std::nullopt;
            if (reg) {
                Text4[0]->setText(Combo6->currentText());
                Text4[1]->setText(reg->space);
                Text4[2]->setText(reg->plate);
                Text4[3]->setText(reg->owner);
                Text4[4]->setText(reg->address);
                ShowFeeItems(reg->id);
                if (List1->count() == 1) {
                    List1->setCurrentRow(0);
                    List1_Click();
                }
            }
            Picture2->hide();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Image5_Click() { Picture2->hide(); }

// ---- The fee item and the percent -------------------------------------------

void frm停车费优惠签报::Command5_Click()
{
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

void frm停车费优惠签报::List1_Click()
{
    Trap(
        [&] {
            const int row = List1->currentRow();
            if (row < 0 || row >= feeItemAmounts_.size())
                return;
            Text4[5]->setText(List1->item(row)->text());
            Text4[7]->setText(feeItemAmounts_[row].toString(2));
            StandardInput in;
            in.itemCode = CodeOf(List1->item(row)->text());
            in.currentAmount = feeItemAmounts_[row];
            const int g = Combo6->currentIndex();
            if (g >= 0 && g < garageFeeSettings_.size()) {
                in.garageFeeItem = garageFeeSettings_[g].feeItem;
                in.nonFixedStandard = garageFeeSettings_[g].nonFixedStandard;
            }
            in.fixedSpace = Text4[1]->text() != NonFixedSpace;
            if (in.fixedSpace && !in.garageFeeItem.isEmpty())
                in.spaceStandard =
                    DiscountStore::spaceStandard(DbConnection(), OfficeCode(), GarageCode(), CodeOf(Text4[1]->text()));
            Text4[6]->setText(StandardText(in));
            List1->hide();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报::Text4_Change(int index)
{
    if (index != 8)
        return;
    if (const std::optional<QString> percent = PercentText(Text4[6]->text(), Text4[8]->text()))
        Text4[9]->setText(*percent);
}
