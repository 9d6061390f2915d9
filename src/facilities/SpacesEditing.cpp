// The space edit panel's work on CW车位设置: opening it from the information
// panel, saving the space and its owner, deleting a period, the garage-wide
// fee standard, and the calendar of its date boxes.
#include "facilities/Spaces.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>

#include "common/Decimal.h"
#include "facilities/SpaceStore.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesInfoPanel.h"
#include "facilities/SpacesScreen.h"
#include "facilities/SpacesSettlementPanel.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using namespace SpacesScreen;
using Ui::setTag;
using Ui::tag;

void CW车位设置::Command9_Click()
{
    Trap(
        [&] {
            if (tag(Picture1->Command9).isEmpty()) {
                Picture8->NoHistory();
            } else {
                const WaitCursor hourglass;
                LoadHistory();
            }
            // The panel in the middle of the form, level with the map's middle.
            Picture8->Open(MSFlexGrid1);
            Picture1->hide();
            Picture7->hide();
        },
        ReportNumberBlank);
}

void CW车位设置::LoadHistory()
{
    Picture8->ListHistory(Ownership::history(DbConnection(), idOf(tag(Picture1->Command9))));
}

bool CW车位设置::CheckData() { return Picture8->CheckData(); }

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
            QLineEdit* standard = Picture8->Text1[3];
            const std::optional<Decimal> fee = Decimal::parse(standard->text());
            if (!fee) {
                MsgBox::show(QStringLiteral("停车费收费标准必须是数字"), MsgBox::OKOnly, MsgBox::Information);
                standard->setFocus();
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
    const int row = Picture8->MSFlexGrid3->Row();
    Ownership::Context c;
    c.spaceId = idOf(tag(Picture1->Command9));
    c.periodId = Picture8->SelectedPeriodId();
    c.office = OfficeCode();
    c.garage = GarageCode();
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();
    const Ownership::Kind kind = Picture8->SaveKind();
    if (kind == Ownership::Kind::NewOwner && c.spaceId == 0 && (c.office.isEmpty() || c.garage.isEmpty())) {
        // A new space belongs to the chosen office and garage.
        MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    const QSqlDatabase db = DbConnection();
    const Ownership::Saved saved = Ownership::write(db, Ownership::plan(kind, Picture8->Fields(), c));
    const Ownership::Period period = Ownership::period(db, saved.periodId);

    if (kind == Ownership::Kind::NewOwner)
        setTag(Picture1->Command9, QString::number(saved.spaceId));
    Picture8->ShowSaved(kind, row, saved.periodId, period.cells);
    // Only the selected cell is repainted: the number and the category's colour.
    if (MSFlexGrid1->Rows() > 0 && MSFlexGrid1->Cols() > 0) {
        const int r = MSFlexGrid1->Row(), col = MSFlexGrid1->Col();
        MSFlexGrid1->setTextMatrix(r, col, Picture8->Text1[0]->text());
        MSFlexGrid1->setCellBackColor(r, col, Picture8->SwatchColour());
    }
}

void CW车位设置::DeletePeriod()
{
    if (MsgBox::show(QStringLiteral("是否要删除产权人信息？"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    const qint64 periodId = Picture8->SelectedPeriodId();
    if (Picture8->CurrentPeriodId() == periodId) {
        MsgBox::show(Picture8->Text6->text() + QStringLiteral("是当前的产权人，不能删除"));
        return;
    }
    if (!Ownership::deletePeriod(DbConnection(), periodId)) {
        MsgBox::show(Ownership::HasReceivables);
        return;
    }
    Picture8->RemoveSelectedPeriod();
}

void CW车位设置::ToggleCalendar(QLineEdit* box)
{
    const QPoint at = Picture8->pos() + box->pos();
    MonthView1->move(at.x(), at.y() - Twips::toPx(15) - MonthView1->height());
    const bool opening = MonthView1->isHidden();
    MonthView1->setVisible(opening);
    setTag(MonthView1, box == Picture8->Text7 ? QStringLiteral("7") : box == Picture8->Text8 ? QStringLiteral("8") : QStringLiteral("12"));
    if (opening) {
        // A box that holds no date opens the calendar on today; the
        // settlement date's calendar always opens on today.
        const QDate shown = box == Picture8->Text12 ? QDate() : Vb::ToDate(box->text());
        MonthView1->setSelectedDate(shown.isValid() ? shown : Clock::today());
    }
    MonthView1->raise();
}

void CW车位设置::MonthView1_DateClick(const QDate& date)
{
    const QString which = tag(MonthView1);
    QLineEdit* box = which == QStringLiteral("7")    ? Picture8->Text7
                     : which == QStringLiteral("8")  ? Picture8->Text8
                     : which == QStringLiteral("12") ? Picture8->Text12
                                                     : nullptr;
    if (box) {
        box->setText(date.toString(Qt::ISODate));
        box->setFocus();
    }
    MonthView1->hide();
}
