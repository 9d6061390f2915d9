/*
 * Reads and writes the per-user INI store of AppName, under the keys "section/key".
 */
#include "platform/Settings.h"

#include <QSettings>

namespace Settings {

QString get(const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, AppName, AppName);
    return s.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void put(const QString& section, const QString& key, const QString& value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, AppName, AppName);
    s.setValue(section + QLatin1Char('/') + key, value);
    // sync writes the value out now, so the next get, which opens its own QSettings, finds it.
    s.sync();
}

} // namespace Settings
