#include "facilities/Spaces.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QKeyEvent>
#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "facilities/SpaceStore.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/FeeItems.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"
#include "shell/SharedRoutines.h"
#include "ledger/SettlementRules.h"

namespace {

const QString kCaption = QStringLiteral("车位设置");
const QString kAdd = QStringLiteral("新增");
const QString kCancelAdd = QStringLiteral("取消新增");
const QString kNewOwner = QStringLiteral("新产权人");
const QString kCancel = QStringLiteral("取消");
const QString kYes = QStringLiteral("是");

constexpr quint32 LabelBlue = 0x00FF8080;
constexpr double BarHeight = 495;
constexpr double ListLeft = 60, ListTop = 855, ListWidth = 3525;
constexpr double MapLeft = ListLeft + ListWidth + 60, MapTop = ListTop;
constexpr double InfoWidth = 2955, InfoHeight = 2235;

// Category grid columns.
enum CatCol { CatNo = 0, CatName, CatColour, CatShown, CatId, CatCols };

const QString kSettlementFormat = QStringLiteral("<序  |<项目                      |<年月       |>金额      |<收款日期           |^处理|");
// Owner-settlement grid columns; the last one holds ZJ_ID.
enum OwnerCol { OwnNo = 0, OwnItem, OwnMonth, OwnAmount, OwnReceived, OwnAction, OwnZjId };

// Mouse press, release and click of a widget that is no button.
class MouseHooks : public QObject {
public:
    MouseHooks(QWidget* w, std::function<void()> press, std::function<void()> release, std::function<void()> click)
        : QObject(w), press_(std::move(press)), release_(std::move(release)), click_(std::move(click))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (press_)
                press_();
        } else if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (release_)
                release_();
            if (click_ && w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                click_();
        }
        return false;
    }

private:
    std::function<void()> press_, release_, click_;
};

// The close box at the top right of a panel of that width.
CloseBox* closeIcon(QWidget* panel, const QString& name, double panelWidth)
{
    return Ui::closeBox(panel, name, panelWidth - 300, 30, 255);
}

QLabel* fieldLabel(QWidget* parent, const QString& caption, double left, double top, double width)
{
    auto* l = Ui::label(parent, {}, caption, left, top, width, 300);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPushButton* pictureButton(QWidget* parent, const QString& name, double left, double top, QStyle::StandardPixmap icon)
{
    auto* b = Ui::make<QPushButton>(parent, name, {}, left, top, 330, 300);
    b->setIcon(b->style()->standardIcon(icon));
    return b;
}


using Sql::textOf;
// An amount in its plain form ("12.5", "200").
QString amountOf(const QVariant& v) { return Decimal::fromSql(v).toPlain(); }

} // namespace

using Ui::setTag;
using Ui::tag;

CW车位设置::CW车位设置(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW车位设置"));
    setWindowTitle(kCaption);
    Twips::resize(this, 15360, 9600);

    BuildTopBar();

    // The line under the bar.
    Ui::label(this, {}, QStringLiteral("车库名"), ListLeft, 555, 1000);
    Check4 = Ui::make<QCheckBox>(this, QStringLiteral("Check4"), QStringLiteral("按车位名称显示"), 1500, 555, 2000, 270);
    Ui::label(this, {}, QStringLiteral("车库车位平面图"), MapLeft, 555, 1800);
    Label5_1 = Ui::label(this, QStringLiteral("Label5(1)"), QStringLiteral("车位编号以：“”字开头"), MapLeft + 1900, 555, 4000);

    Combo1_1 = Ui::make<QListWidget>(this, QStringLiteral("Combo1(1)"), {}, ListLeft, ListTop, ListWidth, 7800);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, MapLeft, MapTop, 15360 - MapLeft - 60, 7800);
    MSFlexGrid1->setFixedRows(0);
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setRows(0);
    MSFlexGrid1->setCols(0);
    StatusBar1 = Ui::statusBar(this);
    Ui::anchor(MSFlexGrid1, Ui::Right | Ui::Bottom, 60, 60);
    Ui::anchor(Combo1_1, Ui::Bottom, 0, 60);

    BuildInfoPanel();
    BuildEditPanel();
    BuildCategoryPanel();
    BuildCopyPanel();
    BuildSettlementPanel();

    connect(Combo1_0, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(0); });
    connect(Combo1_1, &QListWidget::currentRowChanged, this, &CW车位设置::Combo1_1_RowChange);
    // A click on the item that is already current loads it again.
    new MouseHooks(Combo1_1->viewport(), [this] { Combo1_1_MouseDown(); }, nullptr, nullptr);
    connect(Combo1_1, &QListWidget::itemClicked, this, &CW车位设置::Combo1_1_ItemClick);
    connect(Check4, &QCheckBox::clicked, this, &CW车位设置::Check4_Click);
    connect(Command10, &QPushButton::clicked, this, &CW车位设置::Command10_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &CW车位设置::MSFlexGrid1_Click);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CW车位设置::MSFlexGrid1_Scroll);
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &CW车位设置::MSFlexGrid1_Scroll);
    connect(Command11, &QPushButton::clicked, this, &CW车位设置::Command11_Click);
    connect(Picture2, &QToolButton::clicked, this, &CW车位设置::Picture2_Click);
    connect(Command6, &QPushButton::clicked, this, &CW车位设置::Command6_Click);
    for (int i = 0; i < int(Image2.size()); ++i)
        connect(Image2[i], &QToolButton::clicked, this, [this, i] { Image2_Click(i); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, &CW车位设置::MSFlexGrid2_Click);
    connect(Command3, &QPushButton::clicked, this, &CW车位设置::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &CW车位设置::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &CW车位设置::Command5_Click);
    connect(ImageCombo1, &QComboBox::activated, this, &CW车位设置::ImageCombo1_Click);
    connect(Command9, &QPushButton::clicked, this, &CW车位设置::Command9_Click);
    connect(MSFlexGrid3, &FlexGrid::Click, this, &CW车位设置::MSFlexGrid3_Click);
    connect(Command8, &QPushButton::clicked, this, &CW车位设置::Command8_Click);
    for (int i : {1, 2})
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command7, &QPushButton::clicked, this, &CW车位设置::Command7_Click);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &CW车位设置::TreeView1_DblClick);
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, &CW车位设置::TreeView1_Collapse);
    connect(TreeView1, &QTreeWidget::itemExpanded, this, &CW车位设置::TreeView1_Expand);
    connect(Text6, &QLineEdit::textChanged, this, &CW车位设置::Text6_Change);
    connect(Command12, &QPushButton::clicked, this, &CW车位设置::Command12_Click);
    connect(Command13, &QPushButton::clicked, this, &CW车位设置::Command13_Click);
    connect(Command18, &QPushButton::clicked, this, &CW车位设置::Command18_Click);
    connect(Command16, &QPushButton::clicked, this, &CW车位设置::Command16_Click);
    connect(Command17, &QPushButton::clicked, this, &CW车位设置::Command17_Click);
    connect(Text12, &QLineEdit::textChanged, this, &CW车位设置::Text12_Change);
    connect(MonthView1, &QCalendarWidget::clicked, this, &CW车位设置::MonthView1_DateClick);
    for (int i = 0; i < int(Text1.size()); ++i)
        OnKeyPress(Text1[i], [this, i](int& k) { Text1_KeyPress(i, k); });
    OnKeyPress(Combo2->lineEdit(), [this](int& k) { Combo2_KeyPress(k); });
    connect(Command2, &QPushButton::clicked, this, &CW车位设置::Command2_Click);
    connect(Command14, &QPushButton::clicked, this, &CW车位设置::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &CW车位设置::Command15_Click);
    OnKeyPress(Text10, [this](int& k) { Text10_KeyPress(k); });
}

void CW车位设置::BuildTopBar()
{
    Picture9 = Ui::make<QFrame>(this, QStringLiteral("Picture9"), {}, 0, 0, 15360, BarHeight);
    Picture9->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Ui::label(Picture9, {}, QStringLiteral("管理项目"), 60, 105, 840, 285);
    Combo1_0 = Ui::make<QComboBox>(Picture9, QStringLiteral("Combo1(0)"), {}, 900, 75, 3400, 330);
    Combo1_0->setEditable(false);

    Label8 = Ui::label(Picture9, QStringLiteral("Label8"), QStringLiteral("编辑产权类别"), 4530, 105, 1365, 285);
    Label8->setAlignment(Qt::AlignCenter);
    Colours::setBackColor(Label8, LabelBlue);
    Colours::setForeColor(Label8, Colours::White);
    Label8->setCursor(Qt::PointingHandCursor);
    new MouseHooks(Label8, [this] { Label8_MouseDown(); }, [this] { Label8_MouseUp(); }, [this] { Label8_Click(); });

    Label1_20 = Ui::label(Picture9, QStringLiteral("Label1(20)"), QStringLiteral("产权类别："), 6600, 105, 1100, 285);
    Label1_20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* none = Ui::label(Picture9, Ui::indexed("Label6", 0), QStringLiteral("产权不明确"), SpaceMap::LegendLeft, SpaceMap::LegendTop,
                           SpaceMap::LegendWidth, SpaceMap::LegendHeight);
    none->setAlignment(Qt::AlignCenter);
    none->setFrameStyle(QFrame::Box | QFrame::Plain);
    Colours::setBackColor(none, Colours::WindowBackground);
    Label6 << none;

    Command10 = Ui::make<QPushButton>(Picture9, QStringLiteral("Command10"), QStringLiteral("退出"), 15360 - 100 - 900, 60, 900, 360);
    Ui::anchor(Picture9, Ui::Right);
    Ui::anchor(Command10, Ui::Right, 100, 0, false);
}

void CW车位设置::BuildInfoPanel()
{
    Picture1 = Ui::panel(this, QStringLiteral("Picture1"), 0, 0, InfoWidth, InfoHeight);
    Label3 = Ui::label(Picture1, QStringLiteral("Label3"), QStringLiteral("车位信息"), 15, 15, InfoWidth - 30, 285);
    Colours::setBackColor(Label3, Colours::WindowBackground);
    Colours::setForeColor(Label3, Colours::DarkBlue);
    Picture2 = Ui::closeBox(Picture1, QStringLiteral("Picture2"), InfoWidth - 15 - 195 - 30, 60, 195);
    Text2 = Ui::make<QPlainTextEdit>(Picture1, QStringLiteral("Text2"), {}, 60, 330, InfoWidth - 120, 1380);
    Text2->setReadOnly(true);
    Command9 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command9"), QStringLiteral("车位信息修改"), 60, 1770, 1500, 375);
    Command11 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command11"), QStringLiteral("关闭"), InfoWidth - 60 - 1000, 1770, 1000, 375);
    setTag(Command9, QString());

    Image1 = Ui::cellHighlight(this, QStringLiteral("Image1"), SpaceMap::CellTwips, SpaceMap::CellTwips, true);
}

void CW车位设置::BuildEditPanel()
{
    const double w = 12000, h = 5460;
    Picture8 = Ui::panel(this, QStringLiteral("Picture8"), (15360 - w) / 2, 1500, w, h);
    Ui::panelTitle(Picture8, {}, kCaption, w);
    Image2[0] = closeIcon(Picture8, Ui::indexed("Image2", 0), w);

    // Left column: the space; middle column: the owner; right: the history.
    const double la = 60, ba = 1500, lb = 4260, bb = 5460, top = 420, step = 390;
    auto row = [&](int i) { return top + i * step; };
    const char* spaceLabels[4] = {"车位编号", "位置说明", "车位名称", "停车费收费标准"};
    const int spaceRows[4] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        fieldLabel(Picture8, QString::fromUtf8(spaceLabels[i]), la, row(spaceRows[i]), 1380);
        Text1[i] = Ui::make<QLineEdit>(Picture8, Ui::indexed("Text1", i), {}, ba, row(spaceRows[i]), 2580, 300);
    }
    fieldLabel(Picture8, QStringLiteral("车型"), la, row(4), 1380);
    Combo2 = Ui::make<QComboBox>(Picture8, QStringLiteral("Combo2"), {}, ba, row(4), 2580, 300);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    fieldLabel(Picture8, QStringLiteral("产权类别"), la, row(5), 1380);
    ImageCombo1 = Ui::make<QComboBox>(Picture8, QStringLiteral("ImageCombo1"), {}, ba, row(5), 2580, 300);
    ImageCombo1->setEditable(true);
    fieldLabel(Picture8, QStringLiteral("对应颜色"), la, row(6), 1380);
    Picture4 = Ui::make<QFrame>(Picture8, QStringLiteral("Picture4"), {}, ba, row(6), 2580, 300);
    Picture4->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetSwatchDefault();

    fieldLabel(Picture8, QStringLiteral("产权人"), lb, row(0), 1140);
    Text6 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text6"), {}, bb, row(0), 2070, 300);
    setTag(Text6, QString());
    Command7 = pictureButton(Picture8, QStringLiteral("Command7"), bb + 2070, row(0), QStyle::SP_FileDialogContentsView);
    Check1 = Ui::make<QCheckBox>(Picture8, QStringLiteral("Check1"), QStringLiteral("产权人自用"), bb, row(1), 2400, 300);
    fieldLabel(Picture8, QStringLiteral("收费项目"), lb, row(2), 1140);
    Combo3 = Ui::make<QComboBox>(Picture8, QStringLiteral("Combo3"), {}, bb, row(2), 2400, 300);
    Combo3->setEditable(false);
    fieldLabel(Picture8, QStringLiteral("金额"), lb, row(3), 1140);
    Text4 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text4"), {}, bb, row(3), 2400, 300);
    fieldLabel(Picture8, QStringLiteral("车牌号"), lb, row(4), 1140);
    Text5 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text5"), {}, bb, row(4), 2400, 300);
    fieldLabel(Picture8, QStringLiteral("拥有日期"), lb, row(5), 1140);
    Text7 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text7"), {}, bb, row(5), 2070, 300);
    Command12 = pictureButton(Picture8, QStringLiteral("Command12"), bb + 2070, row(5), QStyle::SP_ArrowDown);
    fieldLabel(Picture8, QStringLiteral("计费日期"), lb, row(6), 1140);
    Text8 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text8"), {}, bb, row(6), 2070, 300);
    Command13 = pictureButton(Picture8, QStringLiteral("Command13"), bb + 2070, row(6), QStyle::SP_ArrowDown);
    fieldLabel(Picture8, QStringLiteral("联系电话"), lb, row(7), 1140);
    Text13 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text13"), {}, bb, row(7), 2400, 300);
    fieldLabel(Picture8, QStringLiteral("结账日期"), lb, row(8), 1140);
    Text12 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text12"), {}, bb, row(8), 2070, 300);
    Command18 = pictureButton(Picture8, QStringLiteral("Command18"), bb + 2070, row(8), QStyle::SP_ArrowDown);

    MSFlexGrid3 = Ui::make<FlexGrid>(Picture8, QStringLiteral("MSFlexGrid3"), {}, 8100, top, w - 8100 - 60, row(8) + 300 - top);
    MSFlexGrid3->setFormatString(Ownership::HistoryFormat);
    MSFlexGrid3->setFixedCols(0);
    MSFlexGrid3->setRows(1);
    setTag(MSFlexGrid3, QString());

    const double buttons = h - 540;
    Command2 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command2"), QStringLiteral("车位产权复制"), 120, buttons, 1500, 390);
    Command2->setToolTip(QStringLiteral("选择管理处和车库后批量生成车位信息"));
    Command6 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command6"), QStringLiteral("全车库统一收费标准"), 1740, buttons, 2100, 390);
    Command8 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command8"), kNewOwner, 5460, buttons, 1200, 390);
    Command1[1] = Ui::make<QPushButton>(Picture8, Ui::indexed("Command1", 1), QStringLiteral("删除"), 6780, buttons, 1200, 390);
    Command1[2] = Ui::make<QPushButton>(Picture8, Ui::indexed("Command1", 2), QStringLiteral("确定"), 8100, buttons, 1200, 390);
    Command16 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command16"), QStringLiteral("结账"), 9420, buttons, 1140, 390);
    Command17 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command17"), QStringLiteral("结账确定"), 10680, buttons, 1200, 390);
    Command16->hide();
    Command17->hide();

    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 0, 0, 2400, 3000);
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();
    MonthView1 = Ui::make<QCalendarWidget>(this, QStringLiteral("MonthView1"), {}, 0, 0, 4200, 3000);
    MonthView1->hide();
}

void CW车位设置::BuildCategoryPanel()
{
    const double w = 6600, h = 4320;
    Picture3 = Ui::panel(this, QStringLiteral("Picture3"), 4530, BarHeight, w, h);
    Ui::panelTitle(Picture3, {}, QStringLiteral("车位产权类别设置"), w);
    Image2[1] = closeIcon(Picture3, Ui::indexed("Image2", 1), w);

    MSFlexGrid2 = Ui::make<FlexGrid>(Picture3, QStringLiteral("MSFlexGrid2"), {}, 60, 390, 3300, h - 450);
    MSFlexGrid2->setFormatString(QStringLiteral("^序 |<类别        |^颜色  |^显示|"));
    MSFlexGrid2->setRows(1);

    fieldLabel(Picture3, QStringLiteral("类别"), 3420, 420, 600);
    Text3 = Ui::make<QLineEdit>(Picture3, QStringLiteral("Text3"), {}, 4080, 420, 2400, 300);
    Frame1 = Ui::make<QGroupBox>(Picture3, QStringLiteral("Frame1"), QStringLiteral("颜色选择"), 3480, 870, 3000, 660);
    for (int i = 0; i < int(Option1.size()); ++i) {
        Option1[i] = Ui::make<QRadioButton>(Frame1, Ui::indexed("Option1", i), {}, 90 + i * 405, 270, 360, 300);
        Colours::setBackColor(Option1[i], SpaceMap::OptionColours[i]);
    }
    Check2 = Ui::make<QCheckBox>(Picture3, QStringLiteral("Check2"), QStringLiteral("显示"), 3480, 1650, 1200, 300);
    Command3 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command3"), kAdd, 3480, h - 540, 960, 390);
    Command4 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command4"), QStringLiteral("保存"), 4500, h - 540, 960, 390);
    Command5 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command5"), QStringLiteral("删除"), 5520, h - 540, 960, 390);
}

void CW车位设置::BuildCopyPanel()
{
    const double w = 3900, h = 2220;
    Picture5 = Ui::panel(this, QStringLiteral("Picture5"), (15360 - w) / 2, (9600 - h) / 2, w, h);
    Ui::panelTitle(Picture5, {}, QStringLiteral("车位产权复制"), w);
    Image2[3] = closeIcon(Picture5, Ui::indexed("Image2", 3), w);
    fieldLabel(Picture5, QStringLiteral("起始车位"), 60, 420, 1020);
    Text9 = Ui::make<QLineEdit>(Picture5, QStringLiteral("Text9"), {}, 1140, 420, 900, 300);
    fieldLabel(Picture5, QStringLiteral("终止车位"), 2040, 420, 900);
    Text10 = Ui::make<QLineEdit>(Picture5, QStringLiteral("Text10"), {}, 2940, 420, 900, 300);
    Check3 = Ui::make<QCheckBox>(Picture5, QStringLiteral("Check3"), QStringLiteral("只复制产权类别"), 240, 870, 1800, 300);
    Check5 = Ui::make<QCheckBox>(Picture5, QStringLiteral("Check5"), QStringLiteral("忽略已有类别"), 2040, 870, 1800, 300);
    Command14 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command14"), QStringLiteral("确定"), 720, 1470, 1080, 390);
    Command15 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command15"), kCancel, 2100, 1470, 1080, 390);
}

void CW车位设置::BuildSettlementPanel()
{
    const double w = 7800, h = 3540;
    Picture7 = Ui::panel(this, QStringLiteral("Picture7"), (15360 - w) / 2, 1500, w, h);
    Image2[2] = closeIcon(Picture7, Ui::indexed("Image2", 2), w);
    MSFlexGrid4 = Ui::make<FlexGrid>(Picture7, QStringLiteral("MSFlexGrid4"), {}, 60, 390, w - 120, h - 990);
    MSFlexGrid4->setFormatString(kSettlementFormat);
    MSFlexGrid4->setFixedCols(0);
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->setColWidth(OwnZjId, 0);
    const double totals = h - 480;
    const char* captions[] = {"应收", "应退", "应收合计"};
    double left = 60;
    for (int i = 0; i < 3; ++i) {
        const double lw = i == 2 ? 1020 : 600;
        fieldLabel(Picture7, QString::fromUtf8(captions[i]), left, totals, lw);
        Text11[i] = Ui::make<QLineEdit>(Picture7, Ui::indexed("Text11", i), {}, left + lw + 60, totals, 1000, 300);
        Text11[i]->setReadOnly(true);
        Text11[i]->setAlignment(Qt::AlignRight);
        left += lw + 60 + 1000 + 120;
    }
    Check6 = Ui::make<QCheckBox>(Picture7, QStringLiteral("Check6"), QStringLiteral("不做清账处理"), left + 60, totals, 1860, 300);
    Picture7->hide();
}

void CW车位设置::Form_Load()
{
    Trap(
        [&] {
            Offices::fill(Combo1_0);
            const QSqlDatabase db = DbConnection();
            Combo2->clear();
            Combo2->addItems(SpaceStore::vehicleTypes(db));
            Combo2->setCurrentIndex(-1);

            显示产权颜色();
            LoadOwnershipCategories();

            Combo3->clear();
            Combo3->addItems(FeeItems::parking(db));
            Combo3->setCurrentIndex(-1);

            for (FlexGrid* g : {MSFlexGrid2, MSFlexGrid3, MSFlexGrid4}) {
                for (int c = 0; c < g->Cols(); ++c)
                    g->setFixedAlignment(c, FlexGrid::CenterCenter);
                g->setColWidth(g->Cols() - 1, 0);
            }
        },
        ReportChuXian);
}

void CW车位设置::Form_Activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

QString CW车位设置::OfficeCode() const
{
    return Offices::code(Combo1_0);
}

QString CW车位设置::GarageCode() const
{
    const int i = Combo1_1->currentRow();
    return i >= 0 && i < garageCodes.size() ? Sql::code(garageCodes[i]) : QString();
}

void CW车位设置::Combo1_Click(int index)
{
    Trap(
        [&] {
            HideInfo();
            if (index == 0) {
                MSFlexGrid1->setRows(0);
                MSFlexGrid1->setCols(0);
                shownOffice_.clear();
                shownGarage_.clear();
                {
                    const QSignalBlocker block(Combo1_1);
                    Combo1_1->clear();
                }
                garageCodes.clear();
                Text1[0]->clear();
                Text1[1]->clear();
                if (Combo1_0->currentIndex() < 0)
                    return;
                const QSignalBlocker block(Combo1_1);
                for (const OfficeGarage& g : GaragesOf(DbConnection(), OfficeCode())) {
                    Combo1_1->addItem(QLatin1Char('[') + g.code + QStringLiteral("] ") + g.name);
                    garageCodes << g.code;
                }
                LoadOwnerTree();
            } else {
                LoadGarageMap();
            }
        },
        ReportNumberBlank);
}

void CW车位设置::Combo1_1_RowChange(int row)
{
    ++garageRowChanges_;
    if (row >= 0)
        Combo1_Click(1);
}

// A click on the item that is already current loads it again.
void CW车位设置::Combo1_1_MouseDown() { garageRowChangesAtPress_ = garageRowChanges_; }

void CW车位设置::Combo1_1_ItemClick()
{
    if (garageRowChanges_ == garageRowChangesAtPress_)
        Combo1_Click(1);
}

void CW车位设置::Label8_MouseDown() { Label8->setFrameStyle(QFrame::Box | QFrame::Plain); }
void CW车位设置::Label8_MouseUp() { Label8->setFrameStyle(QFrame::NoFrame); }

void CW车位设置::Check4_Click()
{
    if (Combo1_0->currentIndex() >= 0 && Combo1_1->currentRow() >= 0)
        Combo1_Click(1);
}

void CW车位设置::Command10_Click() { Unload(); }

void CW车位设置::Image2_Click(int index)
{
    switch (index) {
    case 0:
        Picture8->hide();
        TreeView1->hide();
        Picture1->show();
        Picture1->raise();
        break;
    case 1: Picture3->hide(); break;
    case 2: Picture7->hide(); break;
    case 3: CloseCopyPanel(); break;
    }
}

void CW车位设置::LoadGarageMap()
{
    if (Combo1_1->currentRow() < 0)
        return;
    Text1[0]->clear();
    Text1[1]->clear();
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());

    std::optional<WaitCursor> hourglass(std::in_place);
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    const QString garage = GarageCode();
    const std::optional<SpaceStore::GarageShape> shape = SpaceStore::garage(db, office, garage);
    capacity = 0;
    lastSpaceIndex = 0;
    shownOffice_.clear();
    shownGarage_.clear();
    MSFlexGrid1->setRows(0);
    MSFlexGrid1->setCols(0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(1);
    if (!shape)
        return;

    Label5_1->setText(shape->prefix.isNull() ? QString()
                                             : QStringLiteral("车位编号以：“") + shape->prefix.toString() + QStringLiteral("”字开头"));
    if (shape->capacity.isNull())
        throw Err::InvalidUseOfNull();
    capacity = qint16(shape->capacity.toInt());
    const SpaceMap::Geometry geometry = SpaceMap::layout(capacity, Twips::fromPx(MSFlexGrid1->width()));

    // Read the spaces before drawing, so a failing read leaves no half map.
    const QList<SpaceMap::SpaceRow> rows = SpaceStore::spaces(db, office, garage);
    const SpaceMap::Plan plan = SpaceMap::place(rows, geometry, Check4->isChecked());

    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        MSFlexGrid1->setRows(geometry.rows);
        MSFlexGrid1->setCols(geometry.columns);
        const QColor white = VbColor(SpaceMap::White);
        const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
        for (int c = 0; c < geometry.columns; ++c) {
            MSFlexGrid1->setColWidth(c, SpaceMap::CellTwips);
            MSFlexGrid1->setColAlignment(c, FlexGrid::CenterCenter);
        }
        for (int r = 0; r < geometry.rows; ++r) {
            MSFlexGrid1->setRowHeight(r, SpaceMap::CellTwips);
            for (int c = 0; c < geometry.columns; ++c) {
                const int number = r * geometry.columns + c + 1;
                MSFlexGrid1->setCellBackColor(r, c, white);
                if (number <= capacity) {
                    MSFlexGrid1->setTextMatrix(r, c, SpaceMap::cellText(number, capacity));
                    MSFlexGrid1->setCellForeColor(r, c, buttonText);
                }
            }
        }
        spaces = plan.entries;
        lastSpaceIndex = plan.lastIndex;
        for (const SpaceMap::Placed& p : plan.placed) {
            MSFlexGrid1->setTextMatrix(p.row, p.col, p.text);
            MSFlexGrid1->setCellBackColor(p.row, p.col, VbColor(p.colour));
        }
        MSFlexGrid1->setRow(0);
        MSFlexGrid1->setCol(0);
    }
    shownOffice_ = office;
    shownGarage_ = garage;

    Picture8->hide();
    HideInfo();
    hourglass.reset();
    if (!plan.skipped.isEmpty())
        MsgBox::show(SpaceMap::skippedMessage(plan.skipped), MsgBox::OKOnly, MsgBox::Information);
}

void CW车位设置::HideInfo()
{
    Picture1->hide();
    Image1->hide();
}

void CW车位设置::MSFlexGrid1_Scroll() { HideInfo(); }
void CW车位设置::Command11_Click() { HideInfo(); }
void CW车位设置::Picture2_Click() { HideInfo(); }

void CW车位设置::MSFlexGrid1_Click() { Trap([&] { SelectCell(); }, ReportNumberBlank); }

void CW车位设置::ClearEditPanel()
{
    Text1[0]->clear();
    Text1[1]->clear();
    Text1[2]->clear();
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    ImageCombo1->setCurrentIndex(-1);
    ImageCombo1->setEditText(QString());
    SetSwatchDefault();
    Check1->setChecked(false);
    Combo3->setCurrentIndex(-1);
    for (QLineEdit* box : {Text4, Text6, Text5, Text7, Text8, Text12, Text13})
        box->clear();
}

void CW车位设置::SelectCell()
{
    HideInfo();
    Picture8->hide();
    TreeView1->hide();
    setTag(Text6, QString());
    if (MSFlexGrid1->Rows() == 0 || MSFlexGrid1->Cols() == 0)
        return;
    const QString cellText = MSFlexGrid1->Text();
    if (cellText.isEmpty())
        return;
    ClearEditPanel();

    // The highlight box over the cell, the information beside it.
    MSFlexGrid1->placeOverCell(Image1);
    Image1->setText(cellText);
    Image1->show();
    Image1->raise();
    MSFlexGrid1->placeBesideCell(Picture1);
    Picture1->show();
    Picture1->raise();

    Text1[0]->setText(cellText);
    setTag(Command9, QString());
    MSFlexGrid3->setRows(1);
    setTag(MSFlexGrid3, QString());

    const int k = MSFlexGrid1->Row() * MSFlexGrid1->Cols() + MSFlexGrid1->Col();
    const SpaceMap::Lookup look = SpaceMap::lookup(spaces, lastSpaceIndex, k, cellText);
    Text2->setPlainText(look.info);

    const std::optional<QSqlRecord> found = SpaceStore::space(DbConnection(), OfficeCode(), GarageCode(), look.searchNumber);
    if (!found) {
        Command8->setText(kCancel);
        return;
    }
    const QSqlRecord& q = *found;
    Text2->setPlainText(SpaceMap::infoText(look.info, {q.value(QStringLiteral("车型")), q.value(QStringLiteral("产权类别")),
                                                       q.value(QStringLiteral("产权人")), q.value(QStringLiteral("自用"))}));
    FillEditPanel(q);
    setTag(Command9, q.value(QStringLiteral("ID")).toString());
}

void CW车位设置::FillEditPanel(const QSqlRecord& q)
{
    auto v = [&](const char* column) { return q.value(QString::fromUtf8(column)); };
    Text1[0]->setText(textOf(v("车位编号")));
    Text1[1]->setText(textOf(v("位置说明")));
    Text1[2]->setText(textOf(v("车位名称")));
    Text1[3]->setText(v("收费标准").isNull() ? QStringLiteral("0") : amountOf(v("收费标准")));
    if (!v("车型").isNull()) {
        const int i = Combo2->findText(textOf(v("车型")), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            Combo2->setCurrentIndex(i);
    }
    ImageCombo1->setEditText(textOf(v("产权类别")));
    SetSwatch(ToVbColor(MSFlexGrid1->CellBackColor(MSFlexGrid1->Row(), MSFlexGrid1->Col())));
    Check1->setChecked(!v("自用").isNull() && v("自用").toLongLong() != 0);
    if (!v("收费项目").isNull()) {
        const QString item = Sql::code(textOf(v("收费项目")));
        for (int i = 0; i < Combo3->count(); ++i)
            if (Vb::CodeBeforeBlank(Combo3->itemText(i)) == item) {
                Combo3->setCurrentIndex(i);
                break;
            }
    }
    Text4->setText(v("费用").isNull() ? QString() : amountOf(v("费用")));
    Text6->setText(textOf(v("产权人")));
    setTag(Text6, textOf(v("ZH_ID")));
    Text5->setText(textOf(v("车牌号")));
    Text7->setText(textOf(v("购买时间")));
    Text8->setText(textOf(v("计费日期")));
    Text13->setText(textOf(v("联系电话")));
    setTag(MSFlexGrid3, textOf(v("产权人ID")));
}

void CW车位设置::SetSwatch(quint32 colour) { Colours::setBackColor(Picture4, colour); }
void CW车位设置::SetSwatchDefault() { Colours::setBackColor(Picture4, Colours::ButtonFace); }

void CW车位设置::Command6_Click()
{
    Trap(
        [&] {
            // Only the garage the map shows: after another office is chosen
            // the map is empty and there is nothing to set.
            if (shownGarage_.isEmpty()) {
                MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
                return;
            }
            const std::optional<Decimal> fee = Decimal::parse(Text1[3]->text());
            if (!fee) {
                MsgBox::show(QStringLiteral("停车费收费标准必须是数字"), MsgBox::OKOnly, MsgBox::Information);
                Text1[3]->setFocus();
                return;
            }
            QList<qint64> ids;
            for (const SpaceMap::Entry& e : spaces)
                if (e.id != 0)
                    ids << e.id;
            SpaceStore::setFee(DbConnection(), shownOffice_, shownGarage_, ids, *fee);
            MsgBox::show(QStringLiteral("收费标准统一设置完成"), MsgBox::OKOnly, MsgBox::NoIcon);
        },
        ReportNumberBlank);
}

void CW车位设置::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    Picture5->move((width() - Picture5->width()) / 2, (height() - Picture5->height()) / 2);
}

// --- Ownership categories and the legend ---------------------------------

void CW车位设置::显示产权颜色()
{
    while (Label6.size() > 1)
        delete Label6.takeLast();
    QLabel* first = Label6[0];
    int a = 0;
    for (const SpaceStore::Category& c : SpaceStore::categories(DbConnection())) {
        ++a;
        auto* l = Ui::label(Picture9, Ui::indexed("Label6", a), c.name, SpaceMap::legendLeft(a), SpaceMap::LegendTop,
                            SpaceMap::LegendWidth, SpaceMap::LegendHeight);
        l->setFont(first->font());
        l->setFrameStyle(first->frameStyle());
        l->setAlignment(first->alignment());
        Colours::setBackColor(l, c.colour);
        l->show();
        Label6 << l;
    }
}

void CW车位设置::LoadOwnershipCategories()
{
    Trap(
        [&] {
            const QList<SpaceStore::Category> categories = SpaceStore::categories(DbConnection());
            ImageCombo1->clear();
            MSFlexGrid2->setRows(1);
            const QFontMetrics fm(font());
            for (const SpaceStore::Category& cat : categories) {
                const int row = MSFlexGrid2->Rows();
                MSFlexGrid2->setRows(row + 1);
                MSFlexGrid2->setRow(row);
                MSFlexGrid2->setTextMatrix(row, CatNo, QString::number(row));
                MSFlexGrid2->setTextMatrix(row, CatName, cat.name);
                MSFlexGrid2->setCellBackColor(row, CatColour, VbColor(cat.colour));
                MSFlexGrid2->setTextMatrix(row, CatShown, SpaceMap::shownText(cat.shown));
                MSFlexGrid2->setTextMatrix(row, CatId, QString::number(cat.id));
                for (int c = CatNo; c <= CatColour; ++c) {
                    const int needed = int(Twips::fromPx(fm.horizontalAdvance(MSFlexGrid2->TextMatrix(row, c)))) + 90;
                    if (needed > MSFlexGrid2->ColWidth(c))
                        MSFlexGrid2->setColWidth(c, needed);
                }
                ImageCombo1->addItem(cat.name, cat.colour);
            }
            ImageCombo1->setCurrentIndex(-1);
            MSFlexGrid2->setColWidth(CatId, 0);
        },
        ReportDescriptionInfo);
}

void CW车位设置::Label8_Click()
{
    Command3->setText(kAdd);
    Picture3->setVisible(Picture3->isHidden());
    Picture3->raise();
}

void CW车位设置::ClearCategoryEditor()
{
    Text3->clear();
    for (QRadioButton* o : Option1)
        o->setAutoExclusive(false);
    for (QRadioButton* o : Option1)
        o->setChecked(false);
    for (QRadioButton* o : Option1)
        o->setAutoExclusive(true);
    Check2->setChecked(false);
}

void CW车位设置::ShowCategoryRow()
{
    const int row = MSFlexGrid2->Row();
    if (row >= 1 && row < MSFlexGrid2->Rows()) {
        Text3->setText(MSFlexGrid2->TextMatrix(row, CatName));
        Check2->setChecked(MSFlexGrid2->TextMatrix(row, CatShown) == kYes);
        // Without a matching option the one ticked before stays ticked.
        const int option = SpaceMap::optionOf(ToVbColor(MSFlexGrid2->CellBackColor(row, CatColour)));
        if (option >= 0)
            Option1[option]->setChecked(true);
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setCol(0);
        MSFlexGrid2->setRowSel(row);
        MSFlexGrid2->setColSel(MSFlexGrid2->Cols() - 1);
    }
}

void CW车位设置::MSFlexGrid2_Click()
{
    try {
        ShowCategoryRow();
    } catch (const AppError&) {
        // The grid click goes on regardless.
    }
    Command3->setText(kAdd);
}

void CW车位设置::Command3_Click()
{
    ClearCategoryEditor();
    if (Command3->text() == kAdd) {
        Command3->setText(kCancelAdd);
        Text3->setFocus();
        return;
    }
    Command3->setText(kAdd);
    if (MSFlexGrid2->Rows() > 1) {
        MSFlexGrid2->setRow(MSFlexGrid2->Rows() - 1);
        MSFlexGrid2_Click();
    }
}

void CW车位设置::Command4_Click()
{
    Trap(
        [&] {
            const QString name = Text3->text().trimmed();
            if (name.isEmpty()) {
                MsgBox::show(QStringLiteral("请输入类别！"), MsgBox::OKOnly, MsgBox::Information, MsgBox::AppTitle);
                Text3->setFocus();
                return;
            }
            int option = -1;
            for (int i = 0; i < int(Option1.size()) && option < 0; ++i)
                if (Option1[i]->isChecked())
                    option = i;
            if (option < 0) {
                MsgBox::show(QStringLiteral("请选择颜色！"), MsgBox::OKOnly, MsgBox::Information, MsgBox::AppTitle);
                return;
            }
            const quint32 colour = SpaceMap::OptionColours[option];
            const int shown = Check2->isChecked() ? 1 : 0;
            if (Command3->text() == kCancelAdd) {
                SpaceStore::addCategory(DbConnection(), name, colour, shown);
            } else {
                const int row = MSFlexGrid2->Row();
                if (row < 1 || row >= MSFlexGrid2->Rows())
                    return;
                bool numeric = false;
                const qint64 id = MSFlexGrid2->TextMatrix(row, CatId).toLongLong(&numeric);
                if (!numeric)
                    return;
                SpaceStore::updateCategory(DbConnection(), id, name, colour, shown);
            }
            LoadOwnershipCategories();
            显示产权颜色();
            Command3->setText(kAdd);
        },
        ReportDescriptionInfo);
}

void CW车位设置::Command5_Click()
{
    Trap(
        [&] {
            const int row = MSFlexGrid2->Row();
            if (row < 1 || row >= MSFlexGrid2->Rows())
                return;
            bool numeric = false;
            const qint64 id = MSFlexGrid2->TextMatrix(row, CatId).toLongLong(&numeric);
            if (!numeric)
                return;
            SpaceStore::removeCategory(DbConnection(), id);
            // The grid, the picker and the legend no longer offer the category.
            LoadOwnershipCategories();
            显示产权颜色();
            if (MSFlexGrid2->Rows() > 1) {
                MSFlexGrid2->setRow(MSFlexGrid2->Rows() - 1);
                MSFlexGrid2_Click();
            }
            ClearCategoryEditor();
        },
        ReportDescriptionInfo);
}

void CW车位设置::ImageCombo1_Click(int index)
{
    if (index >= 0)
        SetSwatch(quint32(ImageCombo1->itemData(index).toLongLong()));
}

// --- Space edit panel: history, saving, deleting ------------------------------

namespace {


qint64 idOf(const QString& tagText) { return qint64(Vb::Val(tagText)); }

// Tree items keep their key and image number.
constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// The image numbers of the owner tree: 1 a room, 3 an open building, any
// other a closed one.
const QIcon& treeImage(int image)
{
    switch (image) {
    case 1: return TreeIcons::file();
    case 3: return TreeIcons::open();
    default: return TreeIcons::closed();
    }
}

void setImage(QTreeWidgetItem* node, int image)
{
    node->setData(0, ImageRole, image);
    node->setIcon(0, treeImage(image));
}

} // namespace

Ownership::Fields CW车位设置::PanelFields() const
{
    Ownership::Fields f;
    f.number = Text1[0]->text();
    f.location = Text1[1]->text();
    f.name = Text1[2]->text();
    f.feeStandard = Text1[3]->text();
    f.vehicleType = Combo2->currentText();
    f.category = ImageCombo1->currentText();
    f.owner = Text6->text();
    f.zhId = tag(Text6);
    f.selfUse = Check1->isChecked();
    f.feeItem = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    f.amount = Text4->text();
    f.bought = Text7->text();
    f.billed = Text8->text();
    f.plate = Text5->text();
    f.phone = Text13->text();
    return f;
}

bool CW车位设置::CheckData()
{
    bool result = false;
    // An error while checking fails the check: nothing is saved on it.
    Trap(
        [&] {
            const Ownership::Check c = Ownership::check(PanelFields());
            if (c.ok()) {
                result = true;
                return;
            }
            MsgBox::show(c.message, MsgBox::OKOnly, MsgBox::NoIcon, MsgBox::AppTitle);
            switch (c.focus) {
            case Ownership::Focus::Number: Text1[0]->setFocus(); break;
            case Ownership::Focus::Category: ImageCombo1->setFocus(); break;
            case Ownership::Focus::Amount: Text4->setFocus(); break;
            case Ownership::Focus::Bought: Text7->setFocus(); break;
            case Ownership::Focus::Billed: Text8->setFocus(); break;
            case Ownership::Focus::None: break;
            }
        },
        ReportNumberBlank);
    return result;
}

void CW车位设置::SelectHistoryRow(int row)
{
    MSFlexGrid3->setRow(row);
    MSFlexGrid3->setCol(0);
    MSFlexGrid3->setRowSel(row);
    MSFlexGrid3->setColSel(MSFlexGrid3->Cols() - 1);
}

void CW车位设置::SetHistoryCells(int row, const QStringList& cells)
{
    for (int c = Ownership::ColBought; c < Ownership::HistoryCols; ++c)
        if (c != Ownership::ColSettled)
            MSFlexGrid3->setTextMatrix(row, c, cells[c]);
}

void CW车位设置::Command9_Click()
{
    Trap(
        [&] {
            if (tag(Command9).isEmpty()) {
                Command8->setText(kCancel);
            } else {
                const WaitCursor hourglass;
                LoadHistory();
            }
            // The panel in the middle of the form, level with the map's middle.
            Picture8->move((width() - Picture8->width()) / 2, MSFlexGrid1->y() + (MSFlexGrid1->height() - Picture8->height()) / 2);
            Picture8->show();
            Picture8->raise();
            Command16->hide();
            Command17->hide();
            Text12->clear();
            Picture1->hide();
            Picture7->hide();
        },
        ReportNumberBlank);
}

void CW车位设置::LoadHistory()
{
    const QList<Ownership::Period> periods = Ownership::history(DbConnection(), idOf(tag(Command9)));
    const qint64 current = idOf(tag(MSFlexGrid3));
    int shown = 0;
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid3);
        MSFlexGrid3->setRows(1);
        for (const Ownership::Period& p : periods) {
            const int row = MSFlexGrid3->Rows();
            MSFlexGrid3->setRows(row + 1);
            MSFlexGrid3->setTextMatrix(row, Ownership::ColNo, QString::number(row));
            SetHistoryCells(row, p.cells);
            MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, p.cells[Ownership::ColSettled]);
            MSFlexGrid3->setRowData(row, p.id);
            if (p.id == current)
                shown = row;
        }
    }
    if (MSFlexGrid3->Rows() == 1) {
        Command8->setText(kCancel);
    } else {
        if (shown == 0)
            shown = MSFlexGrid3->Rows() - 1;
        Command8->setText(kNewOwner);
        SelectHistoryRow(shown);
        ShowPeriod();
    }
}

void CW车位设置::ShowPeriod()
{
    const int row = MSFlexGrid3->Row();
    if (MSFlexGrid3->Rows() <= 1 || row < 1)
        return;
    Command8->setText(kNewOwner);
    Text6->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColOwner));
    setTag(Text6, MSFlexGrid3->TextMatrix(row, Ownership::ColZhId));
    Check1->setChecked(MSFlexGrid3->TextMatrix(row, Ownership::ColSelfUse) == kYes);
    const QString item = MSFlexGrid3->TextMatrix(row, Ownership::ColItem);
    if (!item.isEmpty()) {
        for (int i = 0; i < Combo3->count(); ++i)
            if (Vb::CodeBeforeBlank(Combo3->itemText(i)) == item) {
                Combo3->setCurrentIndex(i);
                break;
            }
    }
    Text4->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColAmount));
    Text7->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColBought));
    Text8->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColBilled));
    Text5->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColPlate));
    Text13->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColPhone));
    Text12->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColSettled));
    Command1[1]->setEnabled(true);
}

void CW车位设置::MSFlexGrid3_Click() { Trap([&] { ShowPeriod(); }, ReportNumberBlank); }

void CW车位设置::Command8_Click()
{
    Trap(
        [&] {
            if (Command8->text() != kNewOwner) {
                ShowPeriod();
                return;
            }
            for (int row = 1; row < MSFlexGrid3->Rows(); ++row) {
                if (!MSFlexGrid3->TextMatrix(row, Ownership::ColSettled).isEmpty())
                    continue;
                const QString owner = MSFlexGrid3->TextMatrix(row, Ownership::ColOwner);
                if (MsgBox::show(Ownership::openPeriodQuestion(owner), MsgBox::YesNo, MsgBox::NoIcon, MsgBox::AppTitle) != MsgBox::Yes)
                    return;
                // The panel sits centred over the edit panel, just above the
                // settlement date, which stays in sight to be typed.
                const QPoint above = Picture8->pos() + Text12->pos();
                Picture7->move(Picture8->x() + (Picture8->width() - Picture7->width()) / 2,
                               above.y() - Twips::toPx(30) - Picture7->height());
                SelectHistoryRow(row);
                ShowPeriod();
                显示应收帐();
                Command16->show();
                Command17->show();
                Text12->setText(Clock::today().toString(Qt::ISODate));
                Command17->setEnabled(false);
                return;
            }
            NewOwnerMode();
        },
        ReportNumberBlank);
}

void CW车位设置::NewOwnerMode()
{
    Command8->setText(kCancel);
    for (QLineEdit* box : {Text4, Text5, Text7, Text8}) {
        setTag(box, box->text());
        box->clear();
    }
    setTag(Command8, Text6->text());
    setTag(Command2, tag(Text6));
    Text6->clear();
    Command1[1]->setEnabled(false);
}

// --- Owner settlement ---------------------------------------------------------

void CW车位设置::显示应收帐()
{
    const int row = MSFlexGrid3->Row();
    ownerPeriod_ = MSFlexGrid3->RowData(row).toLongLong();
    ownerMonths_ = SpaceStore::ownerReceivables(DbConnection(), ownerPeriod_);
    ownerPlan_.reset();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid4);
        MSFlexGrid4->setRows(1);
        int counter = 0;
        for (const OwnerSettlement::Month& m : ownerMonths_) {
            ++counter;
            if (MSFlexGrid4->Rows() - 1 < counter)
                MSFlexGrid4->setRows(counter + 1);
            MSFlexGrid4->setTextMatrix(counter, OwnNo, QString::number(counter));
            MSFlexGrid4->setTextMatrix(counter, OwnItem, m.item);
            MSFlexGrid4->setTextMatrix(counter, OwnMonth, m.month);
            MSFlexGrid4->setTextMatrix(counter, OwnAmount, OwnerSettlement::AmountText(m.amount));
            MSFlexGrid4->setTextMatrix(counter, OwnReceived, m.received);
            MSFlexGrid4->setTextMatrix(counter, OwnAction, m.settled ? Settlement::SettledMark : QString());
            MSFlexGrid4->setTextMatrix(counter, OwnZjId, QString::number(m.zjId));
        }
    }
    for (QLineEdit* box : Text11)
        box->clear();
    Picture7->show();
    Picture7->raise();
}

void CW车位设置::Command16_Click()
{
    const QDate date = OwnerSettlement::ParseDate(Text12->text());
    if (!date.isValid()) {
        MsgBox::show(OwnerSettlement::InvalidDate, MsgBox::OKOnly, MsgBox::NoIcon, MsgBox::AppTitle);
        return;
    }
    const OwnerSettlement::Plan plan = OwnerSettlement::Classify(ownerMonths_, date, Clock::today());
    for (int i = 0; i < plan.actions.size() && i + 1 < MSFlexGrid4->Rows(); ++i)
        MSFlexGrid4->setTextMatrix(i + 1, OwnAction, plan.actions[i]);
    Text11[0]->setText(OwnerSettlement::AmountText(plan.due));
    Text11[1]->setText(OwnerSettlement::AmountText(plan.refund));
    Text11[2]->setText(OwnerSettlement::AmountText(plan.total()));
    // Kept after the boxes are written: editing the date from here on takes
    // the plan away again.
    ownerDate_ = date;
    ownerPlan_ = plan;
    Picture7->show();
    Picture7->raise();
    Command17->setEnabled(true);
}

void CW车位设置::Text12_Change()
{
    // A classification holds only for the date it ran on.
    ownerPlan_.reset();
    Command17->setEnabled(false);
}

void CW车位设置::Command17_Click()
{
    Command17->setEnabled(false);
    if (!ownerPlan_)
        return;
    if (ownerPlan_->mustCollect()) {
        MsgBox::show(OwnerSettlement::MustCollectFirst, MsgBox::OKOnly, MsgBox::NoIcon, MsgBox::AppTitle);
        return;
    }
    const OwnerSettlement::Plan plan = *ownerPlan_;
    const int row = MSFlexGrid3->Row();
    bool done = false;
    const bool ran = Trap(
        [&] {
            done = SpaceStore::settleOwner(DbConnection(), ownerPeriod_, ownerMonths_, plan, ownerDate_, Check6->isChecked(),
                                           Clock::now());
        },
        ReportNumberBlank);
    if (!ran)
        return;
    if (!done) {
        MsgBox::show(OwnerSettlement::ChangedMeanwhile, MsgBox::OKOnly, MsgBox::Information, MsgBox::AppTitle);
        Trap([&] { 显示应收帐(); }, ReportNumberBlank);
        return;
    }
    ownerPlan_.reset();
    MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, ownerDate_.toString(Qt::ISODate));
    NewOwnerMode();
    Command16->hide();
    Command17->hide();
    Picture7->hide();
}

void CW车位设置::Command1_Click(int index)
{
    Picture1->hide();
    if (index == 1)
        Trap([&] { DeletePeriod(); }, ReportChuXianSpaced);
    else if (index == 2)
        Trap([&] { SaveSpace(); }, ReportChuXianSpaced);
}

void CW车位设置::SaveSpace()
{
    if (!CheckData())
        return;
    const int row = MSFlexGrid3->Row();
    const bool hasRow = MSFlexGrid3->Rows() > 1 && row >= 1;
    Ownership::Context c;
    c.spaceId = idOf(tag(Command9));
    c.periodId = hasRow ? MSFlexGrid3->RowData(row).toLongLong() : 0;
    c.office = OfficeCode();
    c.garage = GarageCode();
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();
    const Ownership::Kind kind = Ownership::kindOf(Command8->text(), tag(MSFlexGrid3), c.periodId);
    if (kind == Ownership::Kind::NewOwner && c.spaceId == 0 && (c.office.isEmpty() || c.garage.isEmpty())) {
        // A new space belongs to the chosen office and garage.
        MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    const QSqlDatabase db = DbConnection();
    const Ownership::Saved saved = Ownership::write(db, Ownership::plan(kind, PanelFields(), c));
    const Ownership::Period period = Ownership::period(db, saved.periodId);

    if (kind == Ownership::Kind::NewOwner) {
        setTag(Command9, QString::number(saved.spaceId));
        const int added = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(added + 1);
        MSFlexGrid3->setTextMatrix(added, Ownership::ColNo, QString::number(added));
        MSFlexGrid3->setRowData(added, saved.periodId);
        SetHistoryCells(added, period.cells);
        SelectHistoryRow(added);
        setTag(MSFlexGrid3, QString::number(saved.periodId));
    } else {
        SetHistoryCells(row, period.cells);
    }
    Command8->setText(kNewOwner);
    Command1[1]->setEnabled(true);
    // Only the selected cell is repainted: the number and the category's colour.
    if (MSFlexGrid1->Rows() > 0 && MSFlexGrid1->Cols() > 0) {
        const int r = MSFlexGrid1->Row(), col = MSFlexGrid1->Col();
        MSFlexGrid1->setTextMatrix(r, col, Text1[0]->text());
        MSFlexGrid1->setCellBackColor(r, col, Picture4->palette().color(QPalette::Window));
    }
}

void CW车位设置::DeletePeriod()
{
    if (MsgBox::show(QStringLiteral("是否要删除产权人信息？"), MsgBox::YesNo, MsgBox::NoIcon, MsgBox::AppTitle) != MsgBox::Yes)
        return;
    const int row = MSFlexGrid3->Row();
    const qint64 periodId = MSFlexGrid3->Rows() > 1 && row >= 1 ? MSFlexGrid3->RowData(row).toLongLong() : 0;
    if (idOf(tag(MSFlexGrid3)) == periodId) {
        MsgBox::show(Text6->text() + QStringLiteral("是当前的产权人，不能删除"), MsgBox::OKOnly, MsgBox::NoIcon, MsgBox::AppTitle);
        return;
    }
    if (!Ownership::deletePeriod(DbConnection(), periodId)) {
        MsgBox::show(Ownership::HasReceivables, MsgBox::OKOnly, MsgBox::NoIcon, MsgBox::AppTitle);
        return;
    }
    if (MSFlexGrid3->Rows() > 2) {
        MSFlexGrid3->RemoveItem(row);
        for (int r = row; r < MSFlexGrid3->Rows(); ++r)
            MSFlexGrid3->setTextMatrix(r, Ownership::ColNo, QString::number(r));
        // The fields follow the period now selected, as a click on it would:
        // left on the deleted one, a save would write it over its neighbour.
        SelectHistoryRow(std::min(row, MSFlexGrid3->Rows() - 1));
        ShowPeriod();
    } else {
        MSFlexGrid3->setRows(1);
        Command8->setText(kCancel);
        Command1[1]->setEnabled(false);
    }
}

// --- Calendar and key handling -------------------------------------------------

void CW车位设置::ToggleCalendar(QLineEdit* box, const QString& which)
{
    const QPoint at = Picture8->pos() + box->pos();
    MonthView1->move(at.x(), at.y() - Twips::toPx(15) - MonthView1->height());
    const bool opening = MonthView1->isHidden();
    MonthView1->setVisible(opening);
    setTag(MonthView1, which);
    if (opening) {
        // A box that holds no date opens the calendar on today; the
        // settlement date's calendar always opens on today.
        const QDate shown = box == Text12 ? QDate() : Vb::ToDate(box->text());
        MonthView1->setSelectedDate(shown.isValid() ? shown : Clock::today());
    }
    MonthView1->raise();
}

void CW车位设置::Command12_Click() { ToggleCalendar(Text7, QStringLiteral("7")); }
void CW车位设置::Command13_Click() { ToggleCalendar(Text8, QStringLiteral("8")); }
void CW车位设置::Command18_Click() { ToggleCalendar(Text12, QStringLiteral("12")); }

void CW车位设置::MonthView1_DateClick(const QDate& date)
{
    const QString which = tag(MonthView1);
    QLineEdit* box = which == QStringLiteral("7") ? Text7 : which == QStringLiteral("8") ? Text8 : which == QStringLiteral("12") ? Text12 : nullptr;
    if (box) {
        box->setText(date.toString(Qt::ISODate));
        box->setFocus();
    }
    MonthView1->hide();
}

namespace {
// Enter moves on as a Tab would.
void sendTab(QWidget* from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
}
} // namespace

void CW车位设置::Text1_KeyPress(int index, int& KeyAscii)
{
    Trap(
        [&] {
            Picture1->hide();
            if (KeyAscii == 13)
                sendTab(Text1[index]);
            if (index == 3) {
                const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
                if (KeyAscii == '.') {
                    if (Text1[3]->text().contains(QLatin1Char('.')))
                        KeyAscii = 0;
                } else if (!digit && KeyAscii != 8 && KeyAscii != 13) {
                    KeyAscii = 0;
                }
            }
        },
        ReportNumberBlank);
}

void CW车位设置::Combo2_KeyPress(int& KeyAscii)
{
    Trap(
        [&] {
            if (KeyAscii == 13)
                sendTab(Combo2->lineEdit());
        },
        ReportNumberBlank);
}

// --- Owner picker -------------------------------------------------------------

void CW车位设置::LoadOwnerTree()
{
    // The pointer is normal again before an error is shown.
    Trap(
        [&] {
            const WaitCursor hourglass;
            const QList<Ownership::Node> nodes = Ownership::ownerTree(Ownership::ownerRows(DbConnection(), OfficeCode()));
            TreeView1->clear();
            // Built apart from the tree and handed to it at once (what was
            // built before an error too), not node by node into the view.
            {
                struct Tops {
                    QTreeWidget* tree;
                    QList<QTreeWidgetItem*> items;
                    ~Tops() { tree->addTopLevelItems(items); }
                } tops{TreeView1, {}};
                QHash<QString, QTreeWidgetItem*> byKey;
                for (const Ownership::Node& n : nodes) {
                    if (byKey.contains(n.key))
                        throw Err::KeyNotUnique();
                    QTreeWidgetItem* parent = n.parentKey.isEmpty() ? nullptr : byKey.value(n.parentKey);
                    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
                    if (!parent)
                        tops.items << item;
                    item->setText(0, n.text);
                    item->setData(0, KeyRole, n.key);
                    item->setData(0, ImageRole, n.image);
                    item->setIcon(0, treeImage(n.image));
                    byKey.insert(n.key, item);
                }
            }
            if (TreeView1->topLevelItemCount() > 0)
                TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        },
        ReportNumberBar);
}

void CW车位设置::Command7_Click()
{
    Trap(
        [&] {
            // Over the panel, from the map's top down to the owner box.
            const int top = MSFlexGrid1->y();
            TreeView1->setGeometry(Picture8->x() + Text6->x(), top, Text6->width(), Picture8->y() + Text6->y() - top);
            QList<QTreeWidgetItem*> all;
            for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
                all << *it;
            for (QTreeWidgetItem* node : all)
                node->setExpanded(false);
            const QString wanted = tag(Text6) + QStringLiteral(" Z");
            for (QTreeWidgetItem* node : all)
                if (node->data(0, KeyRole).toString() == wanted) {
                    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
                        p->setExpanded(true);
                    TreeView1->setCurrentItem(node);
                    TreeView1->scrollToItem(node);
                    break;
                }
            TreeView1->setVisible(TreeView1->isHidden());
            TreeView1->raise();
        },
        ReportNumberBlank);
}

void CW车位设置::TreeView1_DblClick()
{
    Trap(
        [&] {
            QTreeWidgetItem* node = TreeView1->currentItem();
            if (!node)
                return;
            const QString account = Ownership::occupantAccount(node->data(0, KeyRole).toString());
            if (account.isEmpty())
                return;
            QTreeWidgetItem* room = node->parent();
            QTreeWidgetItem* building = room ? room->parent() : nullptr;
            if (!building)
                throw Err::ObjectRequired();
            Text6->setText(building->text(0) + room->text(0) + QStringLiteral("室 ") + node->text(0));
            setTag(Text6, account);
            TreeView1->hide();
        },
        ReportDescriptionInfo);
}

void CW车位设置::TreeView1_Collapse(QTreeWidgetItem* node) { setImage(node, 2); }
void CW车位设置::TreeView1_Expand(QTreeWidgetItem* node) { setImage(node, 3); }

void CW车位设置::Text6_Change() { setTag(Text6, QString()); }

// --- Copy panel --------------------------------------------------------------

void CW车位设置::Command2_Click()
{
    Trap(
        [&] {
            // The run starts after the shown space.
            Text9->setText(QString::number(Vb::Val(Text1[0]->text()) + 1, 'g', 15));
            Text10->clear();
            const QPoint button = Command2->mapTo(this, QPoint(0, 0));
            Picture5->move(button.x() + (Command2->width() - Picture5->width()) / 2, button.y() - Picture5->height());
            Picture5->show();
            Picture5->raise();
            Picture8->setEnabled(false);
        },
        ReportNumberBlank);
}

void CW车位设置::Command15_Click() { CloseCopyPanel(); }

void CW车位设置::CloseCopyPanel()
{
    Picture5->hide();
    Picture8->setEnabled(true);
}

void CW车位设置::Text10_KeyPress(int& KeyAscii) { KeyAscii = DigitsOnlyKeyFilter(KeyAscii, Text10); }

void CW车位设置::Command14_Click() { Trap([&] { CopyRange(); }, ReportNumberBlank); }

void CW车位设置::CopyRange()
{
    const Ownership::CopyRange range = Ownership::copyRange(Text9->text(), Text10->text(), capacity);
    if (!range.ok()) {
        MsgBox::show(range.message, MsgBox::OKOnly, MsgBox::NoIcon);
        return;
    }
    const QList<Ownership::CopyCell> cells = Ownership::copyCells(spaces, range);
    if (!cells.isEmpty() && shownGarage_.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    Ownership::CopyOptions options;
    options.categoryOnly = Check3->isChecked();
    options.keepCategorised = Check5->isChecked();
    Ownership::Context c;
    c.office = shownOffice_;
    c.garage = shownGarage_;
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();

    std::optional<WaitCursor> hourglass(std::in_place);
    const SpaceStore::Copied copied = SpaceStore::copy(DbConnection(), PanelFields(), options, cells, c);
    const Ownership::CopyPlan& plan = copied.plan;
    const QList<Ownership::Saved>& saved = copied.saved;

    const QColor colour = Picture4->palette().color(QPalette::Window);
    const int columns = MSFlexGrid1->Cols();
    const QString shownNumber = Sql::code(Text1[0]->text());
    bool shownChanged = false;
    for (int i = 0; i < plan.steps.size(); ++i) {
        const Ownership::CopyStep& s = plan.steps[i];
        if (columns > 0 && s.cell.index / columns < MSFlexGrid1->Rows())
            MSFlexGrid1->setCellBackColor(s.cell.index / columns, s.cell.index % columns, colour);
        // The space the edit panel shows: it now has this row and period, so
        // a save there updates them instead of adding a second row.
        const bool created = tag(Command9).isEmpty() && s.cell.number.compare(shownNumber, Qt::CaseInsensitive) == 0;
        if (created || (s.writePeriod && idOf(tag(Command9)) == saved[i].spaceId)) {
            setTag(Command9, QString::number(saved[i].spaceId));
            if (s.writePeriod)
                setTag(MSFlexGrid3, QString::number(saved[i].periodId));
            shownChanged = true;
        }
    }
    if (shownChanged)
        LoadHistory();
    CloseCopyPanel();
    hourglass.reset();
    if (!plan.skipped.isEmpty())
        MsgBox::show(Ownership::copySkippedMessage(plan.skipped), MsgBox::OKOnly, MsgBox::Information);
}
