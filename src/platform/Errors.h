#pragma once
// Errors raised inside event handlers, and the four wordings in which the
// screens report them.
#include <QString>
#include <stdexcept>

// An error with a number and a description, like the runtime errors that the
// handlers trap. Database failures, refused conversions and our own checks all
// arrive here.
class AppError : public std::runtime_error {
public:
    AppError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    long number() const { return number_; }
    const QString& description() const { return description_; }

private:
    long number_;
    QString description_;
};

// Numbers for the errors we raise ourselves.
namespace ErrNo {
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long InvalidUse = 5;
constexpr long Overflow = 6;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long InvalidUseOfNull = 94;
constexpr long InvalidPropertyArrayIndex = 381;
constexpr long ObjectRequired = 424;
constexpr long NoCurrentRecord = 3021;
constexpr long ObjectClosed = 3704;
constexpr long GridSubscript = 381;
constexpr long GridBadRow = 30009;
constexpr long GridBadCol = 30010;
constexpr long GridLastRow = 30015;
constexpr long KeyNotUnique = 35602;
// The spreadsheet refused a workbook, a sheet or a column choice.
constexpr long Spreadsheet = 1004;
constexpr long SqlFailure = -2147217900;
}

// The errors we raise ourselves, each with its number and its one wording.
namespace Err {
// 5 "无效的过程调用或参数"
AppError InvalidProcedureCall();
// 6 "溢出"
AppError Overflow();
// 9 "下标越界": an index outside a list.
AppError SubscriptOutOfRange();
// 11 "除数为零"
AppError DivisionByZero();
// 13 "类型不匹配"
AppError TypeMismatch();
// 53 "找不到文件 <path>"
AppError FileNotFound(const QString& path);
// 94 "无效使用 Null"
AppError InvalidUseOfNull();
// 381 "无效的属性数组索引"
AppError InvalidPropertyArrayIndex();
// 424 "要求对象"
AppError ObjectRequired();
// 3021: the record-set has no current record.
AppError NoCurrentRecord();
// 3704 "对象关闭时，不允许操作。"
AppError ObjectClosed();
// The grid's errors: 381 "下标越界", 30009 "无效的行值", 30010 "无效的列值",
// 30015 "不能删除最后一个非固定行".
AppError GridSubscript();
AppError GridBadRow();
AppError GridBadCol();
AppError GridLastRow();
// 35602 "集合中的关键字不是唯一的": a tree node's key is taken.
AppError KeyNotUnique();
// The embedded database is named by no file.
AppError NoDatabaseFile();
} // namespace Err

// "<number> <description>", information icon, titled "Bersala".
void ShowErrNumberBlank(long number, const QString& description);
// "出现错误(<number>) <description>", information icon, titled "Bersala".
void ShowErrChuXian(long number, const QString& description);
// "出现错误 (<number>) <description>" (a blank before the parenthesis),
// information icon, titled "Bersala".
void ShowErrChuXianSpaced(long number, const QString& description);
// "错误号：<number>" CR LF "错误描述：<description>", information icon, titled "提示".
void ShowErrHaoMiaoShu(long number, const QString& description);
// "错误信息：<description>", information icon, titled "信息文本".
void ShowErrXinXi(const QString& description);

// The reporters: each shows an error in one of the wordings above and is
// handed to Trap as it stands: Trap([&] { Save(); }, ReportChuXian).
void ReportNumberBlank(const AppError& e);
void ReportChuXian(const AppError& e);
void ReportChuXianSpaced(const AppError& e);
void ReportHaoMiaoShu(const AppError& e);
void ReportXinXi(const AppError& e);
// "<description>" alone, in a plain box.
void ReportDescription(const AppError& e);
// "<description>" alone, information icon, titled "Bersala".
void ReportDescriptionInfo(const AppError& e);
// "<number><description>" run together, in a plain box.
void ReportRunTogether(const AppError& e);
// "<number>| <description>", error icon, titled "Bersala".
void ReportNumberBar(const AppError& e);
// "<number> <description>", in a plain box.
void ReportNumberBlankPlain(const AppError& e);
// "发生<number>号错误:" CR LF "<description>", information icon, titled "错误".
void ReportFaShengHao(const AppError& e);

// Runs f and reports an AppError (or any std::exception) through report.
// Returns true when f finished without an error.
template <class F, class R>
bool Trap(F&& f, R&& report)
{
    try {
        f();
        return true;
    } catch (const AppError& e) {
        report(e);
    } catch (const std::exception& e) {
        report(AppError(ErrNo::InvalidUse, QString::fromUtf8(e.what())));
    }
    return false;
}
