#include "discounts/DiscountRequestsAttachmentsPanel.h"

#include <QPushButton>

#include "discounts/AttachmentFiles.h"
#include "discounts/DiscountForms.h"
#include "discounts/DiscountRules.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"

using namespace DiscountForms;

DiscountRequestsAttachmentsPanel::DiscountRequestsAttachmentsPanel(QWidget* screen) : QWidget(screen)
{
    setObjectName(QStringLiteral("RequestAttachments"));
    // Its controls stand where the screen's form puts them, less the corner.
    Twips::place(this, 4800, 5220, 8700, 2460);
    fieldLabel(this, QStringLiteral("附件"), 0, 0, 1200);
    MSFlexGrid3 = attachmentGrid(this, 1260, 0, 6060, 2460, 4380);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("添加附件"), 7440, 0, 1260, 360);
    Command7 = Ui::make<QPushButton>(this, QStringLiteral("Command7"), QStringLiteral("删除附件"), 7440, 480, 1260, 360);

    connect(Command3, &QPushButton::clicked, this, &DiscountRequestsAttachmentsPanel::Command3_Click);
    connect(Command7, &QPushButton::clicked, this, &DiscountRequestsAttachmentsPanel::DeleteClicked);
    connect(MSFlexGrid3, &FlexGrid::Click, this, &DiscountRequestsAttachmentsPanel::MSFlexGrid3_Click);
    connect(MSFlexGrid3, &FlexGrid::DblClick, this, &DiscountRequestsAttachmentsPanel::MSFlexGrid3_DblClick);
}

void DiscountRequestsAttachmentsPanel::Clear() { clearAttachments(MSFlexGrid3); }

void DiscountRequestsAttachmentsPanel::ShowStored(const QSqlDatabase& db, const QString& number)
{
    showAttachments(MSFlexGrid3, db, number);
}

void DiscountRequestsAttachmentsPanel::Allow(bool add, bool remove)
{
    Command3->setEnabled(add);
    Command7->setEnabled(remove);
}

// The files added since the last save are read whole before anything is
// written: a file that cannot be read stops the save.
bool DiscountRequestsAttachmentsPanel::ReadNew(QList<DiscountStore::NewAttachment>& files, QList<int>& rows) const
{
    for (int row = 1; row < MSFlexGrid3->Rows(); ++row) {
        if (!MSFlexGrid3->TextMatrix(row, 3).isEmpty())
            continue;
        const QString path = MSFlexGrid3->TextMatrix(row, 1);
        const AttachmentFiles::ReadResult file = AttachmentFiles::ReadWhole(path);
        if (!file.ok) {
            MsgBox::show(QStringLiteral("附件 ") + path + QStringLiteral(" 无法读取：") + file.description +
                             QStringLiteral("\r\n签报没有保存。"),
                         MsgBox::OKOnly, MsgBox::Information, QStringLiteral("写图像数据出错!"));
            return false;
        }
        files << DiscountStore::NewAttachment{DiscountRules::StoredName(path), file.content};
        rows << row;
    }
    return true;
}

void DiscountRequestsAttachmentsPanel::ShowSaved(const QList<int>& rows, const QList<qint64>& ids,
                                                 const QList<DiscountStore::NewAttachment>& files)
{
    for (int i = 0; i < rows.size() && i < ids.size(); ++i) {
        MSFlexGrid3->setTextMatrix(rows[i], 3, QString::number(ids[i]));
        MSFlexGrid3->setTextMatrix(rows[i], 1, files[i].name);
    }
}

int DiscountRequestsAttachmentsPanel::ChosenRow() const
{
    if (MSFlexGrid3->Rows() <= 1)
        return 0;
    return qMax(0, MSFlexGrid3->Row());
}

QString DiscountRequestsAttachmentsPanel::FileAt(int row) const { return MSFlexGrid3->TextMatrix(row, 1); }

QString DiscountRequestsAttachmentsPanel::StoredIdAt(int row) const { return MSFlexGrid3->TextMatrix(row, 3); }

void DiscountRequestsAttachmentsPanel::RemoveRow(int row)
{
    if (MSFlexGrid3->Rows() == 2) {
        MSFlexGrid3->setRows(1);
    } else {
        MSFlexGrid3->RemoveItem(row);
        for (int r = row; r < MSFlexGrid3->Rows(); ++r)
            MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
    }
}

void DiscountRequestsAttachmentsPanel::Command3_Click()
{
    // Adding a file ends silently when it fails.
    Trap(
        [&] {
            const QString path = MsgBox::openFileName(QStringLiteral("添加附件"), lastFile_, QStringLiteral("所有文件 (*)"));
            if (path.isEmpty())
                return;
            lastFile_ = path;
            addAttachment(MSFlexGrid3, path, QString());
            const int row = MSFlexGrid3->Rows() - 1;
            MSFlexGrid3->setRow(row);
            MSFlexGrid3->setCol(0);
            MSFlexGrid3->setColSel(MSFlexGrid3->Cols() - 1);
        },
        [](const AppError&) {});
}

void DiscountRequestsAttachmentsPanel::MSFlexGrid3_Click()
{
    Trap(
        [&] {
            Command7->setEnabled(false);
            if (MSFlexGrid3->Rows() <= 1)
                return;
            clickAttachment(MSFlexGrid3);
            // Deleting is for a request whose attachments may change.
            Command7->setEnabled(Command3->isEnabled());
        },
        ReportNumberBlank);
}

void DiscountRequestsAttachmentsPanel::MSFlexGrid3_DblClick()
{
    Trap(
        [&] {
            if (MSFlexGrid3->Rows() > 1)
                openAttachment(MSFlexGrid3);
        },
        ReportNumberBlank);
}
