#include "platform/Twips.h"

#include <QWidget>

namespace Twips {

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(toPx(left), toPx(top), toPx(width), toPx(height));
}

void resize(QWidget* w, double width, double height) { w->resize(toPx(width), toPx(height)); }

} // namespace Twips
