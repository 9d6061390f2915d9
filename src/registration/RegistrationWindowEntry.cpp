// The registration window's entry panel: opening it, registering a parker,
// modifying and cancelling the registration shown.
#include "registration/Registration.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "registration/AddressLookup.h"
#include "registration/CustomerPicker.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationCommands.h"
#include "registration/RegistrationEntry.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "registration/RegistrationListPanel.h"
#include "registration/RegistrationStore.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/frmToExcel.h"

using namespace RegistrationMap;
using namespace Registering;
using Ui::setTag;
using Ui::tag;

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

// Command6's caption picks the mode. Any caption other than "注销/查看" starts a new registration for
// the selected cell. That caption opens the registration shown, for modifying or cancelling.
void CW定期车位登记::Command6_Click()
{
    Trap(
        [&] {
            // A cell counts as non-fixed when its background equals the colour of legend label
            // Label2[4]. PlaceOnMap and StateOf use the same colour, so the three must stay in
            // step.
            const bool nonFixedCell =
                MSFlexGrid2->CellBackColor(MSFlexGrid2->Row(), MSFlexGrid2->Col()) == Colours::backColor(Label2[4]);
            if (Picture1->Command6->text() != QStringLiteral("注销/查看")) {
                // In new-registration mode, Text1[1] stays editable. The fee frame and Command17
                // stay disabled because there is no stored registration yet.
                Picture3->Text1[1]->setReadOnly(false);
                Label3[2]->setText(nonFixedCell ? QStringLiteral("非固定车位登记处理") : QStringLiteral("新车主登记处理"));
                Picture3->Frame2->setEnabled(false);
                // Passing true makes the default fee row use the fee standard recorded for the
                // selected map cell.
                PrepareDefaultFeeRow(true);
                Picture3->Command17->setEnabled(false);
                Command1[0]->setText(QStringLiteral("登记"));
                Command1[3]->hide();
                ShowEntryPanel();
                return;
            }
            // In this branch Picture1's Text2 tag already holds a registration id, so LoadFeeItems
            // can read that registration's active fee items.
            Label3[2]->setText(nonFixedCell ? QStringLiteral("非固定车位登记修改/注销处理") : QStringLiteral("修改/注销处理"));
            Picture3->Text1[1]->setReadOnly(true);
            LoadFeeItems();
            Command1[0]->setText(QStringLiteral("修改"));
            // Command1[3] runs 注销处理, so cancelling is offered only for a registration that exists.
            Command1[3]->show();
            ShowEntryPanel();
            // The fee frame and the vehicle-group button are enabled after the panel is shown. Fee
            // rows and group plates are written against the registration id, which exists only in
            // this mode.
            Picture3->Frame2->setEnabled(true);
            Picture3->Command17->setEnabled(true);
        },
        ReportNumberBlank);
}

// Starts a non-fixed registration that is not tied to a chosen cell. Every field is reset, the
// date is set to today and the space number is set to NonFixedNumber.
void CW定期车位登记::Command3_Click()
{
    Trap(
        [&] {
            Label3[2]->setText(QStringLiteral("非固定车位登记处理"));
            Picture3->Frame2->setEnabled(false);
            // Passing false makes the default fee row use the garage's non-fixed fee standard
            // instead of a cell's.
            PrepareDefaultFeeRow(false);
            Command1[0]->setText(QStringLiteral("登记"));
            Command1[3]->hide();
            ShowEntryPanel();
            Picture3->Text1[6]->setText(Clock::today().toString(QStringLiteral("yyyy/MM/dd")));
            Picture3->Text1[0]->clear();
            Picture3->Text1[8]->setText(NonFixedNumber);
            Picture3->Combo3->setCurrentIndex(-1);
            Picture3->Combo1->setCurrentIndex(-1);
            setTag(Picture3->Combo1, QString());
            // Indexes 6 and 8 are left out because they were just set above, and index 0 was
            // cleared on its own line.
            for (int i : {1, 2, 5, 3, 4, 7, 9, 10})
                Picture3->Text1[i]->clear();
            setTag(Picture3->Text1[5], QString());
            setTag(Picture3->Text1[2], QString());
            // Clearing this tag leaves no registration shown. VehicleGroupPanel::Context reads
            // this tag as the registration id, and an empty tag reads as 0.
            setTag(Picture1->Text2, QString());
            Picture3->Text1[1]->setReadOnly(false);
            Picture3->Command17->setEnabled(false);
            Picture1->Command6->setText(QStringLiteral("登记"));
            Picture1->Command6->setEnabled(true);
            Image1->hide();
            Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
            // CloseEntryPanel re-shows Picture1 only when its x is not 0. Moving it to x 0 keeps
            // the popup hidden when this panel closes.
            Picture1->move(0, Picture1->y());
        },
        ReportNumberBlank);
}

// The owner-lookup action depends on the owner type in Combo3. "本小区业户" opens the address picker,
// "本管理处客户" opens customer picker Picture9 over the entry panel, and any other type does nothing.
void CW定期车位登记::Command2_Click()
{
    Trap(
        [&] {
            if (Picture3->Combo3->currentIndex() < 0) {
                MsgBox::show(QStringLiteral("请确定车主类型"));
                return;
            }
            const QString type = Picture3->Combo3->currentText();
            if (type == QStringLiteral("本小区业户")) {
                const std::optional<OwnerLookup::AddressChoice> choice = CW地址检索::Pick(OfficeCode(), this);
                // An empty optional means the picker was dismissed, and every field is left as it
                // was.
                if (!choice)
                    return;
                // The name is optional, so a choice without a name keeps the name already typed.
                // The address and its zhId tag are always replaced.
                if (choice->name)
                    Picture3->Text1[2]->setText(*choice->name);
                Picture3->Text1[5]->setText(choice->address);
                setTag(Picture3->Text1[5], choice->zhId);
            } else if (type == QStringLiteral("本管理处客户")) {
                Picture9->Open(Picture3);
            }
        },
        ReportChuXianSpaced);
}

// Reverses ShowEntryPanel. The popup comes back only when it was not parked at x 0 by
// Command3_Click.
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

// Index 0 registers or modifies, 1 exports the list grid, 2 closes the panel and 3 cancels the
// registration shown.
void CW定期车位登记::Command1_Click(int index)
{
    switch (index) {
    case 0: {
        // RegistrationCommands::check is given the whole entry and the Label1_5 text. Any refusal
        // message stops both registering and modifying before the store is touched.
        if (const auto refusal = RegistrationCommands::check(CurrentEntry(), Picture3->Label1_5->text())) {
            MsgBox::show(*refusal);
            return;
        }
        // Command1[0]'s caption is set by Command6_Click, Command3_Click and 登记处理, and it decides
        // between modifying and registering.
        if (Command1[0]->text() == QStringLiteral("修改")) {
            修改处理();
            return;
        }
        // The whitelist add goes out only when 登记处理 reports a stored row and the garage has a
        // ParkID. A declined confirmation, a refused check or a taken space all skip it.
        if (登记处理() && !CurrentGarage().ParkID.isEmpty())
            上传白名单();
        break;
    }
    case 1: {
        frmToExcel* dialog = frmToExcel::Instance();
        // The export works on Picture4's list grid, not on the map.
        dialog->Config(Picture4->MSFlexGrid1, QStringLiteral("固定车位登记"), QStringLiteral("固定车位登记"));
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

// ---- registering ----

GarageLink CW定期车位登记::CurrentGarage() const
{
    // An index of -1 or one past GarageLinks gives a default-constructed GarageLink rather than
    // reading out of range.
    const int gi = Combo2[1]->currentIndex();
    return gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi] : GarageLink{};
}

RegistrationEntry CW定期车位登记::CurrentEntry() const
{
    // The panel supplies the typed fields, and the office code and garage number are added because
    // the panel does not hold them.
    RegistrationEntry e = Picture3->Entry();
    e.管理处 = OfficeCode();
    e.车库编号 = CurrentGarage().车库编号;
    return e;
}

// Shared by 登记处理 and 修改处理. It checks the current entry with a limit lookup that queries
// RegistrationStore::limitOf per type on the same connection. Only when check returns no refusal
// does act run. Otherwise the refusal's message is shown and its focus field gets the cursor.
// Exceptions are reported through Trap with ReportNumberBlank.
void CW定期车位登记::OnCheckedEntry(const std::function<void(const QSqlDatabase&, const RegistrationEntry&)>& act)
{
    Trap(
        [&] {
            const QSqlDatabase db = DbConnection();
            const RegistrationEntry e = CurrentEntry();
            const auto refusal = check(e, [&db](const QString& type) { return RegistrationStore::limitOf(db, type); });
            if (!refusal) {
                act(db, e);
                return;
            }
            MsgBox::show(refusal->message);
            Picture3->FocusOn(refusal->focus);
        },
        ReportNumberBlank);
}

// Returns true only when the row was stored. A declined confirmation, a refused check, a taken
// space or an exception all leave it false.
bool CW定期车位登记::登记处理()
{
    bool stored = false;
    OnCheckedEntry([&](const QSqlDatabase& db, const RegistrationEntry& e) {
        if (MsgBox::show(confirmation(e), MsgBox::YesNo) != MsgBox::Yes)
            return;

        const RegistrationRow row = planRow(e, LoginState.UserCode, Clock::now());
        const FlexGrid* feeGrid = Picture3->Frame2->MSFlexGrid3;
        // The fee stored with the registration comes from the fee grid's current row. It is taken
        // only when column 1 (the item) is filled, and it uses columns 3 and 2, column 2 being the
        // amount Text3_KeyPress writes.
        const int feeRow = feeGrid->Row();
        std::optional<FirstFeeItem> fee;
        if (!feeGrid->TextMatrix(feeRow, 1).isEmpty())
            fee = FirstFeeItem{feeGrid->TextMatrix(feeRow, 3), feeGrid->TextMatrix(feeRow, 2)};
        const StoreResult result = RegistrationStore::add(db, row, fee, Clock::today());
        // Another registration already holds the space. Nothing on screen is changed, and the
        // caller skips the whitelist upload.
        if (result.spaceTaken) {
            MsgBox::show(SpaceTakenMessage);
            return;
        }

        // The new registration is the one shown from here on.
        Picture1->Text2->setPlainText(summary(e, row));
        // The tag now carries the new id. This is the registration id that fee saves, modifying,
        // cancelling and VehicleGroupPanel work on from here.
        setTag(Picture1->Text2, QString::number(result.id));

        PlaceOnMap(e.fixed(), row, result.id);

        Command1[0]->setText(QStringLiteral("修改"));
        Command1[3]->show();
        Picture3->Frame2->setEnabled(true);
        Picture1->Command6->setText(QStringLiteral("注销/查看"));
        // When the fee went in with the registration, its row is marked saved with the returned
        // fee item id. Otherwise SaveFeeItemRow finds column 1 empty and prompts for an item.
        if (fee)
            FeeRowSaved(feeRow, result.feeItemId);
        else
            SaveFeeItemRow(); // asks for the fee item
        Picture3->Text1[1]->setReadOnly(true);
        stored = true;
    });
    return stored;
}

// Map cells are indexed row * Cols + col. The list is padded with empty MapCells until the index
// exists; for example, size 10 and index 12 appends three.
void CW定期车位登记::RecordOnCell(int index, const RegistrationRow& row, qint32 id)
{
    while (MapCells.size() <= index)
        MapCells.append(MapCell{});
    applyToCell(MapCells[index], row, id);
}

// A fixed registration recolours the selected cell with the registered legend colour. A non-fixed
// one gets a slot chosen by placeNonFixed after LastNumberedRow, which may append a grid row. That
// slot is selected, coloured non-fixed and labelled with the new id.
void CW定期车位登记::PlaceOnMap(bool fixed, const RegistrationRow& row, qint32 id)
{
    if (fixed) {
        const int r = MSFlexGrid2->Row(), c = MSFlexGrid2->Col();
        MSFlexGrid2->setCellBackColor(r, c, Colours::backColor(Label2[1]));
        RecordOnCell(r * MSFlexGrid2->Cols() + c, row, id);
        Label3[2]->setText(QStringLiteral("修改/注销处理"));
        return;
    }
    // When the grid has no rows, lastRow stays empty for placeNonFixed.
    QStringList lastRow;
    if (MSFlexGrid2->Rows() > 0)
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
            lastRow << MSFlexGrid2->TextMatrix(MSFlexGrid2->Rows() - 1, c);
    const NonFixedPlace place = placeNonFixed(MSFlexGrid2->Rows(), LastNumberedRow, lastRow);
    if (place.newRow)
        MSFlexGrid2->setRows(MSFlexGrid2->Rows() + 1);
    MSFlexGrid2->setRow(place.row);
    MSFlexGrid2->setCol(place.col);
    RecordOnCell(place.row * MSFlexGrid2->Cols() + place.col, row, id);
    MSFlexGrid2->setCellBackColor(place.row, place.col, Colours::backColor(Label2[4]));
    MSFlexGrid2->setTextMatrix(place.row, place.col, QString::number(id));
    // 注销处理 later reads this caption to tell a non-fixed cell from a fixed one.
    Label3[2]->setText(QStringLiteral("非固定车位登记修改/注销处理"));
}

// ---- modifying and cancelling ----

void CW定期车位登记::修改处理()
{
    // Modifies the stored row of the registration shown after a warning confirmation. A false
    // return from RegistrationStore::modify means the registration was already cancelled, and then
    // nothing on screen changes.
    OnCheckedEntry([&](const QSqlDatabase& db, const RegistrationEntry& e) {
        if (MsgBox::show(RegistrationCommands::modifyConfirmation(e.车位编号), MsgBox::YesNo, MsgBox::Exclamation,
                         QStringLiteral("提醒"))
            != MsgBox::Yes)
            return;
        const qint32 id = Picture1->RegistrationId();
        const RegistrationRow row = planRow(e, LoginState.UserCode, Clock::now());
        if (!RegistrationStore::modify(db, id, row)) {
            MsgBox::show(RegistrationCommands::AlreadyCancelledMessage);
            return;
        }
        Picture1->Text2->setPlainText(summary(e, row));
        // The cell index comes from the map's current selection, so the selection must still be
        // the cell the registration was opened from.
        RecordOnCell(MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col(), row, id);
    });
}

// Returns true when the store did not cancel, after showing why. An unsettled registration also
// opens its settlement through OpenSettlement when that callback is set. Only Cancelled returns
// false.
bool CW定期车位登记::CancelRefused(const RegistrationCommands::CancelResult& result)
{
    switch (result.kind) {
    case RegistrationCommands::CancelResult::Unsettled:
        MsgBox::show(RegistrationCommands::unsettledMessage(Picture3->Text1[2]->text()));
        if (OpenSettlement)
            OpenSettlement(result.settlement);
        return true;
    case RegistrationCommands::CancelResult::DateBeforeRegistration:
        MsgBox::show(RegistrationCommands::DateBeforeRegistrationMessage);
        return true;
    case RegistrationCommands::CancelResult::AlreadyCancelled:
        MsgBox::show(RegistrationCommands::AlreadyCancelledMessage);
        return true;
    case RegistrationCommands::CancelResult::Cancelled:
        break;
    }
    return false;
}

void CW定期车位登记::注销处理()
{
    Trap(
        [&] {
            const QString space = Picture3->Text1[8]->text();
            if (MsgBox::show(RegistrationCommands::cancelConfirmation(space), MsgBox::YesNo) != MsgBox::Yes)
                return;
            RegistrationCommands::CancelInput in;
            in.id = Picture1->RegistrationId();
            in.office = OfficeCode();
            in.dateText = Picture3->Text1[6]->text();
            in.remark = Picture3->Text1[7]->text();
            in.userCode = LoginState.UserCode;
            in.now = Clock::now();
            // The store cancels first. Any refusal leaves the screen, the map cell and the
            // whitelist untouched.
            if (CancelRefused(RegistrationStore::cancel(DbConnection(), in)))
                return;

            // Stored, with the space freed: the cloud is told after. What
            // follows the message writes to the registration and the cell the
            // cancellation began with.
            const int r = MSFlexGrid2->Row(), c = MSFlexGrid2->Col();
            // Fixed versus non-fixed is read from Label3[2]'s caption, which Command6_Click and
            // PlaceOnMap set.
            const bool fixedCell = Label3[2]->text() != QStringLiteral("非固定车位登记修改/注销处理");
            setTag(Picture1->Text2, QString());
            // The id is passed explicitly because the tag was just cleared. A false return means
            // SendWhitelist found the window gone after the exchange, so nothing else is touched.
            if (!白名单注销(in.id))
                return;
            // A fixed cell goes back to the free colour and the popup offers a fresh registration.
            // A non-fixed cell loses its id text and the popup is hidden.
            if (fixedCell) {
                MSFlexGrid2->setCellBackColor(r, c, Colours::backColor(Label2[2]));
                Picture1->Text2->setPlainText(QStringLiteral("车位编号:") + space + QStringLiteral("\r\n还未登记过"));
                Picture1->Command6->setText(QStringLiteral("登记"));
                Picture1->Command6->setEnabled(true);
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
            // This closes the entry panel without CloseEntryPanel, because the branch above has
            // already decided whether the popup shows.
            Picture3->hide();
            MSFlexGrid2->setEnabled(true);
            Combo2[0]->setEnabled(true);
            Combo2[1]->setEnabled(true);

            Picture3->Text1[6]->setText(Clock::today().toString(QStringLiteral("yyyy/MM/dd")));
            // Indexes 6, 8 and 10 are not cleared; 6 has just been set to today's date.
            for (int i : {0, 1, 2, 5, 3, 4, 7, 9})
                Picture3->Text1[i]->clear();
            Picture3->Combo3->setCurrentIndex(-1);
            setTag(Picture3->Text1[5], QString());
            setTag(Picture3->Text1[2], QString());
            setTag(Picture1->Text2, QString());
        },
        ReportNumberBlank);
}
