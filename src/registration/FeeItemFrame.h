#pragma once
// The frame 收费设置 of the registration window's entry panel (Frame2): the
// fee items of a registration in a grid, the editors laid over its cells (a
// drop button opening the item list on an item cell, an amount box on an
// amount cell), the date an item is ended or adjusted on, and 删除收费标准 and
// 调整收费标准. The frame shows; the window decides and stores (its handlers
// connected to the frame's controls call the frame's routines below).
//
// Grid MSFlexGrid3: 序 (">" on the current row), 项目, 金额, and hidden the
// item's code and the stored row's ID. RowData 1 marks a row whose item and
// amount may be locked: Command8's Tag locks the item, Text3's the amount
// (RegistrationFees::Locked). The last row is the blank row to add an item.
#include <QGroupBox>
#include <QList>
#include <QStringList>

#include "registration/RegistrationFees.h"

class FlexGrid;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

class FeeItemFrame : public QGroupBox {
    Q_OBJECT
public:
    // Built at (left, top) twips of the entry panel.
    FeeItemFrame(QWidget* panel, double left, double top);

    // The names of the items List2 offers.
    QStringList ItemNames() const;
    // Leaves one blank row, the item unlocked and the editors hidden.
    void Clear();
    // The default line of a new registration in the one row Clear left.
    void ShowDefaultRow(const RegistrationFees::DefaultRow& d);
    // The registration's active items, locked, and the blank row, current in
    // the item column.
    void ShowItems(const QList<RegistrationFees::LoadedItem>& items);
    // Marks the current row, lays the editor of the current cell over it
    // unless locked, and enables 删除收费标准 for a stored row whose item is
    // not the garage's own.
    void EditCurrentCell(const QString& garageItem);
    // Opens or closes the item list below (or above) the drop button, on the
    // item of the current row (codes: the items' codes, position for position).
    void ToggleItemList(const QStringList& codes);
    // Writes the item chosen in the list into the current row. False when
    // none is chosen.
    bool TakeChosenItem(const QStringList& codes);
    // The current row was stored as id: a blank row follows the last, and
    // the grid moves on to the blank row's item cell.
    void RowSaved(int row, qint64 id);
    // Takes an ended row out of the grid (the only row is blanked instead).
    void RemoveRow(int row);

    FlexGrid* MSFlexGrid3 = nullptr;
    QListWidget* List2 = nullptr;    // fee-item pick list
    QDateEdit* DTPicker1 = nullptr;  // 调整或删除日期
    QPushButton* Command8 = nullptr; // drop button of the item cell; Tag: the item lock
    QLineEdit* Text3 = nullptr;      // amount editor; Tag: the amount lock
    QPushButton* Command5 = nullptr; // 删除收费标准
    QPushButton* Command4 = nullptr; // 调整收费标准

private:
    // Cuts the grid back to its heading and one blank row.
    void BlankOnlyRow();
    void HideEditors();
    // Numbers the rows, ">" on the current one.
    void NumberRows();
};
