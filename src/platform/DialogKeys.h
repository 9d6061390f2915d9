#pragma once
// The keys of a dialog that closes only through its own buttons: Esc does
// nothing (no edit is lost by a key), and Enter presses the focused button,
// not the default one. Other keys go on as usual.
//
//   Ui::dialogKeys(this);   // in the dialog's constructor
class QDialog;

namespace Ui {

void dialogKeys(QDialog* dialog);

} // namespace Ui
