#pragma once
// The suite's named settings (系统设置表: 名称, 值), read only: the web
// services' addresses, the prefix of discount request numbers.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace SystemSettings {

// 值 of the first row (by ID) whose 名称 is name; no value when there is no
// such row or its 值 is Null (an empty 值 is an empty text). Throws AppError.
std::optional<QString> value(const QSqlDatabase& db, const QString& name);

} // namespace SystemSettings
