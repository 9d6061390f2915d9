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

#include "invoicing/InvoicingSettings.h"
#include "invoicing/VatInvoicePrint.h"
#include "ledger/LedgerTexts.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/FlexGrid.h"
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

// Builds every widget in layout order and copies the controls that panels own into the indexed
// arrays, so handlers reach them by slot. It then creates roads_ and anchors the frames. Nothing
// is read from the database here; that waits for Form_Load.
frm停车费收费::frm停车费收费(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车费收费"));
    setWindowTitle(kCaption);
    Twips::resize(this, 16320, 10080);
    // These three hooks start as the real dialogs and the real e-invoice road. They are plain
    // members, so tests can replace them after construction.
    openInvoicingSettings = frm开票项目设置::ShowModal;
    // The lambda reaches roads_ only when it is called. roads_ is created further down, so this
    // must not run before the constructor ends.
    电子发票处理 = [this] { return roads_->IssueEInvoice(); };
    ShowVatDialog = [](frm增值税发票打印& dialog) { dialog.exec(); };

    // The tree column's Frame1_1, Text1_0 and Label1_2 go into slots 1, 0 and 2. Code that indexes
    // Frame1, Text1 or Label1 then sees one set of widgets, whichever panel built them.
    tree_ = new RegistrationTreePanel(this);
    Frame1[1] = tree_->Frame1_1;
    Text1[0] = tree_->Text1_0;
    Label1[2] = tree_->Label1_2;
    BuildListing();
    BuildPrepaidFrame();
    BuildCollectionFrame();
    Picture4 = new CollectionPanel(this);
    Text1[1] = Picture4->Text1_1;
    Text1[2] = Picture4->Text1_2;
    Text1[3] = Picture4->Text1_3;
    Label1[18] = Picture4->Label1_18;
    Label1[19] = Picture4->Label1_19;
    Picture3 = new WhitelistPanel(this);
    Picture2 = new QrPaymentPanel(this);
    // WindowRoads is handed the whole window, so it is made only after Picture2, Picture3 and
    // Picture4 exist.
    roads_ = std::make_unique<Cashier::WindowRoads>(*this);
    // Anchoring comes after every panel exists, because AnchorToEdges also places Picture2,
    // Picture3 and Picture4.
    AnchorToEdges();

    connect(tree_, &RegistrationTreePanel::OfficeChanged, this, &frm停车费收费::收费项目设置刷新);
    connect(tree_, &RegistrationTreePanel::NodeChosen, this, &frm停车费收费::TreeView1_NodeClick);
    connect(Command3, &QPushButton::clicked, this, &frm停车费收费::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frm停车费收费::Command2_Click);
    connect(Picture4, &CollectionPanel::SettingsClicked, this, &frm停车费收费::Command22_Click);
    connect(Picture4, &CollectionPanel::MethodChanged, this, &frm停车费收费::Combo3_Click);
    connect(Picture4, &CollectionPanel::TypeChanged, this, &frm停车费收费::Combo4_Click);
    connect(Picture4, &CollectionPanel::BooksWanted, this, &frm停车费收费::LoadTicketBooks);
    connect(Picture4, &CollectionPanel::NumbersWanted, this, &frm停车费收费::LoadTicketNumbers);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm停车费收费::MSFlexGrid1_Click);
    connect(Picture4, &CollectionPanel::ConfirmClicked, this, &frm停车费收费::Command12_Click);
    // Each radio reports only when it turns on. The toggle-off of the previous choice is dropped,
    // so Option1_Click runs once per choice, with the new index.
    for (int i = 0; i < 4; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    connect(Text4, &QLineEdit::textChanged, this, &frm停车费收费::Text4_Change);
    connect(Command4, &QPushButton::clicked, this, &frm停车费收费::Command4_Click);
    connect(Command11, &QPushButton::clicked, this, &frm停车费收费::Command11_Click);
    connect(Picture4, &CollectionPanel::OnlineClicked, this, &frm停车费收费::Command16_Click);
    // Queued: the payment's wait runs from the event loop, not inside the
    // scan box's own key handling (the window may close during it).
    connect(Picture2, &QrPaymentPanel::CodeEntered, this, &frm停车费收费::PayByQrCode, Qt::QueuedConnection);
    // Every key typed into the custom period passes through NumericKeyFilter, which can rewrite
    // keyAscii in place before the edit sees it.
    OnKeyPress(Text4, [this](int& keyAscii) { keyAscii = NumericKeyFilter(keyAscii, Text4); });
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
    // The custom period starts at 1. Command4 starts disabled, with Label1[5] saying no bill needs
    // generating, until a period choice changes them.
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
    // The total is read-only and right-aligned; only code writes it.
    Text2 = Ui::make<QLineEdit>(Frame1[2], QStringLiteral("Text2"), QStringLiteral("0.00"), 1320, 510, 1800, 390);
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command11 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command11"), QStringLiteral("上传白名单"), 5700, 465, 1800, 480);
    // Only the whitelist upload starts disabled; 开始收款 and 退出 work from the start.
    Command11->setEnabled(false);
    Command2 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command2"), QStringLiteral("开始收款"), 8700, 465, 1800, 480);
    Command3 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command3"), QStringLiteral("退出"), 10680, 465, 1800, 480);
}

// The frames follow the window's edges; the collection
// panel stays in the middle.
void frm停车费收费::AnchorToEdges()
{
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
    // The receivables grid gets RCount columns, so every RCol value indexes a column directly. The
    // registration grid has 14 columns.
    PrepareGrid(MSFlexGrid1, kFormatReceivables, kWidthsReceivables, RCount);
    PrepareGrid(MSFlexGrid2, kFormatRegistration, kWidthsRegistration, 14);
    Picture4->Prepare();
    // Item, month and paid date read left, the state glyph is centred and the amount reads right.
    for (int c : {RItem, RMonth, RPaid})
        MSFlexGrid1->setColAlignment(c, FlexGrid::LeftCenter);
    MSFlexGrid1->setColAlignment(RState, FlexGrid::CenterCenter);
    MSFlexGrid1->setColAlignment(RAmount, FlexGrid::RightCenter);

    // The endpoints, payment methods and ticket types are loaded before the office combo is set to
    // its first entry. Whatever reacts to the office choice then finds the collection panel
    // already filled.
    roads_->ReadEndpoints();
    LoadPaymentMethods();
    票据类型列表();
    tree_->Combo1->setCurrentIndex(0);
    // With the office chosen, the tree lists that office's owners and the staff list follows.
    tree_->车主列表();
    收费人员刷新();
    // Last, the outside requests are reconciled for the office now chosen; officeCode() depends on
    // the combo set just above.
    roads_->requests().reconcileOffice(officeCode());
}

void frm停车费收费::Command3_Click() { Unload(); }

void frm停车费收费::PayByQrCode() { roads_->PayByQrCode(); }

// The scan panel opens with whether pre-issue is ticked and with the invoice lines' total from
// Text1[1].
void frm停车费收费::Command16_Click() { roads_->scan().open(sheet_.preIssuedTicked(), Text1[1]->text()); }

void frm停车费收费::closeEvent(QCloseEvent* e)
{
    // (A payment or an invoice asked for and not yet answered: the request
    // host has asked before the close came here.) A scan paid and not yet recorded is money taken for months still
    // shown unpaid: the operator decides. One whose collection another desk
    // recorded meanwhile is not asked about.
    if (scanRoad().paid() && scanRoad().stillUnrecorded() &&
        MsgBox::show(LedgerTexts::CloseWithPaidScan, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes) {
        // Ignoring the event keeps the window open, with the scan still held as paid. Only a Yes
        // falls through to the normal close.
        e->ignore();
        return;
    }
    ChildForm::closeEvent(e);
}
