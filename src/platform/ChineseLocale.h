#pragma once
// The program is Chinese whatever the machine's locale: dates, numbers and
// calendars take the Chinese (China) locale, and so do the dates Qt's own
// file dialog lists.
#include <QLocale>

class QFileDialog;

namespace ChineseLocale {

QLocale locale();

// Makes it the default of every locale-aware widget and text (the
// application object does this once, before any window is made).
void install();

// Qt's file dialog lists a file's time in the machine's locale: its detail
// view shows it in the program's instead.
void applyTo(QFileDialog& dialog);

} // namespace ChineseLocale
