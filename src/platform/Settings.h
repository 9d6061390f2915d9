#pragma once
// The per-user settings store that the suite writes: application
// "DomivarMIS2011", read here by section and key. Tolvane keeps its own few
// settings in the section "Tolvane" of the same store.
#include <QString>

namespace Settings {
inline const QString AppName = QStringLiteral("DomivarMIS2011");
// The value, or defaultValue when the key is missing.
QString get(const QString& section, const QString& key, const QString& defaultValue = QString());
// Only for set-up and tests: the program itself never writes the DBConfig section.
void put(const QString& section, const QString& key, const QString& value);
} // namespace Settings
