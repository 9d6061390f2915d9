#pragma once
// A panel the operator can drag about its window with the left mouse
// button: a press on the panel itself (not on one of its controls) takes
// hold, moves shift the panel by the pointer's travel, the release lets go.
class QWidget;

namespace Ui {

void makeDraggable(QWidget* panel);

} // namespace Ui
