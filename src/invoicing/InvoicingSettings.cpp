#include "invoicing/InvoicingSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "common/Sql.h"
#include "invoicing/InvoicingStore.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/DirectoryLists.h"
#include "platform/Errors.h"
#include "platform/EventHook.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenRoutines.h"
#include "platform/VbRuntime.h"
#include "platform/TreeIcons.h"
#include "shell/Connection.h"
#include "shell/Offices.h"

namespace {

const QString kCaption = QStringLiteral("开票项目设置");
const QString kFormat = QStringLiteral("^序|^收费项目|^显示名称|^应税科目|^税控盘对应项目编号|^税控盘对应项目名称|^税率（%）|");
const int kWidths[] = {500, 2250, 2000, 3300, 2600, 2250, 1000, 0};
constexpr int kEnter = 13;

} // namespace

frm开票项目设置::frm开票项目设置(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm开票项目设置"));
    setWindowTitle(kCaption);
    setModal(true);
    Ui::dialogKeys(this);
    Twips::resize(this, 14460, 8340);

    BuildTopBar();
    BuildGrid();
    BuildApplyPanel();
    BuildAccountPanel();
    BuildDirectoryPanel();
    BuildDirectoryChooser();
    BuildNumberingPanel();

    // Enter in a box is the box's own key (the cell editor moves on with it),
    // never a press of some default button; only a focused button takes it.
    Ui::noDefaultButton(this);

    // Signals.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm开票项目设置::Combo1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm开票项目设置::MSFlexGrid1_Click);
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &frm开票项目设置::MSFlexGrid1_Scroll);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frm开票项目设置::MSFlexGrid1_Scroll);
    OnKeyPress(Text1, [this](int& k) { Text1_KeyPress(k); });
    connect(Command3, &QPushButton::clicked, this, &frm开票项目设置::Command3_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(Command11, &QPushButton::clicked, this, &frm开票项目设置::Command11_Click);
    connect(Command1, &QPushButton::clicked, this, &frm开票项目设置::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frm开票项目设置::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &frm开票项目设置::Command2_Click);
    HookLabelButtons();
    connect(Image1, &CloseBox::clicked, this, &frm开票项目设置::Image1_Click);
    connect(Image5, &CloseBox::clicked, Picture5, &QWidget::hide);
    connect(Image2, &CloseBox::clicked, Picture2, &QWidget::hide);
    connect(Image3, &CloseBox::clicked, Picture3, &QWidget::hide);
    connect(Image4, &CloseBox::clicked, Picture4, &QWidget::hide);
    for (int i = 0; i < 2; ++i) {
        connect(Text5[i], &QLineEdit::textChanged, this, &frm开票项目设置::Text5_Change);
        OnKeyPress(Text5[i], [this, i](int& k) { Text5_KeyPress(i, k); });
    }
    connect(Command10, &QPushButton::clicked, this, &frm开票项目设置::Command10_Click);
    for (int i = 0; i < InterfaceDirs::Count; ++i)
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    connect(Drive1, &QComboBox::currentIndexChanged, this, &frm开票项目设置::Drive1_Change);
    connect(Dir1, &DirList::pathChanged, this, &frm开票项目设置::Dir1_Change);
    connect(Command9, &QPushButton::clicked, this, &frm开票项目设置::Command9_Click);
    OnKeyPress(Text4, [this](int& k) { Text4_KeyPress(k); });
    connect(Command7, &QPushButton::clicked, this, &frm开票项目设置::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &frm开票项目设置::Command8_Click);
    connect(Command5, &QPushButton::clicked, this, &frm开票项目设置::Command5_Click);
}

void frm开票项目设置::HookLabelButtons()
{
    // The three labels of the top bar act as buttons while enabled: pressed,
    // released, and clicked when released over themselves.
    for (int i = 0; i < 3; ++i)
        new EventHook(Label2[i], [this, i](QEvent* e) {
            if (!Label2[i]->isEnabled())
                return false;
            if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                Label2_MouseDown(i);
                return true;
            }
            if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                Label2_MouseUp(i);
                if (Label2[i]->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
                    Label2_Click(i);
                return true;
            }
            return false;
        });
}

void frm开票项目设置::BuildTopBar()
{
    Ui::label(this, QStringLiteral("Label3"), QStringLiteral("请选择项目"), 120, 165, 1140);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 1320, 120, 3900, 360);

    const char16_t* links[] = {u"应用到其他项目", u"接口文件目录设置", u"接口文件编号设置"};
    const double linkLeft[] = {7260, 9420, 11760};
    const double linkWidth[] = {1980, 2160, 2160};
    for (int i = 0; i < 3; ++i) {
        Shape1[i] = Ui::make<QFrame>(this, Ui::indexed(QStringLiteral("Shape1"), i), {}, linkLeft[i] - 60, 105,
                                     linkWidth[i] + 120, 390);
        Shape1[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        Shape1[i]->hide();
        Label2[i] = Ui::label(this, Ui::indexed(QStringLiteral("Label2"), i), QString::fromUtf16(links[i]), linkLeft[i],
                              150, linkWidth[i]);
        Label2[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setCursor(Qt::PointingHandCursor);
        QFont f = Label2[i]->font();
        f.setUnderline(true);
        Label2[i]->setFont(f);
        // Off until an office is chosen, and seen to be off.
        Colours::setForeColorWhileEnabled(Label2[i], Colours::DarkBlue);
        Label2[i]->setEnabled(false);
    }
}

void frm开票项目设置::BuildGrid()
{
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 600, 14220, 6900);
    Text1 = Ui::make<QLineEdit>(this, QStringLiteral("Text1"), {}, 0, 0, 1200, 300);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->hide();
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("…"), 0, 0, 300, 300);
    Command3->hide();

    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("保存"), 11580, 7680, 1260, 420);
    Command1->setEnabled(false);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("退出"), 13080, 7680, 1260, 420);
}

void frm开票项目设置::BuildApplyPanel()
{
    // The apply panel.
    const Ui::TitledPanel picture1 = Ui::panelWithTitle(this, QStringLiteral("Picture1"), 4500, 1200, 4800, 4680,
                                                    QStringLiteral("应用到其他项目"), QStringLiteral("Image1"), Ui::PanelBorder::Raised, QStringLiteral("Label4"), 300);
    Picture1 = picture1.frame;
    Image1 = picture1.close;
    Ui::label(Picture1, QStringLiteral("Label5"), QStringLiteral("请选择应用到的项目"), 150, 420, 4500);
    List1 = Ui::make<QListWidget>(Picture1, QStringLiteral("List1"), {}, 150, 780, 4500, 3120);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command4 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command4"), QStringLiteral("应用"), 3450, 4050, 1200, 420);
}

void frm开票项目设置::BuildAccountPanel()
{
    // The account panel.
    const Ui::TitledPanel picture5 = Ui::panelWithTitle(this, QStringLiteral("Picture5"), 8460, 900, 5700, 5880,
                                                    QStringLiteral("应税科目选择"), QStringLiteral("Image5"), Ui::PanelBorder::Raised, QStringLiteral("Label6"), 300);
    Picture5 = picture5.frame;
    Image5 = picture5.close;
    TreeView1 = Ui::make<QTreeWidget>(Picture5, QStringLiteral("TreeView1"), {}, 150, 420, 5400, 4440);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setTextElideMode(Qt::ElideNone);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    Text6 = Ui::make<QLineEdit>(Picture5, QStringLiteral("Text6"), {}, 150, 5010, 3960, 360);
    Command11 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command11"), QStringLiteral("确定"), 4260, 4980, 1290, 420);
}

void frm开票项目设置::BuildDirectoryPanel()
{
    // The directory panel.
    const Ui::TitledPanel picture2 = Ui::panelWithTitle(this, QStringLiteral("Picture2"), 2100, 1200, 9600, 3720,
                                                    QStringLiteral("接口文件目录设置"), QStringLiteral("Image2"), Ui::PanelBorder::Raised, Ui::indexed(QStringLiteral("Label1"), 3), 300);
    Picture2 = picture2.frame;
    Image2 = picture2.close;
    const int labelIndex[] = {4, 5, 6, 13};
    for (int i = 0; i < InterfaceDirs::Count; ++i) {
        const double top = 540 + i * 600;
        Ui::fieldLabel(Picture2, Ui::indexed(QStringLiteral("Label1"), labelIndex[i]), InterfaceDirs::label(i), 150, top + 30, 1500);
        Text2[i] = Ui::make<QLineEdit>(Picture2, Ui::indexed(QStringLiteral("Text2"), i), {}, 1740, top, 6960, 360);
        Command6[i] = Ui::make<QPushButton>(Picture2, Ui::indexed(QStringLiteral("Command6"), i), QStringLiteral("…"), 8760,
                                            top, 600, 360);
    }
    Command5 = Ui::make<QPushButton>(Picture2, QStringLiteral("Command5"), QStringLiteral("保存"), 8160, 3000, 1200, 420);
}

void frm开票项目设置::BuildDirectoryChooser()
{
    // The directory chooser.
    const Ui::TitledPanel picture3 = Ui::panelWithTitle(this, QStringLiteral("Picture3"), 3900, 1500, 5880, 5700,
                                                    QStringLiteral("接口文件目录设置"), QStringLiteral("Image3"), Ui::PanelBorder::Raised, Ui::indexed(QStringLiteral("Label1"), 7), 300);
    Picture3 = picture3.frame;
    Image3 = picture3.close;
    Label1_7 = picture3.title;
    Drive1 = Ui::make<DriveList>(Picture3, QStringLiteral("Drive1"), {}, 150, 420, 5580, 360);
    Dir1 = Ui::make<DirList>(Picture3, QStringLiteral("Dir1"), {}, 150, 870, 5580, 3480);
    Text3 = Ui::make<QLineEdit>(Picture3, QStringLiteral("Text3"), {}, 150, 4440, 5580, 360);
    Text3->setReadOnly(true);
    Text4 = Ui::make<QLineEdit>(Picture3, QStringLiteral("Text4"), {}, 0, 0, 3000, 330);
    Text4->hide();
    Command9 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command9"), QStringLiteral("新建文件夹"), 150, 5010, 1560, 420);
    Command7 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command7"), QStringLiteral("确定"), 3090, 5010, 1200, 420);
    Command8 = Ui::make<QPushButton>(Picture3, QStringLiteral("Command8"), QStringLiteral("取消"), 4530, 5010, 1200, 420);
}

void frm开票项目设置::BuildNumberingPanel()
{
    // The numbering panel.
    const Ui::TitledPanel picture4 = Ui::panelWithTitle(this, QStringLiteral("Picture4"), 3900, 1500, 6300, 3360,
                                                    QStringLiteral("接口文件编号设置"), QStringLiteral("Image4"), Ui::PanelBorder::Raised, Ui::indexed(QStringLiteral("Label1"), 8), 300);
    Picture4 = picture4.frame;
    Image4 = picture4.close;
    Ui::fieldLabel(Picture4, Ui::indexed(QStringLiteral("Label1"), 9), QStringLiteral("编号字"), 150, 630, 1080);
    Text5[0] = Ui::make<QLineEdit>(Picture4, Ui::indexed(QStringLiteral("Text5"), 0), {}, 1320, 600, 900, 360);
    Ui::label(Picture4, Ui::indexed(QStringLiteral("Label1"), 12), QStringLiteral("（数字，最多3位，第一位不能为0）"), 2340,
              630, 3840);
    Ui::fieldLabel(Picture4, Ui::indexed(QStringLiteral("Label1"), 10), QStringLiteral("起始编号"), 150, 1140, 1080);
    Text5[1] = Ui::make<QLineEdit>(Picture4, Ui::indexed(QStringLiteral("Text5"), 1), {}, 1320, 1110, 1800, 360);
    Label1_11 = Ui::label(Picture4, Ui::indexed(QStringLiteral("Label1"), 11),
                          QStringLiteral("【说明】导出文件的编号将从000000001开始"), 150, 1710, 6000);
    Command10 = Ui::make<QPushButton>(Picture4, QStringLiteral("Command10"), QStringLiteral("确定"), 4860, 2700, 1200, 420);
    // Digits only, no 0 first: the key filter, and this for pasted text. The
    // start number stays within the column's whole numbers.
    Text5[0]->setMaxLength(3);
    Text5[1]->setMaxLength(9);
    Text5[0]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,2}")), Text5[0]));
    Text5[1]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), Text5[1]));
}

void frm开票项目设置::ShowModal(QWidget* parent)
{
    frm开票项目设置 d(parent);
    d.Form_Load();
    d.exec();
}

void frm开票项目设置::Form_Load()
{
    Trap(
        [&] {
            科目列表();

            MSFlexGrid1->setFormatString(kFormat);
            MSFlexGrid1->setFixedRows(1);
            MSFlexGrid1->setFixedCols(1);
            MSFlexGrid1->setRows(1);
            for (int c = 0; c < ColCount; ++c) {
                MSFlexGrid1->setColWidth(c, kWidths[c]);
                MSFlexGrid1->setColAlignment(c, FlexGrid::CenterCenter);
                MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
            }

            Offices::fill(Combo1, Offices::Rule::PostsHeld);

            const QList<InvoicingStore::FeeItem> items = InvoicingStore::feeItems(DbConnection());
            itemAccounts_.clear();
            const FlexGrid::RedrawOff quiet(MSFlexGrid1);
            MSFlexGrid1->setRows(1 + int(items.size()));
            for (int i = 0; i < items.size(); ++i) {
                const InvoicingStore::FeeItem& it = items[i];
                const int r = i + 1;
                MSFlexGrid1->setTextMatrix(r, ColNo, QString::number(r));
                MSFlexGrid1->setTextMatrix(r, ColItem, it.code + QLatin1Char(' ') + it.name);
                MSFlexGrid1->setTextMatrix(r, ColDisplay, it.displayName);
                MSFlexGrid1->setTextMatrix(r, ColAccount, it.account);
                itemAccounts_ << it.account;
            }
        },
        ReportChuXian);
}

void frm开票项目设置::科目列表()
{
    const QList<Invoicing::Account> accounts = InvoicingStore::accounts(DbConnection());
    const QList<int> parents = Invoicing::accountParents(accounts);
    TreeView1->clear();
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(accounts.size());
    for (const Invoicing::Account& a : accounts) {
        auto* node = new QTreeWidgetItem(QStringList{Invoicing::accountText(a)});
        node->setIcon(0, TreeIcons::file());
        nodes << node;
    }
    // Parents first: the tree is built top down, so every node has its place.
    for (int i = 0; i < nodes.size(); ++i) {
        if (parents[i] < 0)
            TreeView1->addTopLevelItem(nodes[i]);
        else
            nodes[parents[i]]->addChild(nodes[i]);
    }
    TreeView1->collapseAll();
}

QString frm开票项目设置::OfficeCode() const { return Offices::code(Combo1); }

QString frm开票项目设置::OfficeName() const { return Combo1->currentText().section(QLatin1Char(' '), 1); }

QList<Invoicing::MappingRow> frm开票项目设置::GridRows() const
{
    QList<Invoicing::MappingRow> rows;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        Invoicing::MappingRow m;
        m.item = Vb::CodeBeforeBlank(MSFlexGrid1->TextMatrix(r, ColItem));
        const QString account = MSFlexGrid1->TextMatrix(r, ColAccount);
        m.account = account.isEmpty() ? QString() : Vb::CodeBeforeBlank(account);
        m.skdh = MSFlexGrid1->TextMatrix(r, ColSKDH);
        m.skxm = MSFlexGrid1->TextMatrix(r, ColSKXM);
        m.rate = MSFlexGrid1->TextMatrix(r, ColRate);
        m.id = MSFlexGrid1->TextMatrix(r, ColId).toLongLong();
        rows << m;
    }
    return rows;
}

void frm开票项目设置::HideEditor()
{
    Text1->hide();
    Command3->hide();
}

void frm开票项目设置::HidePanels()
{
    Picture2->hide();
    Picture3->hide();
    Picture4->hide();
    Picture5->hide();
}

void frm开票项目设置::Combo1_Click()
{
    HideEditor();
    Picture1->hide();
    HidePanels();
    if (Combo1->currentIndex() < 0)
        return;
    Trap([&] { 载入项目(); }, ReportChuXian);
}

void frm开票项目设置::载入项目()
{
    const QString office = OfficeCode();
    const QList<InvoicingStore::Mapping> stored = InvoicingStore::mappings(DbConnection(), office);
    read_ = stored;

    MSFlexGrid1->setVisible(false);
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        // This office's values only: an item it has no row for shows its own account.
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
            for (int c = ColSKDH; c <= ColId; ++c)
                MSFlexGrid1->setTextMatrix(r, c, QString());
            MSFlexGrid1->setTextMatrix(r, ColAccount, itemAccounts_.value(r - 1));
        }
        for (const InvoicingStore::Mapping& m : stored) {
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
                if (Vb::CodeBeforeBlank(MSFlexGrid1->TextMatrix(r, ColItem)).compare(m.item.trimmed(), Qt::CaseInsensitive) != 0)
                    continue;
                MSFlexGrid1->setTextMatrix(r, ColSKDH, m.skdh);
                MSFlexGrid1->setTextMatrix(r, ColSKXM, m.skxm);
                MSFlexGrid1->setTextMatrix(r, ColRate, m.rate);
                if (!m.account.isEmpty())
                    MSFlexGrid1->setTextMatrix(r, ColAccount, m.account);
                MSFlexGrid1->setTextMatrix(r, ColId, QString::number(m.id));
                break;
            }
        }
    }
    MSFlexGrid1->setVisible(true);
    MSFlexGrid1->setEnabled(true);
    Command1->setEnabled(true);
    for (QLabel* l : Label2)
        l->setEnabled(true);

    List1->clear();
    for (int i = 0; i < Combo1->count(); ++i)
        if (i != Combo1->currentIndex()) {
            auto* item = new QListWidgetItem(Combo1->itemText(i), List1);
            item->setData(Qt::UserRole, Combo1->itemData(i));
        }
}

void frm开票项目设置::MSFlexGrid1_Click()
{
    HideEditor();
    HidePanels();
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    const int col = MSFlexGrid1->Col();
    if (col < ColAccount || col > ColRate)
        return;
    MSFlexGrid1->placeOverCell(Text1);
    Text1->setText(MSFlexGrid1->Text());
    Text1->setReadOnly(col == ColAccount);
    Text1->show();
    Text1->raise();
    Text1->selectAll();
    Text1->setFocus();
    if (col == ColAccount) {
        const QRect e = Text1->geometry();
        Command3->setGeometry(e.right() - e.height() + 1, e.top(), e.height(), e.height());
        Command3->show();
        Command3->raise();
    }
}

void frm开票项目设置::MSFlexGrid1_Scroll() { HideEditor(); }

void frm开票项目设置::Text1_KeyPress(int& keyAscii)
{
    const int col = MSFlexGrid1->Col();
    if (keyAscii == kEnter) {
        keyAscii = 0;
        Label2[0]->setEnabled(false);
        MSFlexGrid1->setText(Text1->text());
        if (col >= ColRate) {
            HideEditor();
            return;
        }
        MSFlexGrid1->setCol(col + 1);
        MSFlexGrid1_Click();
        if (col + 1 == ColSKXM && Text1->text().isEmpty()) {
            // The fee item's name is offered; it becomes the cell's with the next Enter.
            Text1->setText(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), ColItem).section(QLatin1Char(' '), 1, 1));
            Text1->selectAll();
        }
        return;
    }
    if (col == ColSKDH)
        keyAscii = Invoicing::codeCellKey(keyAscii);
    else if (col == ColRate)
        keyAscii = Invoicing::rateCellKey(keyAscii, Text1->text());
}

void frm开票项目设置::Command3_Click()
{
    Picture5->setVisible(!Picture5->isVisible());
    Picture5->raise();
    Text6->setText(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), ColAccount));
    if (Text6->text().isEmpty())
        return;
    const QList<QTreeWidgetItem*> found =
        TreeView1->findItems(Text6->text(), Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        TreeView1->setCurrentItem(found.first());
        TreeView1->scrollToItem(found.first());
    }
}

void frm开票项目设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (node)
        Text6->setText(node->text(0));
}

void frm开票项目设置::Command11_Click()
{
    if (!Text1->isVisible() || MSFlexGrid1->Col() != ColAccount)
        return;
    Text1->setText(Text6->text());
    int enter = kEnter;
    Text1_KeyPress(enter);
}

void frm开票项目设置::Command1_Click()
{
    HideEditor();
    const QString office = OfficeCode();
    if (office.isEmpty())
        return;
    const Invoicing::MappingPlan plan = Invoicing::planSave(GridRows());
    if (!plan.refusal.isEmpty()) {
        MsgBox::show(plan.refusal);
        return;
    }
    if (plan.writes.isEmpty())
        return;
    InvoicingStore::Outcome outcome = InvoicingStore::Outcome::Done;
    if (!Trap([&] { outcome = InvoicingStore::save(DbConnection(), office, plan.writes, read_); }, ReportChuXian))
        return;
    if (outcome == InvoicingStore::Outcome::Stale)
        MsgBox::show(QStringLiteral("本项目的开票设置已被他人修改，请核对后重新保存"));
    Trap([&] { 载入项目(); }, ReportChuXian);
}

void frm开票项目设置::Command4_Click()
{
    QStringList targets;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            targets << Sql::code(List1->item(i)->data(Qt::UserRole).toString());
    if (targets.isEmpty()) {
        MsgBox::show(QStringLiteral("您没有选择要应用的项目，请选择项目后再应用"));
        return;
    }
    if (MsgBox::show(QStringLiteral("一旦应用到所选项目，将会覆盖所选项目原有设置\r\n是否要继续应用？"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    const Invoicing::MappingPlan plan = Invoicing::planApply(GridRows());
    if (!plan.refusal.isEmpty()) {
        MsgBox::show(plan.refusal);
        return;
    }
    if (!Trap([&] { InvoicingStore::apply(DbConnection(), targets, plan.writes); }, ReportChuXian))
        return;
    MsgBox::show(QStringLiteral("应用到其他项目完成！"));
    Picture1->hide();
    MSFlexGrid1->setEnabled(true);
}

void frm开票项目设置::Command2_Click() { reject(); }

void frm开票项目设置::Image1_Click()
{
    Picture1->hide();
    MSFlexGrid1->setEnabled(true);
}

void frm开票项目设置::Label2_MouseDown(int index) { Shape1[index]->show(); }
void frm开票项目设置::Label2_MouseUp(int index) { Shape1[index]->hide(); }

void frm开票项目设置::Label2_Click(int index)
{
    HidePanels();
    switch (index) {
    case 0:
        MSFlexGrid1->setEnabled(false);
        HideEditor();
        Picture1->show();
        Picture1->raise();
        break;
    case 1: OpenDirectoryPanel(); break;
    case 2:
        Trap(
            [&] {
                获取编号();
                Picture4->show();
                Picture4->raise();
            },
            ReportChuXian);
        break;
    }
}

void frm开票项目设置::获取编号()
{
    const InvoicingStore::Numbering n = InvoicingStore::numbering(DbConnection(), OfficeCode());
    Text5[0]->setText(n.prefix.isNull() ? QStringLiteral("888") : n.prefix.toString().trimmed());
    Text5[1]->setText(n.start.isNull() ? QStringLiteral("1") : n.start.toString().trimmed());
}

void frm开票项目设置::Text5_Change() { Label1_11->setText(Invoicing::numberingExplanation(Text5[0]->text(), Text5[1]->text())); }

void frm开票项目设置::Text5_KeyPress(int index, int& keyAscii)
{
    keyAscii = Invoicing::numberingKey(keyAscii, Text5[index]->cursorPosition());
}

void frm开票项目设置::Command10_Click()
{
    QString refusal;
    if (!Trap([&] { refusal = InvoicingStore::saveNumbering(DbConnection(), OfficeCode(), Text5[0]->text(), Text5[1]->text()); },
              ReportChuXian))
        return;
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    Picture4->hide();
}

InterfaceDirs::Dirs frm开票项目设置::BoxDirs() const
{
    InterfaceDirs::Dirs dirs;
    for (int i = 0; i < InterfaceDirs::Count; ++i)
        dirs[i] = Text2[i]->text();
    return dirs;
}

void frm开票项目设置::OpenDirectoryPanel()
{
    const InterfaceDirs::Dirs dirs = InterfaceDirs::read(ProgramFolder(), OfficeCode(), OfficeName());
    for (int i = 0; i < InterfaceDirs::Count; ++i)
        Text2[i]->setText(dirs[i]);
    Picture2->show();
    Picture2->raise();
}

void frm开票项目设置::Command6_Click(int index)
{
    Label1_7->setText(InterfaceDirs::label(index));
    Picture3->setVisible(!Picture3->isVisible());
    Picture3->raise();
    Text4->hide();
    const QString current = Text2[index]->text();
    if (!current.isEmpty() && QFileInfo(current).isDir()) {
        {
            const QSignalBlocker block(Drive1);
            Drive1->setDriveOf(current);
        }
        Dir1->setPath(current);
    } else if (Dir1->path().isEmpty()) {
        Drive1_Change();
    }
    Text3->setText(Dir1->path());
    Ui::setTag(Picture3, QString::number(index));
}

void frm开票项目设置::Drive1_Change()
{
    Dir1->setPath(Drive1->drive());
    Text3->setText(Dir1->path());
}

void frm开票项目设置::Dir1_Change()
{
    Text3->setText(Dir1->path());
    Text4->hide();
}

void frm开票项目设置::Command9_Click()
{
    const QString parent = Text3->text();
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return;
    const QString name = InterfaceDirs::newFolderName(parent, [](const QString& p) { return QFileInfo(p).isDir(); });
    if (!QDir(parent).mkdir(name)) {
        MsgBox::show(QStringLiteral("不能在[%1]中新建文件夹").arg(parent));
        return;
    }
    newFolder_ = QDir(parent).filePath(name);
    Dir1->refresh();
    Dir1->selectChild(name);
    // The name box over the new entry, the proposed name selected.
    QListWidgetItem* item = Dir1->currentItem();
    QRect r = item ? Dir1->visualItemRect(item) : QRect();
    const QPoint topLeft = Dir1->viewport()->mapTo(Picture3, r.topLeft());
    Text4->setGeometry(topLeft.x(), topLeft.y(), qMax(120, Dir1->viewport()->width() - r.left()), qMax(r.height() + 4, 22));
    Text4->setText(name);
    Text4->show();
    Text4->raise();
    Text4->selectAll();
    Text4->setFocus();
}

void frm开票项目设置::Text4_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    keyAscii = 0;
    const QString name = Text4->text().trimmed();
    QString final = QFileInfo(newFolder_).fileName();
    // A name that is empty, taken or no plain folder name keeps the folder as it was made.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                       !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    if (plain && !newFolder_.isEmpty() && name != final) {
        const QString target = QDir(Dir1->path()).filePath(name);
        if (!QFileInfo::exists(target) && QDir().rename(newFolder_, target))
            final = name;
    }
    newFolder_.clear();
    Dir1->refresh();
    Dir1->selectChild(final);
    Text4->hide();
}

void frm开票项目设置::Command7_Click()
{
    const int row = Ui::tag(Picture3).toInt();
    const QString refusal = InterfaceDirs::chooserRefusal(row, Text3->text(), BoxDirs());
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    Text2[row]->setText(Text3->text());
    Picture3->hide();
    Text4->hide();
}

void frm开票项目设置::Command8_Click()
{
    Picture3->hide();
    Text4->hide();
}

void frm开票项目设置::Command5_Click()
{
    const InterfaceDirs::Dirs dirs = BoxDirs();
    const QString refusal = InterfaceDirs::check(dirs, ProgramFolder(), InvoicingStore::dataFolder(DbConnection()));
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    const QString error = InterfaceDirs::write(ProgramFolder(), OfficeCode(), dirs);
    if (!error.isEmpty()) {
        MsgBox::show(QStringLiteral("接口文件目录保存失败：") + error);
        return;
    }
    InterfaceDirs::createMissing(dirs);
    Picture2->hide();
    Picture3->hide();
}
