#include "cashier/Cashier.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Months.h"
#include "common/Sql.h"
#include "invoicing/InvoicingSettings.h"
#include "invoicing/VatInvoicePrint.h"
#include "ledger/LedgerTexts.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"
#include "platform/FormLayout.h"
#include "platform/FlexGrid.h"
#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/PanelDrag.h"
#include "platform/VbRuntime.h"
#include "platform/TreeIcons.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"
#include "shell/SharedRoutines.h"
#include "cashier/WebStore.h"
#include "whitelist/WhitelistClient.h"

using Cashier::RowState;

const QString frm停车费收费::UntickedMark = QStringLiteral("□");
const QString frm停车费收费::TickedMark = QStringLiteral("√");
const QString frm停车费收费::PaidMark = QStringLiteral("■");

namespace {

const QString kCaption = QStringLiteral("停车费收费");
const QString kSavedTicketType = QStringLiteral("ZPDYPJLX.INI");

const QString kFormatRegistration =
    QStringLiteral("^序|<牌照号|<车主|^登记日期|<地址（单位）|<联系电话|^项目（楼盘）|<车库|<车位|<备注||||");
const int kWidthsRegistration[] = {420, 1200, 1500, 1100, 1700, 1500, 1600, 1700, 700, 1000, 0, 0, 0, 0};

const QString kFormatReceivables = QStringLiteral("^序| |<楼盘|<车库|<车位|<收费项目|<年月|>金额|<缴费日期||");
const int kWidthsReceivables[] = {500, 400, 2300, 2500, 800, 1800, 900, 1100, 1300, 0, 0};

const QString kFormatLines = QStringLiteral(
    "<项  目                   |<摘  要                                |^单位 |>数量    |>单价                  |>金额     "
    "|>税率 |>税额      ||<对应科目         ||||||");
const int kWidthsLines[] = {1700, 3000, 500, 600, 1000, 1100, 600, 900, 30, 1300, 0, 0, 0, 0, 0, 0};

// The line marker, the paid and the ticked months.
const QColor kRed = Colours::toColor(Colours::Red);
const QColor kPaidColour = Colours::toColor(Colours::Grey);
const QColor kTickedColour = Colours::toColor(0x000000C0);

enum LCol { LItem = 0, LSummary, LUnit, LQty, LPrice, LAmount, LRate, LTax, LMarker, LAccount, LCode, LTaxAccount, LSKDH,
            LSKXM, LNetPrice, LNetAmount, LCount };

void PrepareGrid(FlexGrid* g, const QString& format, const int* widths, int cols)
{
    g->setFormatString(format);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1);
    for (int c = 0; c < cols; ++c) {
        g->setColWidth(c, widths[c]);
        g->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
}

} // namespace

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
    whitelistClient = new WhitelistClient(this);

    // The tree column.
    Ui::label(this, {}, QStringLiteral("项目（楼盘）"), 60, 90, 1500);
    Combo9 = Ui::make<QComboBox>(this, QStringLiteral("Combo9"), {}, 60, 420, 2520, 330);
    Command6 = Ui::make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("检索"), 2640, 405, 780, 360);
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 60, 840, 3360, 9180);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // Long owner names scroll sideways instead of being cut.
    TreeView1->setTextElideMode(Qt::ElideNone);

    // The registration row.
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

    // The prepaid period.
    Frame1[3] = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 3), QStringLiteral("预缴期选择"), 3540, 7620, 12720, 900);
    const char16_t* periods[] = {u"3个月", u"6个月", u"一年", u"自定义"};
    for (int i = 0; i < 4; ++i)
        Option1[i] = Ui::make<QRadioButton>(Frame1[3], Ui::indexed(QStringLiteral("Option1"), i),
                                            QString::fromUtf16(periods[i]), 180 + i * 1260, 390, 1140, 330);
    Text4 = Ui::make<QLineEdit>(Frame1[3], QStringLiteral("Text4"), QStringLiteral("1"), 5220, 375, 720, 345);
    Label1[5] = Ui::label(Frame1[3], Ui::indexed(QStringLiteral("Label1"), 5), QStringLiteral("无需生成账单"), 6120, 390, 2400, 330);
    Command4 = Ui::make<QPushButton>(Frame1[3], QStringLiteral("Command4"), QStringLiteral("预收停车费账单生成"), 9900, 345, 2640, 405);
    Command4->setEnabled(false);

    // The collection frame.
    Frame1[2] = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 2), QStringLiteral("收费信息"), 3540, 8580, 12720, 1440);
    Ui::label(Frame1[2], {}, QStringLiteral("合计收款"), 180, 540, 1080)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text2 = Ui::make<QLineEdit>(Frame1[2], QStringLiteral("Text2"), QStringLiteral("0.00"), 1320, 510, 1800, 390);
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command11 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command11"), QStringLiteral("上传白名单"), 5700, 465, 1800, 480);
    Command11->setEnabled(false);
    Command2 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command2"), QStringLiteral("开始收款"), 8700, 465, 1800, 480);
    Command3 = Ui::make<QPushButton>(Frame1[2], QStringLiteral("Command3"), QStringLiteral("退出"), 10680, 465, 1800, 480);

    // The search panel, in front of the tree while shown.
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

    // The collection panel.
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

    // The payer and buyer, the dates, the staff and the method.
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

    // The whitelist panel, in front of the others while shown.
    const double wlWidth = 6000;
    const Ui::TitledPanel picture3 = Ui::panelWithTitle(this, QStringLiteral("Picture3"), 5400, 1500, wlWidth, 4560,
                                                   QStringLiteral("白名单同步处理"), QStringLiteral("Image5"), Ui::PanelBorder::Raised);
    Picture3 = picture3.frame;
    Image5 = picture3.close;
    Ui::makeDraggable(Picture3);
    const char16_t* whitelistLabels[] = {u"车牌号", u"姓名", u"地址", u"电话", u"开始日期", u"截止日期"};
    for (int i = 0; i < 6; ++i) {
        Ui::label(Picture3, {}, QString::fromUtf16(whitelistLabels[i]), 120, 630 + i * 480, 1140)->setAlignment(right);
        Text8[i] = Ui::make<QLineEdit>(Picture3, Ui::indexed(QStringLiteral("Text8"), i), {}, 1380, 600 + i * 480, 4440, 345);
        Text8[i]->setReadOnly(true);
    }
    Ui::label(Picture3, {}, QStringLiteral("* 为必输项"), 240, 3960, 2000);
    Command9 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command9"), QStringLiteral("上传"), 3180, 3840, 1200, 480);
    Command10 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command10"), QStringLiteral("取消"), 4560, 3840, 1200, 480);

    // The QR-payment panel: over the whole window, its box in the middle.
    Picture2 = Ui::panel(this, QStringLiteral("Picture2"), 0, 0, 16320, 10080);
    const double qrWidth = 7200, qrHeight = 3960;
    Picture5 = Ui::panel(Picture2, QStringLiteral("Picture5"), (16320 - qrWidth) / 2, (10080 - qrHeight) / 2, qrWidth,
                         qrHeight, Ui::PanelBorder::Raised);
    Picture5->show();
    Ui::panelTitle(Picture5, {}, QStringLiteral("线上收款"), qrWidth);
    Colours::setForeColor(Ui::label(Picture5, QStringLiteral("QrHint"), QStringLiteral("扫码前请把光标置于条码框内"), 360, 540, 6480),
                          0x000000C0);
    const char16_t* qrLabels[] = {u"条码", u"金额"};
    for (int i = 0; i < 2; ++i) {
        Ui::label(Picture5, {}, QString::fromUtf16(qrLabels[i]), 240, 1080 + i * 540, 840)->setAlignment(right);
        Text3[i] = Ui::make<QLineEdit>(Picture5, Ui::indexed(QStringLiteral("Text3"), i), {}, 1200, 1050 + i * 540,
                                       i == 0 ? 5640 : 2400, 390);
    }
    Text3[1]->setReadOnly(true);
    Text3[1]->setAlignment(right);
    Text3[2] = Ui::make<QLineEdit>(Picture5, Ui::indexed(QStringLiteral("Text3"), 2), {}, 240, 2190, 6600, 390);
    Text3[2]->setReadOnly(true);
    Command8 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command8"), QStringLiteral("取消"), 5640, 3180, 1200, 480);

    // The ticket choice as it opens: nothing in hand, paper.
    Label1[18]->setEnabled(false);
    Label1[19]->setEnabled(false);
    Combo5->setEnabled(false);
    Combo8->setEnabled(false);
    Option2[1]->setChecked(true);
    Option2[0]->setEnabled(false);
    Option2[1]->setEnabled(false);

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
    connect(Command9, &QPushButton::clicked, this, &frm停车费收费::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &frm停车费收费::Command10_Click);
    connect(Image5, &CloseBox::clicked, this, &frm停车费收费::Command10_Click);
    connect(Command16, &QPushButton::clicked, this, &frm停车费收费::Command16_Click);
    connect(Command8, &QPushButton::clicked, this, &frm停车费收费::Command8_Click);
    // Queued: the payment's wait runs from the event loop, not inside the
    // scan box's own key handling (the window may close during it).
    connect(Text3[0], &QLineEdit::returnPressed, this, &frm停车费收费::PayByQrCode, Qt::QueuedConnection);
    // The tree and the frames follow the window's edges; the collection
    // panel stays in the middle.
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
    Ui::anchor(Picture5, Ui::Centre);
    OnKeyPress(Text4, [this](int& keyAscii) { keyAscii = NumericKeyFilter(keyAscii, Text4); });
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
}

QString frm停车费收费::officeCode() const { return Offices::code(Combo9); }

bool frm停车费收费::recordsNoTicket() const
{
    return Combo4->count() > 0 && Combo4->currentIndex() == Combo4->count() - 1;
}

int frm停车费收费::ticketKind() const { return Combo4->currentIndex() < 0 ? 0 : Combo4->currentData().toInt(); }

void frm停车费收费::车主列表()
{
    LoadedRegistrations.clear();
    // The offices of the operator's own department, whatever the post may see elsewhere.
    Offices::fill(Combo9, Offices::Rule::OwnDepartment);
    if (Combo9->count() == 1)
        Combo9->setCurrentIndex(0);
}

void frm停车费收费::Combo9_Click()
{
    if (Combo9->currentIndex() < 0)
        return;
    const QString office = officeCode();
    const QList<CashierStore::Garage> garages = CashierStore::garages(DbConnection(), office);
    // A large office fills its tree in one repaint.
    TreeView1->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([this] { TreeView1->setUpdatesEnabled(true); });
    TreeView1->clear();
    LoadedRegistrations.clear();
    Garages.clear();
    m_nodes.clear();
    int counter = 0;
    for (const CashierStore::Garage& g : garages) {
        auto* node = new QTreeWidgetItem(TreeView1, {g.code + QLatin1Char(' ') + g.name});
        node->setData(0, KeyRole, QStringLiteral("C") + g.code + QLatin1Char(',') + office);
        node->setData(0, TagRole, g.id);
        node->setData(0, PictureRole, int(GarageClosed));
        node->setIcon(0, TreeIcons::closed());
        Garages.insert(node, g);
        登记信息列表(office, g.code, node, counter);
    }
    收费项目设置刷新();
}

void frm停车费收费::登记信息列表(const QString& office, const QString& garage, QTreeWidgetItem* garageNode, int& counter)
{
    const QList<CashierStore::Registration> list = CashierStore::registrations(DbConnection(), office, garage);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(list.size());
    for (const CashierStore::Registration& r : list) {
        ++counter;
        LoadedRegistrations.append(r);
        auto* node = new QTreeWidgetItem({r.车位编号 + QStringLiteral(" 【") + r.牌照号 + QStringLiteral("】  ") + r.车主姓名});
        node->setData(0, KeyRole, QStringLiteral("D") + QString::number(r.登记ID));
        node->setData(0, TagRole, counter);
        node->setData(0, PictureRole, int(RegistrationPicture));
        node->setIcon(0, TreeIcons::file());
        m_nodes.insert(counter, node);
        nodes << node;
    }
    // One insertion per garage, not one per registration.
    garageNode->addChildren(nodes);
}

QTreeWidgetItem* frm停车费收费::nodeOf(int position) const { return m_nodes.value(position); }

void frm停车费收费::TreeView1_Collapse(QTreeWidgetItem* node)
{
    if (node->data(0, KeyRole).toString().startsWith(QLatin1Char('C'))) {
        node->setData(0, PictureRole, int(GarageClosed));
        node->setIcon(0, TreeIcons::closed());
    }
}

void frm停车费收费::TreeView1_Expand(QTreeWidgetItem* node)
{
    if (node->data(0, KeyRole).toString().startsWith(QLatin1Char('C'))) {
        node->setData(0, PictureRole, int(GarageOpen));
        node->setIcon(0, TreeIcons::open());
    }
}

void frm停车费收费::ClearLines()
{
    m_sheet.lines.clear();
    MSFlexGrid3->setRows(1);
    // No line, no totals: the boxes never keep the amounts of lines gone.
    ShowLineTotals();
}

void frm停车费收费::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    m_sheet.rows.clear();
    ClearLines();
    for (QRadioButton* o : Option1) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    Picture4->hide();
    Picture3->hide();
    Command4->setEnabled(false);
    Command11->setEnabled(false);
    Label1[5]->setText(QStringLiteral("无需生成账单"));
    // No period is chosen now, so no bill is missing for one.
    Command2->setEnabled(true);
    m_selectedNode = nullptr;
    if (!node || !node->data(0, KeyRole).toString().startsWith(QLatin1Char('D')))
        return;

    const int position = node->data(0, TagRole).toInt();
    if (position < 1 || position > LoadedRegistrations.size())
        return;
    const CashierStore::Registration& r = LoadedRegistrations[position - 1];
    QTreeWidgetItem* garageNode = node->parent();
    const QString garageText = garageNode ? garageNode->text(0) : QString();
    const QStringList cells = {QStringLiteral("1"), r.牌照号, r.车主姓名, r.登记日期, r.地址, r.联系电话,
                               Combo9->currentText(), garageText, r.车位编号, r.备注, r.ZH_ID, r.ZL_ID, r.客户编号,
                               QString::number(r.登记ID)};
    MSFlexGrid2->setRows(2);
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid2->setTextMatrix(1, c, cells[c]);
    Text5[0]->setText(r.车主姓名 + QStringLiteral("【") + r.牌照号 + QStringLiteral("】"));
    Text5[2]->setText(r.地址);
    MSFlexGrid2->setRow(1);
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setColSel(MSFlexGrid2->Cols() - 1);

    m_selectedNode = node;
    应收列表(r.登记ID, Combo9->currentText(), garageText, r.车位编号);

    const CashierStore::Garage* g = selectedGarage();
    Trap([&] { 停车场接口信息(g ? g->id : 0); }, ReportDescriptionInfo);
    Command11->setEnabled(g && !g->parkId.isEmpty());
}

QTreeWidgetItem* frm停车费收费::selectedRegistrationNode() const { return m_selectedNode; }

const CashierStore::Garage* frm停车费收费::selectedGarage() const
{
    if (!m_selectedNode || !m_selectedNode->parent())
        return nullptr;
    const auto it = Garages.constFind(m_selectedNode->parent());
    return it == Garages.constEnd() ? nullptr : &it.value();
}

void frm停车费收费::收费项目设置刷新()
{
    m_sheet.taxes = {Cashier::FeeItemTax{}};
    if (Combo9->currentIndex() < 0)
        return;
    const QList<Cashier::FeeItemTax> taxes = CashierStore::feeItemTaxes(DbConnection(), officeCode());
    if (!taxes.isEmpty())
        m_sheet.taxes = taxes;
}

void frm停车费收费::应收列表(qint64 djId, const QString& office, const QString& garage, const QString& space)
{
    const QSqlDatabase db = DbConnection();
    const QString current = Months::textOf(Clock::today());
    const QList<Cashier::Receivable> latest = CashierStore::latestPaidMonth(db, djId);
    const QList<Cashier::Receivable> open = CashierStore::openMonths(db, djId, current);
    QStringList refusals = m_sheet.list(latest, open, current.toInt());
    const QString resumed = ResumePaidScan(db);

    MSFlexGrid1->setVisible(false);
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        MSFlexGrid1->setRows(1 + int(m_sheet.rows.size()));
        for (int i = 0; i < m_sheet.rows.size(); ++i) {
            const Cashier::ReceivableRow& row = m_sheet.rows[i];
            const int g = i + 1;
            MSFlexGrid1->setTextMatrix(g, RNo, QString::number(g));
            MSFlexGrid1->setTextMatrix(g, ROffice, office);
            MSFlexGrid1->setTextMatrix(g, RGarage, garage);
            MSFlexGrid1->setTextMatrix(g, RSpace, space);
            MSFlexGrid1->setTextMatrix(g, RItem, row.r.item);
            MSFlexGrid1->setTextMatrix(g, RMonth, row.r.month);
            MSFlexGrid1->setTextMatrix(g, RAmount, row.amountText());
            MSFlexGrid1->setTextMatrix(g, RPaid, row.r.paidDate);
            MSFlexGrid1->setTextMatrix(g, RAccount, row.r.account);
            MSFlexGrid1->setTextMatrix(g, RCode, row.r.code);
            MSFlexGrid1->setRowData(g, row.r.zjId);
            ShowRowState(i);
        }
    }
    MSFlexGrid1->setVisible(true);
    ShowLines();

    Text2->setText(resumed.isEmpty() ? m_sheet.listingTotal().toString(2) : m_sheet.tickedTotal().toString(2));
    Label1[11]->setText(m_sheet.paidThrough());
    Label1[11]->setVisible(true);
    ApplyWalletRule();
    Command4->setEnabled(false);
    if (!resumed.isEmpty())
        refusals << LedgerTexts::ResumePaidScan.arg(resumed);
    ShowRefusals(refusals);
}

QString frm停车费收费::ResumePaidScan(const QSqlDatabase& db)
{
    if (m_paidOnline)
        return QString();
    QString order;
    for (const Cashier::ReceivableRow& row : m_sheet.rows)
        if (row.state != RowState::Paid && !row.r.scanOrder.isEmpty()) {
            order = row.r.scanOrder;
            break;
        }
    if (order.isEmpty())
        return QString();
    // The months that scan paid, and only they, are ticked; the method is
    // its wallet, and the collection records the scan without a new charge.
    for (int i = 0; i < m_sheet.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = m_sheet.rows[i];
        if (row.state == RowState::Paid || row.state == RowState::None)
            continue;
        if ((row.state == RowState::Ticked) != (row.r.scanOrder == order))
            m_sheet.toggle(i, false);
    }
    const QString wallet = WebStore::walletOf(db, order);
    for (int i = 0; i < Combo3->count(); ++i)
        if (!wallet.isEmpty() && Combo3->itemText(i).contains(wallet)) {
            Combo3->setCurrentIndex(i);
            break;
        }
    m_paidOnline = true;
    m_scanOrder = order;
    LockForPayment(true);
    return order;
}

void frm停车费收费::ShowRowState(int i)
{
    const int g = i + 1;
    QString mark;
    QColor colour;
    switch (m_sheet.rows[i].state) {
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
    const QList<Cashier::InvoiceLine>& lines = m_sheet.lines.lines;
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
    const Cashier::LineTotals t = m_sheet.lines.totals();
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
    if (m_paidOnline || m_exchanging)
        return;
    Picture4->hide();
    if (MSFlexGrid1->Rows() <= 1 || m_sheet.rows.isEmpty())
        return;
    const int i = MSFlexGrid1->Row() - 1;
    if (i < 0 || i >= m_sheet.rows.size() || m_sheet.rows[i].state == RowState::Paid)
        return;
    const bool bypass = recordsNoTicket();
    const QStringList refusals = m_sheet.toggle(i, bypass);
    if (!bypass)
        ShowLines();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        ShowRowState(i);
    }
    const QString total = m_sheet.tickedTotal().toString(2);
    Text2->setText(total);
    Text1[1]->setText(total);
    ShowRefusals(refusals);
}

void frm停车费收费::Command2_Click()
{
    const Decimal total = Decimal::val(Text2->text());
    if (total.isZero()) {
        MsgBox::show(QStringLiteral("请选择要收费的记录"));
        return;
    }
    DTPicker1->setDate(Clock::today());
    DTPicker2->setDate(Clock::today());
    const QString refusal = Cashier::CollectionSheet::StartRefusal(total, m_sheet.rows);
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    Picture4->show();
    Picture4->raise();
}

void frm停车费收费::Image4_Click() { Picture4->hide(); }

void frm停车费收费::Command22_Click()
{
    if (openInvoicingSettings)
        openInvoicingSettings(this);
    收费项目设置刷新();
    // Existing lines take the new codes; their rate and amounts stay.
    for (int i = 0; i < m_sheet.lines.count(); ++i) {
        m_sheet.current = Cashier::查找当前税率(m_sheet.taxes, m_sheet.lines.lines[i].收费项目代号);
        m_sheet.lines.增值税计算(i + 1, m_sheet.current);
        const Cashier::InvoiceLine& l = m_sheet.lines.lines[i];
        MSFlexGrid3->setTextMatrix(i + 1, LTaxAccount, l.应税科目);
        MSFlexGrid3->setTextMatrix(i + 1, LSKDH, l.SKDH);
        MSFlexGrid3->setTextMatrix(i + 1, LSKXM, l.SKXM);
    }
}

void frm停车费收费::收费人员刷新()
{
    const QStringList names = CashierStore::staff(DbConnection(), LoginState.DeptCode);
    Combo6->clear();
    Combo7->clear();
    Combo6->addItems(names);
    Combo7->addItems(names);
    int chosen = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed() == LoginState.UserName.trimmed()) {
            chosen = i;
            break;
        }
    Combo6->setCurrentIndex(chosen);
    Combo7->setCurrentIndex(chosen);
}

void frm停车费收费::LoadPaymentMethods()
{
    const QList<CashierStore::PaymentMethod> methods = CashierStore::paymentMethods(DbConnection());
    int cash = -1;
    {
        const QSignalBlocker block(Combo3);
        Combo3->clear();
        for (const CashierStore::PaymentMethod& m : methods) {
            Combo3->addItem(m.name, m.id);
            if (m.name.contains(QStringLiteral("现金")))
                cash = Combo3->count() - 1;
        }
        Combo3->setCurrentIndex(-1);
    }
    if (cash >= 0)
        Combo3->setCurrentIndex(cash);
}

void frm停车费收费::Combo3_Click() { ApplyWalletRule(); }

void frm停车费收费::ApplyWalletRule()
{
    const QString method = Combo3->currentText();
    const bool wallet = method.contains(QStringLiteral("支付宝")) || method.contains(QStringLiteral("微信"));
    // A payment taken by scan is recorded with the collection button.
    const bool online = wallet && !QrPayEndpoint.isEmpty() && !m_paidOnline;
    Command16->setEnabled(online);
    Command12->setEnabled(!online);
}

void frm停车费收费::票据类型列表()
{
    const QSqlDatabase db = DbConnection();
    m_typeEntries.clear();
    for (const CashierStore::TicketType& t : CashierStore::ticketTypes(db))
        m_typeEntries << Cashier::TicketEntry{t.code, t.name, t.kind, t.lines};
    m_typeEntries << CashierStore::ticketFormats(db, LoginState.DeptCode);
    m_typeEntries << Cashier::TicketEntry{{}, {}, Cashier::NoTicketKind, 0};
    QStringList texts;
    {
        const QSignalBlocker block(Combo4);
        Combo4->clear();
        m_typeLineCounts.clear();
        for (const Cashier::TicketEntry& e : m_typeEntries) {
            Combo4->addItem(e.text(), e.kind);
            m_typeLineCounts << e.lines;
            texts << e.text();
        }
        Combo4->setCurrentIndex(-1);
    }
    m_sheet.lines.limit = 1;
    // The type the VAT dialog saved last, when it saved one.
    std::optional<QString> saved;
    QFile file(ProgramFolder() + QLatin1Char('/') + kSavedTicketType);
    if (file.exists()) {
        saved = QString();
        if (file.open(QIODevice::ReadOnly))
            saved = Cashier::SavedTypeOf(file.readAll());
    }
    Combo4->setCurrentIndex(Cashier::PreselectedType(texts, saved));
}

void frm停车费收费::Combo4_Click()
{
    const int i = Combo4->currentIndex();
    if (i < 0)
        return;
    m_sheet.lines.limit = Cashier::LineLimitOf(m_typeLineCounts.value(i));
    Check6->setEnabled(true);
    Command4->setEnabled(true);
    Command2->setEnabled(true);
    const QStringList refusals = m_sheet.rebuildLines();
    ShowLines();
    const int kind = ticketKind();
    const QString note = Cashier::TypeNote(kind);
    if (!note.isEmpty()) {
        TypeNote->setText(note);
        TypeNote->show();
    }
    if (Cashier::UnticksNoPrint(kind))
        Check6->setChecked(false);
    if (!Check6->isChecked()) {
        Label1[18]->setEnabled(false);
        Label1[19]->setEnabled(false);
        Combo5->setEnabled(false);
        Combo8->setEnabled(false);
    } else {
        Command16->setEnabled(false);
        Label1[18]->setEnabled(true);
        Label1[19]->setEnabled(true);
        {
            const QSignalBlocker b5(Combo5), b8(Combo8);
            Combo5->setCurrentIndex(-1);
            Combo8->setCurrentIndex(-1);
        }
        Combo5->setEnabled(true);
        Combo8->setEnabled(true);
        if (Cashier::HasBooks(kind)) {
            LoadTicketBooks();
        } else {
            const QSignalBlocker b5(Combo5), b8(Combo8);
            Combo5->clear();
            Combo8->clear();
        }
    }
    ShowRefusals(refusals);
}

void frm停车费收费::Check6_Click()
{
    if (Check6->isChecked()) {
        Command16->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1[18], Label1[19], Combo5, Combo8, DTPicker1, DTPicker2})
            w->setEnabled(true);
        if (Combo4->currentIndex() < 0 || recordsNoTicket())
            return;
        if (Cashier::HasBooks(ticketKind())) {
            LoadTicketBooks();
        } else {
            const QSignalBlocker b5(Combo5), b8(Combo8);
            Combo5->clear();
            Combo8->clear();
        }
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[18], Label1[19], Combo5, Combo8})
        w->setEnabled(false);
    // A printed ticket and its collection bear the day of the collection.
    DTPicker2->setDate(Clock::today());
    DTPicker1->setDate(Clock::today());
    DTPicker2->setEnabled(false);
    DTPicker1->setEnabled(false);
}

void frm停车费收费::Option2_Click(int index)
{
    if (index == 1) {
        Check2->setEnabled(true);
        Check6->setEnabled(true);
        return;
    }
    // An electronic invoice is never pre-issued nor a ticket in hand.
    Check2->setChecked(false);
    Check6->setChecked(false);
    Check2->setEnabled(false);
    Check6->setEnabled(false);
}

void frm停车费收费::LoadTicketBooks()
{
    const QString entry = Combo4->currentText();
    const QString typeCode = Cashier::CodeBeforeBlank(entry);
    const QString typeName = entry.split(QLatin1Char(' ')).value(1);
    const QSignalBlocker b5(Combo5), b8(Combo8);
    Combo5->clear();
    Combo8->clear();
    Trap(
        [&] {
            for (const QString& book : CashierStore::ticketBooks(DbConnection(), LoginState.DeptCode, typeCode))
                Combo5->addItem(book + QLatin1Char(' ') + typeName);
        },
        ReportDescriptionInfo);
    Combo5->setCurrentIndex(-1);
}

void frm停车费收费::Combo5_Click()
{
    if (Combo5->currentIndex() >= 0)
        LoadTicketNumbers();
}

void frm停车费收费::LoadTicketNumbers()
{
    const QString book = Cashier::CodeBeforeBlank(Combo5->currentText());
    WaitCursor hourglass;
    Trap(
        [&] {
            const QList<CashierStore::FreeNumber> numbers = CashierStore::freeNumbers(DbConnection(), book);
            Combo8->clear();
            for (const CashierStore::FreeNumber& n : numbers)
                Combo8->addItem(n.number, n.id);
            if (Combo8->count() > 0)
                Combo8->setCurrentIndex(0);
        },
        ReportDescription);
}

void frm停车费收费::Command6_Click()
{
    // Below the first node shown: the panel's caption must not lie over it.
    if (QTreeWidgetItem* first = TreeView1->itemAt(QPoint(1, 1))) {
        const QRect row = TreeView1->visualItemRect(first);
        const int below = TreeView1->viewport()->mapTo(this, row.bottomLeft()).y() + 1;
        Frame1[1]->move(Frame1[1]->x(), qMax(Twips::toPx(1080), below));
    }
    Frame1[1]->show();
    Frame1[1]->raise();
    Ui::setTag(Command1, QStringLiteral("0"));
}

void frm停车费收费::Combo1_Click()
{
    Ui::setTag(Command1, QStringLiteral("0"));
    Command1->setText(QStringLiteral("检索"));
    Label1[2]->setText(Combo1->currentText());
}

void frm停车费收费::Command1_Click()
{
    const int start = Ui::tag(Command1).toInt();
    const int hit = FindRegistration(LoadedRegistrations, Combo1->currentText(), Text1[0]->text(), start);
    if (hit == 0) {
        Ui::setTag(Command1, QStringLiteral("0"));
        Command1->setText(QStringLiteral("检索"));
        MsgBox::show(QStringLiteral("没有匹配的登记信息"));
        return;
    }
    Ui::setTag(Command1, QString::number(hit + 1));
    Command1->setText(QStringLiteral("下一个"));
    QTreeWidgetItem* node = nodeOf(hit);
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
    TreeView1_NodeClick(node);
}

void frm停车费收费::Command7_Click() { Frame1[1]->hide(); }

void frm停车费收费::Command3_Click() { Unload(); }

void frm停车费收费::closeEvent(QCloseEvent* e)
{
    // A scan paid and not yet recorded is money taken for months still
    // shown unpaid: the operator decides.
    if (m_paidOnline &&
        MsgBox::show(LedgerTexts::CloseWithPaidScan, MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes) {
        e->ignore();
        return;
    }
    ChildForm::closeEvent(e);
}

QString frm停车费收费::RefusalText(const CashierStore::RecordResult& r)
{
    if (r.outcome == CashierStore::Recorded::AccountClosed)
        return LedgerTexts::AccountClosed;
    return r.refusal;
}

// ---- the collection ----

void frm停车费收费::Command12_Click()
{
    if (Decimal::val(Text1[1]->text()).isZero()) {
        MsgBox::show(QStringLiteral("没有选择任何收费项目，请至少选择一个收费项目!"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    bool closed = false;
    if (!Trap([&] { closed = CashierStore::periodClosed(DbConnection(), LoginState.DeptCode, DTPicker1->date()); },
              ReportDescriptionInfo))
        return;
    if (closed) {
        MsgBox::show(QStringLiteral("该月已封帐,不能收款!"), MsgBox::YesNo, MsgBox::Information);
        return;
    }
    // Money is taken on every road, so every road needs its method (a
    // pre-issued ticket is written before any money comes).
    if (Combo3->currentIndex() < 0 && !Check2->isChecked()) {
        MsgBox::show(QStringLiteral("请选择收款方式!"), MsgBox::YesNo, MsgBox::Information);
        return;
    }
    if (Option2[0]->isChecked()) {
        if (电子发票处理 && 电子发票处理()) {
            CollectionRecorded();
            EndCollection();
        }
        return;
    }
    if (Check6->isChecked()) {
        RecordWithoutPrinting();
        return;
    }
    if (MsgBox::show(QStringLiteral("是否要开始打印票据？"), MsgBox::YesNo, MsgBox::Information) != MsgBox::Yes) {
        EndCollection();
        return;
    }
    if (PrintCashierInvoice()) {
        CollectionRecorded();
        EndCollection();
    }
}

void frm停车费收费::RecordWithoutPrinting()
{
    if (MsgBox::show(QStringLiteral("确定无需打印发票？"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    const int kind = ticketKind();
    if (kind != Cashier::DepartmentFormat && Combo8->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("请选择票据"), MsgBox::YesNo, MsgBox::Information);
        return;
    }
    const std::optional<Cashier::Pairing> pairing = PairTicked();
    if (!pairing)
        return;

    CashierStore::Collection c = CollectionOfScreen(*pairing);
    c.kind = kind;
    c.book = kind == Cashier::DepartmentFormat ? Cashier::CodeBeforeBlank(Combo4->currentText())
                                               : Cashier::CodeBeforeBlank(Combo5->currentText()).trimmed();
    c.number = kind == Cashier::DepartmentFormat ? QString() : Combo8->currentText();

    CashierStore::RecordResult result;
    if (!Trap([&] { result = CashierStore::recordCollection(DbConnection(), c); }, ReportDescriptionInfo))
        return;
    if (result.outcome == CashierStore::Recorded::TicketTaken) {
        MsgBox::show(QStringLiteral("票据") + result.number + QStringLiteral("已被使用，请另选票据"), MsgBox::OKOnly,
                     MsgBox::Information);
        if (kind != Cashier::DepartmentFormat)
            LoadTicketNumbers();
        return;
    }
    if (result.outcome == CashierStore::Recorded::MonthTaken) {
        MsgBox::show(QStringLiteral("所选月份已在其他收费点收款，本次收款未记录，请重新选择"), MsgBox::OKOnly,
                     MsgBox::Information);
        ClearLines();
        RelistSelected();
        return;
    }
    if (result.outcome != CashierStore::Recorded::Done) {
        MsgBox::show(RefusalText(result), MsgBox::OKOnly, MsgBox::Information);
        ClearLines();
        RelistSelected();
        return;
    }

    // The number used leaves the list; a department number was made for
    // this ticket alone.
    if (kind == Cashier::DepartmentFormat) {
        const QSignalBlocker b5(Combo5), b8(Combo8);
        Combo5->clear();
        Combo5->addItem(result.book + QStringLiteral(" 自定义票据"));
        Combo5->setCurrentIndex(0);
        Combo8->clear();
    } else {
        Combo8->removeItem(Combo8->currentIndex());
        if (Combo8->count() > 0)
            Combo8->setCurrentIndex(0);
    }
    MsgBox::show(QStringLiteral("收款记录处理完成！"), MsgBox::OKOnly, MsgBox::Information);
    ClearLines();
    Text2->setText(QStringLiteral("0"));
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setText(QStringLiteral("0"));
    RelistSelected();
    CollectionRecorded();
    EndCollection();
}

std::optional<Cashier::Pairing> frm停车费收费::PairTicked()
{
    QList<Cashier::TickedMonth> ticked;
    for (int i = 0; i < m_sheet.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = m_sheet.rows[i];
        if (row.state == RowState::Ticked)
            ticked << Cashier::TickedMonth{i + 1, row.r.zjId, row.r.item, row.r.amount.rounded(2)};
    }
    Cashier::Pairing pairing = Cashier::PairMonths(ticked, m_sheet.lines);
    if (!pairing.ok()) {
        MsgBox::show(pairing.refusal);
        return std::nullopt;
    }
    if (m_sheet.lines.count() == 0)
        return std::nullopt;
    return pairing;
}

CashierStore::Collection frm停车费收费::CollectionOfScreen(const Cashier::Pairing& pairing) const
{
    CashierStore::Collection c;
    c.preIssue = Check2->isChecked();
    c.deptCode = LoginState.DeptCode;
    c.officeCode = officeCode();
    c.djId = MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong();
    c.receiptDate = DTPicker1->date();
    c.issueDate = DTPicker2->date();
    c.today = Clock::today();
    c.payer = Text5[0]->text();
    c.taxNumber = Text5[1]->text();
    c.address = Text5[2]->text();
    c.account = Text5[3]->text();
    c.remark = Text5[4]->text();
    c.issuer = Combo6->currentText();
    c.collector = Combo7->currentText();
    c.method = Combo3->currentText();
    c.userName = LoginState.UserName;
    c.total = Decimal::val(Text1[1]->text());
    c.tax = Decimal::val(Text1[3]->text());
    c.lines = m_sheet.lines.lines;
    c.months = pairing.months();
    for (const Cashier::ReceivableRow& row : m_sheet.rows)
        if (row.state == RowState::Ticked)
            c.listed.insert(row.r.zjId, row.r.amount);
    if (m_paidOnline)
        c.scanOrder = m_scanOrder;
    return c;
}

// ---- the printed road ----

bool frm停车费收费::PrintCashierInvoice()
{
    if (Combo4->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("请选择票据类型"));
        return false;
    }
    const int kind = ticketKind();
    if (kind == Cashier::DepartmentFormat || kind == Cashier::DrawnFormat || kind == Cashier::UnnumberedType) {
        MsgBox::show(Combo4->currentText() + QStringLiteral("这个票据类型无法打印，请另选票据类型"));
        return false;
    }
    if (kind != Cashier::NumberedType)
        return false;
    // The months must match the lines before anything is printed.
    const std::optional<Cashier::Pairing> pairing = PairTicked();
    if (!pairing)
        return false;

    frm增值税发票打印 dialog(this);
    // The books rule first: start-up chooses the saved type and lists its books.
    const QString dept = LoginState.DeptCode;
    dialog.BooksOf = [dept](const QString& type) { return CashierStore::ticketBooks(DbConnection(), dept, type); };
    dialog.Form_Load();
    dialog.Label1[0]->setText(QStringLiteral("发票类型：") + Combo4->currentText());
    Ui::setTag(dialog.MSFlexGrid2, Combo9->currentText());
    dialog.MSFlexGrid1->setRows(MSFlexGrid3->Rows());
    const int from[] = {LItem, LSummary, LUnit, LQty, LNetPrice, LNetAmount, LRate, LTax, LSKDH};
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        for (int c = 0; c < 9; ++c) {
            const QString cell = MSFlexGrid3->TextMatrix(r, from[c]);
            dialog.MSFlexGrid1->setTextMatrix(r, c, c == 1 ? Cashier::规格型号处理(cell) : cell);
        }
    for (int i = 0; i < 5; ++i)
        dialog.MSFlexGrid2->setTextMatrix(i + 1, 1, Text5[i]->text());
    dialog.Label1[2]->setText(QStringLiteral("价税合计：") + Text1[1]->text() + QStringLiteral("元     税额：") + Text1[3]->text() +
                              QStringLiteral("元"));
    Ui::setTag(&dialog, QStringLiteral("前台收款"));
    dialog.HandBackSlot = Command16;
    for (QObject* o : {static_cast<QObject*>(Combo5), static_cast<QObject*>(Combo8), static_cast<QObject*>(Combo4),
                       static_cast<QObject*>(Command16)})
        Ui::setTag(o, QString());

    ShowVatDialog(dialog);

    // TicketHandBack: "book,number,ID"; anything else is a cancel.
    const QStringList ref = Ui::tag(Command16).split(QLatin1Char(','));
    Ui::setTag(Command16, QString());
    bool idOk = false;
    const qint64 id = ref.size() == 3 ? ref[2].toLongLong(&idOk) : 0;
    if (ref.size() != 3 || ref[0].isEmpty() || ref[1].isEmpty() || !idOk)
        return false;
    return 票据最终处理(ref[0], ref[1], id, *pairing);
}

bool frm停车费收费::票据最终处理(const QString& book, const QString& number, qint64 ticketId, const Cashier::Pairing& pairing)
{
    CashierStore::Collection c = CollectionOfScreen(pairing);
    c.kind = Cashier::NumberedType;
    c.book = book;
    c.number = number;
    c.printed = true;
    c.ticketId = ticketId;
    CashierStore::RecordResult result;
    if (!Trap([&] { result = CashierStore::recordCollection(DbConnection(), c); }, ReportDescriptionInfo))
        return false;
    const QString voidHint = QStringLiteral("收费处理失败。如已经打印好发票，请把该票据做作废处理");
    if (result.outcome == CashierStore::Recorded::TicketTaken) {
        MsgBox::show(QStringLiteral("票据") + number + QStringLiteral("已被使用，") + voidHint, MsgBox::OKOnly,
                     MsgBox::Information);
        return false;
    }
    if (result.outcome == CashierStore::Recorded::MonthTaken) {
        MsgBox::show(QStringLiteral("所选月份已在其他收费点收款，") + voidHint, MsgBox::OKOnly, MsgBox::Information);
        ClearLines();
        RelistSelected();
        return false;
    }
    if (result.outcome != CashierStore::Recorded::Done) {
        MsgBox::show(RefusalText(result) + QStringLiteral("。") + voidHint, MsgBox::OKOnly, MsgBox::Information);
        ClearLines();
        RelistSelected();
        return false;
    }
    // The lines and their totals go before the months are listed again;
    // the search box keeps its text.
    ClearLines();
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setText(QStringLiteral("0"));
    RelistSelected();
    return true;
}

void frm停车费收费::RelistSelected()
{
    if (MSFlexGrid2->Rows() < 2)
        return;
    const qint64 djId = MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong();
    Trap([&] { 应收列表(djId, MSFlexGrid2->TextMatrix(1, 6), MSFlexGrid2->TextMatrix(1, 7), MSFlexGrid2->TextMatrix(1, 8)); },
         ReportDescriptionInfo);
}

void frm停车费收费::EndCollection()
{
    Picture4->hide();
    if (GarageInterfaceNote.isEmpty())
        return;
    OpenWhitelistPanel();
}

// ---- prepaid months ----

int frm停车费收费::chosenPeriod() const
{
    const int fixed[] = {3, 6, 12};
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked())
            return fixed[i];
    if (!Option1[3]->isChecked())
        return 0;
    // A number too large to be a count of months chooses no period.
    Decimal n;
    try {
        n = Decimal::val(Text4->text());
    } catch (const AppError&) {
        return 0;
    }
    return n > Decimal() && n <= Decimal::fromInt(1200) ? n.rounded(0).toString(0).toInt() : 0;
}

void frm停车费收费::Option1_Click(int index)
{
    if (index == 3) {
        Text4_Change();
        return;
    }
    预付选择(chosenPeriod());
}

void frm停车费收费::Text4_Change()
{
    if (!Option1[3]->isChecked())
        return;
    const int n = chosenPeriod();
    if (n > 0)
        预付选择(n);
}

void frm停车费收费::预付选择(int months)
{
    if (MSFlexGrid2->Rows() < 2 || months <= 0)
        return;
    const qint64 djId = MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong();
    const Cashier::PrepaidPeriod period = Cashier::PeriodOf(Clock::today(), months);
    int missing = 0;
    if (!Trap(
            [&] {
                const QSqlDatabase db = DbConnection();
                missing = Cashier::MissingBills(CashierStore::activeFeeItems(db, djId),
                                                CashierStore::billKeys(db, djId, period.first, period.last), period);
            },
            ReportDescriptionInfo))
        return;
    MSFlexGrid1->setVisible(false);
    m_sheet.applyPeriod(period.current, period.last);
    Command4->setEnabled(missing > 0);
    Command2->setEnabled(missing == 0);
    Label1[5]->setText(Cashier::BillCountText(missing));
    ClearLines();
    QStringList refusals;
    if (!recordsNoTicket())
        refusals = m_sheet.rebuildLines();
    ShowLines();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        for (int i = 0; i < m_sheet.rows.size(); ++i)
            ShowRowState(i);
    }
    Text2->setText(m_sheet.tickedTotal().toString(2));
    MSFlexGrid1->setVisible(true);
    ShowRefusals(refusals);
}

void frm停车费收费::Command4_Click()
{
    if (MSFlexGrid2->Rows() < 2)
        return;
    const qint64 djId = MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong();
    const int months = chosenPeriod();
    if (months > 0) {
        const Cashier::PrepaidPeriod period = Cashier::PeriodOf(Clock::today(), months);
        if (!Trap([&] { CashierStore::generatePrepaid(DbConnection(), djId, LoginState.UserCode, Clock::now(), period.first, period.last); },
                  ReportDescriptionInfo))
            return;
    }
    ClearLines();
    RelistSelected();
    if (months > 0)
        预付选择(months);
}

// ---- the whitelist panel ----

void frm停车费收费::停车场接口信息(qint64 garageId)
{
    GarageInterfaceNote.clear();
    GarageInterfaceNote = CashierStore::interfaceNote(DbConnection(), garageId);
}

QString frm停车费收费::有效截止日期() const
{
    const CashierStore::Garage* g = selectedGarage();
    if (!g || g->feeItem.trimmed().isEmpty() || MSFlexGrid2->Rows() < 2)
        return {};
    const qint64 djId = MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong();
    return Cashier::WhitelistEndDate(CashierStore::feeItemMonths(DbConnection(), djId, g->feeItem), g->feeItem);
}

void frm停车费收费::OpenWhitelistPanel()
{
    if (MSFlexGrid2->Rows() < 2)
        return;
    Text8[0]->setText(MSFlexGrid2->TextMatrix(1, 1));
    Text8[1]->setText(MSFlexGrid2->TextMatrix(1, 2));
    Text8[2]->setText(MSFlexGrid2->TextMatrix(1, 4));
    Text8[3]->setText(MSFlexGrid2->TextMatrix(1, 5));
    const QString registered = MSFlexGrid2->TextMatrix(1, 3);
    Text8[4]->setText(registered.isEmpty() ? Vb::ShortDate(Clock::today()) : registered);
    Text8[5]->setText(有效截止日期());
    Picture3->show();
    Picture3->raise();
}

void frm停车费收费::Command11_Click()
{
    const CashierStore::Garage* g = selectedGarage();
    if (!g || g->parkId.isEmpty()) {
        MsgBox::show(QStringLiteral("没有设置停车场系统接口"));
        return;
    }
    OpenWhitelistPanel();
}

void frm停车费收费::Command10_Click() { Picture3->hide(); }

void frm停车费收费::Command9_Click()
{
    if (whitelistClient->isBusy())
        return;
    const QString end = Text8[5]->text();
    const std::optional<QString> stamp = WhitelistMessage::timestamp(end);
    if (end.trimmed().isEmpty() || !stamp || stamp->isEmpty()) {
        MsgBox::show(QStringLiteral("有效截止日期非法，不能上传白名单"));
        return;
    }
    const CashierStore::Garage* g = selectedGarage();
    const WhitelistGarage garage{g ? g->projectId : QString(), g ? g->parkId : QString()};
    const WhitelistMessage message = WhitelistMessage::cashierExtension(Text8[0]->text(), garage, end);
    if (!message.isValid()) {
        MsgBox::show(WhitelistClient::describe(*message.error()));
        return;
    }
    QPointer<frm停车费收费> self(this);
    WhitelistResult result;
    {
        // The window keeps painting while it waits; nothing in it can start
        // a second exchange or change the registration meanwhile.
        const WhitelistExchangeGuard hold{this};
        result = whitelistClient->send(message);
    }
    if (!self || result.failure == WhitelistFailure::Abandoned)
        return;
    switch (result.outcome) {
    case WhitelistOutcome::Accepted:
        MsgBox::show(WhitelistReplyText::accepted());
        Picture3->hide();
        break;
    case WhitelistOutcome::Refused: MsgBox::show(WhitelistReplyText::refused(result.reply)); break;
    case WhitelistOutcome::Failed: MsgBox::show(result.detail); break;
    }
}

// ---- the web services: QR payment and the electronic invoice ----

void frm停车费收费::获取扫码支付接口设置()
{
    QrPayEndpoint.clear();
    Trap([&] { QrPayEndpoint = WebStore::setting(DbConnection(), QStringLiteral("扫码支付接口URL")).trimmed(); },
         ReportDescriptionInfo);
}

void frm停车费收费::获取电子发票接口设置()
{
    EInvoiceEndpoint.clear();
    Trap([&] { EInvoiceEndpoint = WebStore::setting(DbConnection(), QStringLiteral("电子发票接口URL")).trimmed(); },
         ReportDescriptionInfo);
    if (EInvoiceEndpoint.isEmpty())
        return;
    Option2[0]->setEnabled(true);
    Option2[1]->setEnabled(true);
}

void frm停车费收费::LockForPayment(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Combo9, TreeView1, Command6, Frame1[3]})
        w->setEnabled(!locked);
    // Months paid by scan are collected, never pre-issued.
    if (m_paidOnline && Check2->isEnabled()) {
        Check2->setChecked(false);
        Check2->setEnabled(false);
        m_preIssueHeld = true;
    } else if (!m_paidOnline && m_preIssueHeld) {
        Check2->setEnabled(true);
        m_preIssueHeld = false;
    }
}

void frm停车费收费::CollectionRecorded()
{
    if (!m_paidOnline)
        return;
    m_paidOnline = false;
    m_scanOrder.clear();
    LockForPayment(false);
    ApplyWalletRule();
}

void frm停车费收费::Command16_Click()
{
    Picture2->show();
    Picture2->raise();
    Text3[0]->clear();
    Text3[2]->clear();
    Text3[1]->setText(Text1[1]->text());
    Text3[0]->setFocus();
}

void frm停车费收费::Command8_Click() { Picture2->hide(); }

void frm停车费收费::PayByQrCode()
{
    if (m_exchanging || m_paidOnline)
        return;
    const int wallet = Cashier::WalletOf(Combo3->currentText());
    if (wallet == 0 || QrPayEndpoint.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择微信或支付宝收款方式"));
        return;
    }
    const QString code = Text3[0]->text().trimmed();
    if (!Cashier::ScannedCodeValid(code)) {
        MsgBox::show(QStringLiteral("条码无效，请重新扫码"));
        Text3[0]->clear();
        Text3[0]->setFocus();
        return;
    }
    const QString office = officeCode();
    const QString money = Text3[1]->text();

    // While the service answers, the scan box and the months stay as they are.
    m_exchanging = true;
    Text3[0]->setEnabled(false);
    LockForPayment(true);
    const QPointer<frm停车费收费> alive(this);
    const Http::PostResult post = Http::HttpPost(QrPayEndpoint, Cashier::QrPayBody(wallet, money, code, office), 1, this,
                                                  QStringLiteral("正在等待扫码支付服务答复"));
    if (post.abandoned() || !alive)
        return;
    m_exchanging = false;
    Text3[0]->setEnabled(true);
    Text3[0]->setFocus();
    LockForPayment(false);

    const QString reply = post.value.toString();
    const Cashier::QrOutcome outcome = Cashier::ReadQrReply(reply, money);
    switch (outcome.kind) {
    case Cashier::QrOutcome::NoReply: MsgBox::show(outcome.message); break;
    case Cashier::QrOutcome::Paid:
        Text3[2]->setText(Cashier::NormalisedReply(reply));
        支付成功(outcome.payment, office, wallet);
        break;
    case Cashier::QrOutcome::BadCode:
        MsgBox::show(outcome.message);
        Text3[0]->clear();
        Text3[0]->setFocus();
        Text3[2]->setText(Cashier::NormalisedReply(reply));
        break;
    case Cashier::QrOutcome::OtherCode: break;
    case Cashier::QrOutcome::Refused:
    case Cashier::QrOutcome::WrongAmount:
    case Cashier::QrOutcome::Unreadable:
        Text3[2]->setText(Cashier::NormalisedReply(reply));
        MsgBox::show(outcome.message);
        break;
    }
}

void frm停车费收费::支付成功(const Cashier::QrPayment& payment, const QString& office, int wallet)
{
    WebStore::QrRecord record;
    record.payment = payment;
    record.officeCode = office;
    record.wallet = Cashier::WalletName(wallet);
    record.djId = MSFlexGrid2->Rows() > 1 ? MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong() : 0;
    for (const Cashier::ReceivableRow& row : m_sheet.rows)
        if (row.state == RowState::Ticked) {
            record.months << row.r.zjId;
            record.listed.insert(row.r.zjId, row.r.amount);
        }
    const QString numbers = QStringLiteral("交易单号 ") + payment.交易单号 + QStringLiteral("，商户订单号 ") + payment.商户订单号;
    WebStore::Written written = WebStore::Written::Done;
    const bool saved = Trap([&] { written = WebStore::recordQrPayment(DbConnection(), record); }, ReportDescriptionInfo);
    if (!saved) {
        MsgBox::show(QStringLiteral("支付已成功，但交易记录未能保存（") + numbers + QStringLiteral("），请记下单号后继续收款"));
    } else if (written == WebStore::Written::MonthTaken) {
        Picture2->hide();
        MsgBox::show(QStringLiteral("支付已成功，但所选月份已在其他收费点收款，交易记录未保存（") + numbers +
                     QStringLiteral("），请核对后处理"));
        ClearLines();
        RelistSelected();
        return;
    }
    // The money is taken: the months and the method stay as paid until the
    // collection is recorded, which records this scan.
    m_paidOnline = true;
    m_scanOrder = payment.交易单号;
    LockForPayment(true);
    Picture2->hide();
    Command16->setEnabled(false);
    Command12->setEnabled(true);
    if (saved)
        MsgBox::show(QStringLiteral("支付成功，请按[收费确认]按钮，完成票据处理"));
}

bool frm停车费收费::IssueEInvoice()
{
    if (m_exchanging || EInvoiceEndpoint.isEmpty())
        return false;
    // The months must pair with the lines before the service is asked.
    QList<Cashier::TickedMonth> ticked;
    for (int i = 0; i < m_sheet.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = m_sheet.rows[i];
        if (row.state == RowState::Ticked)
            ticked << Cashier::TickedMonth{i + 1, row.r.zjId, row.r.item, row.r.amount.rounded(2)};
    }
    const Cashier::Pairing pairing = Cashier::PairMonths(ticked, m_sheet.lines);
    if (!pairing.ok()) {
        MsgBox::show(pairing.refusal);
        return false;
    }
    if (m_sheet.lines.count() == 0 || MSFlexGrid2->Rows() < 2)
        return false;

    Cashier::EInvoiceRequest request;
    request.payer = Text5[0]->text();
    request.issuer = Combo6->currentText();
    request.collector = Combo7->currentText();
    request.total = Text1[1]->text();
    request.net = Text1[2]->text();
    request.tax = Text1[3]->text();
    request.remark = Text5[4]->text();
    request.mobile = Text6[0]->text();
    request.email = Text6[1]->text();
    request.lines = m_sheet.lines.lines;

    WebStore::EInvoiceRecord record;
    // The screen's collection, received and issued today; the remark goes
    // with the invoice request, not with the collection.
    record.c = CollectionOfScreen(pairing);
    CashierStore::Collection& c = record.c;
    c.preIssue = false;
    c.receiptDate = c.issueDate = c.today;
    c.remark.clear();
    const int last = MSFlexGrid2->Cols() - 1;
    for (int i = 0; i < Combo4->count(); ++i)
        if (Combo4->itemText(i).contains(QStringLiteral("电子发票"))) {
            record.bookType = Cashier::CodeBeforeBlank(Combo4->itemText(i));
            break;
        }
    const QString zh = MSFlexGrid2->TextMatrix(1, last - 3).trimmed();
    bool zhOk = false;
    const qint64 zhId = zh.toLongLong(&zhOk);
    record.zhId = zhOk ? QVariant(zhId) : Sql::null(QMetaType::LongLong);
    QString contract = MSFlexGrid2->TextMatrix(1, last - 1).trimmed();
    if (contract.size() >= 2 && contract.startsWith(QLatin1Char('\'')) && contract.endsWith(QLatin1Char('\'')))
        contract = contract.mid(1, contract.size() - 2);
    else if (contract.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
        contract.clear();
    record.contract = Sql::nullIfEmpty(contract);

    // While the service answers, the button and the months stay as they are.
    m_exchanging = true;
    Command12->setEnabled(false);
    LockForPayment(true);
    const QPointer<frm停车费收费> alive(this);
    const Http::PostResult post = Http::HttpPost(EInvoiceEndpoint, Cashier::EInvoiceBody(request), 1, this,
                                                  QStringLiteral("正在等待电子发票服务答复"));
    if (post.abandoned() || !alive)
        return false;
    m_exchanging = false;
    Command12->setEnabled(true);
    LockForPayment(m_paidOnline);

    const Cashier::EInvoiceReply reply = Cashier::ReadEInvoiceReply(post.value.toString());
    if (!reply.issued) {
        MsgBox::show(Cashier::EInvoiceFailed);
        return false;
    }
    record.code = reply.code;
    record.number = reply.number;
    record.pdfUrl = reply.pdfUrl;
    record.qrUrl = reply.qrUrl;
    record.now = Clock::now();
    const QString numbers = QStringLiteral("发票代码 ") + reply.code + QStringLiteral("，发票号码 ") + reply.number;
    WebStore::EInvoiceResult result;
    if (!Trap([&] { result = WebStore::recordEInvoice(DbConnection(), record); }, ReportDescriptionInfo)) {
        MsgBox::show(QStringLiteral("电子发票已开具（") + numbers + QStringLiteral("），但收款未能记录，请核对后把该发票做红冲处理"));
        return false;
    }
    if (result.outcome == WebStore::Written::MonthTaken) {
        MsgBox::show(QStringLiteral("电子发票已开具（") + numbers +
                     QStringLiteral("），但所选月份已在其他收费点收款，本次收款未记录，请把该发票做红冲处理"));
        ClearLines();
        RelistSelected();
        return false;
    }
    RelistSelected();
    ClearLines();
    for (QLineEdit* t : Text1)
        t->setText(QStringLiteral("0"));
    return true;
}
