/*
 * Runs the invoicing settings screen. Form_Load fills the account tree and one grid row per fee
 * item, and choosing an office lays that office's stored rows over them, kept in read_ for the
 * next save. Cells are edited in a line edit laid over the clicked cell, where Enter writes the
 * cell and moves right. Save and apply turn the grid rows into writes through the rules and hand
 * them to the store. The three top links open panels whose buttons come back as signals to the
 * Command handlers, which write the directories and numbering of the chosen office.
 */
#include "invoicing/InvoicingSettings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "common/Sql.h"
#include "invoicing/InterfaceDirs.h"
#include "invoicing/InvoicingSettingsAccountPanel.h"
#include "invoicing/InvoicingSettingsApplyPanel.h"
#include "invoicing/InvoicingSettingsDirsPanel.h"
#include "invoicing/InvoicingSettingsFolderPanel.h"
#include "invoicing/InvoicingSettingsNumberingPanel.h"
#include "invoicing/InvoicingStore.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Errors.h"
#include "platform/EventHook.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenRoutines.h"
#include "platform/VbRuntime.h"
#include "shell/Connection.h"
#include "shell/Offices.h"

namespace {

const QString kCaption = QStringLiteral("开票项目设置");
// Seven headings for the visible columns; the eighth column, ColId, has no heading and gets width
// 0 in kWidths, so the stored row's ID travels with each row out of sight.
const QString kFormat = QStringLiteral("^序|^收费项目|^显示名称|^应税科目|^税控盘对应项目编号|^税控盘对应项目名称|^税率（%）|");
// One width per column, indexed by the Col enum and read for every c below ColCount, so it must
// keep ColCount entries.
const int kWidths[] = {500, 2250, 2000, 3300, 2600, 2250, 1000, 0};
// ASCII carriage return, the key code Enter brings to Text1_KeyPress.
constexpr int kEnter = 13;

} // namespace

frm开票项目设置::frm开票项目设置(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm开票项目设置"));
    setWindowTitle(kCaption);
    setModal(true);
    Ui::dialogKeys(this);
    Twips::resize(this, 14460, 8340);

    // Built before the panels: sibling widgets made later are drawn above earlier ones, so the
    // panels cover the grid when shown.
    BuildTopBar();
    BuildGrid();
    // The panels, in the order they lie over one another.
    Picture1 = new ApplyToOfficesPanel(this);
    Picture5 = new TaxAccountPanel(this);
    Picture2 = new InterfaceDirsPanel(this);
    Picture3 = new FolderChooserPanel(this);
    Picture4 = new FileNumberingPanel(this);

    // Enter in a box is the box's own key (the cell editor moves on with it),
    // never a press of some default button; only a focused button takes it.
    Ui::noDefaultButton(this);

    // Signals.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm开票项目设置::Combo1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm开票项目设置::MSFlexGrid1_Click);
    // The editor is placed over a cell by position, so moving the grid by either scroll bar closes
    // it.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &frm开票项目设置::MSFlexGrid1_Scroll);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frm开票项目设置::MSFlexGrid1_Scroll);
    // The handler gets the key code by reference, so Text1_KeyPress can replace it, or set 0 as
    // the rules' key filters do to drop a key.
    OnKeyPress(Text1, [this](int& k) { Text1_KeyPress(k); });
    connect(Command3, &QPushButton::clicked, this, &frm开票项目设置::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frm开票项目设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm开票项目设置::Command2_Click);
    HookLabelButtons();
    // The apply panel's 应用 runs Command4_Click; its closing re-enables the grid, which
    // Label2_Click turned off while it is open.
    connect(Picture1, &ApplyToOfficesPanel::ApplyClicked, this, &frm开票项目设置::Command4_Click);
    connect(Picture1, &ApplyToOfficesPanel::Closed, this, &frm开票项目设置::ApplyPanelClosed);
    // 确定 on the account panel brings the chosen account into the open account cell.
    connect(Picture5, &TaxAccountPanel::ChooseClicked, this, &frm开票项目设置::Command11_Click);
    connect(Picture2, &InterfaceDirsPanel::ChooseClicked, this, &frm开票项目设置::Command6_Click);
    connect(Picture2, &InterfaceDirsPanel::SaveClicked, this, &frm开票项目设置::Command5_Click);
    connect(Picture3, &FolderChooserPanel::ChooseClicked, this, &frm开票项目设置::Command7_Click);
    connect(Picture4, &FileNumberingPanel::SaveClicked, this, &frm开票项目设置::Command10_Click);
}

void frm开票项目设置::HookLabelButtons()
{
    // The three labels of the top bar act as buttons while enabled: pressed,
    // released, and clicked when released over themselves.
    for (int i = 0; i < 3; ++i)
        new EventHook(Label2[i], [this, i](QEvent* e) {
            // A disabled label lets the event through untouched, so nothing happens on it before
            // an office is chosen.
            if (!Label2[i]->isEnabled())
                return false;
            if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                Label2_MouseDown(i);
                return true;
            }
            if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                Label2_MouseUp(i);
                // Released outside the label, the press only ends: the frame is hidden but no
                // click runs.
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
        // Each frame is 60 twips larger than its label on each side (left −60, width +120), so it
        // rims the label while pressed.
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
    // The button is placed only when an account cell is edited; MSFlexGrid1_Click sizes and shows
    // it then.
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("…"), 0, 0, 300, 300);
    Command3->hide();

    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("保存"), 11580, 7680, 1260, 420);
    // Save stays off until an office is chosen; 载入项目 turns it on.
    Command1->setEnabled(false);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("退出"), 13080, 7680, 1260, 420);
}

void frm开票项目设置::ShowModal(QWidget* parent)
{
    // Form_Load runs before exec so the grid and office list are filled when the dialog first
    // shows; the dialog lives on the stack and ends with this call.
    frm开票项目设置 d(parent);
    d.Form_Load();
    d.exec();
}

void frm开票项目设置::Form_Load()
{
    Trap(
        [&] {
            // The account tree does not depend on the office, so it is filled once per opening.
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
            // One entry per data row in row order, so row r's own account is itemAccounts_[r - 1]
            // in 载入项目.
            itemAccounts_.clear();
            const FlexGrid::RedrawOff quiet(MSFlexGrid1);
            // One header row plus one row per fee item; with no items only the header stays and
            // MSFlexGrid1_Click opens no editor.
            MSFlexGrid1->setRows(1 + int(items.size()));
            for (int i = 0; i < items.size(); ++i) {
                const InvoicingStore::FeeItem& it = items[i];
                const int r = i + 1;
                MSFlexGrid1->setTextMatrix(r, ColNo, QString::number(r));
                // Code and name separated by a blank; GridRows and 载入项目 split them again at the
                // first blank.
                MSFlexGrid1->setTextMatrix(r, ColItem, it.code + QLatin1Char(' ') + it.name);
                MSFlexGrid1->setTextMatrix(r, ColDisplay, it.displayName);
                MSFlexGrid1->setTextMatrix(r, ColAccount, it.account);
                itemAccounts_ << it.account;
            }
        },
        ReportChuXian);
}

void frm开票项目设置::科目列表() { Picture5->ShowAccounts(InvoicingStore::accounts(DbConnection())); }

QString frm开票项目设置::OfficeCode() const { return Offices::code(Combo1); }

// Everything after the first blank, kept whole even if it has blanks itself; e.g. "A01 一号楼" gives
// "一号楼".
QString frm开票项目设置::OfficeName() const { return Combo1->currentText().section(QLatin1Char(' '), 1); }

QList<Invoicing::MappingRow> frm开票项目设置::GridRows() const
{
    QList<Invoicing::MappingRow> rows;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        Invoicing::MappingRow m;
        // Only the code before the first blank is kept, e.g. "001 水费" gives "001".
        m.item = Vb::CodeBeforeBlank(MSFlexGrid1->TextMatrix(r, ColItem));
        const QString account = MSFlexGrid1->TextMatrix(r, ColAccount);
        // An empty account stays empty, which a write stores as Null; otherwise only its code is
        // kept.
        m.account = account.isEmpty() ? QString() : Vb::CodeBeforeBlank(account);
        m.skdh = MSFlexGrid1->TextMatrix(r, ColSKDH);
        m.skxm = MSFlexGrid1->TextMatrix(r, ColSKXM);
        m.rate = MSFlexGrid1->TextMatrix(r, ColRate);
        // An empty ID cell reads as 0, marking a row the office has no stored row for, so a save
        // inserts it.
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
    // The open editor and every panel belong to the previous office, so they are closed before the
    // grid changes.
    HideEditor();
    Picture1->hide();
    HidePanels();
    // -1 means no office is current; the grid is then left as it is.
    if (Combo1->currentIndex() < 0)
        return;
    Trap([&] { 载入项目(); }, ReportChuXian);
}

void frm开票项目设置::载入项目()
{
    const QString office = OfficeCode();
    const QList<InvoicingStore::Mapping> stored = InvoicingStore::mappings(DbConnection(), office);
    // Kept for Command1_Click, which passes it to the store along with the writes.
    read_ = stored;

    MSFlexGrid1->setVisible(false);
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        // This office's values only: an item it has no row for shows its own account.
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
            // Every column from the tax code through the ID is emptied and the account reset to
            // the item's own, so nothing of the office shown before remains.
            for (int c = ColSKDH; c <= ColId; ++c)
                MSFlexGrid1->setTextMatrix(r, c, QString());
            MSFlexGrid1->setTextMatrix(r, ColAccount, itemAccounts_.value(r - 1));
        }
        for (const InvoicingStore::Mapping& m : stored) {
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
                // Matched by the item code before the first blank, ignoring case and the stored
                // code's surrounding blanks; the first matching row takes the values and the
                // search for this mapping stops. A stored row whose item is in no grid row is not
                // shown.
                if (Vb::CodeBeforeBlank(MSFlexGrid1->TextMatrix(r, ColItem)).compare(m.item.trimmed(), Qt::CaseInsensitive) != 0)
                    continue;
                MSFlexGrid1->setTextMatrix(r, ColSKDH, m.skdh);
                MSFlexGrid1->setTextMatrix(r, ColSKXM, m.skxm);
                MSFlexGrid1->setTextMatrix(r, ColRate, m.rate);
                // An empty stored account leaves the item's own account in the cell.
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

    QList<std::pair<QString, QString>> others;
    // The apply panel lists every office but the chosen one, as entry text and code, so an office
    // cannot be applied onto itself.
    for (int i = 0; i < Combo1->count(); ++i)
        if (i != Combo1->currentIndex())
            others.append({Combo1->itemText(i), Combo1->itemData(i).toString()});
    Picture1->ListOffices(others);
}

void frm开票项目设置::MSFlexGrid1_Click()
{
    HideEditor();
    HidePanels();
    // With only the header row there is no data cell to edit.
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    const int col = MSFlexGrid1->Col();
    // Only the account, tax code, tax name and rate cells take the editor; number, item, display
    // name and ID stay as they are.
    if (col < ColAccount || col > ColRate)
        return;
    MSFlexGrid1->placeOverCell(Text1);
    Text1->setText(MSFlexGrid1->Text());
    // The account is changed only through the "…" tree button, so its editor is read-only.
    Text1->setReadOnly(col == ColAccount);
    Text1->show();
    Text1->raise();
    Text1->selectAll();
    Text1->setFocus();
    if (col == ColAccount) {
        const QRect e = Text1->geometry();
        // A square as tall as the editor, flush with its right edge: an editor at x 100–299 and 20
        // high gives a button at x 280–299.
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
        // The Enter key itself is consumed so it does not reach the line edit.
        keyAscii = 0;
        // Any committed edit turns the apply link off until 载入项目 runs again, after a save or an
        // office change.
        Label2[0]->setEnabled(false);
        MSFlexGrid1->setText(Text1->text());
        // In the rate cell, the last editable column, Enter only writes and closes the editor.
        if (col >= ColRate) {
            HideEditor();
            return;
        }
        // Otherwise the column moves right and MSFlexGrid1_Click reopens the editor there, e.g.
        // Enter in the tax code cell opens the tax name cell.
        MSFlexGrid1->setCol(col + 1);
        MSFlexGrid1_Click();
        if (col + 1 == ColSKXM && Text1->text().isEmpty()) {
            // The fee item's name is offered; it becomes the cell's with the next Enter.
            Text1->setText(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), ColItem).section(QLatin1Char(' '), 1, 1));
            Text1->selectAll();
        }
        return;
    }
    // Other keys are filtered only in the tax code and rate cells; the tax name cell takes any
    // key.
    if (col == ColSKDH)
        keyAscii = Invoicing::codeCellKey(keyAscii);
    else if (col == ColRate)
        keyAscii = Invoicing::rateCellKey(keyAscii, Text1->text());
}

// Opens or closes the tree with the current row's account preset in its box.
void frm开票项目设置::Command3_Click() { Picture5->Toggle(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), ColAccount)); }

void frm开票项目设置::Command11_Click()
{
    // 确定 does nothing unless the editor is open on an account cell.
    if (!Text1->isVisible() || MSFlexGrid1->Col() != ColAccount)
        return;
    Text1->setText(Picture5->Text6->text());
    // A variable is passed because the handler takes the key by reference; this writes the account
    // into the cell and moves to the tax code cell, as a typed Enter would.
    int enter = kEnter;
    Text1_KeyPress(enter);
}

void frm开票项目设置::Command1_Click()
{
    // Text typed in the editor without Enter was never written to the grid, so closing it here
    // leaves that text unsaved.
    HideEditor();
    const QString office = OfficeCode();
    if (office.isEmpty())
        return;
    const Invoicing::MappingPlan plan = Invoicing::planSave(GridRows());
    if (!plan.refusal.isEmpty()) {
        MsgBox::show(plan.refusal);
        return;
    }
    // With no row to write there is neither a store call nor a reload.
    if (plan.writes.isEmpty())
        return;
    InvoicingStore::Outcome outcome = InvoicingStore::Outcome::Done;
    // When Trap reports a failure the grid keeps its edits and nothing is reloaded.
    if (!Trap([&] { outcome = InvoicingStore::save(DbConnection(), office, plan.writes, read_); }, ReportChuXian))
        return;
    if (outcome == InvoicingStore::Outcome::Stale)
        MsgBox::show(QStringLiteral("本项目的开票设置已被他人修改，请核对后重新保存"));
    // Reloading shows what the store now holds, whether all was written or the save was stale, and
    // turns the apply link back on.
    Trap([&] { 载入项目(); }, ReportChuXian);
}

void frm开票项目设置::Command4_Click()
{
    QStringList targets;
    for (const QString& code : Picture1->Chosen())
        targets << Sql::code(code);
    if (targets.isEmpty()) {
        MsgBox::show(QStringLiteral("您没有选择要应用的项目，请选择项目后再应用"));
        return;
    }
    // Only Yes goes on; any other answer changes nothing.
    if (MsgBox::show(QStringLiteral("一旦应用到所选项目，将会覆盖所选项目原有设置\r\n是否要继续应用？"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    // Built from the grid as it stands, but only rows with a stored ID are copied.
    const Invoicing::MappingPlan plan = Invoicing::planApply(GridRows());
    if (!plan.refusal.isEmpty()) {
        MsgBox::show(plan.refusal);
        return;
    }
    if (!Trap([&] { InvoicingStore::apply(DbConnection(), targets, plan.writes); }, ReportChuXian))
        return;
    MsgBox::show(QStringLiteral("应用到其他项目完成！"));
    // Close also emits Closed, which re-enables the grid.
    Picture1->Close();
}

void frm开票项目设置::Command2_Click() { reject(); }

void frm开票项目设置::ApplyPanelClosed() { MSFlexGrid1->setEnabled(true); }

void frm开票项目设置::Label2_MouseDown(int index) { Shape1[index]->show(); }
void frm开票项目设置::Label2_MouseUp(int index) { Shape1[index]->hide(); }

void frm开票项目设置::Label2_Click(int index)
{
    // The directory, chooser, numbering and account panels are hidden before any link opens its
    // panel.
    HidePanels();
    switch (index) {
    case 0:
        // The grid stays disabled while the apply panel is open; ApplyPanelClosed enables it
        // again.
        MSFlexGrid1->setEnabled(false);
        HideEditor();
        Picture1->Open();
        break;
    case 1: OpenDirectoryPanel(); break;
    case 2:
        Trap([&] { 获取编号(); }, ReportChuXian);
        break;
    }
}

void frm开票项目设置::获取编号()
{
    const InvoicingStore::Numbering n = InvoicingStore::numbering(DbConnection(), OfficeCode());
    // A Null prefix and start fall back to 888 and 1; stored ones are trimmed of blanks.
    Picture4->Open(n.prefix.isNull() ? QStringLiteral("888") : n.prefix.toString().trimmed(),
                   n.start.isNull() ? QStringLiteral("1") : n.start.toString().trimmed());
}

void frm开票项目设置::Command10_Click()
{
    const QString prefix = Picture4->Text5[0]->text();
    const QString start = Picture4->Text5[1]->text();
    QString refusal;
    // The store returns the refusal text of the checks, or "" once written; on a refusal the panel
    // stays open so the values can be corrected.
    if (!Trap([&] { refusal = InvoicingStore::saveNumbering(DbConnection(), OfficeCode(), prefix, start); }, ReportChuXian))
        return;
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    Picture4->hide();
}

void frm开票项目设置::OpenDirectoryPanel()
{
    Picture2->Open(InterfaceDirs::read(ProgramFolder(), OfficeCode(), OfficeName()));
}

void frm开票项目设置::Command6_Click(int index)
{
    // index names one directory row; the chooser opens or closes for it, headed by that row's
    // label and starting from its current path.
    Picture3->Toggle(index, InterfaceDirs::label(index), Picture2->Text2[index]->text());
}

void frm开票项目设置::Command7_Click()
{
    const int row = Picture3->Row();
    const QString path = Picture3->Text3->text();
    // The path is checked against its row and all current directories before it is taken.
    const QString refusal = InterfaceDirs::chooserRefusal(row, path, Picture2->Dirs());
    if (!refusal.isEmpty()) {
        MsgBox::show(refusal);
        return;
    }
    // Only the panel's box changes here; nothing is written until Command5_Click.
    Picture2->Text2[row]->setText(path);
    Picture3->Close();
}

void frm开票项目设置::Command5_Click()
{
    const InterfaceDirs::Dirs dirs = Picture2->Dirs();
    // Checked against the program folder and the database's data folder before anything is
    // written.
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
    // Missing directories are created only after the settings are written; both panels close then.
    InterfaceDirs::createMissing(dirs);
    Picture2->hide();
    Picture3->hide();
}
