#include "platform/Errors.h"

#include "platform/MsgBox.h"

void ShowErrNumberBlank(long number, const QString& description)
{
    MsgBox::show(QString::number(number) + QLatin1Char(' ') + description, MsgBox::OKOnly, MsgBox::Information,
                 MsgBox::AppTitle);
}

void ShowErrChuXian(long number, const QString& description)
{
    MsgBox::show(QStringLiteral("出现错误(") + QString::number(number) + QStringLiteral(") ") + description,
                 MsgBox::OKOnly, MsgBox::Information, MsgBox::AppTitle);
}

void ShowErrHaoMiaoShu(long number, const QString& description)
{
    MsgBox::show(QStringLiteral("错误号：") + QString::number(number) + QStringLiteral("\r\n错误描述：") + description,
                 MsgBox::OKOnly, MsgBox::Information, QStringLiteral("提示"));
}

void ShowErrXinXi(const QString& description)
{
    MsgBox::show(QStringLiteral("错误信息：") + description, MsgBox::OKOnly, MsgBox::Information,
                 QStringLiteral("信息文本"));
}
