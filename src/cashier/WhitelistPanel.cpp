/*
 * Shows one registration in six read-only fields and uploads its end date to the whitelist gateway
 * for the registration's garage. Open fills the fields and keeps the garage; the panel must be
 * opened this way before "上传" is pressed. Command9_Click checks the end date, builds the message
 * and sends it synchronously through the panel's own client, then reports the answer. The close
 * box and "取消" both only hide the panel.
 */
#include "cashier/WhitelistPanel.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/PanelDrag.h"
#include "whitelist/WhitelistClient.h"

WhitelistPanel::WhitelistPanel(QWidget* screen) : QFrame(screen)
{
    const double width = 6000;
    Image5 = Ui::makeTitledPanel(this, QStringLiteral("Picture3"), 5400, 1500, width, 4560,
                                 QStringLiteral("白名单同步处理"), QStringLiteral("Image5"), Ui::PanelBorder::Raised)
                 .close;
    Ui::makeDraggable(this);
    // The captions line up by index with Text8, so Text8[0] is the plate and Text8[5] the end
    // date. Labels sit 30 below their field's top, one row every 480.
    const char16_t* captions[] = {u"车牌号", u"姓名", u"地址", u"电话", u"开始日期", u"截止日期"};
    for (int i = 0; i < 6; ++i) {
        Ui::fieldLabel(this, QString::fromUtf16(captions[i]), 120, 630 + i * 480, 1140);
        Text8[i] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text8"), i), {}, 1380, 600 + i * 480, 4440, 345);
        Text8[i]->setReadOnly(true);
    }
    Ui::label(this, {}, QStringLiteral("* 为必输项"), 240, 3960, 2000);
    Command9 = Ui::make<QPushButton>(this, QStringLiteral("Command9"), QStringLiteral("上传"), 3180, 3840, 1200, 480);
    Command10 = Ui::make<QPushButton>(this, QStringLiteral("Command10"), QStringLiteral("取消"), 4560, 3840, 1200, 480);
    whitelistClient = new WhitelistClient(this);

    connect(Command9, &QPushButton::clicked, this, &WhitelistPanel::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &WhitelistPanel::Command10_Click);
    connect(Image5, &CloseBox::clicked, this, &WhitelistPanel::Command10_Click);
}

void WhitelistPanel::Open(const Entry& entry)
{
    // Same order as the captions; Command9_Click reads the plate from Text8[0] and the end date
    // from Text8[5].
    const QString texts[] = {entry.plate, entry.name, entry.address, entry.phone, entry.start, entry.end};
    for (int i = 0; i < 6; ++i)
        Text8[i]->setText(texts[i]);
    garage_ = entry.garage;
    show();
    raise();
}

void WhitelistPanel::Command10_Click() { hide(); }

void WhitelistPanel::Command9_Click()
{
    // A press while a send is still running is ignored, with no message.
    if (whitelistClient->isBusy())
        return;
    const QString end = Text8[5]->text();
    const std::optional<QString> stamp = WhitelistMessage::timestamp(end);
    // Refused when the end date is blank, unreadable, or gives an empty timestamp.
    if (end.trimmed().isEmpty() || !stamp || stamp->isEmpty()) {
        MsgBox::show(QStringLiteral("有效截止日期非法，不能上传白名单"));
        return;
    }
    const WhitelistMessage message = WhitelistMessage::cashierExtension(Text8[0]->text(), garage_, end);
    if (!message.isValid()) {
        MsgBox::show(WhitelistClient::describe(*message.error()));
        return;
    }
    // The send lets events run, so the panel can be destroyed before it returns; self turns null
    // then.
    QPointer<WhitelistPanel> self(this);
    WhitelistResult result;
    {
        // The window keeps painting while it waits; nothing in it can start
        // a second exchange or change the registration meanwhile.
        const WhitelistExchangeGuard hold{parentWidget()};
        result = whitelistClient->send(message);
    }
    if (!self || result.failure == WhitelistFailure::Abandoned)
        return;
    switch (result.outcome) {
    case WhitelistOutcome::Accepted:
        MsgBox::show(WhitelistReplyText::accepted());
        // Only acceptance hides the panel; after a refusal or a failure it stays open so the
        // upload can be tried again.
        hide();
        break;
    case WhitelistOutcome::Refused: MsgBox::show(WhitelistReplyText::refused(result.reply)); break;
    case WhitelistOutcome::Failed: MsgBox::show(result.detail); break;
    }
}
