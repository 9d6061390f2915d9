#pragma once
// GBK, the code page of the text files shared with the outside invoicing
// programs.
#include <QByteArray>
#include <QString>

namespace Gbk {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// True when every character of text has its own GBK bytes.
bool canEncode(const QString& text);

} // namespace Gbk
