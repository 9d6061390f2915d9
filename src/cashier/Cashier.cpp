// The cashier window: building it, opening it and closing it; the other areas
// are in the CashierWindow… files beside it.
#include "cashier/Cashier.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "invoicing/InvoicingSettings.h"
#include "invoicing/VatInvoicePrint.h"
#include "ledger/LedgerTexts.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/FlexGrid.h"
#include "platform/ExchangeWait.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/PanelDrag.h"
#include "platform/ScreenRoutines.h"
#include "platform/VbRuntime.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/QrPaymentPanel.h"
#include "cashier/WhitelistPanel.h"

using Cashier::RowState;

const QString frm停车费收费::UntickedMark = QStringLiteral("□");
const QString frm停车费收费::TickedMark = QStringLiteral("√");
const QString frm停车费收费::PaidMark = QStringLiteral("■");

using namespace CashierWindow;

int FindRegistration(const QList<CashierStore::Registration>& list, const QString& field, const QString& text, int start)
{
    const auto value = [&field](const CashierStore::Registration& r) -> const QString& {
        if (field == QStringLiteral("车主姓名"))
            return r.车主姓名;
        if (field == QStringLiteral("联系电话"))
            return r.联系电话;
        if (field == QStringLiteral("地址"))
            return r.地址;
        return r.牌照号;
    };
    for (int i = qMax(1, start); i <= list.size(); ++i)
        if (value(list[i - 1]) == text)
            return i;
    return 0;
}

frm停车费收费::frm停车费收费(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车费收费"));
    setWindowTitle(kCaption);
    Twips::resize(this, 16320, 10080);
    openInvoicingSettings = frm开票项目设置::ShowModal;
    电子发票处理 = [this] { return IssueEInvoice(); };
    ShowVatDialog = [](frm增值税发票打印& dialog) { dialog.exec(); };

    BuildTreeColumn();
    BuildListing();
    BuildPrepaidFrame();
    BuildCollectionFrame();
    BuildSearchPanel();
    BuildCollectionPanel();
    BuildPayerFields();
    Picture3 = new WhitelistPanel(this);
    Picture2 = new QrPaymentPanel(this);
    AnchorToEdges();

    connect(Combo9, &QComboBox::currentIndexChanged, this, &frm停车费收费::Combo9_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, &frm停车费收费::TreeView1_Collapse);
    connect(TreeView1, &QTreeWidget::itemExpanded, this, &frm停车费收费::TreeView1_Expand);
    connect(Command6, &QPushButton::clicked, this, &frm停车费收费::Command6_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm停车费收费::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &frm停车费收费::Command1_Click);
    connect(Command7, &QPushButton::clicked, this, &frm停车费收费::Command7_Click);
    connect(Command3, &QPushButton::clicked, this, &frm停车费收费::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frm停车费收费::Command2_Click);
    connect(Command22, &QPushButton::clicked, this, &frm停车费收费::Command22_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &frm停车费收费::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &frm停车费收费::Combo4_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm停车费收费::MSFlexGrid1_Click);
    connect(Image4, &CloseBox::clicked, this, &frm停车费收费::Image4_Click);
    connect(Check6, &QCheckBox::toggled, this, &frm停车费收费::Check6_Click);
    for (int i = 0; i < 2; ++i)
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option2_Click(i);
        });
    connect(Combo5, &QComboBox::currentIndexChanged, this, &frm停车费收费::Combo5_Click);
    connect(Command12, &QPushButton::clicked, this, &frm停车费收费::Command12_Click);
    for (int i = 0; i < 4; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    connect(Text4, &QLineEdit::textChanged, this, &frm停车费收费::Text4_Change);
    connect(Command4, &QPushButton::clicked, this, &frm停车费收费::Command4_Click);
    connect(Command11, &QPushButton::clicked, this, &frm停车费收费::Command11_Click);
    connect(Command16, &QPushButton::clicked, this, &frm停车费收费::Command16_Click);
    // Queued: the payment's wait runs from the event loop, not inside the
    // scan box's own key handling (the window may close during it).
    connect(Picture2, &QrPaymentPanel::CodeEntered, this, &frm停车费收费::PayByQrCode, Qt::QueuedConnection);
    OnKeyPress(Text4, [this](int& keyAscii) { keyAscii = NumericKeyFilter(keyAscii, Text4); });
}

// The tree column.
void frm停车费收费::BuildTreeColumn()
{
    Ui::label(this, {}, QStringLiteral("项目（楼盘）"), 60, 90, 1500);
    Combo9 = Ui::make<QComboBox>(this, QStringLiteral("Combo9"), {}, 60, 420, 2520, 330);
    Command6 = Ui::make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("检索"), 2640, 405, 780, 360);
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 60, 840, 3360, 9180);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // Long owner names scroll sideways instead of being cut.
    TreeView1->setTextElideMode(Qt::ElideNone);
}

// The registration row.
void frm停车费收费::BuildListing()
{
    Frame1[0] = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 0), QStringLiteral("登记信息"), 3540, 30, 12720, 1230);
    MSFlexGrid2 = Ui::make<FlexGrid>(Frame1[0], QStringLiteral("MSFlexGrid2"), {}, 90, 300, 12540, 840);

    // The receivable months.
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 3540, 1350, 12720, 5850);
    Label1[11] = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 11), {}, 3540, 7260, 6000, 330);
    Colours::setForeColor(Label1[11], 0x000000C0);
    {
        QFont f = Label1[11]->font();
        f.setBold(true);
        Label1[11]->setFont(f);
    }
}

// The prepaid period.
void frm停车费收费::BuildPrepaidFrame()
{
    Frame1[3] = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 3), QStringLiteral("预缴期选择"), 3540, 7620, 12720, 900);
    const char16_t* periods[] = {u"3个月", u"6个月", u"一年", u"自定义"};
    for (int i = 0; i < 4; ++i)
        Option1[i] = Ui::make<QRadioButton>(Frame1[3], Ui::indexed(QStringLiteral("Option1"), i),
                                            QString::fromUtf16(periods[i]), 180 + i * 1260, 390, 1140, 330);
    Text4 = Ui::make<QLineEdit>(Frame1[3], QStringLiteral("Text4"), QStringLiteral("1"), 5220, 375, 720, 345);
    Label1[5] = Ui::label(Frame1[3], Ui::indexed(QStringLiteral("Label1"), 5), QStringLiteral("无需生成账单"), 6120, 390, 2400, 330);
    Command4 = Ui::make<QPushButton>(Frame1[3], QStringLiteral("Command4"), QStringLiteral("预收停车费账单生成"), 9900, 345, 2640, 405);
    Command4->setEnabled(false);
}

// The collection frame.
void frm停车费收费::BuildCollectionFrame()
{
    Frame1[2] = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 2), QStringLiteral("收费信息"), 3540, 8580, 12720, 1440);
    Ui::fieldLabel(Frame1[2], QStringLiteral("合计收款"), 180, 540, 1080);
    Text2 = Ui::make<QLineEdit>(Frame1[2], QStringLiteral("Text2"), QStringLiteral("0.00"), 1320, 510, 1800, 390);
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command11 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command11"), QStringLiteral("上传白名单"), 5700, 465, 1800, 480);
    Command11->setEnabled(false);
    Command2 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command2"), QStringLiteral("开始收款"), 8700, 465, 1800, 480);
    Command3 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command3"), QStringLiteral("退出"), 10680, 465, 1800, 480);
}

// The search panel, in front of the tree while shown.
void frm停车费收费::BuildSearchPanel()
{
    Frame1[1] = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 1), QStringLiteral("检索"), 120, 1080, 3240, 2160);
    Frame1[1]->setAutoFillBackground(true);
    Ui::label(Frame1[1], {}, QStringLiteral("检索方式"), 120, 360, 960);
    Combo1 = Ui::make<QComboBox>(Frame1[1], QStringLiteral("Combo1"), {}, 1140, 330, 1980, 330);
    Combo1->addItems({QStringLiteral("车牌号"), QStringLiteral("车主姓名"), QStringLiteral("联系电话"), QStringLiteral("地址")});
    Combo1->setCurrentIndex(-1);
    Label1[2] = Ui::label(Frame1[1], Ui::indexed(QStringLiteral("Label1"), 2), {}, 120, 840, 960);
    Text1[0] = Ui::make<QLineEdit>(Frame1[1], Ui::indexed(QStringLiteral("Text1"), 0), {}, 1140, 810, 1980, 345);
    Command1 = Ui::make<QPushButton>(Frame1[1], QStringLiteral("Command1"), QStringLiteral("检索"), 540, 1440, 1140, 420);
    Command7 = Ui::make<QPushButton>(Frame1[1], QStringLiteral("Command7"), QStringLiteral("关闭"), 1860, 1440, 1140, 420);
    Ui::setTag(Command1, QStringLiteral("0"));
    Frame1[1]->hide();
    Ui::markPanel(Frame1[1]);
}

// The collection panel.
void frm停车费收费::BuildCollectionPanel()
{
    Picture4 = Ui::panel(this, QStringLiteral("Picture4"), 1560, 720, 13200, 8400, Ui::PanelBorder::Raised);
    Ui::makeDraggable(Picture4);
    Image4 = Ui::closeBox(Picture4, QStringLiteral("Image4"), 12810, 45, 300);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Ui::label(Picture4, {}, QStringLiteral("票据类型"), 120, 210, 1020)->setAlignment(right);
    Combo4 = Ui::make<QComboBox>(Picture4, QStringLiteral("Combo4"), {}, 1200, 180, 3300, 330);
    Check6 = Ui::make<QCheckBox>(Picture4, QStringLiteral("Check6"), QStringLiteral("无需打印票据"), 4680, 195, 1800, 330);
    Check2 = Ui::make<QCheckBox>(Picture4, QStringLiteral("Check2"), QStringLiteral(" 预开票据"), 6540, 195, 1500, 330);
    Option2[1] = Ui::make<QRadioButton>(Picture4, Ui::indexed(QStringLiteral("Option2"), 1), QStringLiteral("纸质发票"), 8160, 195, 1440, 330);
    Option2[0] = Ui::make<QRadioButton>(Picture4, Ui::indexed(QStringLiteral("Option2"), 0), QStringLiteral("电子发票"), 9660, 195, 1440, 330);
    Label1[18] = Ui::label(Picture4, Ui::indexed(QStringLiteral("Label1"), 18), QStringLiteral("票据簿"), 120, 630, 1020);
    Label1[18]->setAlignment(right);
    Combo5 = Ui::make<QComboBox>(Picture4, QStringLiteral("Combo5"), {}, 1200, 600, 3300, 330);
    Label1[19] = Ui::label(Picture4, Ui::indexed(QStringLiteral("Label1"), 19), QStringLiteral("票据"), 4560, 630, 600);
    Label1[19]->setAlignment(right);
    Combo8 = Ui::make<QComboBox>(Picture4, QStringLiteral("Combo8"), {}, 5220, 600, 2100, 330);
    TypeNote = Ui::label(Picture4, QStringLiteral("TypeNote"), {}, 7440, 630, 5640);
    TypeNote->hide();
    MSFlexGrid3 = Ui::make<FlexGrid>(Picture4, QStringLiteral("MSFlexGrid3"), {}, 120, 1050, 12960, 2700);

    const char16_t* totals[] = {nullptr, u"合计", u"合计收入", u"合计税额"};
    for (int i = 1; i <= 3; ++i) {
        Ui::label(Picture4, {}, QString::fromUtf16(totals[i]), 5100 + (i - 1) * 2700, 3870, 1020)->setAlignment(right);
        Text1[i] = Ui::make<QLineEdit>(Picture4, Ui::indexed(QStringLiteral("Text1"), i), QStringLiteral("0.00"),
                                       6180 + (i - 1) * 2700, 3840, 1500, 345);
        Text1[i]->setReadOnly(true);
        Text1[i]->setAlignment(right);
    }

    // The ticket choice as it opens: nothing in hand, paper.
    Label1[18]->setEnabled(false);
    Label1[19]->setEnabled(false);
    Combo5->setEnabled(false);
    Combo8->setEnabled(false);
    Option2[1]->setChecked(true);
    Option2[0]->setEnabled(false);
    Option2[1]->setEnabled(false);
}

// The payer and buyer, the dates, the staff and the method.
void frm停车费收费::BuildPayerFields()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const char16_t* payer[] = {u"付款人", u"税   号", u"地   址", u"账   号", u"备注"};
    const double payerPos[][3] = {{120, 4380, 5220}, {6600, 4380, 5220}, {120, 4830, 5220}, {6600, 4830, 5220}, {120, 5280, 11700}};
    for (int i = 0; i < 5; ++i) {
        Ui::label(Picture4, {}, QString::fromUtf16(payer[i]), payerPos[i][0], payerPos[i][1] + 30, 1020)->setAlignment(right);
        Text5[i] = Ui::make<QLineEdit>(Picture4, Ui::indexed(QStringLiteral("Text5"), i), {}, payerPos[i][0] + 1080,
                                       payerPos[i][1], payerPos[i][2], 345);
    }
    Ui::label(Picture4, {}, QStringLiteral("移动电话"), 120, 5760, 1020)->setAlignment(right);
    Text6[0] = Ui::make<QLineEdit>(Picture4, Ui::indexed(QStringLiteral("Text6"), 0), {}, 1200, 5730, 2400, 345);
    Ui::label(Picture4, {}, QStringLiteral("邮箱地址"), 3720, 5760, 1020)->setAlignment(right);
    Text6[1] = Ui::make<QLineEdit>(Picture4, Ui::indexed(QStringLiteral("Text6"), 1), {}, 4800, 5730, 3000, 345);

    Ui::label(Picture4, {}, QStringLiteral("收款日期"), 120, 6240, 1020)->setAlignment(right);
    DTPicker1 = Ui::datePicker(Picture4, QStringLiteral("DTPicker1"), 1200, 6210, 1800, 345);
    Ui::label(Picture4, {}, QStringLiteral("开票日期"), 3120, 6240, 1020)->setAlignment(right);
    DTPicker2 = Ui::datePicker(Picture4, QStringLiteral("DTPicker2"), 4200, 6210, 1800, 345);
    for (QDateEdit* d : {DTPicker1, DTPicker2})
        d->setEnabled(false);
    Ui::label(Picture4, {}, QStringLiteral("开票人"), 6120, 6240, 1020)->setAlignment(right);
    Combo6 = Ui::make<QComboBox>(Picture4, QStringLiteral("Combo6"), {}, 7200, 6210, 1800, 330);
    Ui::label(Picture4, {}, QStringLiteral("收款人"), 9120, 6240, 1020)->setAlignment(right);
    Combo7 = Ui::make<QComboBox>(Picture4, QStringLiteral("Combo7"), {}, 10200, 6210, 1800, 330);
    Ui::label(Picture4, {}, QStringLiteral("收款方式"), 120, 6720, 1020)->setAlignment(right);
    Combo3 = Ui::make<QComboBox>(Picture4, QStringLiteral("Combo3"), {}, 1200, 6690, 2400, 330);

    Command22 = Ui::make<QPushButton>(Picture4, QStringLiteral("Command22"), QStringLiteral("开票项目设置"), 120, 7440, 2100, 510);
    Command16 = Ui::make<QPushButton>(Picture4, QStringLiteral("Command16"), QStringLiteral("线上收款"), 7560, 7440, 1800, 510);
    Command12 = Ui::make<QPushButton>(Picture4, QStringLiteral("Command12"), QStringLiteral("收款确定及发票处理"), 9540, 7440, 3360, 510);
}

// The tree and the frames follow the window's edges; the collection
// panel stays in the middle.
void frm停车费收费::AnchorToEdges()
{
    Ui::anchor(TreeView1, Ui::Bottom, 0, 60);
    Ui::anchor(Frame1[0], Ui::Right, 60);
    Ui::anchor(MSFlexGrid2, Ui::Right, 90);
    Ui::anchor(MSFlexGrid1, Ui::Right | Ui::Bottom, 60, 2880);
    Ui::anchor(Label1[11], Ui::Bottom, 0, 2490, false);
    for (QGroupBox* f : {Frame1[3], Frame1[2]})
        Ui::anchor(f, Ui::Right, 60);
    Ui::anchor(Frame1[3], Ui::Bottom, 0, 1560, false);
    Ui::anchor(Frame1[2], Ui::Bottom, 0, 60, false);
    Ui::anchor(Command4, Ui::Right, 180, 0, false);
    Ui::anchor(Picture4, Ui::Centre);
    Ui::anchor(Picture3, Ui::Centre);
    Ui::anchor(Picture2, Ui::Right | Ui::Bottom);
}

void frm停车费收费::Form_Load()
{
    PrepareGrid(MSFlexGrid1, kFormatReceivables, kWidthsReceivables, RCount);
    PrepareGrid(MSFlexGrid2, kFormatRegistration, kWidthsRegistration, 14);
    PrepareGrid(MSFlexGrid3, kFormatLines, kWidthsLines, LCount);
    MSFlexGrid3->setCellBackColor(0, LMarker, Colours::toColor(Colours::Black));
    for (int c : {RItem, RMonth, RPaid})
        MSFlexGrid1->setColAlignment(c, FlexGrid::LeftCenter);
    MSFlexGrid1->setColAlignment(RState, FlexGrid::CenterCenter);
    MSFlexGrid1->setColAlignment(RAmount, FlexGrid::RightCenter);
    DTPicker1->setDate(Clock::today());
    DTPicker2->setDate(Clock::today());

    获取扫码支付接口设置();
    获取电子发票接口设置();
    LoadPaymentMethods();
    票据类型列表();
    Combo1->setCurrentIndex(0);
    车主列表();
    收费人员刷新();
    核对外部请求();
}

void frm停车费收费::Command3_Click() { Unload(); }

void frm停车费收费::closeEvent(QCloseEvent* e)
{
    // A payment or an invoice asked for and not yet answered: closing
    // leaves its outcome unknown, so the operator is asked first.
    if (exchanging_ && !Exchange::mayLeave(this)) {
        e->ignore();
        return;
    }
    // A scan paid and not yet recorded is money taken for months still
    // shown unpaid: the operator decides.
    if (paidOnline_ &&
        MsgBox::show(LedgerTexts::CloseWithPaidScan, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes) {
        e->ignore();
        return;
    }
    ChildForm::closeEvent(e);
}
