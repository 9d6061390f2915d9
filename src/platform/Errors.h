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
constexpr long TypeMismatch = 13;
constexpr long Overflow = 6;
constexpr long FileNotFound = 53;
constexpr long InvalidUse = 5;
constexpr long ObjectRequired = 424;
constexpr long SqlFailure = -2147217900;
}

// "<number> <description>", information icon, titled "Bersala".
void ShowErrNumberBlank(long number, const QString& description);
// "出现错误(<number>) <description>", information icon, titled "Bersala".
void ShowErrChuXian(long number, const QString& description);
// "错误号：<number>" CR LF "错误描述：<description>", information icon, titled "提示".
void ShowErrHaoMiaoShu(long number, const QString& description);
// "错误信息：<description>", information icon, titled "信息文本".
void ShowErrXinXi(const QString& description);

inline void ShowErrNumberBlank(const AppError& e) { ShowErrNumberBlank(e.number(), e.description()); }
inline void ShowErrChuXian(const AppError& e) { ShowErrChuXian(e.number(), e.description()); }
inline void ShowErrHaoMiaoShu(const AppError& e) { ShowErrHaoMiaoShu(e.number(), e.description()); }
inline void ShowErrXinXi(const AppError& e) { ShowErrXinXi(e.description()); }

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
