#pragma once
// Positions and sizes are given in twips (1440 to the inch, 15 to a pixel at
// 96 dpi); colours as &H00BBGGRR numbers.
#include <QColor>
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

// &H00BBGGRR to a colour.
inline QColor VbColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
inline quint32 ToVbColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
