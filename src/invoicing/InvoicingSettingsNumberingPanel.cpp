/*
 * Builds the numbering panel's two digit boxes and keeps the explanation label in step with them.
 * Any text change in either box asks Invoicing::numberingExplanation for new text. Each typed key
 * goes through Invoicing::numberingKey together with the cursor position. Open fills both boxes,
 * which refreshes the label through textChanged, and 确定 is passed on as SaveClicked.
 */
#include "invoicing/InvoicingSettingsNumberingPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "invoicing/InvoicingRules.h"
#include "platform/Controls.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"

FileNumberingPanel::FileNumberingPanel(QWidget* screen) : QFrame(screen)
{
    Image4 = Ui::makeTitledPanel(this, QStringLiteral("Picture4"), 3900, 1500, 6300, 3360, QStringLiteral("接口文件编号设置"),
                                 QStringLiteral("Image4"), Ui::PanelBorder::Raised, Ui::indexed(QStringLiteral("Label1"), 8), 300)
                 .close;
    Ui::fieldLabel(this, Ui::indexed(QStringLiteral("Label1"), 9), QStringLiteral("编号字"), 150, 630, 1080);
    Text5[0] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text5"), 0), {}, 1320, 600, 900, 360);
    Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 12), QStringLiteral("（数字，最多3位，第一位不能为0）"), 2340, 630,
              3840);
    Ui::fieldLabel(this, Ui::indexed(QStringLiteral("Label1"), 10), QStringLiteral("起始编号"), 150, 1140, 1080);
    Text5[1] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text5"), 1), {}, 1320, 1110, 1800, 360);
    Label1_11 = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 11), QStringLiteral("【说明】导出文件的编号将从000000001开始"),
                          150, 1710, 6000);
    Command10 = Ui::make<QPushButton>(this, QStringLiteral("Command10"), QStringLiteral("确定"), 4860, 2700, 1200, 420);
    // Digits only, no 0 first: the key filter, and this for pasted text. The
    // start number stays within the column's whole numbers.
    Text5[0]->setMaxLength(3);
    // The lengths match the validators: the prefix has 1 to 3 digits and the start 1 to 9, so
    // 999999999 is the largest start and "012" is refused.
    Text5[1]->setMaxLength(9);
    // The validators also hold for pasted text. An empty box only partly matches the pattern, so
    // it is still allowed while typing.
    Text5[0]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,2}")), Text5[0]));
    Text5[1]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), Text5[1]));

    for (int i = 0; i < 2; ++i) {
        connect(Text5[i], &QLineEdit::textChanged, this, &FileNumberingPanel::Text5_Change);
        // i is captured by value, so each box's key handler reads its own box's cursor.
        OnKeyPress(Text5[i], [this, i](int& k) { Text5_KeyPress(i, k); });
    }
    connect(Command10, &QPushButton::clicked, this, &FileNumberingPanel::SaveClicked);
    connect(Image4, &CloseBox::clicked, this, &QWidget::hide);
}

void FileNumberingPanel::Open(const QString& prefix, const QString& start)
{
    Text5[0]->setText(prefix);
    // setText fires textChanged, so opening also refreshes the explanation.
    Text5[1]->setText(start);
    show();
    raise();
}

void FileNumberingPanel::Text5_Change()
{
    Label1_11->setText(Invoicing::numberingExplanation(Text5[0]->text(), Text5[1]->text()));
}

void FileNumberingPanel::Text5_KeyPress(int index, int& keyAscii)
{
    // The key returned by numberingKey replaces the key typed; the cursor position lets the rule
    // depend on where the digit would go.
    keyAscii = Invoicing::numberingKey(keyAscii, Text5[index]->cursorPosition());
}
