#include "registration/Registration.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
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
#include "platform/TreeIcons.h"
#include "registration/AddressLookup.h"
#include "registration/CustomerPicker.h"
#include "registration/FeeItemCopyPanel.h"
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

const QString kCaption = QStringLiteral("定期车位登记");

// The window's font in bold: the headings of the map and the panels.
QFont boldOf(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// Makes a text box take several lines: the box keeps the text (its text()
// and setText() as for any box of the entry), and a multi-line editor with a
// vertical scroll bar, laid over the whole box, shows and edits it.
void makeMultiLine(QLineEdit* box)
{
    auto* editor = new QPlainTextEdit(box);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setTabChangesFocus(true);
    editor->setGeometry(box->rect());
    editor->setPlainText(box->text());
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFocusProxy(editor);
    new EventHook(box, [box, editor](QEvent* e) {
        if (e->type() == QEvent::Resize)
            editor->setGeometry(box->rect());
        return false;
    });
    // The box holds its lines broken by CR LF, as every multi-line text of
    // the system; the editor breaks them by LF alone.
    QObject::connect(box, &QLineEdit::textChanged, editor, [editor](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (editor->toPlainText() != text) {
            const QSignalBlocker block(editor);
            editor->setPlainText(text);
        }
    });
    QObject::connect(editor, &QPlainTextEdit::textChanged, box, [box, editor] {
        const QString text = editor->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (box->text() != text)
            box->setText(text);
    });
}

} // namespace

CW定期车位登记::CW定期车位登记(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW定期车位登记"));
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    Twips::resize(this, 15240, 9900);

    BuildChoosers();
    BuildLegend();
    BuildMap();
    Picture1 = new RegistrationInfoPanel(this);
    Label3[3] = Picture1->Label3_3;
    BuildEntryPanel();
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
    connect(Command2, &QPushButton::clicked, this, &CW定期车位登记::Command2_Click);
    connect(Picture9, &CustomerPicker::Chosen, this, [this](const QString& code, const QString& name) {
        Text1[2]->setText(name);
        setTag(Text1[2], code);
    });
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Picture5, &CloseBox::DblClick, this, &CW定期车位登记::Picture5_DblClick);
    connect(Command12, &QPushButton::clicked, this, &CW定期车位登记::Command12_Click);
    connect(MonthView1, &QCalendarWidget::clicked, this, &CW定期车位登记::MonthView1_DateClick);
    for (int i = 0; i < int(Text1.size()); ++i)
        new EventHook(Text1[i], [this, i](QEvent* e) {
            return e->type() == QEvent::KeyPress && Text1_KeyPress(i, static_cast<QKeyEvent*>(e));
        });
    connect(Combo3, &QComboBox::currentIndexChanged, this, &CW定期车位登记::Combo3_Click);
    connect(MSFlexGrid3, &FlexGrid::Click, this, &CW定期车位登记::MSFlexGrid3_Click);
    connect(Command8, &QPushButton::clicked, this, &CW定期车位登记::Command8_Click);
    connect(List2, &QListWidget::itemDoubleClicked, this, &CW定期车位登记::List2_Pick);
    new EventHook(List2, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        List2_Pick();
        return true;
    });
    new EventHook(Text3, [this](QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            Text3->selectAll();
        return false;
    });
    OnKeyPress(Text3, [this](int& KeyAscii) { Text3_KeyPress(KeyAscii); });
    connect(Command5, &QPushButton::clicked, this, &CW定期车位登记::Command5_Click);
    connect(Command4, &QPushButton::clicked, this, &CW定期车位登记::Command4_Click);
    connect(Command13, &QPushButton::clicked, this, &CW定期车位登记::Command13_Click);
    connect(Picture6, &FeeItemCopyPanel::CopyClicked, this, &CW定期车位登记::Command14_Click);
    connect(Picture6, &FeeItemCopyPanel::Closed, this, &CW定期车位登记::CopyPanelClosed);
    connect(Command16, &QPushButton::clicked, this, &CW定期车位登记::Command16_Click);
    connect(Command17, &QPushButton::clicked, this, &CW定期车位登记::Command17_Click);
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
    MSFlexGrid2 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid2"), {}, 120, 1320, 15000, 7920);
    MSFlexGrid2->setFixedRows(0);
    MSFlexGrid2->setFixedCols(0);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(1);

    Image1 = Ui::cellHighlight(this, QStringLiteral("Image1"), 600, 600, false);

    StatusBar1 = Ui::statusBar(this);
}

// Registration entry panel.
void CW定期车位登记::BuildEntryPanel()
{
    Picture3 = Ui::panel(this, QStringLiteral("Picture3"), 0, 0, 9240, 7920, Ui::PanelBorder::Raised);
    Label3[2] = Ui::label(Picture3, Ui::indexed("Label3", 2), QStringLiteral("修改/注销处理"), 120, 60, 6000);
    Label3[2]->setFont(boldOf(this));
    Picture5 = Ui::closeBox(Picture3, QStringLiteral("Picture5"), 8880, 60, 240);
    const double labelA = 120, boxA = 1680, labelB = 4680, boxB = 6240, widthA = 2760, widthB = 2760;
    auto rowTop = [](int r) { return 480.0 + r * 390.0; };
    auto field = [&](int index, const char* caption, bool right, int row, double width = 0, const QString& labelName = {}) {
        QLabel* l = Ui::label(Picture3, labelName, QString::fromUtf8(caption), right ? labelB : labelA, rowTop(row) + 30, 1500);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Text1[index] = Ui::make<QLineEdit>(Picture3, Ui::indexed("Text1", index), {}, right ? boxB : boxA, rowTop(row),
                                           width > 0 ? width : (right ? widthB : widthA), 300);
        return l;
    };
    field(0, "停车证编号", false, 0);
    field(1, "车牌号", true, 0);
    Ui::fieldLabel(Picture3, QStringLiteral("车主类型"), labelA, rowTop(1) + 30, 1500);
    Combo3 = Ui::make<QComboBox>(Picture3, QStringLiteral("Combo3"), {}, boxA, rowTop(1), widthA, 300);
    field(2, "车主姓名（单位）", true, 1, widthB - 360);
    Command2 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command2"), QStringLiteral("…"), boxB + widthB - 330, rowTop(1), 330, 300);
    Command2->hide();
    field(9, "联系人", false, 2);
    field(3, "联系电话", true, 2);
    field(4, "身份证号", false, 3);
    field(5, "车主地址", true, 3);
    Ui::fieldLabel(Picture3, QStringLiteral("车型"), labelA, rowTop(4) + 30, 1500);
    Combo1 = Ui::make<QComboBox>(Picture3, QStringLiteral("Combo1"), {}, boxA, rowTop(4), widthA, 300);
    Label1_5 = field(6, "登记日期", true, 4, widthB - 360, Ui::indexed("Label1", 5));
    Command12 = Ui::iconButton(Picture3, QStringLiteral("Command12"), boxB + widthB - 330, rowTop(4), 330, 300,
                               TreeIcons::details());
    field(8, "车位编号", false, 5);
    field(10, "名称", true, 5);
    field(7, "备注", false, 6);
    // The remark takes several lines, two of them in view, with a vertical scroll bar.
    Text1[7]->resize(Twips::toPx(boxB + widthB - boxA), Twips::toPx(300 + 390));
    makeMultiLine(Text1[7]);
    for (int i : {8, 10}) {
        Text1[i]->setReadOnly(true);
        Colours::setForeColor(Text1[i], Colours::Blue);
    }
    Label1_15 = Ui::label(Picture3, Ui::indexed("Label1", 15),
                          QStringLiteral("【注】车位名称在使用Quorvel停车系统的车库中表示为Quorvel的车位编号"), 120, rowTop(8) + 30, 8880);
    Frame2 = Ui::make<QGroupBox>(Picture3, QStringLiteral("Frame2"), QStringLiteral("收费设置"), 120, rowTop(9), 8880, 3000);
    MSFlexGrid3 = Ui::make<FlexGrid>(Frame2, QStringLiteral("MSFlexGrid3"), {}, 120, 300, 5520, 2520);
    MSFlexGrid3->setFormatString(QStringLiteral("序 |<项目") + QString(34, QLatin1Char(' ')) + QStringLiteral("|>金额")
                                 + QString(7, QLatin1Char(' ')) + QStringLiteral("||"));
    MSFlexGrid3->setRows(2);
    Ui::label(Frame2, {}, QStringLiteral("调整或删除日期"), 5820, 330, 1500);
    DTPicker1 = Ui::make<QDateEdit>(Frame2, QStringLiteral("DTPicker1"), {}, 5820, 660, 1680, 300);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    Command5 = Ui::make<QPushButton>(Frame2, QStringLiteral("Command5"), QStringLiteral("删除收费标准"), 5820, 1110, 1680, 360);
    Command4 = Ui::make<QPushButton>(Frame2, QStringLiteral("Command4"), QStringLiteral("调整收费标准"), 5820, 1560, 1680, 360);
    Command5->setEnabled(false);
    Command4->setEnabled(false);
    // The grid's editors, hidden until a cell is edited.
    Command8 = Ui::iconButton(Frame2, QStringLiteral("Command8"), 0, 0, 240, 240, TreeIcons::dropDown());
    Command8->hide();
    Text3 = Ui::make<QLineEdit>(Frame2, QStringLiteral("Text3"), {}, 0, 0, 1200, 300);
    Text3->hide();
    List2 = Ui::make<QListWidget>(Frame2, QStringLiteral("List2"), {}, 1200, 600, 2760, 1800);
    List2->hide();
    Command13 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command13"), QStringLiteral("收费项目及金额复制到其他车主"), 120,
                                      rowTop(9) + 3090, 3120, 360);
    Command17 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command17"), QStringLiteral("分组车辆"), 3360, rowTop(9) + 3090, 1080, 360);
    Command17->setEnabled(false);
    Command1[0] = Ui::make<QPushButton>(Picture3, Ui::indexed("Command1", 0), QStringLiteral("登记"), 5640, rowTop(9) + 3090, 1080, 360);
    Command1[3] = Ui::make<QPushButton>(Picture3, Ui::indexed("Command1", 3), QStringLiteral("注销"), 6780, rowTop(9) + 3090, 1080, 360);
    Command1[2] = Ui::make<QPushButton>(Picture3, Ui::indexed("Command1", 2), QStringLiteral("关闭"), 7920, rowTop(9) + 3090, 1080, 360);
    Command1[3]->hide();
    // The calendar of the date box, in front of the fields below it.
    MonthView1 = Ui::make<QCalendarWidget>(Picture3, QStringLiteral("MonthView1"), {}, 4680, rowTop(4) + 330, 4440, 3000);
    MonthView1->hide();
}

void CW定期车位登记::Form_Load()
{
    Trap(
        [&] {
            const QSqlDatabase db = DbConnection();
            // Offices.
            Offices::fill(Combo2[0]);
            OfficeCodes = Offices::codes(Combo2[0]);
            // Registration list: the heading row only, the last three columns hidden.
            FlexGrid* list = Picture4->MSFlexGrid1;
            list->setRows(1);
            for (int c = list->Cols() - 3; c < list->Cols(); ++c)
                list->setColWidth(c, 0);
            // Fee-item grid: the last two columns hidden.
            for (int c = MSFlexGrid3->Cols() - 2; c < MSFlexGrid3->Cols(); ++c)
                MSFlexGrid3->setColWidth(c, 0);
            // Fee items.
            List2->clear();
            FeeItemCodes.clear();
            for (const RegistrationStore::FeeItem& item : RegistrationStore::parkingItems(db)) {
                List2->addItem(item.name);
                FeeItemCodes << item.code;
            }
            // Vehicle types with their plate colour codes.
            Combo1->clear();
            for (const RegistrationStore::VehicleType& t : RegistrationStore::vehicleTypes(db))
                Combo1->addItem(t.name, plateColourCode(t.plateColour));
            Combo1->setCurrentIndex(-1);
            DTPicker1->setDate(Clock::today());
        },
        ReportNumberBlank);
}

void CW定期车位登记::Form_Activate()
{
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
    const int gw = inW - 2 * MSFlexGrid2->x();
    const int gh = inH - MSFlexGrid2->y() - status - Twips::toPx(60);
    if (gw >= 0 && gh >= 0)
        MSFlexGrid2->resize(gw, gh);
    for (QFrame* f : std::initializer_list<QFrame*>{Picture3, Picture6})
        f->move((inW - f->width()) / 2, (inH - f->height()) / 2);
    Command9->move(Command16->x() + Command16->width() + Twips::toPx(90), Command16->y());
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
            for (int i = 1; i <= 10; ++i)
                Text1[i]->clear();
            Combo3->setCurrentIndex(-1);
        },
        ReportNumberBlank);
}

void CW定期车位登记::Combo2_Click(int index)
{
    Trap(
        [&] {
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
        Combo2[1]->clear();
    }
    GarageLinks.clear();
    Command16->setEnabled(false);
    if (Combo2[0]->currentIndex() < 0)
        return;
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    if (const std::optional<QVariant> flag = Offices::commercialFlag(db, office)) {
        Combo3->clear();
        Combo3->addItems(userTypes(*flag));
        Combo3->setCurrentIndex(-1);
    }
    const GarageList list = garageList(RegistrationStore::garageRows(db, office));
    {
        const QSignalBlocker block(Combo2[1]);
        Combo2[1]->addItems(list.items);
        Combo2[1]->setCurrentIndex(-1);
    }
    GarageLinks = list.links;
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(1);
    MSFlexGrid2->setTextMatrix(0, 0, QString());
    ClearEntryFields();
    Command10->setEnabled(false);
    Command3->setEnabled(false);
}

void CW定期车位登记::GarageChosen()
{
    LoadGrid();
    Command10->setEnabled(true);
    Command3->setEnabled(true);
    Command16->setEnabled(true);
}

void CW定期车位登记::Check2_Click()
{
    if (Combo2[0]->currentIndex() >= 0 && Combo2[1]->currentIndex() >= 0)
        Combo2_Click(1);
}

void CW定期车位登记::Command9_Click() { Unload(); }
