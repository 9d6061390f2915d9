/*
 * Builds the category panel and keeps its grid and editor in step: List fills the grid from
 * categories the screen supplies, a grid click copies the selected row into the editor, and the
 * buttons add, update or delete. Command3's caption is the add-mode flag, and SaveEditor reads it
 * to choose between adding a category and updating the selected one. After a save or delete the
 * panel only emits CategoriesChanged and does not refill itself, so the grid changes only when the
 * screen calls List again. The hidden ID column ties each row to its stored category.
 */
#include "facilities/SpacesCategoryPanel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "facilities/SpaceMap.h"
#include "facilities/SpacesScreen.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "shell/Connection.h"

namespace {

// These two captions are also Command3's mode. Command3_Click and SaveEditor compare the button's
// text with them, so changing either string changes the behaviour as well as the label.
const QString kAdd = QStringLiteral("新增");
const QString kCancelAdd = QStringLiteral("取消新增");

// Grid columns.
enum CatCol { CatNo = 0, CatName, CatColour, CatShown, CatId, CatCols };

} // namespace

using namespace SpacesScreen;

SpaceCategoryPanel::SpaceCategoryPanel(QWidget* screen) : QFrame(screen)
{
    // The panel is placed at left 4530, directly under the top bar (BarHeight).
    const double w = 6600, h = 4320;
    const Ui::TitledPanel panel = Ui::makeTitledPanel(this, QStringLiteral("Picture3"), 4530, BarHeight, w, h,
                                                      QStringLiteral("车位产权类别设置"), Ui::indexed("Image2", 1));
    Image2_1 = panel.close;

    // The grid starts at top 390 and is h - 450 = 3870 high, so its bottom is at 4260, 60 short of
    // the panel's 4320 height.
    MSFlexGrid2 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid2"), {}, 60, 390, 3300, h - 450);
    // The format string has five columns, matching CatCol: the trailing "|" adds the untitled ID
    // column, which List hides.
    MSFlexGrid2->setFormatString(QStringLiteral("^序 |<类别        |^颜色  |^显示|"));
    // Only the title row is kept, so categories occupy rows 1 and up, and every row check below
    // starts at 1.
    MSFlexGrid2->setRows(1);

    Ui::fieldLabel(this, QStringLiteral("类别"), 3420, 420, 600);
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), {}, 4080, 420, 2400, 300);
    Frame1 = Ui::make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("颜色选择"), 3480, 870, 3000, 660);
    // Each option is a colour swatch with no text, placed 405 apart: the seventh sits at 90 + 6 *
    // 405 = 2520 and ends at 2880, inside Frame1's 3000. The option's index is the colour's
    // identity: SaveEditor maps the ticked index to OptionColours, and ShowRow maps a colour back
    // to an index with optionOf.
    for (int i = 0; i < int(Option1.size()); ++i) {
        Option1[i] = Ui::make<QRadioButton>(Frame1, Ui::indexed("Option1", i), {}, 90 + i * 405, 270, 360, 300);
        Colours::setBackColor(Option1[i], SpaceMap::OptionColours[i]);
    }
    Check2 = Ui::make<QCheckBox>(this, QStringLiteral("Check2"), QStringLiteral("显示"), 3480, 1650, 1200, 300);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), kAdd, 3480, h - 540, 960, 390);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("保存"), 4500, h - 540, 960, 390);
    Command5 = Ui::make<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("删除"), 5520, h - 540, 960, 390);

    // The close box only hides the panel and emits nothing, so the screen is not told.
    connect(Image2_1, &QToolButton::clicked, this, &QWidget::hide);
    connect(MSFlexGrid2, &FlexGrid::Click, this, &SpaceCategoryPanel::MSFlexGrid2_Click);
    connect(Command3, &QPushButton::clicked, this, &SpaceCategoryPanel::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &SpaceCategoryPanel::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &SpaceCategoryPanel::Command5_Click);
}

void SpaceCategoryPanel::Toggle()
{
    // Resetting the caption first means the panel always opens in edit mode, even if it was hidden
    // while in add mode. The editor's fields are not cleared.
    Command3->setText(kAdd);
    // The visibility flips: hidden becomes shown and shown becomes hidden.
    setVisible(isHidden());
    raise();
}

void SpaceCategoryPanel::List(const QList<SpaceStore::Category>& categories)
{
    // The old rows are dropped and each category is appended after them, so a row's number is also
    // its 序 value. Setting Row on each pass leaves the last category selected.
    MSFlexGrid2->setRows(1);
    const QFontMetrics fm(font());
    for (const SpaceStore::Category& cat : categories) {
        const int row = MSFlexGrid2->Rows();
        MSFlexGrid2->setRows(row + 1);
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setTextMatrix(row, CatNo, QString::number(row));
        MSFlexGrid2->setTextMatrix(row, CatName, cat.name);
        // The colour is kept only as the cell's background. ShowRow reads it back with
        // Colours::toNumber.
        MSFlexGrid2->setCellBackColor(row, CatColour, Colours::toColor(cat.colour));
        MSFlexGrid2->setTextMatrix(row, CatShown, SpaceMap::shownText(cat.shown));
        MSFlexGrid2->setTextMatrix(row, CatId, QString::number(cat.id));
    }
    WidenColumnsToText(MSFlexGrid2, fm, {CatNo, CatName, CatColour}, 1);
    // A zero width hides the ID column, but its text stays readable for ChosenId.
    MSFlexGrid2->setColWidth(CatId, 0);
}

void SpaceCategoryPanel::ClearEditor()
{
    Text3->clear();
    // An auto-exclusive radio button that is checked cannot be unchecked on its own. Exclusivity
    // is therefore turned off, every option is unticked, and exclusivity is turned back on.
    // Without this one option would stay ticked, and SaveEditor would accept a colour that was
    // never chosen.
    for (QRadioButton* o : Option1)
        o->setAutoExclusive(false);
    for (QRadioButton* o : Option1)
        o->setChecked(false);
    for (QRadioButton* o : Option1)
        o->setAutoExclusive(true);
    Check2->setChecked(false);
}

void SpaceCategoryPanel::ShowRow()
{
    const int row = MSFlexGrid2->Row();
    // This skips the title row and any Row beyond the last row, so an empty grid leaves the editor
    // unchanged.
    if (row >= 1 && row < MSFlexGrid2->Rows()) {
        Text3->setText(MSFlexGrid2->TextMatrix(row, CatName));
        Check2->setChecked(MSFlexGrid2->TextMatrix(row, CatShown) == kYes);
        // Without a matching option the one ticked before stays ticked.
        const int option = SpaceMap::optionOf(Colours::toNumber(MSFlexGrid2->CellBackColor(row, CatColour)));
        if (option >= 0)
            Option1[option]->setChecked(true);
        // The selection runs from column 0 to the last column, so the whole row is highlighted.
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setCol(0);
        MSFlexGrid2->setRowSel(row);
        MSFlexGrid2->setColSel(MSFlexGrid2->Cols() - 1);
    }
}

void SpaceCategoryPanel::MSFlexGrid2_Click()
{
    // An AppError from ShowRow is swallowed so that the click still leaves add mode. A later save
    // then updates the clicked row.
    try {
        ShowRow();
    } catch (const AppError&) {
        // The grid click goes on regardless.
    }
    Command3->setText(kAdd);
}

void SpaceCategoryPanel::Command3_Click()
{
    // The editor is cleared in both directions, both on entering add mode and on cancelling it.
    ClearEditor();
    if (Command3->text() == kAdd) {
        Command3->setText(kCancelAdd);
        Text3->setFocus();
        return;
    }
    // Cancelling re-selects the last row and refills the editor from it. With no categories the
    // editor stays empty.
    Command3->setText(kAdd);
    if (MSFlexGrid2->Rows() > 1) {
        MSFlexGrid2->setRow(MSFlexGrid2->Rows() - 1);
        MSFlexGrid2_Click();
    }
}

std::optional<qint64> SpaceCategoryPanel::ChosenId() const
{
    const int row = MSFlexGrid2->Row();
    // The title row, or a Row past the last row, yields no ID. A non-numeric ID cell, including an
    // empty one, also yields none.
    if (row < 1 || row >= MSFlexGrid2->Rows())
        return std::nullopt;
    bool numeric = false;
    const qint64 id = MSFlexGrid2->TextMatrix(row, CatId).toLongLong(&numeric);
    return numeric ? std::optional<qint64>(id) : std::nullopt;
}

bool SpaceCategoryPanel::SaveEditor()
{
    // The name is trimmed, so a name of blanks only is refused in the same way as an empty one.
    const QString name = Text3->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::show(QStringLiteral("请输入类别！"), MsgBox::OKOnly, MsgBox::Information);
        Text3->setFocus();
        return false;
    }
    // The first ticked option wins. ClearEditor's handling leaves at most one ticked.
    int option = -1;
    for (int i = 0; i < int(Option1.size()) && option < 0; ++i)
        if (Option1[i]->isChecked())
            option = i;
    if (option < 0) {
        MsgBox::show(QStringLiteral("请选择颜色！"), MsgBox::OKOnly, MsgBox::Information);
        return false;
    }
    const quint32 colour = SpaceMap::OptionColours[option];
    const int shown = Check2->isChecked() ? 1 : 0;
    // Add mode is read from the caption, not from any stored flag.
    if (Command3->text() == kCancelAdd) {
        SpaceStore::addCategory(DbConnection(), name, colour, shown);
        return true;
    }
    const std::optional<qint64> id = ChosenId();
    // With no valid row, the update returns false without showing a message.
    if (!id)
        return false;
    SpaceStore::updateCategory(DbConnection(), *id, name, colour, shown);
    return true;
}

void SpaceCategoryPanel::Command4_Click()
{
    Trap(
        [&] {
            // A refused save leaves the caption unchanged, so the entry can be corrected and saved
            // again in the same mode.
            if (!SaveEditor())
                return;
            emit CategoriesChanged();
            // Only after a successful save does the panel leave add mode.
            Command3->setText(kAdd);
        },
        ReportDescriptionInfo);
}

void SpaceCategoryPanel::Command5_Click()
{
    Trap(
        [&] {
            // The row deleted is the grid's selected row. The title row or a non-numeric ID does
            // nothing.
            const std::optional<qint64> id = ChosenId();
            if (!id)
                return;
            SpaceStore::removeCategory(DbConnection(), *id);
            // The grid, the picker and the legend no longer offer the category.
            emit CategoriesChanged();
            // Once the grid has been relisted, its last row is selected, and then the editor is
            // cleared. The highlight moves to that row while the fields are left empty.
            if (MSFlexGrid2->Rows() > 1) {
                MSFlexGrid2->setRow(MSFlexGrid2->Rows() - 1);
                MSFlexGrid2_Click();
            }
            ClearEditor();
        },
        ReportDescriptionInfo);
}
