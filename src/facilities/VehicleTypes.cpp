/*
 * Drives the vehicle-type screen. Combo2 picks a kind, List1 holds that kind's types with their
 * IDs, and Text1, Combo1 and List2's tick boxes show or edit one type. List1 and List2 are filled
 * and extended together from the same data, so a List1 row index also finds that type's tick box
 * in List2. Command1's caption holds the mode: "取消新增" means a new entry is being typed and 确定
 * inserts it; otherwise 确定 updates the selected row. Every handler runs its body inside Trap with
 * a reporting routine.
 */
#include "facilities/VehicleTypes.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <algorithm>

#include "common/Sql.h"
#include "facilities/VehicleTypeStore.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "shell/AuditTrail.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace VehicleTypeRules {

// Every name gets a trailing comma, so {"轿车","卡车"} gives "轿车,卡车,". An empty list gives Null, which
// means no restriction.
QVariant XianTingValue(const QStringList& names)
{
    if (names.isEmpty())
        return Sql::null();
    QString text;
    for (const QString& n : names)
        text += n + QLatin1Char(',');
    return text;
}

// "轿车,卡车," splits into "轿车", "卡车" and a final empty part. Names cannot be saved empty on this
// screen, so that empty part matches no list entry.
QStringList XianTingParts(const QString& text) { return text.split(QLatin1Char(',')); }

} // namespace VehicleTypeRules

namespace {

const QString kAdd = QStringLiteral("新增");
const QString kCancelAdd = QStringLiteral("取消新增");
const QString kModify = QStringLiteral("修正");
const QString kTable = QStringLiteral("车型");

// The runtime's error for a list index that points at no entry.
AppError NoEntrySelected() { return Err::InvalidPropertyArrayIndex(); }

// The colour box's text; without a choice, empty text (not Null).
QVariant ColourText(const QComboBox* box)
{
    const QString t = box->currentText();
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

} // namespace

CW车型设置::CW车型设置(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW车型设置"));
    setWindowTitle(QStringLiteral("车型设置"));
    Twips::resize(this, 6900, 5700);

    Ui::label(this, QStringLiteral("Label1"), QStringLiteral("车种"), 240, 240, 600);
    Combo2 = Ui::make<QComboBox>(this, QStringLiteral("Combo2"), {}, 900, 180, 1800, 315);
    Combo2->addItems({QStringLiteral("机动车"), QStringLiteral("非机动车")});
    // Index -1 leaves the kind unset while the form is built. The change to 0 in Form_Load is then
    // a real change and fires Combo2_Click.
    Combo2->setCurrentIndex(-1);

    Ui::label(this, QStringLiteral("Label2"), QStringLiteral("车型列表"), 240, 660, 1200);
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, 240, 960, 2460, 3000);

    Ui::label(this, QStringLiteral("Label3"), QStringLiteral("车型"), 2940, 240, 1300);
    Text1 = Ui::make<QLineEdit>(this, QStringLiteral("Text1"), {}, 4260, 180, 2400, 315);

    Ui::label(this, QStringLiteral("Label4"), QStringLiteral("对应牌照颜色"), 2940, 660, 1300);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 4260, 600, 2400, 315);
    Combo1->addItems({QStringLiteral("蓝色"), QStringLiteral("黄色"), QStringLiteral("白色"), QStringLiteral("黑色"),
                      QStringLiteral("绿色")});
    Combo1->setCurrentIndex(-1);

    Ui::label(this, QStringLiteral("Label5"), QStringLiteral("车位限停车型"), 2940, 1080, 1800);
    List2 = Ui::make<QListWidget>(this, QStringLiteral("List2"), {}, 2940, 1380, 3720, 2580);

    Ui::label(this, QStringLiteral("Label6"),
              QStringLiteral("车型是指日常生活中对不同车的习惯分类。如轿车、面包车、卡车、摩托车等等。"), 240, 4080, 6420, 480)
        ->setWordWrap(true);

    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), kAdd, 240, 4680, 1500, 420);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("确定"), 1880, 4680, 1500, 420);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("删除"), 3520, 4680, 1500, 420);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("退出"), 5160, 4680, 1500, 420);
    // Delete stays disabled until a type is shown.
    Command2->setEnabled(false);

    StatusBar1 = Ui::statusBar(this);
    const QList<QLabel*> panels = Ui::statusPanels(StatusBar1, 2, 1);
    // The labels are copied starting at Panels[1] to keep the 1-based numbering; Panels[0] stays
    // null.
    std::copy(panels.begin(), panels.end(), Panels.begin() + 1);

    // The signals are connected only after the boxes are filled and set to -1, so building the
    // form runs no handler.
    connect(Combo2, &QComboBox::currentIndexChanged, this, &CW车型设置::Combo2_Click);
    connect(List1, &QListWidget::currentRowChanged, this, &CW车型设置::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &CW车型设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &CW车型设置::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &CW车型设置::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &CW车型设置::Command4_Click);
}

void CW车型设置::Form_Load()
{
    Trap(
        [&] {
            CenterForm(this);
            Combo2->setCurrentIndex(0); // runs Combo2_Click
        },
        ReportNumberBlank);
}

void CW车型设置::Form_Activate()
{
    Trap(
        [&] {
            // Each activation re-reads the list from the table. The reload also selects row 0 or
            // switches to new-entry mode.
            LoadVehicleTypeList();
            // A new entry starts in blue; a shown type keeps its own colour.
            if (InNewEntryMode())
                Combo1->setCurrentIndex(0);
        },
        ReportChuXian);
}

// The mode lives only in Command1's caption, so any change to the caption texts must keep
// kCancelAdd in step.
bool CW车型设置::InNewEntryMode() const { return Command1->text() == kCancelAdd; }

void CW车型设置::LoadVehicleTypeList()
{
    Trap(
        [&] {
            // With no kind chosen, as during construction, there is nothing to query.
            if (Combo2->currentIndex() < 0)
                return;
            const QList<VehicleTypeStore::Type> types = VehicleTypeStore::typesOfKind(DbConnection(), Combo2->currentText());
            {
                // Signals are blocked so that clearing and refilling List1 fire no
                // currentRowChanged on a half-built list. The block ends at the closing brace,
                // before row 0 is selected.
                const QSignalBlocker block(List1);
                List1->clear();
                List2->clear();
                for (const VehicleTypeStore::Type& t : types) {
                    auto* item = new QListWidgetItem(t.name, List1);
                    item->setData(Qt::UserRole, t.id);
                    auto* allowed = new QListWidgetItem(t.name, List2);
                    allowed->setFlags(allowed->flags() | Qt::ItemIsUserCheckable);
                    allowed->setCheckState(Qt::Unchecked);
                }
                // Setting row -1 while blocked makes the later setCurrentRow(0) a real change, so
                // List1_Click is sure to fire.
                List1->setCurrentRow(-1);
            }
            // A kind with no types goes straight to new-entry mode with delete disabled.
            if (List1->count() > 0)
                List1->setCurrentRow(0); // runs List1_Click
            else
                EnterNewEntryMode();
        },
        ReportChuXian);
}

void CW车型设置::EnterNewEntryMode()
{
    Command1->setText(kCancelAdd);
    Command2->setEnabled(false);
    Text1->clear();
    // LoadVehicleTypeList can run from Form_Load before the form is shown, so focus is moved only
    // once the form is visible.
    if (isVisible())
        Text1->setFocus();
}

void CW车型设置::Combo2_Click()
{
    Trap([&] { LoadVehicleTypeList(); }, ReportChuXian);
}

void CW车型设置::List1_Click()
{
    Trap([&] { ShowSelectedType(); }, ReportChuXian);
}

void CW车型设置::ShowSelectedType()
{
    // With nothing selected, the fields and the mode are left unchanged.
    const int row = List1->currentRow();
    if (row < 0)
        return;
    // When the row no longer exists in the table, the fields keep their old contents, but the mode
    // lines below still run.
    if (const auto d = VehicleTypeStore::details(DbConnection(), List1->item(row)->data(Qt::UserRole).toLongLong())) {
        Text1->setText(List1->item(row)->text());
        for (int i = 0; i < List2->count(); ++i)
            List2->item(i)->setCheckState(Qt::Unchecked);
        // Cleared first so that a Null colour shows no choice. findText gives -1 for a stored
        // colour that is not in the list, which also shows none.
        Combo1->setCurrentIndex(-1);
        if (!d->plateColour.isNull())
            Combo1->setCurrentIndex(Combo1->findText(d->plateColour.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        if (!d->limit.isNull()) {
            // Each stored name ticks the first entry with equal text. Names with no entry,
            // including the empty part after the last comma, tick nothing.
            for (const QString& part : VehicleTypeRules::XianTingParts(d->limit.toString())) {
                for (int i = 0; i < List2->count(); ++i) {
                    if (List2->item(i)->text() == part) {
                        List2->item(i)->setCheckState(Qt::Checked);
                        break;
                    }
                }
            }
        }
    }
    // Showing a type always ends in modify mode with delete enabled.
    Command1->setText(kAdd);
    Command2->setEnabled(true);
    Panels[2]->setText(kModify);
}

void CW车型设置::Command1_Click()
{
    Trap(
        [&] {
            // New-entry mode starts with a blank name, no ticks, colour index 0 (蓝色) and delete
            // disabled.
            if (!InNewEntryMode()) {
                Command1->setText(kCancelAdd);
                Text1->clear();
                Text1->setFocus();
                for (int i = 0; i < List2->count(); ++i)
                    List2->item(i)->setCheckState(Qt::Unchecked);
                Combo1->setCurrentIndex(0);
                Command2->setEnabled(false);
                Panels[2]->setText(kAdd);
            } else {
                // With no types there is nothing to return to, so the screen stays in new-entry
                // mode.
                if (List1->count() == 0)
                    return;
                Command1->setText(kAdd);
                Panels[2]->setText(kModify);
                // The handler is called directly to redisplay the selected type. With no
                // selection, the fields stay blank while the caption reads 新增.
                List1_Click();
            }
        },
        ReportNumberBlank);
}

int CW车型设置::SelectedRow() const
{
    const int row = List1->currentRow();
    // The row is checked against List2 as well, because SaveModified indexes List2 with the same
    // row.
    if (row < 0 || row >= List2->count())
        throw NoEntrySelected();
    return row;
}

void CW车型设置::Command3_Click()
{
    Trap(
        [&] {
            if (Combo2->currentText().isEmpty() || Text1->text().isEmpty()) {
                MsgBox::show(QStringLiteral("请输入车型和种类"));
                return;
            }
            // "," separates the names in 限停: a name holding it would read back as other names.
            if (Text1->text().contains(QLatin1Char(','))) {
                MsgBox::show(QStringLiteral("车型不能包含“,”，请修改！"), MsgBox::OKOnly, MsgBox::Information);
                return;
            }
            // The caption decides: new-entry mode inserts; otherwise the selected List1 row is
            // updated.
            if (InNewEntryMode())
                SaveNew();
            else
                SaveModified();
        },
        ReportChuXian);
}

void CW车型设置::SaveNew()
{
    const QString name = Text1->text();
    // A new type's 限停 holds only its own name, e.g. "轿车,". Its List2 entry is added ticked to
    // match.
    const qint64 id = VehicleTypeStore::add(DbConnection(), {name, Combo2->currentText(), ColourText(Combo1),
                                                             VehicleTypeRules::XianTingValue({name}), LoginState.UserCode});

    auto* item = new QListWidgetItem(name, List1);
    item->setData(Qt::UserRole, id);
    auto* allowed = new QListWidgetItem(name, List2);
    allowed->setFlags(allowed->flags() | Qt::ItemIsUserCheckable);
    allowed->setCheckState(Qt::Checked);

    WriteAuditTrail(QStringLiteral("新增记录 ID=") + QString::number(id), kTable, windowTitle());

    // Selecting the new row fires List1_Click, which re-reads the row and switches to modify mode.
    List1->setCurrentRow(List1->count() - 1); // shows the new type
    Command1->setText(kAdd);
}

void CW车型设置::SaveModified()
{
    // Throws the index error when nothing is selected, before anything is written.
    const int row = SelectedRow();
    const QString name = Text1->text();
    const QVariant id = List1->item(row)->data(Qt::UserRole);

    // The allowed types as the lists will read once the edited entry carries
    // its new name; the entries themselves are renamed only after the write.
    QStringList ticked;
    // Example: renaming row 1 from "面包车" to "客车" with rows 0 and 1 ticked gives {"轿车","客车"},
    // although List2 still shows "面包车".
    for (int i = 0; i < List2->count(); ++i) {
        if (List2->item(i)->checkState() == Qt::Checked)
            ticked << (i == row ? name : List2->item(i)->text());
    }

    VehicleTypeStore::update(DbConnection(), id.toLongLong(),
                             {name, Combo2->currentText(), ColourText(Combo1), VehicleTypeRules::XianTingValue(ticked),
                              LoginState.UserCode});

    // The entries are renamed only after update returns; if it throws, both lists keep the old
    // name.
    List2->item(row)->setText(name);
    List1->item(row)->setText(name);

    WriteAuditTrail(QStringLiteral("修改记录 ID=") + id.toString(), kTable, windowTitle());
}

void CW车型设置::Command2_Click()
{
    Trap(
        [&] {
            if (MsgBox::show(QStringLiteral("是否要删除 ") + Text1->text() + QStringLiteral("车型设置？"), MsgBox::YesNo,
                             MsgBox::Information) == MsgBox::No)
                return;
            const int row = List1->currentRow();
            if (row < 0)
                throw NoEntrySelected();
            const QVariant id = List1->item(row)->data(Qt::UserRole);
            // The row is deleted before either list changes. If this throws, Trap reports it and
            // both lists keep the entry.
            VehicleTypeStore::remove(DbConnection(), id.toLongLong());

            WriteAuditTrail(QStringLiteral("删除记录 ID=") + id.toString(), kTable, windowTitle());

            // The List2 entry is found by name, and the first entry with equal text is removed.
            const QString name = List1->item(row)->text();
            for (int i = 0; i < List2->count(); ++i) {
                if (List2->item(i)->text() == name) {
                    delete List2->takeItem(i);
                    break;
                }
            }
            {
                // Blocked so that removing the current row does not fire List1_Click for a
                // neighbouring row; afterwards nothing is selected.
                const QSignalBlocker block(List1);
                delete List1->takeItem(row);
                List1->setCurrentRow(-1);
                List1->clearSelection();
            }
            // With the list now empty, the caption switches to new-entry mode so that 确定 inserts.
            if (List1->count() == 0)
                Command1->setText(kCancelAdd);
            Command2->setEnabled(false);
            Text1->clear();
        },
        ReportChuXian);
}

void CW车型设置::Command4_Click() { Unload(); }
