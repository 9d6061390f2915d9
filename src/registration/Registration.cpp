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
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "registration/AddressLookup.h"
#include "registration/CustomerPicker.h"
#include "registration/RegistrationCommands.h"
#include "registration/RegistrationEntry.h"
#include "registration/RegistrationFees.h"
#include "registration/VehicleGroupPanel.h"
#include "registration/WhitelistSync.h"
#include "registration/RegistrationList.h"
#include "registration/RegistrationStore.h"
#include "registration/RegistrationWhitelist.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "shell/SharedRoutines.h"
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
    BuildInfoPopup();
    BuildEntryPanel();
    BuildListPanel();
    BuildCopyPanel();

    Picture8 = new VehicleGroupPanel(this);
    MSFlexGrid5 = Picture8->MSFlexGrid5;
    Picture9 = new CustomerPicker(this, 3000, 1500);
    // The window's one gateway client: the single messages and the garage
    // sync share it, so only one exchange runs at a time.
    Winsock1 = &WhitelistSync::clientOf(this);

    connect(Combo2[0], &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(0); });
    connect(Combo2[1], &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(1); });
    connect(Check2, &QCheckBox::toggled, this, &CW定期车位登记::Check2_Click);
    connect(MSFlexGrid2, &FlexGrid::Click, this, &CW定期车位登记::MSFlexGrid2_Click);
    connect(Command7, &QPushButton::clicked, this, &CW定期车位登记::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &CW定期车位登记::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &CW定期车位登记::Command10_Click);
    connect(Check1, &QCheckBox::clicked, this, &CW定期车位登记::Check1_Click);
    connect(Command11, &QPushButton::clicked, this, &CW定期车位登记::Command11_Click);
    connect(Command6, &QPushButton::clicked, this, &CW定期车位登记::Command6_Click);
    connect(Command3, &QPushButton::clicked, this, &CW定期车位登记::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &CW定期车位登记::Command2_Click);
    connect(Picture9, &CustomerPicker::Chosen, this, [this](const QString& code, const QString& name) {
        Text1[2]->setText(name);
        setTag(Text1[2], code);
    });
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Picture5, &CloseBox::DblClick, this, &CW定期车位登记::Picture5_DblClick);
    connect(Picture2, &CloseBox::DblClick, this, &CW定期车位登记::Picture2_DblClick);
    connect(Picture7, &CloseBox::DblClick, this, &CW定期车位登记::Picture7_DblClick);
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
    connect(Command14, &QPushButton::clicked, this, &CW定期车位登记::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &CW定期车位登记::Command15_Click);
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

// Space information popup.
void CW定期车位登记::BuildInfoPopup()
{
    Picture1 = Ui::panel(this, QStringLiteral("Picture1"), 0, 0, 3060, 2760, Ui::PanelBorder::Raised);
    Colours::setBackColor(Picture1, 0x00C0E0FF);
    Label3[3] = Ui::label(Picture1, Ui::indexed("Label3", 3), QStringLiteral("车位登记信息"), 90, 45, 2400);
    Picture2 = Ui::closeBox(Picture1, QStringLiteral("Picture2"), 2730, 45, 240);
    Text2 = Ui::make<QPlainTextEdit>(Picture1, QStringLiteral("Text2"), {}, 90, 360, 2880, 1860);
    Command6 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command6"), QStringLiteral("登记"), 540, 2295, 960, 360);
    Command7 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command7"), QStringLiteral("关闭"), 1620, 2295, 960, 360);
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
    Ui::label(Picture3, {}, QStringLiteral("车主类型"), labelA, rowTop(1) + 30, 1500)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo3 = Ui::make<QComboBox>(Picture3, QStringLiteral("Combo3"), {}, boxA, rowTop(1), widthA, 300);
    field(2, "车主姓名（单位）", true, 1, widthB - 360);
    Command2 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command2"), QStringLiteral("…"), boxB + widthB - 330, rowTop(1), 330, 300);
    Command2->hide();
    field(9, "联系人", false, 2);
    field(3, "联系电话", true, 2);
    field(4, "身份证号", false, 3);
    field(5, "车主地址", true, 3);
    Ui::label(Picture3, {}, QStringLiteral("车型"), labelA, rowTop(4) + 30, 1500)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo1 = Ui::make<QComboBox>(Picture3, QStringLiteral("Combo1"), {}, boxA, rowTop(4), widthA, 300);
    Label1_5 = field(6, "登记日期", true, 4, widthB - 360, Ui::indexed("Label1", 5));
    Command12 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command12"), {}, boxB + widthB - 330, rowTop(4), 330, 300);
    Command12->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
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
    Command8 = Ui::make<QPushButton>(Frame2, QStringLiteral("Command8"), {}, 0, 0, 240, 240);
    Command8->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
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

// Registration list.
void CW定期车位登记::BuildListPanel()
{
    Picture4 = Ui::panel(this, QStringLiteral("Picture4"), 0, 0, 15240, 9000, Ui::PanelBorder::Raised);
    MSFlexGrid1 = Ui::make<FlexGrid>(Picture4, QStringLiteral("MSFlexGrid1"), {}, 120, 540, 15000, 8340);
    {
        const struct { const char* heading; int blanks; } cols[] = {
            {"序", 2}, {"车型", 5}, {"车位编号", 5}, {"停车证编号", 3}, {"车牌", 9}, {"车主", 31}, {"联系人", 4},
            {"联系电话", 12}, {"身份证", 20}, {"地址", 41}, {"登记日期", 7}, {"注销日期", 6}, {"备注", 21}, {"用户类型", 6}};
        QStringList segments;
        for (const auto& c : cols)
            segments << QStringLiteral("<") + QString::fromUtf8(c.heading) + QString(c.blanks, QLatin1Char(' '));
        for (int i = 0; i < 4; ++i)
            segments << QString();
        MSFlexGrid1->setFormatString(segments.join(QLatin1Char('|')));
    }
    Check1 = Ui::make<QCheckBox>(Picture4, QStringLiteral("Check1"), QStringLiteral("显示已注销信息"), 120, 120, 1800, 300);
    Label1_12 = Ui::label(Picture4, Ui::indexed("Label1", 12), QStringLiteral("【红色表示已注销的登记】"), 2040, 150, 3000);
    Colours::setForeColor(Label1_12, Colours::Red);
    Command11 = Ui::make<QPushButton>(Picture4, QStringLiteral("Command11"), QStringLiteral("退出"), 13800, 90, 1020, 360);
    Command1[1] = Ui::make<QPushButton>(Picture4, Ui::indexed("Command1", 1), QStringLiteral("输出一栏表"), 12600, 90, 1080, 360);
}

// Further panels.
void CW定期车位登记::BuildCopyPanel()
{
    Picture6 = Ui::panel(this, QStringLiteral("Picture6"), 0, 0, 6000, 3000, Ui::PanelBorder::Raised);
    Ui::label(Picture6, {}, QStringLiteral("收费项目及金额复制"), 120, 60, 4800)->setFont(boldOf(this));
    Picture7 = Ui::closeBox(Picture6, QStringLiteral("Picture7"), 5640, 60, 195); // 13 x 13 pixels
    Ui::label(Picture6, {}, QStringLiteral("起始车位"), 240, 630, 900);
    Text9 = Ui::make<QLineEdit>(Picture6, QStringLiteral("Text9"), {}, 1200, 600, 1200, 300);
    Ui::label(Picture6, {}, QStringLiteral("终止车位"), 2640, 630, 900);
    Text10 = Ui::make<QLineEdit>(Picture6, QStringLiteral("Text10"), {}, 3600, 600, 1200, 300);
    Check3 = Ui::make<QCheckBox>(Picture6, QStringLiteral("Check3"), QStringLiteral("采用覆盖方法复制"), 240, 1110, 3000, 300);
    Colours::setForeColor(Ui::label(Picture6, {}, QStringLiteral("原有的收费项目和金额将被覆盖"), 240, 1500, 5000), Colours::Red);
    Command14 = Ui::make<QPushButton>(Picture6, QStringLiteral("Command14"), QStringLiteral("确定"), 1800, 2340, 1080, 360);
    Command15 = Ui::make<QPushButton>(Picture6, QStringLiteral("Command15"), QStringLiteral("取消"), 3120, 2340, 1080, 360);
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
            MSFlexGrid1->setRows(1);
            for (int c = MSFlexGrid1->Cols() - 3; c < MSFlexGrid1->Cols(); ++c)
                MSFlexGrid1->setColWidth(c, 0);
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
    for (QFrame* f : {Picture3, Picture6})
        f->move((inW - f->width()) / 2, (inH - f->height()) / 2);
    Command9->move(Command16->x() + Command16->width() + Twips::toPx(90), Command16->y());
    const int ph = inH - status - Twips::toPx(30);
    if (ph >= 0)
        Picture4->setGeometry(0, 0, inW, ph);
    const int lw = Picture4->width() - 2 * MSFlexGrid1->x();
    const int lh = Picture4->height() - MSFlexGrid1->y() - Twips::toPx(60);
    if (lw >= 0 && lh >= 0)
        MSFlexGrid1->resize(lw, lh);
    Command11->move(Picture4->width() - Command11->width() - Twips::toPx(400), Command11->y());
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

void CW定期车位登记::LoadGrid()
{
    const int gi = Combo2[1]->currentIndex();
    if (Combo2[0]->currentIndex() < 0 || gi < 0 || gi >= GarageLinks.size())
        return;
    WaitCursor hourglass;
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    const QString garage = Sql::code(GarageLinks[gi].车库编号);

    MapInput in;
    RegistrationStore::readMap(db, office, garage, in);
    in.cellWidthText = Text5->text();
    in.gridWidth = Twips::fromPx(MSFlexGrid2->width());
    in.previousColumns = MSFlexGrid2->Cols();
    in.showNames = Check2->isChecked();

    const MapPlan plan = planMap(in);
    Text5->setText(plan.cellWidthText);
    MSFlexGrid2->setRows(0);
    MSFlexGrid2->hide();
    MapCapacity = 0;
    MapCells = plan.mapCells;
    SkippedSpaces = plan.skipped;
    if (!plan.garageFound)
        return;
    CellRegistrationIds = plan.cellRegistrationIds;
    Label3[4]->setText(plan.caption);
    MapCapacity = qint16(plan.mapCapacity);

    const QColor windowColour = QApplication::palette().color(QPalette::Base);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto colourOf = [&](Colour c) -> QColor {
        switch (c) {
        case Colour::WindowBackground: return windowColour;
        case Colour::ButtonFace: return buttonFace;
        case Colour::NotRentable: return Colours::backColor(Label2[0]);
        case Colour::Registered: return Colours::backColor(Label2[1]);
        case Colour::Free: return Colours::backColor(Label2[2]);
        case Colour::Reserved: return Colours::backColor(Label2[3]);
        case Colour::NonFixed: return Colours::backColor(Label2[4]);
        case Colour::Default: break;
        }
        return QColor();
    };
    {
    const FlexGrid::RedrawOff quiet(MSFlexGrid2);
    MSFlexGrid2->setCols(plan.columns);
    MSFlexGrid2->setRows(plan.rows);
    if (plan.mapCapacity != 0)
        for (int c = 0; c < plan.columns; ++c)
            MSFlexGrid2->setColWidth(c, plan.cellWidth);
    for (int c = 0; c < plan.columns; ++c)
        MSFlexGrid2->setColAlignment(c, FlexGrid::CenterCenter);
    for (int r = 0; r <= plan.lastNumberedRow; ++r)
        MSFlexGrid2->setRowHeight(r, 600);
    for (int r = 0; r < plan.rows; ++r)
        for (int c = 0; c < plan.columns; ++c) {
            const Cell& cell = plan.cell(r, c);
            MSFlexGrid2->setTextMatrix(r, c, cell.text);
            const QColor colour = colourOf(cell.colour);
            if (colour.isValid())
                MSFlexGrid2->setCellBackColor(r, c, colour);
        }
    LastNumberedRow = qint16(plan.lastNumberedRow);
    Label4[0]->setText(plan.totals);
    Label4[1]->setText(plan.nonFixedCount);
    }
    MSFlexGrid2->show();
}

CellState CW定期车位登记::StateOf(int row, int col) const
{
    const QColor c = MSFlexGrid2->CellBackColor(row, col);
    if (c == Colours::backColor(Label2[1]))
        return CellState::Registered;
    if (c == Colours::backColor(Label2[2]))
        return CellState::Free;
    if (c == Colours::backColor(Label2[4]))
        return CellState::NonFixed;
    return CellState::Other;
}

void CW定期车位登记::SelectByText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
}

void CW定期车位登记::MSFlexGrid2_Click()
{
    Text2->clear();
    Image1->hide();
    Picture1->hide();
    const int row = MSFlexGrid2->Row(), col = MSFlexGrid2->Col();
    const QString text = MSFlexGrid2->TextMatrix(row, col);
    if (text.isEmpty())
        return;

    // Highlight box and popup, still hidden.
    Image1->setText(text);
    MSFlexGrid2->placeOverCell(Image1);
    MSFlexGrid2->placeBesideCell(Picture1);
    Command6->show();

    const int index = row * MSFlexGrid2->Cols() + col;
    const ClickResult r = cellClick(text, index, MapCells, StateOf(row, col), Clock::today());
    if (r.kind == ClickResult::NotSet) {
        Command6->hide();
        MsgBox::show(r.message, MsgBox::OKOnly);
        return;
    }
    Text2->setPlainText(r.text2);
    if (r.kind != ClickResult::Shown)
        return;
    for (int i = 0; i < 11; ++i)
        Text1[i]->setText(r.text1.value(i));
    setTag(Text1[2], r.text1_2Tag);
    setTag(Text1[5], r.text1_5Tag);
    SelectByText(Combo1, r.combo1Text);
    setTag(Combo1, r.combo1Tag);
    if (r.combo3Text.isEmpty())
        Combo3->setCurrentIndex(-1);
    else
        SelectByText(Combo3, r.combo3Text);
    setTag(Text2, r.text2Tag);
    Command6->setText(r.command6Caption);
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image1->show();
    Image1->raise();
    Picture1->show();
    Picture1->raise();
    if (r.enableCommand6)
        Command6->setEnabled(true);
}

void CW定期车位登记::Command7_Click()
{
    Picture1->hide();
    Image1->hide();
}

void CW定期车位登记::Command9_Click() { Unload(); }

// ---- entry panel ----

void CW定期车位登记::ShowEntryPanel()
{
    Picture3->show();
    Picture3->raise();
    MSFlexGrid2->setEnabled(false);
    Combo2[0]->setEnabled(false);
    Combo2[1]->setEnabled(false);
    Picture1->hide();
}

void CW定期车位登记::Command6_Click()
{
    Trap(
        [&] {
            const bool nonFixedCell =
                MSFlexGrid2->CellBackColor(MSFlexGrid2->Row(), MSFlexGrid2->Col()) == Colours::backColor(Label2[4]);
            if (Command6->text() != QStringLiteral("注销/查看")) {
                Text1[1]->setReadOnly(false);
                Label3[2]->setText(nonFixedCell ? QStringLiteral("非固定车位登记处理") : QStringLiteral("新车主登记处理"));
                Frame2->setEnabled(false);
                PrepareDefaultFeeRow(true);
                Command17->setEnabled(false);
                Command1[0]->setText(QStringLiteral("登记"));
                Command1[3]->hide();
                ShowEntryPanel();
                return;
            }
            Label3[2]->setText(nonFixedCell ? QStringLiteral("非固定车位登记修改/注销处理") : QStringLiteral("修改/注销处理"));
            Text1[1]->setReadOnly(true);
            LoadFeeItems();
            Command1[0]->setText(QStringLiteral("修改"));
            Command1[3]->show();
            ShowEntryPanel();
            Frame2->setEnabled(true);
            Command17->setEnabled(true);
        },
        ReportNumberBlank);
}

void CW定期车位登记::Command3_Click()
{
    Trap(
        [&] {
            Label3[2]->setText(QStringLiteral("非固定车位登记处理"));
            Frame2->setEnabled(false);
            PrepareDefaultFeeRow(false);
            Command1[0]->setText(QStringLiteral("登记"));
            Command1[3]->hide();
            ShowEntryPanel();
            Text1[6]->setText(Clock::today().toString(QStringLiteral("yyyy/MM/dd")));
            Text1[0]->clear();
            Text1[8]->setText(NonFixedNumber);
            Combo3->setCurrentIndex(-1);
            Combo1->setCurrentIndex(-1);
            setTag(Combo1, QString());
            for (int i : {1, 2, 5, 3, 4, 7, 9, 10})
                Text1[i]->clear();
            setTag(Text1[5], QString());
            setTag(Text1[2], QString());
            setTag(Text2, QString());
            Text1[1]->setReadOnly(false);
            Command17->setEnabled(false);
            Command6->setText(QStringLiteral("登记"));
            Command6->setEnabled(true);
            Image1->hide();
            Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
            Picture1->move(0, Picture1->y());
        },
        ReportNumberBlank);
}

void CW定期车位登记::Command2_Click()
{
    Trap(
        [&] {
            if (Combo3->currentIndex() < 0) {
                MsgBox::show(QStringLiteral("请确定车主类型"));
                return;
            }
            const QString type = Combo3->currentText();
            if (type == QStringLiteral("本小区业户")) {
                const std::optional<OwnerLookup::AddressChoice> choice = CW地址检索::Pick(OfficeCode(), this);
                if (!choice)
                    return;
                if (choice->name)
                    Text1[2]->setText(*choice->name);
                Text1[5]->setText(choice->address);
                setTag(Text1[5], choice->zhId);
            } else if (type == QStringLiteral("本管理处客户")) {
                Picture9->Open(Picture3);
            }
        },
        ReportChuXianSpaced);
}

void CW定期车位登记::CloseEntryPanel()
{
    Picture3->hide();
    MSFlexGrid2->setEnabled(true);
    Combo2[0]->setEnabled(true);
    Combo2[1]->setEnabled(true);
    if (Picture1->x() != 0) {
        Picture1->show();
        Picture1->raise();
    }
}

void CW定期车位登记::Picture5_DblClick() { CloseEntryPanel(); }

// The popup's close box closes it as its 关闭 button does.
void CW定期车位登记::Picture2_DblClick() { Command7_Click(); }

void CW定期车位登记::Command1_Click(int index)
{
    switch (index) {
    case 0: {
        if (const auto refusal = RegistrationCommands::check(CurrentEntry(), Label1_5->text())) {
            MsgBox::show(*refusal);
            return;
        }
        if (Command1[0]->text() == QStringLiteral("修改")) {
            修改处理();
            return;
        }
        if (登记处理() && !CurrentGarage().ParkID.isEmpty())
            上传白名单();
        break;
    }
    case 1: {
        frmToExcel* dialog = frmToExcel::Instance();
        dialog->Config(MSFlexGrid1, QStringLiteral("固定车位登记"), QStringLiteral("固定车位登记"));
        dialog->show();
        break;
    }
    case 2:
        CloseEntryPanel();
        break;
    case 3:
        注销处理();
        break;
    default:
        break;
    }
}

void CW定期车位登记::Command12_Click()
{
    MonthView1->setVisible(MonthView1->isHidden());
    if (MonthView1->isHidden())
        return;
    MonthView1->raise();
    // A box whose text is no date (only a paste puts one there) opens on today.
    const QDate shown = Vb::ToDate(Text1[6]->text());
    MonthView1->setSelectedDate(shown.isValid() ? shown : Clock::today());
}

void CW定期车位登记::MonthView1_DateClick(const QDate& date)
{
    Text1[6]->setText(date.toString(QStringLiteral("yyyy/M/d")));
    Text1[6]->setFocus();
    MonthView1->hide();
}

bool CW定期车位登记::Text1_KeyPress(int index, QKeyEvent* event)
{
    if (index != 6)
        return false;
    if (event->key() == Qt::Key_Backspace) {
        Text1[6]->clear();
        return false;
    }
    // Only the calendar fills the date box: no typed character reaches it.
    const bool character = !event->text().isEmpty() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    return character;
}

void CW定期车位登记::Combo3_Click()
{
    if (Combo3->currentIndex() < 0)
        return;
    const QString type = Combo3->currentText();
    if (type == QStringLiteral("本小区业户")) {
        Text1[5]->setEnabled(false);
        Command2->show();
        return;
    }
    Text1[5]->setEnabled(true);
    Command2->setVisible(type == QStringLiteral("本管理处客户"));
}

// ---- registering ----

GarageLink CW定期车位登记::CurrentGarage() const
{
    const int gi = Combo2[1]->currentIndex();
    return gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi] : GarageLink{};
}

RegistrationEntry CW定期车位登记::CurrentEntry() const
{
    RegistrationEntry e;
    e.停车证编号 = Text1[0]->text();
    e.牌照号 = Text1[1]->text();
    e.车主姓名 = Text1[2]->text();
    e.联系电话 = Text1[3]->text();
    e.身份证 = Text1[4]->text();
    e.地址 = Text1[5]->text();
    e.登记日期 = Text1[6]->text();
    e.备注 = Text1[7]->text();
    e.车位编号 = Text1[8]->text();
    e.联系人 = Text1[9]->text();
    e.车位名称 = Text1[10]->text();
    e.ownerKey = tag(Text1[2]);
    e.zhId = tag(Text1[5]);
    e.车型 = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
    e.spaceType = tag(Combo1);
    e.用户类型 = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    e.管理处 = OfficeCode();
    e.车库编号 = CurrentGarage().车库编号;
    return e;
}

bool CW定期车位登记::登记处理()
{
    bool stored = false;
    Trap(
        [&] {
            const QSqlDatabase db = DbConnection();
            const RegistrationEntry e = CurrentEntry();

            const auto refusal = check(e, [&db](const QString& type) { return RegistrationStore::limitOf(db, type); });
            if (refusal) {
                MsgBox::show(refusal->message);
                switch (refusal->focus) {
                case Focus::UserType: Combo3->setFocus(); break;
                case Focus::DateBox: Text1[6]->setFocus(); break;
                case Focus::VehicleType: Combo1->setFocus(); break;
                case Focus::None: break;
                }
                return;
            }
            if (MsgBox::show(confirmation(e), MsgBox::YesNo) != MsgBox::Yes)
                return;

            const RegistrationRow row = planRow(e, LoginState.UserCode, Clock::now());
            const int feeRow = MSFlexGrid3->Row();
            std::optional<FirstFeeItem> fee;
            if (!MSFlexGrid3->TextMatrix(feeRow, 1).isEmpty())
                fee = FirstFeeItem{MSFlexGrid3->TextMatrix(feeRow, 3), MSFlexGrid3->TextMatrix(feeRow, 2)};
            const StoreResult result = store(db, row, fee, Clock::today());
            if (result.spaceTaken) {
                MsgBox::show(SpaceTakenMessage);
                return;
            }

            // The new registration is the one shown from here on.
            Text2->setPlainText(summary(e, row));
            setTag(Text2, QString::number(result.id));

            if (e.fixed()) {
                const int r = MSFlexGrid2->Row(), c = MSFlexGrid2->Col();
                MSFlexGrid2->setCellBackColor(r, c, Colours::backColor(Label2[1]));
                const int index = r * MSFlexGrid2->Cols() + c;
                while (MapCells.size() <= index)
                    MapCells.append(MapCell{});
                applyToCell(MapCells[index], row, result.id);
                Label3[2]->setText(QStringLiteral("修改/注销处理"));
            } else {
                QStringList lastRow;
                if (MSFlexGrid2->Rows() > 0)
                    for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
                        lastRow << MSFlexGrid2->TextMatrix(MSFlexGrid2->Rows() - 1, c);
                const NonFixedPlace place = placeNonFixed(MSFlexGrid2->Rows(), LastNumberedRow, lastRow);
                if (place.newRow)
                    MSFlexGrid2->setRows(MSFlexGrid2->Rows() + 1);
                MSFlexGrid2->setRow(place.row);
                MSFlexGrid2->setCol(place.col);
                const int index = place.row * MSFlexGrid2->Cols() + place.col;
                while (MapCells.size() <= index)
                    MapCells.append(MapCell{});
                applyToCell(MapCells[index], row, result.id);
                MSFlexGrid2->setCellBackColor(place.row, place.col, Colours::backColor(Label2[4]));
                MSFlexGrid2->setTextMatrix(place.row, place.col, QString::number(result.id));
                Label3[2]->setText(QStringLiteral("非固定车位登记修改/注销处理"));
            }

            Command1[0]->setText(QStringLiteral("修改"));
            Command1[3]->show();
            Frame2->setEnabled(true);
            Command6->setText(QStringLiteral("注销/查看"));
            if (fee)
                FeeRowSaved(feeRow, result.feeItemId);
            else
                SaveFeeItemRow(); // asks for the fee item
            Text1[1]->setReadOnly(true);
            stored = true;
        },
        ReportNumberBlank);
    return stored;
}

// ---- fee items ----

void CW定期车位登记::PrepareDefaultFeeRow(bool fixed)
{
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRows(2);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setTextMatrix(1, c, QString());
    MSFlexGrid3->setRowData(1, 0);
    setTag(Command8, QString());
    Command8->hide();
    List2->hide();
    Text3->hide();
    const int gi = Combo2[1]->currentIndex();
    const GarageLink link = gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi] : GarageLink{};
    QString standard;
    if (fixed) {
        const int index = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
        standard = MapCells.value(index).收费标准;
    }
    const RegistrationFees::DefaultRow d =
        RegistrationFees::defaultRow(fixed, link.收费项目, FeeItemCodes, [&] {
            QStringList names;
            for (int i = 0; i < List2->count(); ++i)
                names << List2->item(i)->text();
            return names;
        }(), standard, link.无固定车位收费标准);
    MSFlexGrid3->setTextMatrix(1, 1, d.name);
    MSFlexGrid3->setTextMatrix(1, 2, d.amount);
    MSFlexGrid3->setTextMatrix(1, 3, d.code);
    MSFlexGrid3->setRowData(1, d.marked ? 1 : 0);
    setTag(Command8, d.itemLock ? RegistrationFees::Locked : QString());
    setTag(Text3, d.amountLock ? RegistrationFees::Locked : QString());
    MSFlexGrid3->setRow(1);
}

void CW定期车位登记::LoadFeeItems()
{
    const QList<RegistrationFees::LoadedItem> items =
        RegistrationFees::activeItems(DbConnection(), qint32(tag(Text2).toLongLong()));
    MSFlexGrid3->setRows(1);
    for (const RegistrationFees::LoadedItem& item : items) {
        const int r = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(r + 1);
        MSFlexGrid3->setRow(r);
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid3->setTextMatrix(r, 1, item.name);
        MSFlexGrid3->setTextMatrix(r, 2, item.amount);
        MSFlexGrid3->setTextMatrix(r, 3, item.code);
        MSFlexGrid3->setTextMatrix(r, 4, QString::number(item.id));
        MSFlexGrid3->setRowData(r, 1);
        setTag(Command8, RegistrationFees::Locked);
        setTag(Text3, RegistrationFees::Locked);
    }
    const int blank = MSFlexGrid3->Rows();
    MSFlexGrid3->setRows(blank + 1);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setTextMatrix(blank, c, QString());
    MSFlexGrid3->setRowData(blank, 0);
    MSFlexGrid3->setRow(blank);
    MSFlexGrid3->setCol(1);
    MSFlexGrid3_Click();
}

void CW定期车位登记::MSFlexGrid3_Click()
{
    Command5->setEnabled(false);
    Command4->setEnabled(false);
    if (MSFlexGrid3->Rows() <= 1)
        return;
    Command8->hide();
    List2->hide();
    Text3->hide();
    const int row = MSFlexGrid3->Row();
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
    MSFlexGrid3->setTextMatrix(row, 0, QStringLiteral(">"));
    const bool marked = MSFlexGrid3->RowData(row).toInt() == 1;
    if (MSFlexGrid3->Col() == 1) {
        if (!(marked && tag(Command8) == RegistrationFees::Locked)) {
            // The drop-down button at the right end of the cell.
            const QRect cell = MSFlexGrid3->CellRect();
            const double w = Twips::fromPx(Command8->width());
            Twips::place(Command8, cell.left() + cell.width() - w, cell.top(), w, Twips::fromPx(Command8->height()));
            Command8->show();
            Command8->raise();
        }
    } else if (!(marked && tag(Text3) == RegistrationFees::Locked)) {
        MSFlexGrid3->placeOverCell(Text3);
        Text3->setText(MSFlexGrid3->TextMatrix(row, MSFlexGrid3->Col()));
        Text3->show();
        Text3->raise();
        Text3->setFocus();
    }
    const int gi = Combo2[1]->currentIndex();
    const QString garageItem = gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi].收费项目 : QString();
    Command5->setEnabled(row != MSFlexGrid3->Rows() - 1 && MSFlexGrid3->TextMatrix(row, 3) != garageItem);
    Command4->setEnabled(true);
}

void CW定期车位登记::Command8_Click()
{
    const double buttonTop = Twips::fromPx(Command8->y()), buttonHeight = Twips::fromPx(Command8->height());
    const double listHeight = Twips::fromPx(List2->height());
    const double left = MSFlexGrid3->CellRect().left();
    const double top = buttonTop + buttonHeight + listHeight > Twips::fromPx(Frame2->height()) ? buttonTop - listHeight
                                                                                               : buttonTop + buttonHeight;
    List2->move(Twips::toPx(left), Twips::toPx(top));
    List2->setVisible(List2->isHidden());
    if (List2->isHidden())
        return;
    List2->raise();
    List2->clearSelection();
    List2->setCurrentRow(-1);
    const int row = MSFlexGrid3->Row();
    if (row != MSFlexGrid3->Rows() - 1) {
        const qsizetype i = FeeItemCodes.indexOf(MSFlexGrid3->TextMatrix(row, 3));
        if (i >= 0)
            List2->setCurrentRow(int(i));
    }
    List2->setFocus();
}

void CW定期车位登记::List2_Pick()
{
    const int i = List2->currentRow();
    if (i < 0 || !List2->item(i)->isSelected())
        return;
    const int row = MSFlexGrid3->Row();
    MSFlexGrid3->setTextMatrix(row, 1, List2->item(i)->text());
    MSFlexGrid3->setTextMatrix(row, 3, FeeItemCodes.value(i));
    if (tag(Text3) == RegistrationFees::Locked) {
        SaveFeeItemRow();
        setTag(Command8, RegistrationFees::Locked);
    }
    MSFlexGrid3->setCol(2);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Text3_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    Trap(
        [&] {
            MSFlexGrid3->setTextMatrix(MSFlexGrid3->Row(), 2, Decimal::val(Text3->text()).toString(2));
            SaveFeeItemRow();
            Text3->hide();
        },
        ReportDescription);
}

void CW定期车位登记::SaveFeeItemRow()
{
    Trap(
        [&] {
            const int row = MSFlexGrid3->Row();
            if (MSFlexGrid3->TextMatrix(row, 1).isEmpty()) {
                MsgBox::show(QStringLiteral("请确定收费项目"));
                MSFlexGrid3->setCol(1);
                MSFlexGrid3_Click();
                return;
            }
            const bool last = row == MSFlexGrid3->Rows() - 1;
            const qint64 id = RegistrationFees::save(DbConnection(), qint32(tag(Text2).toLongLong()),
                                                     last ? QString() : MSFlexGrid3->TextMatrix(row, 4),
                                                     MSFlexGrid3->TextMatrix(row, 3), MSFlexGrid3->TextMatrix(row, 2),
                                                     Clock::today());
            FeeRowSaved(row, id);
        },
        ReportDescription);
}

void CW定期车位登记::FeeRowSaved(int row, qint64 id)
{
    MSFlexGrid3->setTextMatrix(row, 4, QString::number(id));
    if (row == MSFlexGrid3->Rows() - 1) {
        const int blank = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(blank + 1);
        MSFlexGrid3->setRowData(blank, 0);
    }
    MSFlexGrid3->setRow(MSFlexGrid3->Rows() - 1);
    MSFlexGrid3->setCol(1);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Command5_Click()
{
    Trap(
        [&] {
            const int row = MSFlexGrid3->Row();
            const QString idText = MSFlexGrid3->TextMatrix(row, 4);
            if (!Vb::IsNumeric(idText))
                return;
            RegistrationFees::end(DbConnection(), qint32(tag(Text2).toLongLong()), qint64(Vb::Val(idText)),
                                  DTPicker1->date());
            if (MSFlexGrid3->Rows() > 2) {
                MSFlexGrid3->RemoveItem(row);
                for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
                    MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
            } else {
                MSFlexGrid3->setRows(1);
                MSFlexGrid3->setRows(2);
                for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
                    MSFlexGrid3->setTextMatrix(1, c, QString());
                MSFlexGrid3->setRowData(1, 0);
            }
        },
        ReportDescription);
}

// The discount request screen, through the main window that owns it: opened
// (or brought to the front), nothing passed.
void CW定期车位登记::Command4_Click()
{
    if (MDIForm1* main = MDIForm1::instance())
        main->OpenScreen(QStringLiteral("停车费优惠签报"));
}

void CW定期车位登记::Command13_Click()
{
    Picture6->show();
    Picture6->raise();
    Picture3->setEnabled(false);
}

void CW定期车位登记::CloseCopyPanel()
{
    Picture6->hide();
    Picture3->setEnabled(true);
}

void CW定期车位登记::Command15_Click() { CloseCopyPanel(); }

void CW定期车位登记::Picture7_DblClick() { CloseCopyPanel(); }

void CW定期车位登记::Command14_Click()
{
    Trap(
        [&] {
            if (MSFlexGrid3->Rows() == 2) {
                MsgBox::show(QStringLiteral("当前的登记车主没有设置收费项目，无法复制"));
                return;
            }
            if (Check3->isChecked()
                && MsgBox::show(QStringLiteral("您选择采用覆盖复制，原有的收费项目和金额将被覆盖\r\n是否继续"), MsgBox::YesNo)
                    == MsgBox::No)
                return;
            Text10->setText(RegistrationFees::lastSpaceText(Text10->text(), MapCapacity));
            const int source = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
            const RegistrationFees::CopyRange range =
                RegistrationFees::copyRange(Text9->text(), Text10->text(), MapCapacity, source, CellRegistrationIds);
            QList<RegistrationFees::CopyItem> items;
            for (int j = 1; j <= MSFlexGrid3->Rows() - 2; ++j)
                items << RegistrationFees::CopyItem{MSFlexGrid3->TextMatrix(j, 3), MSFlexGrid3->TextMatrix(j, 2)};
            RegistrationFees::copy(DbConnection(), range.targets, items, Check3->isChecked(), Clock::now(), Clock::today());
            CloseCopyPanel();
        },
        ReportDescription);
}

void CW定期车位登记::Command16_Click()
{
    const int gi = Combo2[1]->currentIndex();
    if (gi < 0 || gi >= GarageLinks.size() || GarageLinks[gi].ParkID.isEmpty())
        return;
    const WhitelistExchangeGuard hold{this};
    WhitelistSync::Outcome outcome;
    Trap([&] {
        WaitCursor hourglass;
        outcome = WhitelistSync::run(DbConnection(), OfficeCode(), GarageLinks[gi], WhitelistSync::vehicleTypesOf(Combo1),
                                     WhitelistSync::clientOf(this));
    }, ReportNumberBlank);
    if (!outcome.message.isEmpty())
        MsgBox::show(outcome.message);
}

void CW定期车位登记::Command17_Click() { Trap([&] { Picture8->Open(); }, ReportNumberBlank); }
// ---- registration list ----

void CW定期车位登记::LoadRegistrationList()
{
    const int height = MSFlexGrid1->height();
    bool collapsed = false;
    {
    const FlexGrid::RedrawOff quiet(MSFlexGrid1);
    Trap(
        [&] {
            WaitCursor hourglass;
            const QList<RegistrationList::Row> rows =
                RegistrationList::load(DbConnection(), OfficeCode(), CurrentGarage().车库编号, Check1->isChecked());
            MSFlexGrid1->resize(MSFlexGrid1->width(), 0);
            collapsed = true;
            MSFlexGrid1->setRows(1);
            const QFontMetrics metrics(font());
            const int last = MSFlexGrid1->Cols() - 1;
            for (const RegistrationList::Row& row : rows) {
                const int r = MSFlexGrid1->Rows();
                MSFlexGrid1->setRows(r + 1);
                for (int c = 0; c < last; ++c)
                    MSFlexGrid1->setTextMatrix(r, c, row.cells.value(c));
                MSFlexGrid1->setTextMatrix(r, last, row.cells.value(17));
                if (row.cancelled)
                    for (int c = 1; c <= last; ++c)
                        MSFlexGrid1->setCellForeColor(r, c, RegistrationList::CancelledColour);
                // Columns only grow to their widest text.
                for (int c = 0; c <= MSFlexGrid1->Cols() - 5; ++c) {
                    const int w = int(Twips::fromPx(metrics.horizontalAdvance(MSFlexGrid1->TextMatrix(r, c)))) + 90;
                    if (w > MSFlexGrid1->ColWidth(c))
                        MSFlexGrid1->setColWidth(c, w);
                }
            }
        },
        ReportNumberBlank);
    }
    if (collapsed)
        MSFlexGrid1->resize(MSFlexGrid1->width(), height);
}

void CW定期车位登记::Command10_Click()
{
    LoadRegistrationList();
    Picture4->show();
    Picture4->raise();
    Image1->hide();
    Picture1->hide();
    Picture3->hide();
}

void CW定期车位登记::Check1_Click() { Command10_Click(); }

void CW定期车位登记::Command11_Click() { Picture4->hide(); }

// ---- modifying and cancelling ----

void CW定期车位登记::修改处理()
{
    Trap(
        [&] {
            const QSqlDatabase db = DbConnection();
            const RegistrationEntry e = CurrentEntry();
            if (const auto refusal = check(e, [&db](const QString& type) { return RegistrationStore::limitOf(db, type); })) {
                MsgBox::show(refusal->message);
                switch (refusal->focus) {
                case Focus::UserType: Combo3->setFocus(); break;
                case Focus::DateBox: Text1[6]->setFocus(); break;
                case Focus::VehicleType: Combo1->setFocus(); break;
                case Focus::None: break;
                }
                return;
            }
            if (MsgBox::show(RegistrationCommands::modifyConfirmation(e.车位编号), MsgBox::YesNo, MsgBox::Exclamation,
                             QStringLiteral("提醒"))
                != MsgBox::Yes)
                return;
            const qint32 id = qint32(tag(Text2).toLongLong());
            const RegistrationRow row = planRow(e, LoginState.UserCode, Clock::now());
            if (!RegistrationCommands::modify(db, id, row)) {
                MsgBox::show(RegistrationCommands::AlreadyCancelledMessage);
                return;
            }
            Text2->setPlainText(summary(e, row));
            const int index = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
            while (MapCells.size() <= index)
                MapCells.append(MapCell{});
            applyToCell(MapCells[index], row, id);
        },
        ReportNumberBlank);
}

void CW定期车位登记::注销处理()
{
    Trap(
        [&] {
            const QString space = Text1[8]->text();
            if (MsgBox::show(RegistrationCommands::cancelConfirmation(space), MsgBox::YesNo) != MsgBox::Yes)
                return;
            RegistrationCommands::CancelInput in;
            in.id = qint32(tag(Text2).toLongLong());
            in.office = OfficeCode();
            in.dateText = Text1[6]->text();
            in.remark = Text1[7]->text();
            in.userCode = LoginState.UserCode;
            in.now = Clock::now();
            const RegistrationCommands::CancelResult result = RegistrationCommands::cancel(DbConnection(), in);
            if (result.kind == RegistrationCommands::CancelResult::Unsettled) {
                MsgBox::show(RegistrationCommands::unsettledMessage(Text1[2]->text()));
                if (OpenSettlement)
                    OpenSettlement(result.settlement);
                return;
            }
            if (result.kind == RegistrationCommands::CancelResult::DateBeforeRegistration) {
                MsgBox::show(RegistrationCommands::DateBeforeRegistrationMessage);
                return;
            }
            if (result.kind == RegistrationCommands::CancelResult::AlreadyCancelled) {
                MsgBox::show(RegistrationCommands::AlreadyCancelledMessage);
                return;
            }

            // Stored, with the space freed: the cloud is told after. What
            // follows the message writes to the registration and the cell the
            // cancellation began with.
            const int r = MSFlexGrid2->Row(), c = MSFlexGrid2->Col();
            const bool fixedCell = Label3[2]->text() != QStringLiteral("非固定车位登记修改/注销处理");
            setTag(Text2, QString());
            if (!白名单注销(in.id))
                return;
            if (fixedCell) {
                MSFlexGrid2->setCellBackColor(r, c, Colours::backColor(Label2[2]));
                Text2->setPlainText(QStringLiteral("车位编号:") + space + QStringLiteral("\r\n还未登记过"));
                Command6->setText(QStringLiteral("登记"));
                Command6->setEnabled(true);
                Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
                Image1->show();
                Image1->raise();
                Picture1->show();
                Picture1->raise();
            } else {
                MSFlexGrid2->setTextMatrix(r, c, QString());
                Image1->hide();
                Picture1->hide();
            }
            Picture3->hide();
            MSFlexGrid2->setEnabled(true);
            Combo2[0]->setEnabled(true);
            Combo2[1]->setEnabled(true);

            Text1[6]->setText(Clock::today().toString(QStringLiteral("yyyy/MM/dd")));
            for (int i : {0, 1, 2, 5, 3, 4, 7, 9})
                Text1[i]->clear();
            Combo3->setCurrentIndex(-1);
            setTag(Text1[5], QString());
            setTag(Text1[2], QString());
            setTag(Text2, QString());
        },
        ReportNumberBlank);
}

// ---- whitelist ----

void CW定期车位登记::closeEvent(QCloseEvent* event)
{
    // The exchange waits inside a handler of this window: the window stays
    // until it has ended. A sync or group upload holds the window as a whole
    // (disabled) also in the pauses between its messages.
    if (Winsock1->isBusy() || !isEnabled()) {
        event->ignore();
        return;
    }
    ChildForm::closeEvent(event);
}

bool CW定期车位登记::SendWhitelist(const WhitelistMessage& message, qint32 registrationId)
{
    const QPointer<CW定期车位登记> self(this);
    WhitelistResult result;
    {
        const WhitelistExchangeGuard hold{this};
        result = Winsock1->send(message);
        if (!self)
            return false;
    }
    Trap(
        [&] {
            if (result.accepted() && registrationId != 0)
                RegistrationWhitelist::markSent(DbConnection(), registrationId);
        },
        ReportNumberBlank);
    MsgBox::show(RegistrationWhitelist::outcomeText(result));
    return true;
}

bool CW定期车位登记::上传白名单()
{
    const GarageLink link = CurrentGarage();
    const std::optional<int> colour =
        Combo1->currentIndex() < 0 ? std::nullopt : std::optional<int>(Combo1->currentData().toInt());
    const WhitelistMessage message =
        WhitelistMessage::add(RegistrationWhitelist::entryOf(CurrentEntry(), colour), {link.ProjectID, link.ParkID});
    return SendWhitelist(message, qint32(tag(Text2).toLongLong()));
}

bool CW定期车位登记::白名单注销(qint32 registrationId)
{
    const GarageLink link = CurrentGarage();
    if (link.ParkID.isEmpty())
        return true;
    const WhitelistMessage message =
        WhitelistMessage::end(RegistrationWhitelist::entryOf(CurrentEntry(), std::nullopt), {link.ProjectID, link.ParkID});
    return SendWhitelist(message, registrationId);
}
