// The registration window's fee items: the grid of the entry panel, its
// editors, and copying the items to other spaces.
#include "registration/Registration.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>


#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "registration/FeeItemCopyPanel.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationFeeStore.h"
#include "registration/RegistrationFees.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "shell/ChildForm.h"
#include "shell/Connection.h"

using namespace RegistrationMap;
using namespace Registering;
using Ui::setTag;
using Ui::tag;

// ---- fee items ----

void CW定期车位登记::PrepareDefaultFeeRow(bool fixed)
{
    // Clears the fee frame and shows one default row built by RegistrationFees::defaultRow. For a
    // fixed space the standard comes from the selected cell's MapCell. MapCells.value returns a
    // default MapCell when the index is past the list.
    FeeItemFrame* fees = Picture3->Frame2;
    fees->Clear();
    const GarageLink link = CurrentGarage();
    QString standard;
    if (fixed) {
        const int index = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
        standard = MapCells.value(index).收费标准;
    }
    fees->ShowDefaultRow(RegistrationFees::defaultRow(fixed, link.收费项目, FeeItemCodes, fees->ItemNames(), standard,
                                                      link.无固定车位收费标准));
}

void CW定期车位登记::LoadFeeItems()
{
    // After loading, the grid click handler opens the editor for the current cell.
    Picture3->Frame2->ShowItems(RegistrationFeeStore::activeItems(DbConnection(), Picture1->RegistrationId()));
    MSFlexGrid3_Click();
}

// The cell editor is given the garage's fee item.
void CW定期车位登记::MSFlexGrid3_Click() { Picture3->Frame2->EditCurrentCell(CurrentGarage().收费项目); }

void CW定期车位登记::Command8_Click() { Picture3->Frame2->ToggleItemList(FeeItemCodes); }

// Nothing happens when no item was taken from the list. With Text3 tagged Locked, the row is saved
// at once and Command8 is tagged Locked too. Then editing moves to the amount column.
void CW定期车位登记::List2_Pick()
{
    FeeItemFrame* fees = Picture3->Frame2;
    if (!fees->TakeChosenItem(FeeItemCodes))
        return;
    if (tag(fees->Text3) == RegistrationFees::Locked) {
        SaveFeeItemRow();
        setTag(fees->Command8, RegistrationFees::Locked);
    }
    fees->MSFlexGrid3->setCol(2);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Text3_KeyPress(int& KeyAscii)
{
    // Only Enter (13) acts, and setting KeyAscii to 0 swallows it.
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    Trap(
        [&] {
            FeeItemFrame* fees = Picture3->Frame2;
            // The typed amount is parsed with Decimal::val and written back to column 2 before the
            // row is saved.
            fees->MSFlexGrid3->setTextMatrix(fees->MSFlexGrid3->Row(), 2, Decimal::val(fees->Text3->text()).toString(2));
            SaveFeeItemRow();
            fees->Text3->hide();
        },
        ReportDescription);
}

// A row without an item (column 1) is not saved; the cursor moves to that column instead.
void CW定期车位登记::SaveFeeItemRow()
{
    Trap(
        [&] {
            FlexGrid* grid = Picture3->Frame2->MSFlexGrid3;
            const int row = grid->Row();
            if (grid->TextMatrix(row, 1).isEmpty()) {
                MsgBox::show(QStringLiteral("请确定收费项目"));
                grid->setCol(1);
                MSFlexGrid3_Click();
                return;
            }
            // The grid's last row is the blank entry row, so it is saved with an empty id as a new
            // item. Any other row passes its column 4 id. Row 0 is the header and rows 1 to Rows-2
            // are items, so Rows == 2 means none.
            const bool last = row == grid->Rows() - 1;
            const qint64 id = RegistrationFeeStore::save(DbConnection(), Picture1->RegistrationId(),
                                                         last ? QString() : grid->TextMatrix(row, 4),
                                                         grid->TextMatrix(row, 3), grid->TextMatrix(row, 2), Clock::today());
            FeeRowSaved(row, id);
        },
        ReportDescription);
}

void CW定期车位登记::FeeRowSaved(int row, qint64 id)
{
    Picture3->Frame2->RowSaved(row, id);
    MSFlexGrid3_Click();
}

// Ends the current row's fee item as of DTPicker1's date. Rows whose column 4 is not numeric, such
// as the unsaved entry row, are ignored.
void CW定期车位登记::Command5_Click()
{
    Trap(
        [&] {
            FeeItemFrame* fees = Picture3->Frame2;
            const int row = fees->MSFlexGrid3->Row();
            const QString idText = fees->MSFlexGrid3->TextMatrix(row, 4);
            if (!Vb::IsNumeric(idText))
                return;
            RegistrationFeeStore::end(DbConnection(), Picture1->RegistrationId(), qint64(Vb::Val(idText)),
                                      fees->DTPicker1->date());
            fees->RemoveRow(row);
        },
        ReportDescription);
}

// The discount request screen, through the main window that owns it: opened
// (or brought to the front), nothing passed.
void CW定期车位登记::Command4_Click()
{
    OpenScreenOfMenu(QStringLiteral("停车费优惠签报"));
}

// The entry panel stays disabled until CopyPanelClosed re-enables it.
void CW定期车位登记::Command13_Click()
{
    Picture6->Open();
    Picture3->setEnabled(false);
}

void CW定期车位登记::CopyPanelClosed() { Picture3->setEnabled(true); }

void CW定期车位登记::Command14_Click()
{
    Trap(
        [&] {
            const FlexGrid* grid = Picture3->Frame2->MSFlexGrid3;
            // Two rows means only the header and the blank entry row, so there is nothing to copy.
            if (grid->Rows() == 2) {
                MsgBox::show(QStringLiteral("当前的登记车主没有设置收费项目，无法复制"));
                return;
            }
            const FeeItemCopyPanel& panel = *Picture6;
            if (panel.Check3->isChecked()
                && MsgBox::show(QStringLiteral("您选择采用覆盖复制，原有的收费项目和金额将被覆盖\r\n是否继续"), MsgBox::YesNo)
                    == MsgBox::No)
                return;
            // Text10 is normalised against MapCapacity before the range is worked out. copyRange
            // then turns Text9 to Text10, the source cell and CellRegistrationIds into the target
            // registrations.
            panel.Text10->setText(RegistrationFees::lastSpaceText(panel.Text10->text(), MapCapacity));
            const int source = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
            const RegistrationFees::CopyRange range =
                RegistrationFees::copyRange(panel.Text9->text(), panel.Text10->text(), MapCapacity, source, CellRegistrationIds);
            QList<RegistrationFees::CopyItem> items;
            // Only saved rows 1 to Rows-2 are copied, each as column 3 and amount column 2. The
            // last row is the blank entry row.
            for (int j = 1; j <= grid->Rows() - 2; ++j)
                items << RegistrationFees::CopyItem{grid->TextMatrix(j, 3), grid->TextMatrix(j, 2)};
            RegistrationFeeStore::copy(DbConnection(), range.targets, items, panel.Check3->isChecked(), Clock::now(),
                                      Clock::today());
            Picture6->Close();
        },
        ReportDescription);
}
