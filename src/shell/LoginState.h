#pragma once
// The process-wide login: the operator's ten fields, the command line the
// suite started us with, and the special-audit right of the current post.
#include <QString>
#include <array>

struct LoginStateFields {
    QString UserCode;
    QString UserName;
    QString DeptCode;
    QString DeptName;
    QString PostCode;
    QString PostName;
    QString DeptCategoryCode;
    QString DeptCategoryName;
    QString PostCategoryCode;
    QString PostCategoryName;

    static constexpr int Count = 10;
    // Field n (0-based) in the fixed order, the same as on the command line.
    QString& field(int n);
    const QString& field(int n) const;
    void clear() { *this = LoginStateFields{}; }
    bool operator==(const LoginStateFields&) const = default;
};

extern LoginStateFields LoginState;

// The program's whole argument string; non-empty means the suite launched us.
extern QString LaunchCommandLine;

// The arguments the program was started with, joined by blanks; set by main()
// (tests set it directly) and copied into LaunchCommandLine by the login.
extern QString ProgramArguments;

// Whether the current post holds this module's special-audit right.
extern bool SpecialAuditRight;

// The superuser's login name.
inline const QString SuperUserCode = QStringLiteral("超级用户");
