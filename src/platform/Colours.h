#pragma once
// Colours as the system numbers them: &H00BBGGRR for a colour of its own,
// &H800000nn for one of the desktop's colours (nn the desktop colour's index:
// &H8000000F the button face, &H80000005 a window's background, &H80000008
// its text, ...), taken from the application's palette.
//
//   Colours::setBackColor(Label2[1], 0x0080C0FF);
//   Colours::setForeColor(Label4[0], Colours::Blue);
//   Colours::setBackColor(Picture4, Colours::ButtonFace);
#include <QColor>

class QWidget;

namespace Colours {

// Colours the screens name.
constexpr quint32 Black = 0x00000000;
constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 Red = 0x000000FF;
constexpr quint32 Blue = 0x00FF0000;
constexpr quint32 DarkBlue = 0x00C00000;
constexpr quint32 Grey = 0x00808080;
constexpr quint32 DarkGrey = 0x00404040;

// Desktop colours.
constexpr quint32 WindowBackground = 0x80000005;
constexpr quint32 WindowText = 0x80000008;
constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 ButtonText = 0x80000012;
constexpr quint32 Highlight = 0x8000000D;
constexpr quint32 HighlightText = 0x8000000E;

// The colour a number stands for.
QColor toColor(quint32 number);
// The &H00BBGGRR number of a colour.
quint32 toNumber(const QColor& c);

// BackColor of a control: of a text box, list or grid its editing area; of a
// button its face; of a label, frame or picture its background, which is then
// painted (a label keeps its text on it).
void setBackColor(QWidget* w, quint32 number);
void setBackColor(QWidget* w, const QColor& c);
// ForeColor: the text of the control.
void setForeColor(QWidget* w, quint32 number);
// ForeColor while the control is enabled; disabled, its text is drawn greyed
// as any disabled control's (a step or a link that is off).
void setForeColorWhileEnabled(QWidget* w, quint32 number);
// The text of a disabled control, drawn in this colour instead of the
// desktop's light grey: for a control whose own cells are light grey, so its
// texts stay readable while it is greyed.
void setDisabledForeColor(QWidget* w, quint32 number);
// The colour setBackColor gave, or the control's own background.
QColor backColor(const QWidget* w);

} // namespace Colours
