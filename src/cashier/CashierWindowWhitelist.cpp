// The cashier window's whitelist panel.
#include "cashier/Cashier.h"

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "common/Months.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "cashier/CashierWindowLook.h"
#include "whitelist/WhitelistClient.h"

using Cashier::RowState;

using namespace CashierWindow;

// ---- the whitelist panel ----

void frm停车费收费::停车场接口信息(qint64 garageId)
{
    GarageInterfaceNote.clear();
    GarageInterfaceNote = CashierStore::interfaceNote(DbConnection(), garageId);
}

QString frm停车费收费::有效截止日期() const
{
    const CashierStore::Garage* g = selectedGarage();
    if (!g || g->feeItem.trimmed().isEmpty() || MSFlexGrid2->Rows() < 2)
        return {};
    const qint64 djId = MSFlexGrid2->TextMatrix(1, MSFlexGrid2->Cols() - 1).toLongLong();
    return Cashier::WhitelistEndDate(CashierStore::feeItemMonths(DbConnection(), djId, g->feeItem), g->feeItem);
}

void frm停车费收费::OpenWhitelistPanel()
{
    if (MSFlexGrid2->Rows() < 2)
        return;
    Text8[0]->setText(MSFlexGrid2->TextMatrix(1, 1));
    Text8[1]->setText(MSFlexGrid2->TextMatrix(1, 2));
    Text8[2]->setText(MSFlexGrid2->TextMatrix(1, 4));
    Text8[3]->setText(MSFlexGrid2->TextMatrix(1, 5));
    const QString registered = MSFlexGrid2->TextMatrix(1, 3);
    Text8[4]->setText(registered.isEmpty() ? Vb::ShortDate(Clock::today()) : registered);
    Text8[5]->setText(有效截止日期());
    Picture3->show();
    Picture3->raise();
}

void frm停车费收费::Command11_Click()
{
    const CashierStore::Garage* g = selectedGarage();
    if (!g || g->parkId.isEmpty()) {
        MsgBox::show(QStringLiteral("没有设置停车场系统接口"));
        return;
    }
    OpenWhitelistPanel();
}

void frm停车费收费::Command10_Click() { Picture3->hide(); }

void frm停车费收费::Command9_Click()
{
    if (whitelistClient->isBusy())
        return;
    const QString end = Text8[5]->text();
    const std::optional<QString> stamp = WhitelistMessage::timestamp(end);
    if (end.trimmed().isEmpty() || !stamp || stamp->isEmpty()) {
        MsgBox::show(QStringLiteral("有效截止日期非法，不能上传白名单"));
        return;
    }
    const CashierStore::Garage* g = selectedGarage();
    const WhitelistGarage garage{g ? g->projectId : QString(), g ? g->parkId : QString()};
    const WhitelistMessage message = WhitelistMessage::cashierExtension(Text8[0]->text(), garage, end);
    if (!message.isValid()) {
        MsgBox::show(WhitelistClient::describe(*message.error()));
        return;
    }
    QPointer<frm停车费收费> self(this);
    WhitelistResult result;
    {
        // The window keeps painting while it waits; nothing in it can start
        // a second exchange or change the registration meanwhile.
        const WhitelistExchangeGuard hold{this};
        result = whitelistClient->send(message);
    }
    if (!self || result.failure == WhitelistFailure::Abandoned)
        return;
    switch (result.outcome) {
    case WhitelistOutcome::Accepted:
        MsgBox::show(WhitelistReplyText::accepted());
        Picture3->hide();
        break;
    case WhitelistOutcome::Refused: MsgBox::show(WhitelistReplyText::refused(result.reply)); break;
    case WhitelistOutcome::Failed: MsgBox::show(result.detail); break;
    }
}
