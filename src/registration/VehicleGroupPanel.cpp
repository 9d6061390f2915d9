/*
 * Shows a popup over the registration window listing the grouped vehicle plates of the
 * registration shown, and lets the operator add plates, edit unsaved ones and mark saved ones for
 * removal. Context reads the registration id, owner fields, plate colour and garage straight from
 * the window's widgets. The grid keeps row 0 as a header, saved plates with their stored id in a
 * hidden column, and a blank last row for a new plate. Saving builds grid rows into a plan, stores
 * it, reloads the list from the database and then uploads the group when the garage has a ParkID,
 * holding the whole window meanwhile.
 */
#include "registration/VehicleGroupPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/Panel.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "registration/Registration.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "shell/Connection.h"

namespace {

// An empty IdCol marks a plate not yet saved, and every edit and removal rule tests that column.
constexpr int PlateCol = 1;
constexpr int RemoveCol = 2;
constexpr int IdCol = 3;


} // namespace

VehicleGroupPanel::VehicleGroupPanel(CW定期车位登记* window) : QFrame(window), window_(window)
{
    setObjectName(QStringLiteral("Picture8"));
    Twips::place(this, 3000, 1500, 3840, 4440);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    hide();

    Ui::label(this, {}, QStringLiteral("分组车辆"), 120, 60, 2400);
    Picture10 = Ui::closeBox(this, QStringLiteral("Picture10"), 3480, 60, 240);
    MSFlexGrid5 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid5"), {}, 120, 420, 3600, 3300);
    MSFlexGrid5->setFormatString(QStringLiteral("序 |车牌号        |取消 |"));
    // The id column has zero width, so the stored id is carried but not shown.
    MSFlexGrid5->setColWidth(IdCol, 0);
    for (int c = 0; c < MSFlexGrid5->Cols(); ++c)
        MSFlexGrid5->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid5->setRows(1);
    Text6 = Ui::make<QLineEdit>(this, QStringLiteral("Text6"), {}, 0, 0, 1200, 300);
    Text6->hide();
    Command19 = Ui::make<QPushButton>(this, QStringLiteral("Command19"), QStringLiteral("X"), 0, 0, 300, 300);
    Command19->hide();
    Command18 = Ui::make<QPushButton>(this, QStringLiteral("Command18"), QStringLiteral("保存/上传"), 1200, 3840, 1200, 360);
    Command20 = Ui::make<QPushButton>(this, QStringLiteral("Command20"), QStringLiteral("取消"), 2520, 3840, 1080, 360);

    connect(MSFlexGrid5, &FlexGrid::Click, this, &VehicleGroupPanel::MSFlexGrid5_Click);
    connect(Text6, &QLineEdit::textChanged, this, &VehicleGroupPanel::Text6_Change);
    OnKeyPress(Text6, [this](int& KeyAscii) { Text6_KeyPress(KeyAscii); });
    connect(Command19, &QPushButton::clicked, this, &VehicleGroupPanel::Command19_Click);
    connect(Command18, &QPushButton::clicked, this, &VehicleGroupPanel::Command18_Click);
    connect(Command20, &QPushButton::clicked, this, &VehicleGroupPanel::Command20_Click);
    connect(Picture10, &CloseBox::DblClick, this, &VehicleGroupPanel::Picture10_DblClick);
}

// The registration id is the Tag of the window's Text2 read with toInt, so an empty tag gives 0.
// Plate colour is set only when a vehicle type is chosen, and the garage only when the garage
// index is valid.
VehicleGroups::Context VehicleGroupPanel::Context() const
{
    const CW定期车位登记& w = *window_;
    VehicleGroups::Context c;
    c.registrationId = w.Picture1->Text2->property("Tag").toInt();
    c.entry.ownerName = w.Picture3->Text1[2]->text();
    c.entry.address = w.Picture3->Text1[5]->text();
    c.entry.phone = w.Picture3->Text1[3]->text();
    c.entry.certificate = w.Picture3->Text1[4]->text();
    c.entry.spaceNumber = w.Picture3->Text1[8]->text();
    c.entry.spaceName = w.Picture3->Text1[10]->text();
    if (w.Picture3->Combo1->currentIndex() >= 0)
        c.entry.plateColor = w.Picture3->Combo1->currentData().toInt();
    const int gi = w.Combo2[1]->currentIndex();
    if (gi >= 0 && gi < w.GarageLinks.size())
        c.garage = WhitelistGarage{w.GarageLinks[gi].ProjectID, w.GarageLinks[gi].ParkID};
    return c;
}

void VehicleGroupPanel::Open()
{
    const QWidget* over = window_->Picture3;
    // Centres the panel over the entry panel.
    move(over->x() + (over->width() - width()) / 2, over->y() + (over->height() - height()) / 2);
    show();
    raise();
    分组车辆列表(Context().registrationId);
}

// setRows(1) drops the old rows before sizing for the plates plus the header and a blank entry
// row. For example, three plates give five rows: header, 1 to 3, and blank row 4.
void VehicleGroupPanel::分组车辆列表(qint32 registrationId)
{
    ReopenDbConnection();
    const QList<VehicleGroupStore::Plate> plates = VehicleGroupStore::activePlates(DbConnection(), registrationId);
    Text6->hide();
    Command19->hide();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid5);
        MSFlexGrid5->setRows(1);
        MSFlexGrid5->setRows(int(plates.size()) + 2);
        for (int i = 0; i < plates.size(); ++i) {
            const int r = i + 1;
            MSFlexGrid5->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid5->setTextMatrix(r, PlateCol, plates[i].plate);
            MSFlexGrid5->setTextMatrix(r, RemoveCol, QStringLiteral("取消"));
            MSFlexGrid5->setTextMatrix(r, IdCol, QString::number(plates[i].id));
        }
    }
    EditLastRow();
}

void VehicleGroupPanel::EditLastRow()
{
    MSFlexGrid5->setRow(MSFlexGrid5->Rows() - 1);
    MSFlexGrid5->setCol(PlateCol);
    MSFlexGrid5_Click();
}

// Leaves just the header and one blank entry row.
void VehicleGroupPanel::ResetEntryRow()
{
    MSFlexGrid5->setRows(1);
    MSFlexGrid5->setRows(2);
    EditLastRow();
}

void VehicleGroupPanel::MSFlexGrid5_Click()
{
    Text6->hide();
    Command19->hide();
    // Row 0 is the header and is ignored.
    const int row = MSFlexGrid5->Row();
    if (row < 1 || row >= MSFlexGrid5->Rows())
        return;
    const int col = MSFlexGrid5->Col();
    if (col == PlateCol && MSFlexGrid5->TextMatrix(row, IdCol).isEmpty()) {
        // Only a plate not yet saved can be edited.
        MSFlexGrid5->placeOverCell(Text6);
        Text6->setText(MSFlexGrid5->TextMatrix(row, PlateCol));
        Text6->setCursorPosition(int(Text6->text().size()));
        Text6->show();
        Text6->raise();
        Text6->setFocus();
    } else if (col == RemoveCol && MSFlexGrid5->CellBackColor(row, PlateCol) != MarkedColor) {
        MSFlexGrid5->placeOverCell(Command19);
        Command19->show();
        Command19->raise();
    }
}

void VehicleGroupPanel::Text6_Change()
{
    // Only into the plate cell of an unsaved row, where the editor is placed.
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows() && MSFlexGrid5->Col() == PlateCol
        && MSFlexGrid5->TextMatrix(row, IdCol).isEmpty())
        MSFlexGrid5->setTextMatrix(row, PlateCol, Text6->text());
}

void VehicleGroupPanel::Text6_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    const int row = MSFlexGrid5->Row();
    // Enter on the last row numbers it and appends a fresh blank row. Enter on any other row just
    // returns to the last row.
    if (row == MSFlexGrid5->Rows() - 1) {
        MSFlexGrid5->setTextMatrix(row, 0, QString::number(row));
        MSFlexGrid5->setRows(MSFlexGrid5->Rows() + 1);
    }
    EditLastRow();
}

void VehicleGroupPanel::Command19_Click()
{
    const int row = MSFlexGrid5->Row();
    if (row < 1 || row >= MSFlexGrid5->Rows())
        return;
    // A saved plate is only marked with MarkedColor and is removed when the grid is saved. An
    // unsaved row is deleted.
    if (!MSFlexGrid5->TextMatrix(row, IdCol).isEmpty()) {
        MSFlexGrid5->setCol(PlateCol);
        MSFlexGrid5->setCellBackColor(row, PlateCol, MarkedColor);
    } else if (MSFlexGrid5->Rows() < 3) {
        ResetEntryRow();
    } else {
        MSFlexGrid5->RemoveItem(row);
        // Rows from the removed one down are renumbered; the blank last row stays unnumbered.
        for (int r = row; r < MSFlexGrid5->Rows() - 1; ++r)
            MSFlexGrid5->setTextMatrix(r, 0, QString::number(r));
    }
}

void VehicleGroupPanel::Command18_Click()
{
    Trap(
        [&] {
            ReopenDbConnection();
            const VehicleGroups::Context context = Context();
            QList<VehicleGroups::GridRow> rows;
            // Every row from 1 up, including the blank last row, goes to planSave together with
            // its removal mark.
            for (int r = 1; r < MSFlexGrid5->Rows(); ++r)
                rows << VehicleGroups::GridRow{MSFlexGrid5->TextMatrix(r, IdCol), MSFlexGrid5->TextMatrix(r, PlateCol),
                                               MSFlexGrid5->CellBackColor(r, PlateCol) == MarkedColor};
            try {
                VehicleGroupStore::save(DbConnection(), context.registrationId, VehicleGroups::planSave(rows),
                                        Clock::today());
            } catch (const AppError& e) {
                // The grid keeps the operator's changes for another try.
                MsgBox::show(VehicleGroups::transactionFailure(e));
                return;
            }
            // The grid is rebuilt from the database, so saved plates now carry their ids.
            分组车辆列表(context.registrationId);
            if (!context.garage.parkId.isEmpty())
                上传分组车辆信息(context.registrationId);
        },
        ReportNumberBlank);
}

void VehicleGroupPanel::上传分组车辆信息(qint32 registrationId)
{
    ReopenDbConnection();
    // The context is read again, but the registration id given by the caller replaces the one from
    // the tag.
    VehicleGroups::Context context = Context();
    context.registrationId = registrationId;
    // The whole registration window is held while the group's messages go.
    const WhitelistExchangeGuard hold{window_};
    // Each text the upload produces is shown in a message box as it arrives.
    VehicleGroups::upload(DbConnection(), context, *window_->Winsock1, Clock::now(),
                          [](const QString& text) { MsgBox::show(text); });
}

void VehicleGroupPanel::Command20_Click() { hide(); }

void VehicleGroupPanel::Picture10_DblClick() { hide(); }
