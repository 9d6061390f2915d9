#pragma once
// What the request screen's files share: its captions and the tree's key role.
#include <QString>

namespace DiscountRequestsLook {

inline const QString kNewRequest = QStringLiteral("新签报");
inline const QString kNumberHint = QStringLiteral("<保存时自动获取>");
inline const QString kStale = QStringLiteral("该签报已提交或已作废，");

// Tree node data: the key, and whether the node is a voided request's.
constexpr int KeyRole = Qt::UserRole;

} // namespace DiscountRequestsLook
