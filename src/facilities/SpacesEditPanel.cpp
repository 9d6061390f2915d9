// The space edit panel of CW车位设置: the space, its owner and the ownership history;
// saving, deleting, the calendars and the keys of its boxes.
#include "facilities/Spaces.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "facilities/SpaceStore.h"
#include "facilities/SpacesInfoPanel.h"
#include "facilities/SpacesScreen.h"
#include "facilities/SpacesSettlementPanel.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "platform/TreeIcons.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

const QString kNewOwner = QStringLiteral("新产权人");

using Sql::textOf;
// An amount in its plain form ("12.5", "200").
QString amountOf(const QVariant& v) { return Decimal::fromSql(v).toPlain(); }

// Enter moves on as a Tab would.
void sendTab(QWidget* from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
}

} // namespace

using namespace SpacesScreen;
using Ui::tag;
using Ui::setTag;

void CW车位设置::BuildEditPanel()
{
    const double w = 12000, h = 5460;
    const Ui::TitledPanel panel = Ui::panelWithTitle(this, QStringLiteral("Picture8"), (15360 - w) / 2, 1500, w, h,
                                                    kCaption, Ui::indexed("Image2", 0));
    Picture8 = panel.frame;
    Image2_0 = panel.close;

    // Left column: the space; middle column: the owner; right: the history.
    const double la = 60, ba = 1500, lb = 4260, bb = 5460, top = 420, step = 390;
    auto row = [&](int i) { return top + i * step; };
    const char* spaceLabels[4] = {"车位编号", "位置说明", "车位名称", "停车费收费标准"};
    const int spaceRows[4] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        Ui::fieldLabel(Picture8, QString::fromUtf8(spaceLabels[i]), la, row(spaceRows[i]), 1380);
        Text1[i] = Ui::make<QLineEdit>(Picture8, Ui::indexed("Text1", i), {}, ba, row(spaceRows[i]), 2580, 300);
    }
    Ui::fieldLabel(Picture8, QStringLiteral("车型"), la, row(4), 1380);
    Combo2 = Ui::make<QComboBox>(Picture8, QStringLiteral("Combo2"), {}, ba, row(4), 2580, 300);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Ui::fieldLabel(Picture8, QStringLiteral("产权类别"), la, row(5), 1380);
    ImageCombo1 = Ui::make<QComboBox>(Picture8, QStringLiteral("ImageCombo1"), {}, ba, row(5), 2580, 300);
    ImageCombo1->setEditable(true);
    Ui::fieldLabel(Picture8, QStringLiteral("对应颜色"), la, row(6), 1380);
    Picture4 = Ui::make<QFrame>(Picture8, QStringLiteral("Picture4"), {}, ba, row(6), 2580, 300);
    Picture4->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetSwatchDefault();

    Ui::fieldLabel(Picture8, QStringLiteral("产权人"), lb, row(0), 1140);
    Text6 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text6"), {}, bb, row(0), 2070, 300);
    setTag(Text6, QString());
    Command7 = Ui::iconButton(Picture8, QStringLiteral("Command7"), bb + 2070, row(0), 330, 300, TreeIcons::contents());
    Check1 = Ui::make<QCheckBox>(Picture8, QStringLiteral("Check1"), QStringLiteral("产权人自用"), bb, row(1), 2400, 300);
    Ui::fieldLabel(Picture8, QStringLiteral("收费项目"), lb, row(2), 1140);
    Combo3 = Ui::make<QComboBox>(Picture8, QStringLiteral("Combo3"), {}, bb, row(2), 2400, 300);
    Combo3->setEditable(false);
    Ui::fieldLabel(Picture8, QStringLiteral("金额"), lb, row(3), 1140);
    Text4 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text4"), {}, bb, row(3), 2400, 300);
    Ui::fieldLabel(Picture8, QStringLiteral("车牌号"), lb, row(4), 1140);
    Text5 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text5"), {}, bb, row(4), 2400, 300);
    Ui::fieldLabel(Picture8, QStringLiteral("拥有日期"), lb, row(5), 1140);
    Text7 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text7"), {}, bb, row(5), 2070, 300);
    Command12 = Ui::iconButton(Picture8, QStringLiteral("Command12"), bb + 2070, row(5), 330, 300, TreeIcons::dropDown());
    Ui::fieldLabel(Picture8, QStringLiteral("计费日期"), lb, row(6), 1140);
    Text8 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text8"), {}, bb, row(6), 2070, 300);
    Command13 = Ui::iconButton(Picture8, QStringLiteral("Command13"), bb + 2070, row(6), 330, 300, TreeIcons::dropDown());
    Ui::fieldLabel(Picture8, QStringLiteral("联系电话"), lb, row(7), 1140);
    Text13 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text13"), {}, bb, row(7), 2400, 300);
    Ui::fieldLabel(Picture8, QStringLiteral("结账日期"), lb, row(8), 1140);
    Text12 = Ui::make<QLineEdit>(Picture8, QStringLiteral("Text12"), {}, bb, row(8), 2070, 300);
    Command18 = Ui::iconButton(Picture8, QStringLiteral("Command18"), bb + 2070, row(8), 330, 300, TreeIcons::dropDown());

    MSFlexGrid3 = Ui::make<FlexGrid>(Picture8, QStringLiteral("MSFlexGrid3"), {}, 8100, top, w - 8100 - 60, row(8) + 300 - top);
    MSFlexGrid3->setFormatString(Ownership::HistoryFormat);
    {
        // A date "yyyy-MM-dd" shows whole in each date column.
        const int margin = 2 * (MSFlexGrid3->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MSFlexGrid3) + 1);
        const int date = MSFlexGrid3->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + margin + 2;
        for (int c : {Ownership::ColBought, Ownership::ColBilled, Ownership::ColSettled})
            if (MSFlexGrid3->columnWidth(c) < date)
                MSFlexGrid3->setColWidth(c, int(Twips::fromPx(date)));
    }
    MSFlexGrid3->setFixedCols(0);
    MSFlexGrid3->setRows(1);
    setTag(MSFlexGrid3, QString());

    const double buttons = h - 540;
    Command2 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command2"), QStringLiteral("车位产权复制"), 120, buttons, 1500, 390);
    Command2->setToolTip(QStringLiteral("选择管理处和车库后批量生成车位信息"));
    Command6 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command6"), QStringLiteral("全车库统一收费标准"), 1740, buttons, 2100, 390);
    Command8 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command8"), kNewOwner, 5460, buttons, 1200, 390);
    Command1[1] = Ui::make<QPushButton>(Picture8, Ui::indexed("Command1", 1), QStringLiteral("删除"), 6780, buttons, 1200, 390);
    Command1[2] = Ui::make<QPushButton>(Picture8, Ui::indexed("Command1", 2), QStringLiteral("确定"), 8100, buttons, 1200, 390);
    Command16 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command16"), QStringLiteral("结账"), 9420, buttons, 1140, 390);
    Command17 = Ui::make<QPushButton>(Picture8, QStringLiteral("Command17"), QStringLiteral("结账确定"), 10680, buttons, 1200, 390);
    Command16->hide();
    Command17->hide();

    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 0, 0, 2400, 3000);
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();
    MonthView1 = Ui::make<QCalendarWidget>(this, QStringLiteral("MonthView1"), {}, 0, 0, 4200, 3000);
    MonthView1->hide();
}

void CW车位设置::ClearEditPanel()
{
    Text1[0]->clear();
    Text1[1]->clear();
    Text1[2]->clear();
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    ImageCombo1->setCurrentIndex(-1);
    ImageCombo1->setEditText(QString());
    SetSwatchDefault();
    Check1->setChecked(false);
    Combo3->setCurrentIndex(-1);
    for (QLineEdit* box : {Text4, Text6, Text5, Text7, Text8, Text12, Text13})
        box->clear();
}

void CW车位设置::FillEditPanel(const QSqlRecord& q)
{
    auto v = [&](const char* column) { return q.value(QString::fromUtf8(column)); };
    Text1[0]->setText(textOf(v("车位编号")));
    Text1[1]->setText(textOf(v("位置说明")));
    Text1[2]->setText(textOf(v("车位名称")));
    Text1[3]->setText(v("收费标准").isNull() ? QStringLiteral("0") : amountOf(v("收费标准")));
    if (!v("车型").isNull()) {
        const int i = Combo2->findText(textOf(v("车型")), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            Combo2->setCurrentIndex(i);
    }
    ImageCombo1->setEditText(textOf(v("产权类别")));
    SetSwatch(Colours::toNumber(MSFlexGrid1->CellBackColor(MSFlexGrid1->Row(), MSFlexGrid1->Col())));
    Check1->setChecked(!v("自用").isNull() && v("自用").toLongLong() != 0);
    if (!v("收费项目").isNull()) {
        const QString item = Sql::code(textOf(v("收费项目")));
        for (int i = 0; i < Combo3->count(); ++i)
            if (Vb::CodeBeforeBlank(Combo3->itemText(i)) == item) {
                Combo3->setCurrentIndex(i);
                break;
            }
    }
    Text4->setText(v("费用").isNull() ? QString() : amountOf(v("费用")));
    Text6->setText(textOf(v("产权人")));
    setTag(Text6, textOf(v("ZH_ID")));
    Text5->setText(textOf(v("车牌号")));
    Text7->setText(textOf(v("购买时间")));
    Text8->setText(textOf(v("计费日期")));
    Text13->setText(textOf(v("联系电话")));
    setTag(MSFlexGrid3, textOf(v("产权人ID")));
}

void CW车位设置::SetSwatch(quint32 colour) { Colours::setBackColor(Picture4, colour); }
void CW车位设置::SetSwatchDefault() { Colours::setBackColor(Picture4, Colours::ButtonFace); }

void CW车位设置::ImageCombo1_Click(int index)
{
    if (index >= 0)
        SetSwatch(quint32(ImageCombo1->itemData(index).toLongLong()));
}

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
            const std::optional<Decimal> fee = Decimal::parse(Text1[3]->text());
            if (!fee) {
                MsgBox::show(QStringLiteral("停车费收费标准必须是数字"), MsgBox::OKOnly, MsgBox::Information);
                Text1[3]->setFocus();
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

Ownership::Fields CW车位设置::PanelFields() const
{
    Ownership::Fields f;
    f.number = Text1[0]->text();
    f.location = Text1[1]->text();
    f.name = Text1[2]->text();
    f.feeStandard = Text1[3]->text();
    f.vehicleType = Combo2->currentText();
    f.category = ImageCombo1->currentText();
    f.owner = Text6->text();
    f.zhId = tag(Text6);
    f.selfUse = Check1->isChecked();
    f.feeItem = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    f.amount = Text4->text();
    f.bought = Text7->text();
    f.billed = Text8->text();
    f.plate = Text5->text();
    f.phone = Text13->text();
    return f;
}

bool CW车位设置::CheckData()
{
    bool result = false;
    // An error while checking fails the check: nothing is saved on it.
    Trap(
        [&] {
            const Ownership::Check c = Ownership::check(PanelFields());
            if (c.ok()) {
                result = true;
                return;
            }
            MsgBox::show(c.message);
            switch (c.focus) {
            case Ownership::Focus::Number: Text1[0]->setFocus(); break;
            case Ownership::Focus::Category: ImageCombo1->setFocus(); break;
            case Ownership::Focus::Amount: Text4->setFocus(); break;
            case Ownership::Focus::Bought: Text7->setFocus(); break;
            case Ownership::Focus::Billed: Text8->setFocus(); break;
            case Ownership::Focus::None: break;
            }
        },
        ReportNumberBlank);
    return result;
}

void CW车位设置::SelectHistoryRow(int row)
{
    MSFlexGrid3->setRow(row);
    MSFlexGrid3->setCol(0);
    MSFlexGrid3->setRowSel(row);
    MSFlexGrid3->setColSel(MSFlexGrid3->Cols() - 1);
}

void CW车位设置::SetHistoryCells(int row, const QStringList& cells)
{
    for (int c = Ownership::ColBought; c < Ownership::HistoryCols; ++c)
        if (c != Ownership::ColSettled)
            MSFlexGrid3->setTextMatrix(row, c, cells[c]);
}

void CW车位设置::Command9_Click()
{
    Trap(
        [&] {
            if (tag(Picture1->Command9).isEmpty()) {
                Command8->setText(kCancel);
            } else {
                const WaitCursor hourglass;
                LoadHistory();
            }
            // The panel in the middle of the form, level with the map's middle.
            Picture8->move((width() - Picture8->width()) / 2, MSFlexGrid1->y() + (MSFlexGrid1->height() - Picture8->height()) / 2);
            Picture8->show();
            Picture8->raise();
            Command16->hide();
            Command17->hide();
            Text12->clear();
            Picture1->hide();
            Picture7->hide();
        },
        ReportNumberBlank);
}

void CW车位设置::LoadHistory()
{
    const QList<Ownership::Period> periods = Ownership::history(DbConnection(), idOf(tag(Picture1->Command9)));
    const qint64 current = idOf(tag(MSFlexGrid3));
    int shown = 0;
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid3);
        MSFlexGrid3->setRows(1);
        for (const Ownership::Period& p : periods) {
            const int row = MSFlexGrid3->Rows();
            MSFlexGrid3->setRows(row + 1);
            MSFlexGrid3->setTextMatrix(row, Ownership::ColNo, QString::number(row));
            SetHistoryCells(row, p.cells);
            MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, p.cells[Ownership::ColSettled]);
            MSFlexGrid3->setRowData(row, p.id);
            if (p.id == current)
                shown = row;
        }
    }
    if (MSFlexGrid3->Rows() == 1) {
        Command8->setText(kCancel);
    } else {
        if (shown == 0)
            shown = MSFlexGrid3->Rows() - 1;
        Command8->setText(kNewOwner);
        SelectHistoryRow(shown);
        ShowPeriod();
    }
}

void CW车位设置::ShowPeriod()
{
    const int row = MSFlexGrid3->Row();
    if (MSFlexGrid3->Rows() <= 1 || row < 1)
        return;
    Command8->setText(kNewOwner);
    Text6->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColOwner));
    setTag(Text6, MSFlexGrid3->TextMatrix(row, Ownership::ColZhId));
    Check1->setChecked(MSFlexGrid3->TextMatrix(row, Ownership::ColSelfUse) == kYes);
    const QString item = MSFlexGrid3->TextMatrix(row, Ownership::ColItem);
    if (!item.isEmpty()) {
        for (int i = 0; i < Combo3->count(); ++i)
            if (Vb::CodeBeforeBlank(Combo3->itemText(i)) == item) {
                Combo3->setCurrentIndex(i);
                break;
            }
    }
    Text4->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColAmount));
    Text7->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColBought));
    Text8->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColBilled));
    Text5->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColPlate));
    Text13->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColPhone));
    Text12->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColSettled));
    Command1[1]->setEnabled(true);
}

void CW车位设置::MSFlexGrid3_Click() { Trap([&] { ShowPeriod(); }, ReportNumberBlank); }

void CW车位设置::Command8_Click()
{
    Trap(
        [&] {
            if (Command8->text() != kNewOwner) {
                ShowPeriod();
                return;
            }
            for (int row = 1; row < MSFlexGrid3->Rows(); ++row) {
                if (!MSFlexGrid3->TextMatrix(row, Ownership::ColSettled).isEmpty())
                    continue;
                const QString owner = MSFlexGrid3->TextMatrix(row, Ownership::ColOwner);
                if (MsgBox::show(Ownership::openPeriodQuestion(owner), MsgBox::YesNo) != MsgBox::Yes)
                    return;
                // The panel sits centred over the edit panel, just above the
                // settlement date, which stays in sight to be typed.
                const QPoint above = Picture8->pos() + Text12->pos();
                Picture7->move(Picture8->x() + (Picture8->width() - Picture7->width()) / 2,
                               above.y() - Twips::toPx(30) - Picture7->height());
                SelectHistoryRow(row);
                ShowPeriod();
                显示应收帐();
                Command16->show();
                Command17->show();
                Text12->setText(Clock::today().toString(Qt::ISODate));
                Command17->setEnabled(false);
                return;
            }
            NewOwnerMode();
        },
        ReportNumberBlank);
}

void CW车位设置::NewOwnerMode()
{
    Command8->setText(kCancel);
    for (QLineEdit* box : {Text4, Text5, Text7, Text8}) {
        setTag(box, box->text());
        box->clear();
    }
    setTag(Command8, Text6->text());
    setTag(Command2, tag(Text6));
    Text6->clear();
    Command1[1]->setEnabled(false);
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
    const int row = MSFlexGrid3->Row();
    const bool hasRow = MSFlexGrid3->Rows() > 1 && row >= 1;
    Ownership::Context c;
    c.spaceId = idOf(tag(Picture1->Command9));
    c.periodId = hasRow ? MSFlexGrid3->RowData(row).toLongLong() : 0;
    c.office = OfficeCode();
    c.garage = GarageCode();
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();
    const Ownership::Kind kind = Ownership::kindOf(Command8->text(), tag(MSFlexGrid3), c.periodId);
    if (kind == Ownership::Kind::NewOwner && c.spaceId == 0 && (c.office.isEmpty() || c.garage.isEmpty())) {
        // A new space belongs to the chosen office and garage.
        MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    const QSqlDatabase db = DbConnection();
    const Ownership::Saved saved = Ownership::write(db, Ownership::plan(kind, PanelFields(), c));
    const Ownership::Period period = Ownership::period(db, saved.periodId);

    if (kind == Ownership::Kind::NewOwner) {
        setTag(Picture1->Command9, QString::number(saved.spaceId));
        const int added = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(added + 1);
        MSFlexGrid3->setTextMatrix(added, Ownership::ColNo, QString::number(added));
        MSFlexGrid3->setRowData(added, saved.periodId);
        SetHistoryCells(added, period.cells);
        SelectHistoryRow(added);
        setTag(MSFlexGrid3, QString::number(saved.periodId));
    } else {
        SetHistoryCells(row, period.cells);
    }
    Command8->setText(kNewOwner);
    Command1[1]->setEnabled(true);
    // Only the selected cell is repainted: the number and the category's colour.
    if (MSFlexGrid1->Rows() > 0 && MSFlexGrid1->Cols() > 0) {
        const int r = MSFlexGrid1->Row(), col = MSFlexGrid1->Col();
        MSFlexGrid1->setTextMatrix(r, col, Text1[0]->text());
        MSFlexGrid1->setCellBackColor(r, col, Picture4->palette().color(QPalette::Window));
    }
}

void CW车位设置::DeletePeriod()
{
    if (MsgBox::show(QStringLiteral("是否要删除产权人信息？"), MsgBox::YesNo) != MsgBox::Yes)
        return;
    const int row = MSFlexGrid3->Row();
    const qint64 periodId = MSFlexGrid3->Rows() > 1 && row >= 1 ? MSFlexGrid3->RowData(row).toLongLong() : 0;
    if (idOf(tag(MSFlexGrid3)) == periodId) {
        MsgBox::show(Text6->text() + QStringLiteral("是当前的产权人，不能删除"));
        return;
    }
    if (!Ownership::deletePeriod(DbConnection(), periodId)) {
        MsgBox::show(Ownership::HasReceivables);
        return;
    }
    if (MSFlexGrid3->Rows() > 2) {
        MSFlexGrid3->RemoveItem(row);
        for (int r = row; r < MSFlexGrid3->Rows(); ++r)
            MSFlexGrid3->setTextMatrix(r, Ownership::ColNo, QString::number(r));
        // The fields follow the period now selected, as a click on it would:
        // left on the deleted one, a save would write it over its neighbour.
        SelectHistoryRow(std::min(row, MSFlexGrid3->Rows() - 1));
        ShowPeriod();
    } else {
        MSFlexGrid3->setRows(1);
        Command8->setText(kCancel);
        Command1[1]->setEnabled(false);
    }
}

void CW车位设置::ToggleCalendar(QLineEdit* box, const QString& which)
{
    const QPoint at = Picture8->pos() + box->pos();
    MonthView1->move(at.x(), at.y() - Twips::toPx(15) - MonthView1->height());
    const bool opening = MonthView1->isHidden();
    MonthView1->setVisible(opening);
    setTag(MonthView1, which);
    if (opening) {
        // A box that holds no date opens the calendar on today; the
        // settlement date's calendar always opens on today.
        const QDate shown = box == Text12 ? QDate() : Vb::ToDate(box->text());
        MonthView1->setSelectedDate(shown.isValid() ? shown : Clock::today());
    }
    MonthView1->raise();
}

void CW车位设置::Command12_Click() { ToggleCalendar(Text7, QStringLiteral("7")); }
void CW车位设置::Command13_Click() { ToggleCalendar(Text8, QStringLiteral("8")); }
void CW车位设置::Command18_Click() { ToggleCalendar(Text12, QStringLiteral("12")); }

void CW车位设置::MonthView1_DateClick(const QDate& date)
{
    const QString which = tag(MonthView1);
    QLineEdit* box = which == QStringLiteral("7") ? Text7 : which == QStringLiteral("8") ? Text8 : which == QStringLiteral("12") ? Text12 : nullptr;
    if (box) {
        box->setText(date.toString(Qt::ISODate));
        box->setFocus();
    }
    MonthView1->hide();
}

void CW车位设置::Text1_KeyPress(int index, int& KeyAscii)
{
    Trap(
        [&] {
            Picture1->hide();
            if (KeyAscii == 13)
                sendTab(Text1[index]);
            if (index == 3) {
                const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
                if (KeyAscii == '.') {
                    if (Text1[3]->text().contains(QLatin1Char('.')))
                        KeyAscii = 0;
                } else if (!digit && KeyAscii != 8 && KeyAscii != 13) {
                    KeyAscii = 0;
                }
            }
        },
        ReportNumberBlank);
}

void CW车位设置::Combo2_KeyPress(int& KeyAscii)
{
    Trap(
        [&] {
            if (KeyAscii == 13)
                sendTab(Combo2->lineEdit());
        },
        ReportNumberBlank);
}
