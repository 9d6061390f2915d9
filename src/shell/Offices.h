#pragma once
// The management offices a screen offers: every office when the post holds
// the special-audit right, else those managed by the operator's department;
// both ordered by office code.
#include <QStringList>

// Entries "GYD_DH GYD_Name". Throws AppError.
QStringList OfficeEntries();
