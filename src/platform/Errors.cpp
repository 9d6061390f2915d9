/*
 * Builds the AppError values the program raises itself, each with a fixed number and description,
 * and the message-box wordings that show an error's number and description. Each Report function
 * adapts an AppError to one wording, so that it can be passed to Trap as its reporter. All boxes
 * are shown through MsgBox::show. Some pass only the text, and others add buttons, an icon and,
 * for a few, a title.
 */
#include "platform/Errors.h"

#include "platform/MsgBox.h"

namespace Err {

AppError InvalidProcedureCall() { return AppError(ErrNo::InvalidUse, QStringLiteral("无效的过程调用或参数")); }
AppError SubscriptOutOfRange() { return AppError(ErrNo::SubscriptOutOfRange, QStringLiteral("下标越界")); }
AppError DivisionByZero() { return AppError(ErrNo::DivisionByZero, QStringLiteral("除数为零")); }
AppError Overflow() { return AppError(ErrNo::Overflow, QStringLiteral("溢出")); }
AppError TypeMismatch() { return AppError(ErrNo::TypeMismatch, QStringLiteral("类型不匹配")); }
AppError FileNotFound(const QString& path) { return AppError(ErrNo::FileNotFound, QStringLiteral("找不到文件 ") + path); }
AppError InvalidUseOfNull() { return AppError(ErrNo::InvalidUseOfNull, QStringLiteral("无效使用 Null")); }
AppError InvalidPropertyArrayIndex()
{
    // This uses 381, the same number as GridSubscript, so the two differ only in their
    // description.
    return AppError(ErrNo::InvalidPropertyArrayIndex, QStringLiteral("无效的属性数组索引"));
}
AppError ObjectRequired() { return AppError(ErrNo::ObjectRequired, QStringLiteral("要求对象")); }
AppError NoCurrentRecord()
{
    return AppError(ErrNo::NoCurrentRecord,
                    QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"));
}
AppError ObjectClosed() { return AppError(ErrNo::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。")); }
AppError GridSubscript() { return AppError(ErrNo::GridSubscript, QStringLiteral("下标越界")); }
AppError GridBadRow() { return AppError(ErrNo::GridBadRow, QStringLiteral("无效的行值")); }
AppError GridBadCol() { return AppError(ErrNo::GridBadCol, QStringLiteral("无效的列值")); }
AppError GridLastRow() { return AppError(ErrNo::GridLastRow, QStringLiteral("不能删除最后一个非固定行")); }
AppError KeyNotUnique() { return AppError(ErrNo::KeyNotUnique, QStringLiteral("集合中的关键字不是唯一的")); }
// No number of its own: it reuses the SQL failure number, so callers cannot tell it from a
// database failure by number alone.
AppError NoDatabaseFile() { return AppError(ErrNo::SqlFailure, QStringLiteral("未指定数据库文件。")); }

} // namespace Err

void ShowErrNumberBlank(long number, const QString& description)
{
    // The number and the description are joined by one blank, for example 13 and "类型不匹配" give "13
    // 类型不匹配".
    MsgBox::show(QString::number(number) + QLatin1Char(' ') + description, MsgBox::OKOnly, MsgBox::Information);
}

void ShowErrChuXian(long number, const QString& description)
{
    MsgBox::show(QStringLiteral("出现错误(") + QString::number(number) + QStringLiteral(") ") + description,
                 MsgBox::OKOnly, MsgBox::Information);
}

void ShowErrChuXianSpaced(long number, const QString& description)
{
    MsgBox::show(QStringLiteral("出现错误 (") + QString::number(number) + QStringLiteral(") ") + description,
                 MsgBox::OKOnly, MsgBox::Information);
}

void ShowErrHaoMiaoShu(long number, const QString& description)
{
    // The CR LF splits the text into two lines: the number on the first line and the description
    // on the second.
    MsgBox::show(QStringLiteral("错误号：") + QString::number(number) + QStringLiteral("\r\n错误描述：") + description,
                 MsgBox::OKOnly, MsgBox::Information, QStringLiteral("提示"));
}

void ShowErrXinXi(const QString& description)
{
    // Only the description is shown; the error number is not part of this wording.
    MsgBox::show(QStringLiteral("错误信息：") + description, MsgBox::OKOnly, MsgBox::Information,
                 QStringLiteral("信息文本"));
}

void ReportNumberBlank(const AppError& e) { ShowErrNumberBlank(e.number(), e.description()); }
void ReportChuXian(const AppError& e) { ShowErrChuXian(e.number(), e.description()); }
void ReportChuXianSpaced(const AppError& e) { ShowErrChuXianSpaced(e.number(), e.description()); }
void ReportHaoMiaoShu(const AppError& e) { ShowErrHaoMiaoShu(e.number(), e.description()); }
void ReportXinXi(const AppError& e) { ShowErrXinXi(e.description()); }
// Only the text is passed, so the buttons, icon and title are whatever MsgBox::show uses by
// default.
void ReportDescription(const AppError& e) { MsgBox::show(e.description()); }
void ReportDescriptionInfo(const AppError& e)
{
    MsgBox::show(e.description(), MsgBox::OKOnly, MsgBox::Information);
}
// No separator is used: number 13 with "类型不匹配" shows "13类型不匹配".
void ReportRunTogether(const AppError& e) { MsgBox::show(QString::number(e.number()) + e.description()); }
void ReportNumberBlankPlain(const AppError& e)
{
    MsgBox::show(QString::number(e.number()) + QLatin1Char(' ') + e.description());
}
void ReportFaShengHao(const AppError& e)
{
    MsgBox::show(QStringLiteral("发生") + QString::number(e.number()) + QStringLiteral("号错误:\r\n") + e.description(),
                 MsgBox::OKOnly, MsgBox::Information, QStringLiteral("错误"));
}
void ReportNumberBar(const AppError& e)
{
    // This reporter uses the Critical icon, where the other reporters that pass an icon use
    // Information.
    MsgBox::show(QString::number(e.number()) + QStringLiteral("| ") + e.description(), MsgBox::OKOnly, MsgBox::Critical);
}
