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
#include "registration/RegistrationFeeStore.h"
#include "registration/RegistrationFees.h"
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
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRows(2);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setTextMatrix(1, c, QString());
    MSFlexGrid3->setRowData(1, 0);
    setTag(Command8, QString());
    Command8->hide();
    List2->hide();
    Text3->hide();
    const int gi = Combo2[1]->currentIndex();
    const GarageLink link = gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi] : GarageLink{};
    QString standard;
    if (fixed) {
        const int index = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
        standard = MapCells.value(index).收费标准;
    }
    const RegistrationFees::DefaultRow d =
        RegistrationFees::defaultRow(fixed, link.收费项目, FeeItemCodes, [&] {
            QStringList names;
            for (int i = 0; i < List2->count(); ++i)
                names << List2->item(i)->text();
            return names;
        }(), standard, link.无固定车位收费标准);
    MSFlexGrid3->setTextMatrix(1, 1, d.name);
    MSFlexGrid3->setTextMatrix(1, 2, d.amount);
    MSFlexGrid3->setTextMatrix(1, 3, d.code);
    MSFlexGrid3->setRowData(1, d.marked ? 1 : 0);
    setTag(Command8, d.itemLock ? RegistrationFees::Locked : QString());
    setTag(Text3, d.amountLock ? RegistrationFees::Locked : QString());
    MSFlexGrid3->setRow(1);
}

void CW定期车位登记::LoadFeeItems()
{
    const QList<RegistrationFees::LoadedItem> items =
        RegistrationFeeStore::activeItems(DbConnection(), Picture1->RegistrationId());
    MSFlexGrid3->setRows(1);
    for (const RegistrationFees::LoadedItem& item : items) {
        const int r = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(r + 1);
        MSFlexGrid3->setRow(r);
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid3->setTextMatrix(r, 1, item.name);
        MSFlexGrid3->setTextMatrix(r, 2, item.amount);
        MSFlexGrid3->setTextMatrix(r, 3, item.code);
        MSFlexGrid3->setTextMatrix(r, 4, QString::number(item.id));
        MSFlexGrid3->setRowData(r, 1);
        setTag(Command8, RegistrationFees::Locked);
        setTag(Text3, RegistrationFees::Locked);
    }
    const int blank = MSFlexGrid3->Rows();
    MSFlexGrid3->setRows(blank + 1);
    for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
        MSFlexGrid3->setTextMatrix(blank, c, QString());
    MSFlexGrid3->setRowData(blank, 0);
    MSFlexGrid3->setRow(blank);
    MSFlexGrid3->setCol(1);
    MSFlexGrid3_Click();
}

void CW定期车位登记::MSFlexGrid3_Click()
{
    Command5->setEnabled(false);
    Command4->setEnabled(false);
    if (MSFlexGrid3->Rows() <= 1)
        return;
    Command8->hide();
    List2->hide();
    Text3->hide();
    const int row = MSFlexGrid3->Row();
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
    MSFlexGrid3->setTextMatrix(row, 0, QStringLiteral(">"));
    const bool marked = MSFlexGrid3->RowData(row).toInt() == 1;
    if (MSFlexGrid3->Col() == 1) {
        if (!(marked && tag(Command8) == RegistrationFees::Locked)) {
            // The drop-down button at the right end of the cell.
            const QRect cell = MSFlexGrid3->CellRect();
            const double w = Twips::fromPx(Command8->width());
            Twips::place(Command8, cell.left() + cell.width() - w, cell.top(), w, Twips::fromPx(Command8->height()));
            Command8->show();
            Command8->raise();
        }
    } else if (!(marked && tag(Text3) == RegistrationFees::Locked)) {
        MSFlexGrid3->placeOverCell(Text3);
        Text3->setText(MSFlexGrid3->TextMatrix(row, MSFlexGrid3->Col()));
        Text3->show();
        Text3->raise();
        Text3->setFocus();
    }
    const int gi = Combo2[1]->currentIndex();
    const QString garageItem = gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi].收费项目 : QString();
    Command5->setEnabled(row != MSFlexGrid3->Rows() - 1 && MSFlexGrid3->TextMatrix(row, 3) != garageItem);
    Command4->setEnabled(true);
}

void CW定期车位登记::Command8_Click()
{
    const double buttonTop = Twips::fromPx(Command8->y()), buttonHeight = Twips::fromPx(Command8->height());
    const double listHeight = Twips::fromPx(List2->height());
    const double left = MSFlexGrid3->CellRect().left();
    const double top = buttonTop + buttonHeight + listHeight > Twips::fromPx(Frame2->height()) ? buttonTop - listHeight
                                                                                               : buttonTop + buttonHeight;
    List2->move(Twips::toPx(left), Twips::toPx(top));
    List2->setVisible(List2->isHidden());
    if (List2->isHidden())
        return;
    List2->raise();
    List2->clearSelection();
    List2->setCurrentRow(-1);
    const int row = MSFlexGrid3->Row();
    if (row != MSFlexGrid3->Rows() - 1) {
        const qsizetype i = FeeItemCodes.indexOf(MSFlexGrid3->TextMatrix(row, 3));
        if (i >= 0)
            List2->setCurrentRow(int(i));
    }
    List2->setFocus();
}

void CW定期车位登记::List2_Pick()
{
    const int i = List2->currentRow();
    if (i < 0 || !List2->item(i)->isSelected())
        return;
    const int row = MSFlexGrid3->Row();
    MSFlexGrid3->setTextMatrix(row, 1, List2->item(i)->text());
    MSFlexGrid3->setTextMatrix(row, 3, FeeItemCodes.value(i));
    if (tag(Text3) == RegistrationFees::Locked) {
        SaveFeeItemRow();
        setTag(Command8, RegistrationFees::Locked);
    }
    MSFlexGrid3->setCol(2);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Text3_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    Trap(
        [&] {
            MSFlexGrid3->setTextMatrix(MSFlexGrid3->Row(), 2, Decimal::val(Text3->text()).toString(2));
            SaveFeeItemRow();
            Text3->hide();
        },
        ReportDescription);
}

void CW定期车位登记::SaveFeeItemRow()
{
    Trap(
        [&] {
            const int row = MSFlexGrid3->Row();
            if (MSFlexGrid3->TextMatrix(row, 1).isEmpty()) {
                MsgBox::show(QStringLiteral("请确定收费项目"));
                MSFlexGrid3->setCol(1);
                MSFlexGrid3_Click();
                return;
            }
            const bool last = row == MSFlexGrid3->Rows() - 1;
            const qint64 id = RegistrationFeeStore::save(DbConnection(), Picture1->RegistrationId(),
                                                     last ? QString() : MSFlexGrid3->TextMatrix(row, 4),
                                                     MSFlexGrid3->TextMatrix(row, 3), MSFlexGrid3->TextMatrix(row, 2),
                                                     Clock::today());
            FeeRowSaved(row, id);
        },
        ReportDescription);
}

void CW定期车位登记::FeeRowSaved(int row, qint64 id)
{
    MSFlexGrid3->setTextMatrix(row, 4, QString::number(id));
    if (row == MSFlexGrid3->Rows() - 1) {
        const int blank = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(blank + 1);
        MSFlexGrid3->setRowData(blank, 0);
    }
    MSFlexGrid3->setRow(MSFlexGrid3->Rows() - 1);
    MSFlexGrid3->setCol(1);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Command5_Click()
{
    Trap(
        [&] {
            const int row = MSFlexGrid3->Row();
            const QString idText = MSFlexGrid3->TextMatrix(row, 4);
            if (!Vb::IsNumeric(idText))
                return;
            RegistrationFeeStore::end(DbConnection(), Picture1->RegistrationId(), qint64(Vb::Val(idText)),
                                  DTPicker1->date());
            if (MSFlexGrid3->Rows() > 2) {
                MSFlexGrid3->RemoveItem(row);
                for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
                    MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
            } else {
                MSFlexGrid3->setRows(1);
                MSFlexGrid3->setRows(2);
                for (int c = 0; c < MSFlexGrid3->Cols(); ++c)
                    MSFlexGrid3->setTextMatrix(1, c, QString());
                MSFlexGrid3->setRowData(1, 0);
            }
        },
        ReportDescription);
}

// The discount request screen, through the main window that owns it: opened
// (or brought to the front), nothing passed.
void CW定期车位登记::Command4_Click()
{
    OpenScreenOfMenu(QStringLiteral("停车费优惠签报"));
}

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
            if (MSFlexGrid3->Rows() == 2) {
                MsgBox::show(QStringLiteral("当前的登记车主没有设置收费项目，无法复制"));
                return;
            }
            const FeeItemCopyPanel& panel = *Picture6;
            if (panel.Check3->isChecked()
                && MsgBox::show(QStringLiteral("您选择采用覆盖复制，原有的收费项目和金额将被覆盖\r\n是否继续"), MsgBox::YesNo)
                    == MsgBox::No)
                return;
            panel.Text10->setText(RegistrationFees::lastSpaceText(panel.Text10->text(), MapCapacity));
            const int source = MSFlexGrid2->Row() * MSFlexGrid2->Cols() + MSFlexGrid2->Col();
            const RegistrationFees::CopyRange range =
                RegistrationFees::copyRange(panel.Text9->text(), panel.Text10->text(), MapCapacity, source, CellRegistrationIds);
            QList<RegistrationFees::CopyItem> items;
            for (int j = 1; j <= MSFlexGrid3->Rows() - 2; ++j)
                items << RegistrationFees::CopyItem{MSFlexGrid3->TextMatrix(j, 3), MSFlexGrid3->TextMatrix(j, 2)};
            RegistrationFeeStore::copy(DbConnection(), range.targets, items, panel.Check3->isChecked(), Clock::now(),
                                      Clock::today());
            Picture6->Close();
        },
        ReportDescription);
}
