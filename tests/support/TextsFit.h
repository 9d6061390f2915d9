#pragma once
// Every caption of a screen, and every text its boxes show, whole: labels,
// buttons, check boxes and line edits that are visible and not empty, each
// measured in its own font against its width.
#include <QWidget>
#include <string>

void ExpectTextsFit(QWidget* screen, const std::string& context);
