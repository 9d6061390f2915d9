#pragma once
// GBK, the code page of the text files shared with the outside invoicing
// programs.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Gbk {

QByteArray encode(const QString& text);
// Bytes this program wrote itself; anything else goes through decodeExactly.
QString decode(const QByteArray& bytes);
// Bytes from outside as text, only when every byte or pair of bytes is a
// character GBK defines: a lead byte without its trail byte, a byte GBK
// leaves undefined (0x80, 0xFF) or a pair in the user-defined areas or
// otherwise unassigned gives nothing, never a substitute or a private-use
// character. Linear in the bytes.
std::optional<QString> decodeExactly(const QByteArray& bytes);
// True when every character of text has its own GBK bytes and they read
// back as it: exactly when decodeExactly(encode(text)) gives text.
bool canEncode(const QString& text);

} // namespace Gbk
