#pragma once
// The keys of a dialog that closes only through its own buttons: Esc does
// nothing (no edit is lost by a key), and Enter presses the focused button,
// not the default one. Other keys go on as usual.
//
//   Ui::dialogKeys(this);      // in the dialog's constructor
//   Ui::noDefaultButton(this); // once its buttons are made
class QDialog;
class QWidget;

namespace Ui {

void dialogKeys(QDialog* dialog);

// No button of the window, its panels' included, is a default button:
// none is drawn as the one Enter would press, and none becomes it by taking
// the focus. Buttons made later are not touched.
void noDefaultButton(QWidget* window);

} // namespace Ui
