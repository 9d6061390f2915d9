/*
 * Converts the system's colour numbers to QColor and back, and applies them to a control's palette
 * roles. A number with its top bit set names a desktop colour, read from the application palette
 * through desktopRole; any other number is taken as 0x00BBGGRR. The setters choose palette roles
 * by control kind through isTextEntry, and backColor uses the same test, so it reads the role
 * setBackColor wrote.
 */
#include "platform/Colours.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>


namespace Colours {

namespace {

bool isTextEntry(const QWidget* w)
{
    // A frame or a label is no scroll area; lists, grids and multi-line boxes are.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w);
}

QPalette::ColorRole desktopRole(quint32 index)
{
    switch (index) {
    case 0x05: return QPalette::Base;
    case 0x08: return QPalette::Text;
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x12: return QPalette::ButtonText;
    // Any index not listed here, the button face included, falls back to the button role.
    case 0x0F:
    default: return QPalette::Button;
    }
}

} // namespace

QColor toColor(quint32 number)
{
    if (number & 0x80000000u)
        return QApplication::palette().color(desktopRole(number & 0xFF));
    // Red is the low byte: 0x0080C0FF gives red 255, green 192, blue 128.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

quint32 toNumber(const QColor& c)
{
    // Alpha is dropped, and a desktop colour comes back as its own RGB number, not in its top-bit
    // form.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

void setBackColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    if (isTextEntry(w)) {
        p.setColor(QPalette::Base, c);
    } else {
        p.setColor(QPalette::Window, c);
        if (qobject_cast<QAbstractButton*>(w))
            p.setColor(QPalette::Button, c);
        // Without autofill a plain widget paints no Window background, so the colour would not
        // show.
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

void setBackColor(QWidget* w, quint32 number) { setBackColor(w, toColor(number)); }

void setForeColor(QWidget* w, quint32 number)
{
    const QColor c = toColor(number);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void setForeColorWhileEnabled(QWidget* w, quint32 number)
{
    // setForeColor sets its colour in every colour group; the application's palette for this
    // widget's class supplies the greyed disabled texts that are put back afterwards.
    const QPalette desktop = QApplication::palette(w);
    setForeColor(w, number);
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, desktop.color(QPalette::Disabled, role));
    w->setPalette(p);
}

void setDisabledForeColor(QWidget* w, quint32 number)
{
    const QColor c = toColor(number);
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c);
    w->setPalette(p);
}

QColor backColor(const QWidget* w)
{
    return w->palette().color(isTextEntry(w) ? QPalette::Base : QPalette::Window);
}

} // namespace Colours
