/*
 * A settlement screen. The cashier picks an office, garage and space, finds them by owner name or
 * plate, or is handed a registration by ShowRegistration; that registration's receivable months
 * then fill the upper grid. Command1 checks again that the registration is still open and
 * classifies the listed months against the settlement and adjustment dates. The outcome shows as
 * actions in the grid, as totals, as collection lines on the receipt tab and as refund lines on
 * the voucher tab. Command2 checks the receipt fields, the closed period and months held by
 * outside requests, then hands a clearing plan to the steps dialog and relists. listed_ and
 * classified_ are shared: grid rows follow listed_ in order, and confirming needs a classification
 * made since the last listing.
 */
#include "settlement/Settlement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>

#include "ledger/TicketStock.h"
#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "settlement/SettlementSteps.h"
#include "settlement/SettlementStepsDialog.h"
#include "settlement/SettlementStepsStore.h"
#include "shell/Connection.h"
#include "shell/Departments.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"
#include "shell/PaymentMethods.h"

namespace {

const QString kCaption = QStringLiteral("结帐");
// The header fields line up one for one with RCol: number, item, month, amount, receipt date,
// action, blank, account, then the unnamed code and ID columns.
const QString kFormatReceivables =
    QStringLiteral("<序 |<缴费项目         |<缴费年月 |>应收      |<收款日期     |<处理    ||对应科目    ||");
const QString kFormatLines =
    QStringLiteral("项  目        |摘  要          |单位|数量 |单价   |金额     ||对应科目         |");
// One header row above the most collection lines a receipt can take. The line grid keeps this row
// count, and ShowCollectionLines writes into it without adding rows.
constexpr int kLineRows = Settlement::MaxCollectionLines + 1;

// RCount sizes the cell array FillList writes for each row, so a new column needs an entry here
// and in that array.
enum RCol { RNo = 0, RItem, RMonth, RAmount, RReceived, RAction, RBlank, RAccount, RCode, RId, RCount };
enum LCol { LItem = 0, LSummary, LUnit, LQty, LPrice, LAmount, LBlank, LAccount, LCode, LCount };

// The listed text colour (RGB 200, 100, 120), kept once a listing by space has set it.
const QColor kListedText = Colours::toColor(0x007864C8);
// A month held by an outside request, as the cashier shows one.
const QColor kHeldText = Colours::toColor(Colours::Red);

// Refills a staff box without firing its handler and selects the first name equal to the user once
// both are trimmed, so "abc " matches "abc". With no match nothing is selected, and an editable
// box also shows no text.
void SetComboText(QComboBox* box, const QStringList& names, const QString& user)
{
    const QSignalBlocker hold(box);
    box->clear();
    box->addItems(names);
    int chosen = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed() == user.trimmed()) {
            chosen = i;
            break;
        }
    box->setCurrentIndex(chosen);
    if (chosen < 0 && box->isEditable())
        box->setEditText(QString());
}

// Captions and amounts stand against the right edge.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

CW结帐::CW结帐(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW结帐"));
    setWindowTitle(kCaption);
    Twips::resize(this, 14400, 10200);

    // The Build steps must run before the edge loop, which places every direct child by where it
    // stands against MSFlexGrid1, and before the connects, which need the boxes and buttons they
    // create.
    BuildPlaceChoice();
    BuildSearch();
    BuildReceivables();
    BuildTotals();
    BuildTabs();

    StatusBar1 = Ui::statusBar(this);
    StatusPanel2 = Ui::statusPanels(StatusBar1, 2, 2)[1];
    StatusPanel2->setObjectName(QStringLiteral("StatusBar1.Panel2"));

    // A larger window gives its room to the receivables and the line grid:
    // the search conditions, dates and buttons follow the right edge, the
    // totals and the tabs the bottom edge.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == StatusBar1 || w == MSFlexGrid1)
            continue;
        if (w->y() >= MSFlexGrid1->geometry().bottom())
            Ui::keepEdges(w, Ui::Bottom, false);
        else if (w->x() >= MSFlexGrid1->geometry().right())
            Ui::keepEdges(w, Ui::Right, false);
    }
    Ui::keepEdges(MSFlexGrid1, Ui::Right | Ui::Bottom);
    Ui::keepEdges(SSTab1, Ui::Right);
    Ui::anchor(MSFlexGrid2, Ui::Right, 120);

    // currentIndexChanged also fires when code sets the index. Code that refills or resets these
    // boxes therefore holds a QSignalBlocker, while ShowRegistration and Command3_Click rely on
    // the firing to list.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &CW结帐::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &CW结帐::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &CW结帐::Combo3_Click);
    connect(Command1, &QPushButton::clicked, this, &CW结帐::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &CW结帐::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &CW结帐::Command3_Click);
    connect(Check4, &QCheckBox::toggled, this, &CW结帐::Check4_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &CW结帐::Combo4_Click);
}

void CW结帐::BuildPlaceChoice()
{
    // Office, garage, space.
    Ui::fieldLabel(this, QStringLiteral("管理项目"), 60, 150, 900);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 1020, 120, 2900, 330);
    Ui::fieldLabel(this, QStringLiteral("车 库 名"), 4020, 150, 900);
    Combo2 = Ui::make<QComboBox>(this, QStringLiteral("Combo2"), {}, 4980, 120, 2700, 330);
    Ui::fieldLabel(this, QStringLiteral("车位编号"), 7780, 150, 900);
    Combo3 = Ui::make<QComboBox>(this, QStringLiteral("Combo3"), {}, 8740, 120, 1260, 330);
}

void CW结帐::BuildSearch()
{
    // The search.
    Frame1 = Ui::make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("搜索车主条件设置"), 10140, 0, 4200, 1260);
    Check2 = Ui::make<QCheckBox>(Frame1, QStringLiteral("Check2"), QStringLiteral("车主姓名"), 120, 330, 1200, 330);
    Text7 = Ui::make<QLineEdit>(Frame1, QStringLiteral("Text7"), {}, 1320, 300, 1680, 345);
    Check3 = Ui::make<QCheckBox>(Frame1, QStringLiteral("Check3"), QStringLiteral("车辆牌照"), 120, 780, 1200, 330);
    Text8 = Ui::make<QLineEdit>(Frame1, QStringLiteral("Text8"), {}, 1320, 750, 1680, 345);
    Command3 = Ui::make<QPushButton>(Frame1, QStringLiteral("Command3"), QStringLiteral("查询确定"), 3120, 300, 960, 795);
}

void CW结帐::BuildReceivables()
{
    // The receivables, with the dates and the two settlement buttons.
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 60, 1380, 11400, 4260);
    MSFlexGrid1->setFormatString(kFormatReceivables);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    // The code and ID columns stay in the grid but out of sight.
    MSFlexGrid1->setColWidth(RCode, 0);
    MSFlexGrid1->setColWidth(RId, 0);
    Ui::label(this, {}, QStringLiteral("结账日期"), 11640, 1440, 2600);
    DTPicker1[0] = Ui::datePicker(this, Ui::indexed(QStringLiteral("DTPicker1"), 0), 11640, 1740, 2640, 360);
    Ui::label(this, {}, QStringLiteral("调整日期"), 11640, 2220, 2600);
    DTPicker1[1] = Ui::datePicker(this, Ui::indexed(QStringLiteral("DTPicker1"), 1), 11640, 2520, 2640, 360);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("结账处理"), 11640, 3360, 2640, 480);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("结账确定"), 11640, 4020, 2640, 480);
}

void CW结帐::BuildTotals()
{
    // Totals and markers.
    const char16_t* totals[] = {u"补收", u"退款", u"合计退款"};
    // The three totals sit 2880 apart. Command1_Click writes the collection total, the refund
    // total and the net refund into them in that order.
    for (int i = 0; i < 3; ++i) {
        Ui::fieldLabel(this, QString::fromUtf16(totals[i]), 60 + i * 2880, 5790, 900);
        Text2[i] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text2"), i), QStringLiteral("0.00"),
                                       1020 + i * 2880, 5760, 1700, 345);
        Text2[i]->setReadOnly(true);
        Text2[i]->setAlignment(kRight);
    }
    const char16_t* markers[] = {u"开具票据", u"建立退款凭证"};
    for (int i = 0; i < 2; ++i) {
        // Both markers start hidden. 结账确定 reads their visibility to tell whether there are
        // collection lines (Picture1[0]) and refund lines (Picture1[1]) to carry out.
        Picture1[i] = Ui::make<QFrame>(this, Ui::indexed(QStringLiteral("Picture1"), i), {}, 8940 + i * 1800, 5730, 1680, 405);
        Picture1[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        Colours::setForeColor(Picture1[i], Colours::Red);
        auto* l = Ui::label(Picture1[i], {}, QString::fromUtf16(markers[i]), 30, 30, 1620, 345);
        l->setAlignment(Qt::AlignCenter);
        Colours::setForeColor(l, Colours::Red);
        Picture1[i]->hide();
    }
}

void CW结帐::BuildTabs()
{
    // The receipt and voucher fields.
    SSTab1 = Ui::make<QTabWidget>(this, QStringLiteral("SSTab1"), {}, 60, 6240, 14280, 3540);
    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    SSTab1->addTab(tab0, QStringLiteral("票据信息"));
    SSTab1->addTab(tab1, QStringLiteral("退款凭证"));
    BuildReceiptTab(tab0);
    BuildVoucherTab(tab1);
}

void CW结帐::BuildReceiptTab(QWidget* tab0)
{
    Check4 = Ui::make<QCheckBox>(tab0, QStringLiteral("Check4"), QStringLiteral("无需打印票据"), 120, 150, 1620, 330);
    Label4 = Ui::fieldLabel(tab0, QStringLiteral("Label4"), QStringLiteral("票据簿"), 1740, 150, 780);
    Combo4 = Ui::make<QComboBox>(tab0, QStringLiteral("Combo4"), {}, 2580, 120, 2900, 330);
    Label5 = Ui::fieldLabel(tab0, QStringLiteral("Label5"), QStringLiteral("票据编号"), 5520, 150, 900);
    Combo5 = Ui::make<QComboBox>(tab0, QStringLiteral("Combo5"), {}, 6480, 120, 1800, 330);
    Ui::fieldLabel(tab0, QStringLiteral("收款方式"), 8340, 150, 900);
    Combo6 = Ui::make<QComboBox>(tab0, QStringLiteral("Combo6"), {}, 9300, 120, 1800, 330);
    Ui::fieldLabel(tab0, QStringLiteral("收款日期"), 11160, 150, 900);
    DTPicker2 = Ui::datePicker(tab0, QStringLiteral("DTPicker2"), 12120, 120, 1920, 345);
    Ui::fieldLabel(tab0, QStringLiteral("开票人"), 120, 600, 720);
    Combo7 = Ui::make<QComboBox>(tab0, QStringLiteral("Combo7"), {}, 900, 570, 1800, 330);
    Ui::fieldLabel(tab0, QStringLiteral("收款人"), 2760, 600, 720);
    Combo8 = Ui::make<QComboBox>(tab0, QStringLiteral("Combo8"), {}, 3540, 570, 1800, 330);
    Ui::fieldLabel(tab0, QStringLiteral("付款人"), 5520, 600, 900);
    Text6 = Ui::make<QLineEdit>(tab0, QStringLiteral("Text6"), {}, 6480, 570, 7560, 345);
    MSFlexGrid2 = Ui::make<FlexGrid>(tab0, QStringLiteral("MSFlexGrid2"), {}, 120, 1050, 13920, 1920);
    MSFlexGrid2->setFormatString(kFormatLines);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
    // Rows for the most lines stand ready from the start.
    MSFlexGrid2->setRows(kLineRows);
    MSFlexGrid2->setColWidth(LCode, 0); // the item code the invoice recording reads
    // The drawer and collector boxes are editable, so a name outside the department's staff can be
    // typed in.
    Combo7->setEditable(true);
    Combo8->setEditable(true);
}

void CW结帐::BuildVoucherTab(QWidget* tab1)
{
    Option1[0] = Ui::make<QRadioButton>(tab1, Ui::indexed(QStringLiteral("Option1"), 0), QStringLiteral("预算"), 120, 150, 900, 330);
    Option1[1] = Ui::make<QRadioButton>(tab1, Ui::indexed(QStringLiteral("Option1"), 1), QStringLiteral("非预算"), 1080, 150, 1080, 330);
    Ui::fieldLabel(tab1, QStringLiteral("制单人"), 2280, 150, 720);
    Combo9 = Ui::make<QComboBox>(tab1, QStringLiteral("Combo9"), {}, 3060, 120, 1800, 330);
    Ui::fieldLabel(tab1, QStringLiteral("报销人"), 4980, 150, 720);
    Combo10 = Ui::make<QComboBox>(tab1, QStringLiteral("Combo10"), {}, 5760, 120, 1800, 330);
    Ui::label(tab1, {}, QStringLiteral("退款凭证类别：结账退款"), 7800, 150, 2460);
    Ui::label(tab1, {}, QStringLiteral("退款凭证采用自动编号"), 10320, 150, 2160);
    Ui::label(tab1, {}, QStringLiteral("付款方式：现金"), 12540, 150, 1560);
    const int cols[] = {120, 7020, 8880, 11820};
    const int widths[] = {6840, 1800, 2880, 2220};
    const char16_t* heads[] = {u"摘  要", u"科目代号", u"科目名称", u"借方金额"};
    for (int c = 0; c < 4; ++c)
        Ui::label(tab1, {}, QString::fromUtf16(heads[c]), cols[c], 600, widths[c])->setAlignment(Qt::AlignCenter);
    // One row of four read-only boxes for each possible refund line, 300 apart from 900 down.
    // ShowRefundLines fills them by index.
    for (int i = 0; i < Settlement::MaxRefundLines; ++i) {
        const int top = 900 + i * 300;
        Text1[i] = Ui::make<QLineEdit>(tab1, Ui::indexed(QStringLiteral("Text1"), i), {}, cols[0], top, widths[0], 300);
        Text3[i] = Ui::make<QLineEdit>(tab1, Ui::indexed(QStringLiteral("Text3"), i), {}, cols[1], top, widths[1], 300);
        Text4[i] = Ui::make<QLineEdit>(tab1, Ui::indexed(QStringLiteral("Text4"), i), {}, cols[2], top, widths[2], 300);
        Text5[i] = Ui::make<QLineEdit>(tab1, Ui::indexed(QStringLiteral("Text5"), i), QStringLiteral("0.00"), cols[3], top,
                                       widths[3], 300);
        Text5[i]->setAlignment(kRight);
        for (QLineEdit* t : {Text1[i], Text3[i], Text4[i], Text5[i]})
            t->setReadOnly(true);
    }
}

void CW结帐::Form_Load()
{
    Trap(
        [&] {
            // Placed in the area, whatever other screens are open (the area
            // would put it beside them, mostly out of sight).
            CenterFormWithinArea(this);
            const QSqlDatabase db = DbConnection();
            Offices::fill(Combo1);
            {
                const QSignalBlocker hold(Combo6);
                for (const PaymentMethods::Method& m : PaymentMethods::all(db))
                    Combo6->addItem(m.name, m.id);
                // No method is preselected, so 结账确定 asks for one before any money is received.
                Combo6->setCurrentIndex(-1);
            }
            {
                const QSignalBlocker hold(Combo4);
                // Only invoice books of the login department are offered, each shown by its entry
                // text.
                for (const TicketStock::Book& b : TicketStock::invoiceBooks(db, LoginState.DeptCode))
                    Combo4->addItem(b.entry());
                Combo4->setCurrentIndex(-1);
            }
            for (QDateEdit* d : {DTPicker1[0], DTPicker1[1], DTPicker2})
                d->setDate(Clock::today());
            const QStringList staff = Departments::staff(db, LoginState.DeptCode);
            // Each of the four boxes selects the logged-in user when that name is among the staff.
            for (QComboBox* box : {Combo7, Combo8, Combo9, Combo10})
                SetComboText(box, staff, LoginState.UserName);
            Option1[1]->setChecked(true);
            Check4->setChecked(false);
            // setChecked(false) on a box that is already unchecked emits no toggled signal. The
            // handler is therefore called directly, to disable the book and number fields.
            Check4_Click();
            SetButtons(false, false);
            HideMarkers();
        },
        ReportChuXianSpaced);
}

QString CW结帐::OfficeCode() const { return Offices::code(Combo1); }

QString CW结帐::GarageCode() const
{
    // Garage entries read "[code] name", so "[G7] East" gives "G7". No selection, no '[' or a ']'
    // before the '[' gives an empty code.
    const QString t = Combo2->currentText();
    const int open = t.indexOf(QLatin1Char('[')), close = t.indexOf(QLatin1Char(']'));
    if (Combo2->currentIndex() < 0 || open < 0 || close < open)
        return {};
    return t.mid(open + 1, close - open - 1);
}

// The listed registration's ID is kept as the grid's tag; an empty tag reads as 0.
qint32 CW结帐::ListedRegistration() const { return qint32(Ui::tag(MSFlexGrid1).toLongLong()); }

void CW结帐::SetButtons(bool classify, bool confirm)
{
    Command1->setEnabled(classify);
    Command2->setEnabled(confirm);
}

void CW结帐::HideMarkers()
{
    Picture1[0]->hide();
    Picture1[1]->hide();
}

void CW结帐::EmptyList()
{
    // Nothing of an earlier registration's classification stays in sight.
    ClearResult();
    const FlexGrid::RedrawOff quiet(MSFlexGrid1);
    MSFlexGrid1->setRows(1);
    listed_.clear();
}

void CW结帐::ClearLines()
{
    // Dropping to the header row and growing back leaves every line row empty at the full row
    // count.
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(kLineRows);
}

void CW结帐::ClearResult()
{
    Command2->setEnabled(false);
    classified_ = {};
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        // Each listed row gets back only its settled mark, which removes the actions a
        // classification wrote. The Rows bound covers a grid already shorter than listed_.
        for (int n = 1; n <= listed_.size() && n < MSFlexGrid1->Rows(); ++n)
            MSFlexGrid1->setTextMatrix(n, RAction, listed_[n - 1].month.settled ? Settlement::SettledMark : QString());
    }
    for (QLineEdit* t : Text2)
        t->setText(QStringLiteral("0.00"));
    ClearLines();
    for (int i = 0; i < Settlement::MaxRefundLines; ++i) {
        Text1[i]->clear();
        // The tag holding the bare refund item is cleared along with the shown text.
        Ui::setTag(Text1[i], QString());
        Text3[i]->clear();
        Text4[i]->clear();
        Text5[i]->setText(QStringLiteral("0.00"));
    }
    HideMarkers();
}

void CW结帐::Combo1_Click()
{
    Trap(
        [&] {
            {
                // The boxes are emptied with signals held, so the garage and space handlers do not
                // list while the office changes.
                const QSignalBlocker hold2(Combo2), hold3(Combo3);
                Combo2->clear();
                Combo3->clear();
            }
            EmptyList();
            const QString office = OfficeCode();
            {
                const QSignalBlocker hold(Combo2);
                // Garages come in the order GarageOrder::LengthOfCode gives, each as "[code]
                // name", which GarageCode and both searches parse. With no office the garage box
                // stays empty.
                if (!office.isEmpty())
                    for (const OfficeGarage& g : GaragesOf(DbConnection(), office, GarageOrder::LengthOfCode))
                        Combo2->addItem(QLatin1Char('[') + g.code + QStringLiteral("] ") + g.name);
                // No garage is preselected, so nothing lists until one is picked.
                Combo2->setCurrentIndex(-1);
            }
            SetButtons(false, false);
            HideMarkers();
        },
        ReportNumberBlank);
}

void CW结帐::Combo2_Click()
{
    WaitCursor wait;
    Trap(
        [&] {
            EmptyList();
            const QSignalBlocker hold(Combo3);
            Combo3->clear();
            const QString garage = GarageCode();
            // Spaces are looked up by office and garage code together. None is chosen, so the
            // listing waits for Combo3.
            if (!garage.isEmpty())
                Combo3->addItems(SettlementStore::spaces(DbConnection(), OfficeCode(), garage));
            Combo3->setCurrentIndex(-1);
            SetButtons(false, false);
            HideMarkers();
        },
        ReportNumberBlank);
}

void CW结帐::Combo3_Click()
{
    WaitCursor wait;
    Trap([&] { ListBySpace(); }, ReportNumberBlank);
}

void CW结帐::ListBySpace()
{
    EmptyList();
    SetButtons(false, false);
    HideMarkers();
    const QSqlDatabase db = DbConnection();
    // No chosen space is handled the same as a space without a live registration.
    const std::optional<Settlement::RegistrationFacts> r =
        Combo3->currentIndex() < 0 ? std::nullopt
                                   : SettlementStore::liveOnSpace(db, OfficeCode(), GarageCode(), Combo3->currentText());
    if (!r) {
        StatusPanel2->setText(Settlement::NotRegistered);
        // Clearing the tag makes ListedRegistration read 0 for the next classification.
        Ui::setTag(MSFlexGrid1, QString());
        return;
    }
    // The payer's default waits in Text6's tag. ShowCollectionLines puts it into Text6 only when
    // there are lines to collect.
    Ui::setTag(Text6, Settlement::PayerPrefill(*r));
    StatusPanel2->setText(Settlement::StatusBySpace(*r));
    SettlementOwnerText = Settlement::OwnerTextBySpace(*r);
    SettlementPlateText = r->牌照号;
    Ui::setTag(MSFlexGrid1, QString::number(r->id));
    listed_ = SettlementStore::receivables(db, r->id);
    // The first listing is drawn twice: once to widen the columns, then again in the listed
    // colour. Later listings are drawn once, already coloured.
    FillList(true);
    // The listed colour stays for the life of the screen.
    if (!listedColour_) {
        listedColour_ = true;
        FillList(false);
    }
    SetButtons(true, false);
    ClearLines();
    // The payer field is emptied after every listing; only its tag keeps the default.
    Text6->clear();
}

void CW结帐::应收列表(qint32 登记ID)
{
    Trap(
        [&] {
            EmptyList();
            SetButtons(false, false);
            const QSqlDatabase db = DbConnection();
            // Listing by ID needs no place chosen in the boxes. It lists only the fee-item
            // receivables and keeps the current column widths.
            const std::optional<Settlement::RegistrationFacts> r = SettlementStore::registration(db, 登记ID);
            if (!r) {
                StatusPanel2->setText(Settlement::NotRegistered);
                return;
            }
            StatusPanel2->setText(Settlement::StatusById(*r));
            SettlementOwnerText = Settlement::OwnerTextById(*r);
            SettlementPlateText = r->牌照号;
            Ui::setTag(Text6, Settlement::PayerPrefill(*r));
            // The grid's tag is not set here; ShowRegistration sets it after this returns.
            listed_ = SettlementStore::receivablesOfFeeItems(db, 登记ID);
            FillList(false);
            SetButtons(true, false);
        },
        ReportNumberBlank);
}

void CW结帐::FillList(bool widen)
{
    const FlexGrid::RedrawOff quiet(MSFlexGrid1);
    // Row n holds listed_[n - 1], and RId keeps that month's ZJ ID as text.
    MSFlexGrid1->setRows(1 + int(listed_.size()));
    for (int n = 1; n <= listed_.size(); ++n) {
        const SettlementStore::Receivable& r = listed_[n - 1];
        // A month held by an outside request names it where its receipt
        // date would be, as the cashier's listing does, and whole in the
        // row's tip.
        const bool held = !r.heldName.isEmpty();
        // A held month that already has a receipt date keeps the date, and shows the request only
        // by its colour and tip.
        const QString cells[RCount] = {QString::number(n),
                                       r.month.item,
                                       r.month.month,
                                       r.month.amount.toString(2),
                                       held && r.receiptDate.isEmpty() ? r.heldName : r.receiptDate,
                                       r.month.settled ? Settlement::SettledMark : QString(),
                                       QString(),
                                       r.month.account,
                                       r.month.itemCode,
                                       QString::number(r.zjId)};
        for (int c = 0; c < RCount; ++c) {
            MSFlexGrid1->setTextMatrix(n, c, cells[c]);
            // Held red takes precedence over the listed colour; the number column never takes
            // either.
            if (held && c > RNo)
                MSFlexGrid1->setCellForeColor(n, c, kHeldText);
            else if (listedColour_ && c > RNo)
                MSFlexGrid1->setCellForeColor(n, c, kListedText);
            else
                MSFlexGrid1->setCellForeColor(n, c, QColor());
        }
        MSFlexGrid1->setRowToolTip(n, r.held);
    }
    // The widths only grow, for the life of the screen.
    if (widen)
        WidenColumnsToText(MSFlexGrid1, QFontMetrics(MSFlexGrid1->font()),
                           {RNo, RItem, RMonth, RAmount, RReceived, RAction, RAccount}, 1);
    // A request named in place of a receipt date shows whole, however listed.
    for (const SettlementStore::Receivable& r : listed_)
        if (!r.heldName.isEmpty() && r.receiptDate.isEmpty())
            WidenColumnToText(MSFlexGrid1, RReceived, r.heldName, QFontMetrics(MSFlexGrid1->font()));
}

void CW结帐::ShowRegistration(const QString& office, const QString& garage, const QString& space, qint32 登记ID)
{
    // choose first steps off an index that is already current, so setting it again emits
    // currentIndexChanged and the box's handler runs again. It returns whether any item matched.
    const auto choose = [](QComboBox* box, const std::function<bool(int)>& matches) {
        for (int i = 0; i < box->count(); ++i)
            if (matches(i)) {
                if (box->currentIndex() == i)
                    box->setCurrentIndex(-1);
                box->setCurrentIndex(i);
                return true;
            }
        return false;
    };
    bool listed = false;
    // The chain stops at the first box without a match. Each box already chosen has run its
    // handler, so choosing the office fills the garages that the next match searches.
    if (!space.isEmpty() &&
        choose(Combo1, [&](int i) { return Combo1->itemData(i).toString() == Sql::code(office); }) &&
        choose(Combo2, [&](int i) { return Combo2->itemText(i).startsWith(QLatin1Char('[') + garage + QLatin1Char(']')); }) &&
        choose(Combo3, [&](int i) { return Combo3->itemText(i) == space; }))
        listed = ListedRegistration() == 登记ID;
    if (!listed) {
        Ui::setTag(Command3, QString::number(登记ID));
        应收列表(登记ID);
        // ListedRegistration reads this tag, so Command1 then classifies the requested
        // registration.
        Ui::setTag(MSFlexGrid1, QString::number(登记ID));
    }
}

void CW结帐::Check4_Click()
{
    const bool on = Check4->isChecked();
    // Printing through the tax-control program takes fewer lines: a
    // classification that no longer fits is to be run again.
    if (Command2->isEnabled() && !Settlement::Refusal(classified_, on).isEmpty())
        Command2->setEnabled(false);
    // The book, the number and their captions are usable only while the box is ticked.
    // ReceiptReady asks for a book and number only in that case too.
    for (QWidget* w : {static_cast<QWidget*>(Combo4), static_cast<QWidget*>(Combo5), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(Label5)})
        w->setEnabled(on);
}

void CW结帐::Combo4_Click()
{
    WaitCursor wait;
    Trap(
        [&] {
            const QSignalBlocker hold(Combo5);
            Combo5->clear();
            // With no book chosen, the number box stays empty.
            if (Combo4->currentIndex() < 0)
                return;
            // The book code is the entry text up to the first blank. Each free number keeps its ID
            // as item data, and the first one is preselected.
            for (const TicketStock::FreeNumber& n :
                 TicketStock::freeNumbers(DbConnection(), Vb::CodeBeforeBlank(Combo4->currentText())))
                Combo5->addItem(n.number, n.id);
            Combo5->setCurrentIndex(Combo5->count() > 0 ? 0 : -1);
        },
        ReportDescription);
}

void CW结帐::Command3_Click()
{
    Trap(
        [&] {
            // An unticked condition is passed as no condition at all, not as an empty text.
            const std::optional<QString> owner = Check2->isChecked() ? std::optional<QString>(Text7->text()) : std::nullopt;
            const std::optional<QString> plate = Check3->isChecked() ? std::optional<QString>(Text8->text()) : std::nullopt;
            const std::optional<SettlementStore::Found> f =
                SettlementStore::search(DbConnection(), LoginState.DeptCode, owner, plate);
            if (!f) {
                MsgBox::show(Settlement::SearchFoundNothing);
                return;
            }
            const auto choose = [](QComboBox* box, const std::function<bool(int)>& matches) {
                for (int i = 0; i < box->count(); ++i)
                    if (matches(i)) {
                        box->setCurrentIndex(i);
                        return;
                    }
            };
            // Setting each box runs its handler at once, so the garages exist when the garage is
            // matched and the spaces exist when the space is. An index that is already current
            // emits nothing and does not relist.
            choose(Combo1, [&](int i) { return Combo1->itemData(i).toString() == Sql::code(f->管理处); });
            // Unlike ShowRegistration, the garage matches wherever "[code]" appears in the entry.
            choose(Combo2, [&](int i) { return Combo2->itemText(i).contains(QLatin1Char('[') + f->车库编号 + QLatin1Char(']')); });
            // Without a space the grid stays empty after the garage handler until one is picked.
            if (f->hasSpace)
                choose(Combo3, [&](int i) { return Combo3->itemText(i) == f->车位编号; });
        },
        ReportNumberBlank);
}

void CW结帐::Command1_Click()
{
    Trap(
        [&] {
            // Read again: a registration settled meanwhile (at this desk a
            // moment ago, or at another) or cancelled is not settled again.
            const std::optional<SettlementStore::Closing> closing =
                SettlementStore::closingOf(DbConnection(), ListedRegistration());
            // With no registration row found, the earlier result is cleared and nothing is
            // classified.
            if (!closing) {
                ClearResult();
                MsgBox::show(Settlement::RegistrationGone);
                return;
            }
            if (closing->closed()) {
                ClearResult();
                // A settlement date names the earlier settlement. Without one, the registration
                // counts as cancelled on its cancel date.
                MsgBox::show(!closing->settledOn.isEmpty() ? Settlement::AlreadySettled.arg(closing->settledOn)
                                                           : Settlement::AlreadyCancelled.arg(closing->cancelledOn));
                return;
            }
            QList<Settlement::ListedMonth> months;
            // The months go to Classify in listing order, so action n below belongs to grid row n.
            for (const SettlementStore::Receivable& r : listed_)
                months << r.month;
            const Settlement::Classification c = Settlement::Classify(
                months, Months::textOf(DTPicker1[0]->date()), Months::textOf(DTPicker1[1]->date()));
            // A rerun replaces everything; a refused one leaves nothing behind.
            ClearResult();
            const QString refusal = Settlement::Refusal(c, Check4->isChecked());
            if (!refusal.isEmpty()) {
                MsgBox::show(refusal);
                return;
            }
            classified_ = c;
            {
                const FlexGrid::RedrawOff quiet(MSFlexGrid1);
                for (int n = 1; n <= c.actions.size(); ++n)
                    MSFlexGrid1->setTextMatrix(n, RAction, c.actions[n - 1]);
            }
            Text2[0]->setText(c.collectionTotal.toString(2));
            Text2[1]->setText(c.refundTotal.toString(2));
            // The net refund comes from netRefund() on the classification, not from the two boxes
            // above.
            Text2[2]->setText(c.netRefund().toString(2));
            const int shownTab = SSTab1->currentIndex();
            // Both tabs start disabled, and each is enabled only by what the classification holds.
            // With no collection, ticketed months or refunds both stay disabled, while confirm is
            // still enabled below.
            SSTab1->setTabEnabled(0, false);
            SSTab1->setTabEnabled(1, false);

            // Months collected on their own tickets take the receipt's
            // method and date without a line.
            if (c.ticketedCollected > 0)
                SSTab1->setTabEnabled(0, true);
            if (!c.collection.isEmpty())
                ShowCollectionLines(c.collection);
            if (!c.refunds.isEmpty())
                ShowRefundLines(c.refunds);
            // The tab shown stays while it is in use; else the one that is.
            for (int t : {shownTab, 0, 1})
                if (SSTab1->isTabEnabled(t)) {
                    SSTab1->setCurrentIndex(t);
                    break;
                }
            Command2->setEnabled(true);
        },
        ReportNumberBlank);
}

void CW结帐::ShowCollectionLines(const QList<Settlement::CollectionLine>& lines)
{
    SSTab1->setTabEnabled(0, true);
    const FlexGrid::RedrawOff quiet(MSFlexGrid2);
    // Row k holds lines[k - 1]. The summary is built from the owner and plate text stored at the
    // last listing.
    for (int k = 1; k <= lines.size(); ++k) {
        const Settlement::CollectionLine& l = lines[k - 1];
        const QString cells[LCount] = {l.item,
                                       Settlement::CollectionSummary(SettlementOwnerText, SettlementPlateText, l.item),
                                       QString(),
                                       QString::number(l.count),
                                       l.price.toPlain(),
                                       l.amount().toPlain(),
                                       QString(),
                                       l.account,
                                       l.itemCode};
        for (int col = 0; col < LCount; ++col)
            MSFlexGrid2->setTextMatrix(k, col, cells[col]);
    }
    // Columns 0 to 7 only grow; the last is never widened.
    WidenColumnsToText(MSFlexGrid2, QFontMetrics(MSFlexGrid2->font()),
                       {LItem, LSummary, LUnit, LQty, LPrice, LAmount, LBlank, LAccount}, 1,
                       int(lines.size()));
    // The payer's default, set at listing, appears only once there is something to collect.
    Text6->setText(Ui::tag(Text6));
    // 结账确定 takes this shown marker as the sign that lines are to be collected.
    Picture1[0]->show();
}

void CW结帐::ShowRefundLines(const QList<Settlement::RefundLine>& lines)
{
    SSTab1->setTabEnabled(1, true);
    // Box row i takes lines[i]. The tag keeps the bare item name beside the summary shown.
    for (int i = 0; i < lines.size(); ++i) {
        const Settlement::RefundLine& l = lines[i];
        Text1[i]->setText(Settlement::RefundSummary(SettlementOwnerText, SettlementPlateText, l.item));
        Ui::setTag(Text1[i], l.item);
        Text3[i]->setText(l.account);
        Text4[i]->setText(l.item);
        Text5[i]->setText(l.amount.toString(2));
    }
    // 结账确定 takes this shown marker as the sign that a refund voucher is to be made.
    Picture1[1]->show();
}

void CW结帐::Command2_Click() { 结账确定(); }

bool CW结帐::ReceiptReady()
{
    // Fields are checked in order, and the first one missing is named: drawer, payer, then book
    // and number when the box is ticked, then an account for every used line.
    if (Combo7->currentText().isEmpty()) {
        MsgBox::show(QStringLiteral("请选择开票人"));
        return false;
    }
    if (Text6->text().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入付款人信息"));
        return false;
    }
    if (Check4->isChecked()) {
        if (Combo4->currentIndex() < 0) {
            MsgBox::show(QStringLiteral("请确定票据簿编号"));
            return false;
        }
        if (Combo5->currentIndex() < 0) {
            MsgBox::show(QStringLiteral("请确定票据编号"));
            return false;
        }
    }
    // A row counts as used when its item cell is filled; the Rows bound keeps the loop inside the
    // grid.
    for (int r = 1; r <= Settlement::MaxCollectionLines && r < MSFlexGrid2->Rows(); ++r)
        if (!MSFlexGrid2->TextMatrix(r, LItem).isEmpty() && MSFlexGrid2->TextMatrix(r, LAccount).isEmpty()) {
            MsgBox::show(QStringLiteral("没有设置对应科目，请核对，不能处理结账"));
            return false;
        }
    return true;
}

SettlementStepsStore::Clearing CW结帐::ClearingOfClassification() const
{
    SettlementStepsStore::Clearing c;
    QList<qint64> ids;
    for (const SettlementStore::Receivable& r : listed_)
        ids << r.zjId;
    // The plan pairs each action with the ZJ ID of the listed month at the same position, the
    // order Command1 classified in.
    c.plan = Settlement::PlanClearing(classified_.actions, ids);
    c.registrationId = ListedRegistration();
    c.receiptDate = DTPicker2->date();
    c.method = Combo6->currentText();
    // The collector recorded is the logged-in user, trimmed, while the ticket collector is
    // whatever Combo8 shows.
    c.collector = LoginState.UserName.trimmed();
    for (const SettlementStore::Receivable& r : listed_) {
        // Each month's listed amount and read value are keyed by ZJ ID, as they stood when the
        // list was read.
        c.listed.insert(r.zjId, r.month.amount);
        c.read.insert(r.zjId, r.read);
    }
    c.settlementDate = DTPicker1[0]->date();
    c.adjustmentDate = DTPicker1[1]->date();
    c.userCode = LoginState.UserCode;
    c.ticketCollector = Combo8->currentText();
    return c;
}

void CW结帐::结账确定()
{
    // Only a completed classification is carried out.
    if (!Command2->isEnabled())
        return;
    bool collecting = false;
    bool refunding = false;
    // Months collected on tickets they carry already take money as the
    // lines do: the method, the collector and an open receipt date.
    const bool receiving = !Picture1[0]->isHidden() || classified_.ticketedCollected > 0;
    if (receiving) {
        if (Combo6->currentIndex() < 0) {
            MsgBox::show(QStringLiteral("请确定收款方式"));
            return;
        }
        if (Combo8->currentText().isEmpty()) {
            MsgBox::show(QStringLiteral("请确定收款人"));
            return;
        }
    }
    // Collection lines also need the receipt fields ReceiptReady checks. Refunds and ticketed
    // months alone skip them.
    if (!Picture1[0]->isHidden()) {
        if (!ReceiptReady())
            return;
        collecting = true;
    }
    if (receiving) {
        bool closed = false;
        // When Trap reports an error, the settlement stops here just as it does for a closed
        // period.
        if (!Trap([&] { closed = Departments::periodClosed(DbConnection(), LoginState.DeptCode, DTPicker2->date()); },
                  ReportNumberBlank))
            return;
        if (closed) {
            // Either answer stops the settlement.
            MsgBox::show(QStringLiteral("您所输入的收款日期已封帐,不能收款!"), MsgBox::YesNo, MsgBox::Information);
            return;
        }
    }
    refunding = !Picture1[1]->isHidden();
    // A month held by an outside request is not settled until the request
    // has its outcome: said as the ledger says it, before any step. An
    // earlier print of this invoice is settled in the print dialog.
    const SettlementStepsStore::Clearing clearing = ClearingOfClassification();
    // printOf carries the registration only when lines are collected and the box is unticked;
    // otherwise 0 is passed.
    const qint64 printOf = collecting && !Check4->isChecked() ? clearing.registrationId : 0;
    Ledger::Result held;
    // firstHeld looks only at the months the plan changes.
    if (!Trap([&] { held = SettlementStepsStore::firstHeld(DbConnection(), clearing.plan.changed(), printOf); },
              ReportNumberBlank))
        return;
    if (held) {
        MsgBox::show(held->text(), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    // Confirm stays disabled from here on. The relisting after the dialog enables only classify,
    // so a further settlement needs a new classification.
    Command2->setEnabled(false);

    bool completed = false;
    {
        // The dialog lives only in this block, so it is gone before the relisting queries the
        // database.
        frm结账步骤 steps(this, clearing);
        // A step is offered only when its marker was shown, and the voucher step is shown in red
        // when it is the only one.
        steps.Label1[Settlement::PrintInvoice]->setEnabled(collecting);
        steps.Label1[Settlement::RefundVoucher]->setEnabled(refunding);
        if (refunding && !collecting)
            steps.MakeRed(Settlement::RefundVoucher);
        steps.exec();
        completed = steps.Completed();
    }
    // The listing shows what the steps wrote, also of a settlement closed
    // half-way; only a completed one carries its settlement date.
    Trap([&] { ListBySpace(); }, ReportNumberBlank);
    // Only a completed run gets the done message; one stopped half-way just shows the relisted
    // state.
    if (completed)
        MsgBox::show(Settlement::Done);
}
