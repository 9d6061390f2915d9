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
    Picture3->MSFlexGrid3->setRows(1);
    Picture3->MSFlexGrid3->setRows(2);
    for (int c = 0; c < Picture3->MSFlexGrid3->Cols(); ++c)
        Picture3->MSFlexGrid3->setTextMatrix(1, c, QString());
    Picture3->MSFlexGrid3->setRowData(1, 0);
    setTag(Picture3->Command8, QString());
    Picture3->Command8->hide();
    Picture3->List2->hide();
    Picture3->Text3->hide();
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
            for (int i = 0; i < Picture3->List2->count(); ++i)
                names << Picture3->List2->item(i)->text();
            return names;
        }(), standard, link.无固定车位收费标准);
    Picture3->MSFlexGrid3->setTextMatrix(1, 1, d.name);
    Picture3->MSFlexGrid3->setTextMatrix(1, 2, d.amount);
    Picture3->MSFlexGrid3->setTextMatrix(1, 3, d.code);
    Picture3->MSFlexGrid3->setRowData(1, d.marked ? 1 : 0);
    setTag(Picture3->Command8, d.itemLock ? RegistrationFees::Locked : QString());
    setTag(Picture3->Text3, d.amountLock ? RegistrationFees::Locked : QString());
    Picture3->MSFlexGrid3->setRow(1);
}

void CW定期车位登记::LoadFeeItems()
{
    const QList<RegistrationFees::LoadedItem> items =
        RegistrationFeeStore::activeItems(DbConnection(), Picture1->RegistrationId());
    Picture3->MSFlexGrid3->setRows(1);
    for (const RegistrationFees::LoadedItem& item : items) {
        const int r = Picture3->MSFlexGrid3->Rows();
        Picture3->MSFlexGrid3->setRows(r + 1);
        Picture3->MSFlexGrid3->setRow(r);
        Picture3->MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        Picture3->MSFlexGrid3->setTextMatrix(r, 1, item.name);
        Picture3->MSFlexGrid3->setTextMatrix(r, 2, item.amount);
        Picture3->MSFlexGrid3->setTextMatrix(r, 3, item.code);
        Picture3->MSFlexGrid3->setTextMatrix(r, 4, QString::number(item.id));
        Picture3->MSFlexGrid3->setRowData(r, 1);
        setTag(Picture3->Command8, RegistrationFees::Locked);
        setTag(Picture3->Text3, RegistrationFees::Locked);
    }
    const int blank = Picture3->MSFlexGrid3->Rows();
    Picture3->MSFlexGrid3->setRows(blank + 1);
    for (int c = 0; c < Picture3->MSFlexGrid3->Cols(); ++c)
        Picture3->MSFlexGrid3->setTextMatrix(blank, c, QString());
    Picture3->MSFlexGrid3->setRowData(blank, 0);
    Picture3->MSFlexGrid3->setRow(blank);
    Picture3->MSFlexGrid3->setCol(1);
    MSFlexGrid3_Click();
}

void CW定期车位登记::MSFlexGrid3_Click()
{
    Picture3->Command5->setEnabled(false);
    Picture3->Command4->setEnabled(false);
    if (Picture3->MSFlexGrid3->Rows() <= 1)
        return;
    Picture3->Command8->hide();
    Picture3->List2->hide();
    Picture3->Text3->hide();
    const int row = Picture3->MSFlexGrid3->Row();
    for (int r = 1; r < Picture3->MSFlexGrid3->Rows(); ++r)
        Picture3->MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
    Picture3->MSFlexGrid3->setTextMatrix(row, 0, QStringLiteral(">"));
    const bool marked = Picture3->MSFlexGrid3->RowData(row).toInt() == 1;
    if (Picture3->MSFlexGrid3->Col() == 1) {
        if (!(marked && tag(Picture3->Command8) == RegistrationFees::Locked)) {
            // The drop-down button at the right end of the cell.
            const QRect cell = Picture3->MSFlexGrid3->CellRect();
            const double w = Twips::fromPx(Picture3->Command8->width());
            Twips::place(Picture3->Command8, cell.left() + cell.width() - w, cell.top(), w, Twips::fromPx(Picture3->Command8->height()));
            Picture3->Command8->show();
            Picture3->Command8->raise();
        }
    } else if (!(marked && tag(Picture3->Text3) == RegistrationFees::Locked)) {
        Picture3->MSFlexGrid3->placeOverCell(Picture3->Text3);
        Picture3->Text3->setText(Picture3->MSFlexGrid3->TextMatrix(row, Picture3->MSFlexGrid3->Col()));
        Picture3->Text3->show();
        Picture3->Text3->raise();
        Picture3->Text3->setFocus();
    }
    const int gi = Combo2[1]->currentIndex();
    const QString garageItem = gi >= 0 && gi < GarageLinks.size() ? GarageLinks[gi].收费项目 : QString();
    Picture3->Command5->setEnabled(row != Picture3->MSFlexGrid3->Rows() - 1 && Picture3->MSFlexGrid3->TextMatrix(row, 3) != garageItem);
    Picture3->Command4->setEnabled(true);
}

void CW定期车位登记::Command8_Click()
{
    const double buttonTop = Twips::fromPx(Picture3->Command8->y()), buttonHeight = Twips::fromPx(Picture3->Command8->height());
    const double listHeight = Twips::fromPx(Picture3->List2->height());
    const double left = Picture3->MSFlexGrid3->CellRect().left();
    const double top = buttonTop + buttonHeight + listHeight > Twips::fromPx(Picture3->Frame2->height()) ? buttonTop - listHeight
                                                                                               : buttonTop + buttonHeight;
    Picture3->List2->move(Twips::toPx(left), Twips::toPx(top));
    Picture3->List2->setVisible(Picture3->List2->isHidden());
    if (Picture3->List2->isHidden())
        return;
    Picture3->List2->raise();
    Picture3->List2->clearSelection();
    Picture3->List2->setCurrentRow(-1);
    const int row = Picture3->MSFlexGrid3->Row();
    if (row != Picture3->MSFlexGrid3->Rows() - 1) {
        const qsizetype i = FeeItemCodes.indexOf(Picture3->MSFlexGrid3->TextMatrix(row, 3));
        if (i >= 0)
            Picture3->List2->setCurrentRow(int(i));
    }
    Picture3->List2->setFocus();
}

void CW定期车位登记::List2_Pick()
{
    const int i = Picture3->List2->currentRow();
    if (i < 0 || !Picture3->List2->item(i)->isSelected())
        return;
    const int row = Picture3->MSFlexGrid3->Row();
    Picture3->MSFlexGrid3->setTextMatrix(row, 1, Picture3->List2->item(i)->text());
    Picture3->MSFlexGrid3->setTextMatrix(row, 3, FeeItemCodes.value(i));
    if (tag(Picture3->Text3) == RegistrationFees::Locked) {
        SaveFeeItemRow();
        setTag(Picture3->Command8, RegistrationFees::Locked);
    }
    Picture3->MSFlexGrid3->setCol(2);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Text3_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    Trap(
        [&] {
            Picture3->MSFlexGrid3->setTextMatrix(Picture3->MSFlexGrid3->Row(), 2, Decimal::val(Picture3->Text3->text()).toString(2));
            SaveFeeItemRow();
            Picture3->Text3->hide();
        },
        ReportDescription);
}

void CW定期车位登记::SaveFeeItemRow()
{
    Trap(
        [&] {
            const int row = Picture3->MSFlexGrid3->Row();
            if (Picture3->MSFlexGrid3->TextMatrix(row, 1).isEmpty()) {
                MsgBox::show(QStringLiteral("请确定收费项目"));
                Picture3->MSFlexGrid3->setCol(1);
                MSFlexGrid3_Click();
                return;
            }
            const bool last = row == Picture3->MSFlexGrid3->Rows() - 1;
            const qint64 id = RegistrationFeeStore::save(DbConnection(), Picture1->RegistrationId(),
                                                     last ? QString() : Picture3->MSFlexGrid3->TextMatrix(row, 4),
                                                     Picture3->MSFlexGrid3->TextMatrix(row, 3), Picture3->MSFlexGrid3->TextMatrix(row, 2),
                                                     Clock::today());
            FeeRowSaved(row, id);
        },
        ReportDescription);
}

void CW定期车位登记::FeeRowSaved(int row, qint64 id)
{
    Picture3->MSFlexGrid3->setTextMatrix(row, 4, QString::number(id));
    if (row == Picture3->MSFlexGrid3->Rows() - 1) {
        const int blank = Picture3->MSFlexGrid3->Rows();
        Picture3->MSFlexGrid3->setRows(blank + 1);
        Picture3->MSFlexGrid3->setRowData(blank, 0);
    }
    Picture3->MSFlexGrid3->setRow(Picture3->MSFlexGrid3->Rows() - 1);
    Picture3->MSFlexGrid3->setCol(1);
    MSFlexGrid3_Click();
}

void CW定期车位登记::Command5_Click()
{
    Trap(
        [&] {
            const int row = Picture3->MSFlexGrid3->Row();
            const QString idText = Picture3->MSFlexGrid3->TextMatrix(row, 4);
            if (!Vb::IsNumeric(idText))
                return;
            RegistrationFeeStore::end(DbConnection(), Picture1->RegistrationId(), qint64(Vb::Val(idText)),
                                  Picture3->DTPicker1->date());
            if (Picture3->MSFlexGrid3->Rows() > 2) {
                Picture3->MSFlexGrid3->RemoveItem(row);
                for (int r = 1; r < Picture3->MSFlexGrid3->Rows(); ++r)
                    Picture3->MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
            } else {
                Picture3->MSFlexGrid3->setRows(1);
                Picture3->MSFlexGrid3->setRows(2);
                for (int c = 0; c < Picture3->MSFlexGrid3->Cols(); ++c)
                    Picture3->MSFlexGrid3->setTextMatrix(1, c, QString());
                Picture3->MSFlexGrid3->setRowData(1, 0);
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
            if (Picture3->MSFlexGrid3->Rows() == 2) {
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
            for (int j = 1; j <= Picture3->MSFlexGrid3->Rows() - 2; ++j)
                items << RegistrationFees::CopyItem{Picture3->MSFlexGrid3->TextMatrix(j, 3), Picture3->MSFlexGrid3->TextMatrix(j, 2)};
            RegistrationFeeStore::copy(DbConnection(), range.targets, items, panel.Check3->isChecked(), Clock::now(),
                                      Clock::today());
            Picture6->Close();
        },
        ReportDescription);
}
