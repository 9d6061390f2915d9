#pragma once
// Positions and sizes are given in twips (1440 to the inch, 15 to a pixel at
// 96 dpi); colours go through Colours (platform/Colours.h).
#include <QRect>

class QWidget;

namespace Twips {
constexpr int PerPixel = 15;
inline int toPx(double twips) { return static_cast<int>(twips / PerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double fromPx(int px) { return double(px) * PerPixel; }
// Places w at (left, top) with the given size, all in twips.
void place(QWidget* w, double left, double top, double width, double height);
void resize(QWidget* w, double width, double height);
} // namespace Twips
