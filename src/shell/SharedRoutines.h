#pragma once
// Small routines that screens of every subsystem share (those on widgets
// alone are in platform/ScreenRoutines.h).
#include <QString>
#include <QVariant>

// Stores the whole file at path into field (a blob value). True when stored
// or when the file is empty (the field is then left as it was); on failure a
// box "<description>" titled "写图像数据出错!" and false.
bool FileToField(QVariant& field, const QString& path);
