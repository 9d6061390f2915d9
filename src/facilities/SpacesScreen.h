#pragma once
// What the files of the space screen CW车位设置 (Spaces.cpp and the
// Spaces*.cpp of its panels) share: captions, the top bar's height and the
// IDs the panels keep in Tags.
#include <QString>

#include "platform/VbRuntime.h"

namespace SpacesScreen {

inline const QString kCaption = QStringLiteral("车位设置");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kYes = QStringLiteral("是");

inline constexpr double BarHeight = 495;

// The ID a Tag holds; 0 when it holds none.
inline qint64 idOf(const QString& tagText) { return qint64(Vb::Val(tagText)); }

} // namespace SpacesScreen
