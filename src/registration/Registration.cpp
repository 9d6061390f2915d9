/*
 * The window for registering periodic parking spaces: an office and then a garage are chosen, and
 * the map grid shows that garage's spaces in the colours of the legend. The constructor builds the
 * choosers, legend and map itself, then creates the info, entry, list, copy, vehicle-group and
 * customer-picker panels, copies their buttons and labels into the window's indexed arrays, and
 * wires the handlers. Form_Load fills the offices, fee items and vehicle types. Choosing an office
 * refills the garage list and empties the map; choosing a garage loads the map and enables the
 * garage-level buttons.
 */
#include "registration/Registration.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QKeyEvent>
#include <QStyle>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStatusBar>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/EventHook.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "registration/AddressLookup.h"
#include "registration/CustomerPicker.h"
#include "registration/FeeItemCopyPanel.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "registration/RegistrationListPanel.h"
#include "registration/RegistrationCommands.h"
#include "registration/RegistrationEntry.h"
#include "registration/RegistrationFees.h"
#include "registration/VehicleGroupPanel.h"
#include "registration/WhitelistSync.h"
#include "registration/RegistrationStore.h"
#include "registration/RegistrationWhitelist.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"
#include "shell/frmToExcel.h"
#include "whitelist/WhitelistClient.h"
#include "whitelist/WhitelistMessage.h"

using namespace RegistrationMap;
using namespace Registering;
using Ui::setTag;
using Ui::tag;

namespace {

// Used as the window title.
const QString kCaption = QStringLiteral("定期车位登记");

// The window's font in bold: the heading of the map.
QFont boldOf(const QWidget* w)
{
    // Starts from the window's own font, so the heading keeps the family and size set in the
    // constructor (微软雅黑, 9) and only adds bold.
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace

CW定期车位登记::CW定期车位登记(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW定期车位登记"));
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    Twips::resize(this, 15240, 9900);

    // The choosers, legend and map are created before the panels because Qt paints later siblings
    // above earlier ones, so the panels open on top of the map.
    BuildChoosers();
    BuildLegend();
    BuildMap();
    Picture1 = new RegistrationInfoPanel(this);
    // These array slots point at widgets owned by the panels, so handlers such as
    // Command1_Click(i) can reach them by index whichever panel holds them.
    Label3[3] = Picture1->Label3_3;
    Picture3 = new RegistrationEntryPanel(this);
    Label3[2] = Picture3->Label3_2;
    Command1[0] = Picture3->Command1_0;
    Command1[2] = Picture3->Command1_2;
    Command1[3] = Picture3->Command1_3;
    Picture4 = new RegistrationListPanel(this);
    Command1[1] = Picture4->Command1_1;
    Picture6 = new FeeItemCopyPanel(this);

    Picture8 = new VehicleGroupPanel(this);
    MSFlexGrid5 = Picture8->MSFlexGrid5;
    Picture9 = new CustomerPicker(this, 3000, 1500);
    // The window's one gateway client: the single messages and the garage
    // sync share it, so only one exchange runs at a time.
    Winsock1 = new WhitelistClient(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));

    // currentIndexChanged also fires when the code changes the index, which is why OfficeChosen
    // blocks signals while it rebuilds the garage list.
    connect(Combo2[0], &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(0); });
    connect(Combo2[1], &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(1); });
    connect(Check2, &QCheckBox::toggled, this, &CW定期车位登记::Check2_Click);
    connect(MSFlexGrid2, &FlexGrid::Click, this, &CW定期车位登记::MSFlexGrid2_Click);
    connect(Picture1, &RegistrationInfoPanel::CloseClicked, this, &CW定期车位登记::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &CW定期车位登记::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &CW定期车位登记::Command10_Click);
    connect(Picture4, &RegistrationListPanel::Check1Clicked, this, &CW定期车位登记::Check1_Click);
    connect(Picture1, &RegistrationInfoPanel::Command6Clicked, this, &CW定期车位登记::Command6_Click);
    connect(Command3, &QPushButton::clicked, this, &CW定期车位登记::Command3_Click);
    connect(Picture3->Command2, &QPushButton::clicked, this, &CW定期车位登记::Command2_Click);
    // The chosen customer's name is shown in Text1[2], and the code travels with it in that box's
    // tag.
    connect(Picture9, &CustomerPicker::Chosen, this, [this](const QString& code, const QString& name) {
        Picture3->Text1[2]->setText(name);
        setTag(Picture3->Text1[2], code);
    });
    // Every slot of Command1 must be set before this loop: 0, 2 and 3 come from the entry panel
    // and 1 from the list panel.
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Picture3, &RegistrationEntryPanel::CloseClicked, this, &CW定期车位登记::Picture5_DblClick);
    ConnectFeeItems();
    connect(Command16, &QPushButton::clicked, this, &CW定期车位登记::Command16_Click);
    connect(Picture3->Command17, &QPushButton::clicked, this, &CW定期车位登记::Command17_Click);
}

// The fee items: the grid of the entry panel, its editors and the copy panel.
void CW定期车位登记::ConnectFeeItems()
{
    const FeeItemFrame* fees = Picture3->Frame2;
    connect(fees->MSFlexGrid3, &FlexGrid::Click, this, &CW定期车位登记::MSFlexGrid3_Click);
    connect(fees->Command8, &QPushButton::clicked, this, &CW定期车位登记::Command8_Click);
    connect(fees->List2, &QListWidget::itemDoubleClicked, this, &CW定期车位登记::List2_Pick);
    // Return or Enter in the fee-item list picks the current item, just as a double-click does.
    // Returning true consumes the key; any other event returns false and passes on.
    new EventHook(fees->List2, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        List2_Pick();
        return true;
    });
    // The handler receives the key code by reference, so it can change or cancel the keystroke.
    OnKeyPress(fees->Text3, [this](int& KeyAscii) { Text3_KeyPress(KeyAscii); });
    connect(fees->Command5, &QPushButton::clicked, this, &CW定期车位登记::Command5_Click);
    connect(fees->Command4, &QPushButton::clicked, this, &CW定期车位登记::Command4_Click);
    connect(Picture3->Command13, &QPushButton::clicked, this, &CW定期车位登记::Command13_Click);
    connect(Picture6, &FeeItemCopyPanel::CopyClicked, this, &CW定期车位登记::Command14_Click);
    connect(Picture6, &FeeItemCopyPanel::Closed, this, &CW定期车位登记::CopyPanelClosed);
}

// Choosers and buttons along the top.
void CW定期车位登记::BuildChoosers()
{
    Label3[0] = Ui::label(this, Ui::indexed("Label3", 0), QStringLiteral("管理项目"), 120, 150, 840);
    Combo2[0] = Ui::make<QComboBox>(this, Ui::indexed("Combo2", 0), {}, 960, 120, 2520, 300);
    Label3[1] = Ui::label(this, Ui::indexed("Label3", 1), QStringLiteral("车库名"), 3600, 150, 660);
    Combo2[1] = Ui::make<QComboBox>(this, Ui::indexed("Combo2", 1), {}, 4260, 120, 2760, 300);
    Label3[5] = Ui::label(this, Ui::indexed("Label3", 5), QStringLiteral("单元格尺寸：宽"), 7140, 150, 1320);
    Text5 = Ui::make<QLineEdit>(this, QStringLiteral("Text5"), QStringLiteral("600"), 8460, 120, 600, 300);
    Check2 = Ui::make<QCheckBox>(this, QStringLiteral("Check2"), QStringLiteral("按车位名称显示"), 9180, 120, 1800, 300);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("非固定车位登记"), 11040, 90, 1500, 360);
    Command10 = Ui::make<QPushButton>(this, QStringLiteral("Command10"), QStringLiteral("登记一栏表"), 12600, 90, 1140, 360);
    Command16 = Ui::make<QPushButton>(this, QStringLiteral("Command16"), QStringLiteral("Quorvel白名单同步"), 11040, 510, 1800, 360);
    Command9 = Ui::make<QPushButton>(this, QStringLiteral("Command9"), QStringLiteral("退出"), 12930, 510, 810, 360);
    // The three garage-level buttons stay disabled until GarageChosen enables them, and
    // OfficeChosen disables them again.
    Command3->setEnabled(false);
    Command10->setEnabled(false);
    Command16->setEnabled(false);
}

// Heading, legend and counts.
void CW定期车位登记::BuildLegend()
{
    Label3[4] = Ui::label(this, Ui::indexed("Label3", 4), QStringLiteral("车库"), 120, 570, 3600);
    Label3[4]->setFont(boldOf(this));
    Colours::setForeColor(Label3[4], Colours::Blue);
    // index is the Label2 slot, not the screen order. Labels go left to right in array order, 1440
    // apart from 3840, so slot 3 (保留车位), the fourth entry, starts at 3840 + 3 × 1440 = 8160.
    const struct { int index; const char* caption; quint32 colour; } legend[] = {
        {0, "不可出租的车位", 0x00C0C0C0}, {2, "可出租的车位", 0x00FFFFC0}, {1, "已登记过的车位", 0x0080C0FF},
        {3, "保留车位", 0x00FFFFFF}, {4, "非固定车位登记", 0x00FFC0FF}};
    double legendLeft = 3840;
    for (const auto& l : legend) {
        auto* label = Ui::label(this, Ui::indexed("Label2", l.index), QString::fromUtf8(l.caption), legendLeft, 570, 1380);
        label->setAlignment(Qt::AlignCenter);
        Colours::setBackColor(label, l.colour);
        Colours::setForeColor(label, Colours::Grey);
        Label2[l.index] = label;
        legendLeft += 1440;
    }
    Label4[0] = Ui::label(this, Ui::indexed("Label4", 0), QStringLiteral("车位总数"), 120, 960, 7200);
    Label4[1] = Ui::label(this, Ui::indexed("Label4", 1), QStringLiteral("已登记数"), 7440, 960, 3480);
    Colours::setForeColor(Label4[0], Colours::Blue);
    Colours::setForeColor(Label4[1], Colours::Blue);
}

// The map.
void CW定期车位登记::BuildMap()
{
    // The map starts as a single cell with no fixed rows or columns; the grid is sized when a
    // garage is loaded.
    MSFlexGrid2 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid2"), {}, 120, 1320, 15000, 7920);
    MSFlexGrid2->setFixedRows(0);
    MSFlexGrid2->setFixedCols(0);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(1);
    // Greyed while a panel is open, the map keeps its numbers readable on
    // the grey cells of the spaces that are not let.
    Colours::setDisabledForeColor(MSFlexGrid2, Colours::DarkGrey);

    // The cell highlight is created hidden and is hidden again on each chooser change.
    Image1 = Ui::cellHighlight(this, QStringLiteral("Image1"), 600, 600, false);

    StatusBar1 = Ui::statusBar(this);
}

void CW定期车位登记::Form_Load()
{
    Trap(
        [&] {
            const QSqlDatabase db = DbConnection();
            // Offices.
            Offices::fill(Combo2[0]);
            // OfficeCodes follows the items of Combo2[0] in order.
            OfficeCodes = Offices::codes(Combo2[0]);
            // Registration list: the heading row only, the last three columns hidden.
            FlexGrid* list = Picture4->MSFlexGrid1;
            list->setRows(1);
            // Hides the last three columns by setting their width to zero: with 10 columns,
            // columns 7, 8 and 9 are hidden.
            for (int c = list->Cols() - 3; c < list->Cols(); ++c)
                list->setColWidth(c, 0);
            // Fee-item grid: the last two columns hidden.
            FlexGrid* feeGrid = Picture3->Frame2->MSFlexGrid3;
            for (int c = feeGrid->Cols() - 2; c < feeGrid->Cols(); ++c)
                feeGrid->setColWidth(c, 0);
            // Fee items.
            Picture3->Frame2->List2->clear();
            // FeeItemCodes is cleared and filled together with List2, so list row i always has its
            // code at index i.
            FeeItemCodes.clear();
            for (const RegistrationStore::FeeItem& item : RegistrationStore::parkingItems(db)) {
                Picture3->Frame2->List2->addItem(item.name);
                FeeItemCodes << item.code;
            }
            // Vehicle types with their plate colour codes.
            Picture3->Combo1->clear();
            for (const RegistrationStore::VehicleType& t : RegistrationStore::vehicleTypes(db))
                Picture3->Combo1->addItem(t.name, plateColourCode(t.plateColour));
            // No vehicle type is selected at first.
            Picture3->Combo1->setCurrentIndex(-1);
            Picture3->Frame2->DTPicker1->setDate(Clock::today());
        },
        ReportNumberBlank);
}

void CW定期车位登记::Form_Activate()
{
    // Maximises only when the window is hosted in an MDI sub-window that is not already maximised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

void CW定期车位登记::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    Layout();
}

void CW定期车位登记::Layout()
{
    // Each step on its own: a size that would be negative skips that step.
    const int inW = width(), inH = height();
    const int status = Ui::statusBarHeight(this);
    // The same margin is kept on the right as on the left: a grid at x = 8 in a 1000-pixel window
    // is 984 wide.
    const int gw = inW - 2 * MSFlexGrid2->x();
    // The map stops 60 twips above the status bar.
    const int gh = inH - MSFlexGrid2->y() - status - Twips::toPx(60);
    if (gw >= 0 && gh >= 0)
        MSFlexGrid2->resize(gw, gh);
    for (QFrame* f : std::initializer_list<QFrame*>{Picture3, Picture6})
        f->move((inW - f->width()) / 2, (inH - f->height()) / 2);
    // The exit button follows the sync button's right edge, 90 twips after it.
    Command9->move(Command16->x() + Command16->width() + Twips::toPx(90), Command16->y());
    // The list panel fills the window above the status bar, less a 30-twip gap.
    Picture4->Fit(inW, inH - status - Twips::toPx(30));
}

QString CW定期车位登记::OfficeCode() const
{
    return Offices::code(Combo2[0]);
}

void CW定期车位登记::ClearEntryFields()
{
    Trap(
        [&] {
            // Boxes 1 to 10 are cleared; Text1[0] keeps its text.
            for (int i = 1; i <= 10; ++i)
                Picture3->Text1[i]->clear();
            Picture3->Combo3->setCurrentIndex(-1);
        },
        ReportNumberBlank);
}

void CW定期车位登记::Combo2_Click(int index)
{
    Trap(
        [&] {
            // Any change of chooser first closes the panels and the highlight and resets MapCells
            // to one empty cell, so nothing from the previous garage stays on screen.
            Picture1->hide();
            Image1->hide();
            Picture4->hide();
            MapCells = {MapCell{}};
            ReopenDbConnection();
            if (index == 0)
                OfficeChosen();
            else
                GarageChosen();
        },
        ReportNumberBlank);
}

void CW定期车位登记::OfficeChosen()
{
    {
        const QSignalBlocker block(Combo2[1]);
        // Blocked so that emptying the garage list does not run the garage handler with no garage
        // chosen.
        Combo2[1]->clear();
    }
    // Cleared before the early return, so with no office chosen no links or sync button from the
    // previous office remain.
    GarageLinks.clear();
    Command16->setEnabled(false);
    if (Combo2[0]->currentIndex() < 0)
        return;
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    // When the office's flag cannot be found, the owner-type list keeps its previous entries.
    if (const std::optional<QVariant> flag = Offices::commercialFlag(db, office)) {
        // Filling the list chooses no type: the lookup button stays as it was.
        const QSignalBlocker block(Picture3->Combo3);
        Picture3->Combo3->clear();
        Picture3->Combo3->addItems(userTypes(*flag));
        Picture3->Combo3->setCurrentIndex(-1);
    }
    // The garage rows of the office are turned into the display items and their links.
    const GarageList list = garageList(RegistrationStore::garageRows(db, office));
    {
        const QSignalBlocker block(Combo2[1]);
        Combo2[1]->addItems(list.items);
        // No garage is preselected: the map loads only when the user picks one.
        Combo2[1]->setCurrentIndex(-1);
    }
    // Set only after the items are in the list, while signals stay blocked.
    GarageLinks = list.links;
    // The map goes back to one empty cell until a garage is chosen.
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(1);
    MSFlexGrid2->setTextMatrix(0, 0, QString());
    ClearEntryFields();
    Command10->setEnabled(false);
    Command3->setEnabled(false);
}

void CW定期车位登记::GarageChosen()
{
    // The map is loaded before the buttons that act on the garage become enabled.
    LoadGrid();
    Command10->setEnabled(true);
    Command3->setEnabled(true);
    Command16->setEnabled(true);
}

void CW定期车位登记::Check2_Click()
{
    // Reloads only when both an office and a garage are chosen. Going through Combo2_Click(1)
    // closes the panels and reopens the connection, just as a garage pick does.
    if (Combo2[0]->currentIndex() >= 0 && Combo2[1]->currentIndex() >= 0)
        Combo2_Click(1);
}

// Closes the window.
void CW定期车位登记::Command9_Click() { Unload(); }
