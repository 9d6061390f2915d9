/*
 * Defines the process-wide login globals and maps a field index to its member.
 */
#include "shell/LoginState.h"

LoginStateFields LoginState;
QString LaunchCommandLine;
QString ProgramArguments;
bool SpecialAuditRight = false;

QString& LoginStateFields::field(int n)
{
    // The order of this table fixes each index; n must lie in 0 to Count-1.
    QString* f[Count] = {&UserCode, &UserName, &DeptCode, &DeptName, &PostCode,
                         &PostName, &DeptCategoryCode, &DeptCategoryName, &PostCategoryCode, &PostCategoryName};
    return *f[n];
}

const QString& LoginStateFields::field(int n) const { return const_cast<LoginStateFields*>(this)->field(n); }
