/*
 * Lays out the fee grid, a date picker and two action buttons, plus three editors (drop button,
 * amount box, item list) that float over the grid's cells and stay hidden until a routine places
 * them. The window drives the frame: Clear and then ShowDefaultRow for a new registration,
 * ShowItems for a stored one, EditCurrentCell whenever the current cell changes, ToggleItemList
 * and TakeChosenItem for the item list, and RowSaved or RemoveRow after it stores. Locks live in
 * the Tag of Command8 and Text3 and apply only to rows whose RowData is 1. The grid's last row is
 * kept as the blank entry row.
 */
#include "registration/FeeItemFrame.h"

#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/EventHook.h"
#include "platform/FlexGrid.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"

using RegistrationFees::Locked;
using Ui::setTag;
using Ui::tag;

FeeItemFrame::FeeItemFrame(QWidget* panel, double left, double top) : QGroupBox(panel)
{
    setObjectName(QStringLiteral("Frame2"));
    setTitle(QStringLiteral("收费设置"));
    Twips::place(this, left, top, 8880, 3000);
    MSFlexGrid3 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid3"), {}, 120, 300, 5520, 2520);
    MSFlexGrid3->setFormatString(QStringLiteral("序 |<项目") + QString(34, QLatin1Char(' ')) + QStringLiteral("|>金额")
                                 + QString(7, QLatin1Char(' ')) + QStringLiteral("||"));
    // The heading plus the blank entry row.
    MSFlexGrid3->setRows(2);
    Ui::label(this, {}, QStringLiteral("调整或删除日期"), 5820, 330, 1500);
    DTPicker1 = Ui::make<QDateEdit>(this, QStringLiteral("DTPicker1"), {}, 5820, 660, 1680, 300);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    Command5 = Ui::make<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("删除收费标准"), 5820, 1110, 1680, 360);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("调整收费标准"), 5820, 1560, 1680, 360);
    // Both stay disabled until EditCurrentCell enables them for a chosen cell.
    Command5->setEnabled(false);
    Command4->setEnabled(false);
    // The grid's editors, hidden until a cell is edited.
    Command8 = Ui::iconButton(this, QStringLiteral("Command8"), 0, 0, 240, 240, TreeIcons::dropDown());
    Command8->hide();
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), {}, 0, 0, 1200, 300);
    Text3->hide();
    List2 = Ui::make<QListWidget>(this, QStringLiteral("List2"), {}, 1200, 600, 2760, 1800);
    List2->hide();

    // The amount editor takes a new amount over the old one.
    new EventHook(Text3, [this](QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            Text3->selectAll();
        return false;
    });
}

QStringList FeeItemFrame::ItemNames() const
{
    QStringList names;
    for (int i = 0; i < List2->count(); ++i)
        names << List2->item(i)->text();
    return names;
}

void FeeItemFrame::BlankOnlyRow()
{
    // Shrinking to the heading and growing back leaves exactly one data row. Its cells are then
    // emptied, and its RowData is set to 0 so that no lock applies to it.
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRows(2);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setTextMatrix(1, c, QString());
    MSFlexGrid3->setRowData(1, 0);
}

void FeeItemFrame::HideEditors()
{
    Command8->hide();
    List2->hide();
    Text3->hide();
}

void FeeItemFrame::NumberRows()
{
    // Starts at 1 so the heading row 0 keeps its title.
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
}

void FeeItemFrame::Clear()
{
    BlankOnlyRow();
    setTag(Command8, QString());
    HideEditors();
}

void FeeItemFrame::ShowDefaultRow(const RegistrationFees::DefaultRow& d)
{
    MSFlexGrid3->setTextMatrix(1, 1, d.name);
    MSFlexGrid3->setTextMatrix(1, 2, d.amount);
    MSFlexGrid3->setTextMatrix(1, 3, d.code);
    // Only a marked default row is subject to the item and amount locks set just below.
    MSFlexGrid3->setRowData(1, d.marked ? 1 : 0);
    setTag(Command8, d.itemLock ? Locked : QString());
    setTag(Text3, d.amountLock ? Locked : QString());
    MSFlexGrid3->setRow(1);
}

void FeeItemFrame::ShowItems(const QList<RegistrationFees::LoadedItem>& items)
{
    MSFlexGrid3->setRows(1);
    for (const RegistrationFees::LoadedItem& item : items) {
        // r is the row count before growing, i.e. the new row's index; with only the heading, the
        // first item lands in row 1.
        const int r = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(r + 1);
        MSFlexGrid3->setRow(r);
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid3->setTextMatrix(r, 1, item.name);
        MSFlexGrid3->setTextMatrix(r, 2, item.amount);
        MSFlexGrid3->setTextMatrix(r, 3, item.code);
        MSFlexGrid3->setTextMatrix(r, 4, QString::number(item.id));
        MSFlexGrid3->setRowData(r, 1);
        // The tags are set on every pass. With at least one item both end up Locked; with no items
        // they keep their earlier values.
        setTag(Command8, Locked);
        setTag(Text3, Locked);
    }
    // The blank row follows the items with RowData 0, so it is never locked and becomes the
    // current cell in the item column.
    const int blank = MSFlexGrid3->Rows();
    MSFlexGrid3->setRows(blank + 1);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setTextMatrix(blank, c, QString());
    MSFlexGrid3->setRowData(blank, 0);
    MSFlexGrid3->setRow(blank);
    MSFlexGrid3->setCol(1);
}

void FeeItemFrame::EditCurrentCell(const QString& garageItem)
{
    // Disabled first, so the early return below leaves both buttons off.
    Command5->setEnabled(false);
    Command4->setEnabled(false);
    // With only the heading row there is no cell to edit.
    if (MSFlexGrid3->Rows() <= 1)
        return;
    HideEditors();
    const int row = MSFlexGrid3->Row();
    // Renumbering removes the ">" from the previously current row before the current row receives
    // it.
    NumberRows();
    MSFlexGrid3->setTextMatrix(row, 0, QStringLiteral(">"));
    const bool marked = MSFlexGrid3->RowData(row).toInt() == 1;
    if (MSFlexGrid3->Col() == 1) {
        // The drop button is withheld only when the row is marked and the item lock is set;
        // unmarked rows, such as the blank row, always get it.
        if (!(marked && tag(Command8) == Locked)) {
            // The drop-down button at the right end of the cell.
            const QRect cell = MSFlexGrid3->CellRect();
            const double w = Twips::fromPx(Command8->width());
            // The button keeps its own size and is placed so its right edge meets the cell's right
            // edge, e.g. a cell at 600 with width 2400 and a 240-wide button put the button at
            // 2760.
            Twips::place(Command8, cell.left() + cell.width() - w, cell.top(), w, Twips::fromPx(Command8->height()));
            Command8->show();
            Command8->raise();
        }
    } else if (!(marked && tag(Text3) == Locked)) {
        MSFlexGrid3->placeOverCell(Text3);
        Text3->setText(MSFlexGrid3->TextMatrix(row, MSFlexGrid3->Col()));
        Text3->show();
        Text3->raise();
        Text3->setFocus();
    }
    // 删除收费标准 needs a row before the last (not the blank row) whose item code differs from
    // garageItem. 调整收费标准 is enabled for any row that got past the early return, the blank row
    // included.
    Command5->setEnabled(row != MSFlexGrid3->Rows() - 1 && MSFlexGrid3->TextMatrix(row, 3) != garageItem);
    Command4->setEnabled(true);
}

void FeeItemFrame::ToggleItemList(const QStringList& codes)
{
    const double buttonTop = Twips::fromPx(Command8->y()), buttonHeight = Twips::fromPx(Command8->height());
    const double listHeight = Twips::fromPx(List2->height());
    const double left = MSFlexGrid3->CellRect().left();
    // The list opens below the button unless it would pass the frame's bottom, in which case it
    // opens above. E.g. frame 3000, button top 2000, height 240, list 1800: 4040 exceeds 3000, so
    // the top is 200.
    const double top = buttonTop + buttonHeight + listHeight > Twips::fromPx(height()) ? buttonTop - listHeight
                                                                                       : buttonTop + buttonHeight;
    List2->move(Twips::toPx(left), Twips::toPx(top));
    // Flips visibility, so the same call opens or closes the list; the list is moved in either
    // case, and on closing nothing further happens.
    List2->setVisible(List2->isHidden());
    if (List2->isHidden())
        return;
    List2->raise();
    // Clearing both means that opening and closing the list without a pick leaves nothing for
    // TakeChosenItem to take.
    List2->clearSelection();
    List2->setCurrentRow(-1);
    const int row = MSFlexGrid3->Row();
    // On the blank row nothing is preselected. Otherwise the row's code is looked up in codes, and
    // its position selects the same position in List2.
    if (row != MSFlexGrid3->Rows() - 1) {
        const qsizetype i = codes.indexOf(MSFlexGrid3->TextMatrix(row, 3));
        if (i >= 0)
            List2->setCurrentRow(int(i));
    }
    List2->setFocus();
}

bool FeeItemFrame::TakeChosenItem(const QStringList& codes)
{
    const int i = List2->currentRow();
    // A current row alone is not enough; the item must also be selected, which ToggleItemList
    // cleared on opening.
    if (i < 0 || !List2->item(i)->isSelected())
        return false;
    const int row = MSFlexGrid3->Row();
    MSFlexGrid3->setTextMatrix(row, 1, List2->item(i)->text());
    // value returns an empty string when codes has no entry at i.
    MSFlexGrid3->setTextMatrix(row, 3, codes.value(i));
    return true;
}

void FeeItemFrame::RowSaved(int row, qint64 id)
{
    // The stored ID goes into the hidden column 4.
    MSFlexGrid3->setTextMatrix(row, 4, QString::number(id));
    // Only saving the last (blank) row adds a new blank row; saving an earlier row keeps the row
    // count. Either way, the current cell becomes the last row's item cell.
    if (row == MSFlexGrid3->Rows() - 1) {
        const int blank = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(blank + 1);
        MSFlexGrid3->setRowData(blank, 0);
    }
    MSFlexGrid3->setRow(MSFlexGrid3->Rows() - 1);
    MSFlexGrid3->setCol(1);
}

void FeeItemFrame::RemoveRow(int row)
{
    // With more than one data row the row is removed and the rest are renumbered; the only data
    // row is blanked instead, so the grid never shrinks to its heading alone.
    if (MSFlexGrid3->Rows() > 2) {
        MSFlexGrid3->RemoveItem(row);
        NumberRows();
    } else {
        BlankOnlyRow();
    }
}
