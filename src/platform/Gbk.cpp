#include "platform/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {

QByteArray encode(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

std::optional<QString> decodeExactly(const QByteArray& bytes)
{
    // The shape first: ASCII alone, or a lead byte 81-FE with a trail byte
    // 40-7E or 80-FE; each such unit is to give one character.
    qsizetype units = 0;
    for (qsizetype i = 0; i < bytes.size(); ++units) {
        const quint8 b = quint8(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b == 0x80 || b == 0xFF || i + 1 >= bytes.size())
            return std::nullopt;
        const quint8 t = quint8(bytes[i + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return std::nullopt;
        i += 2;
    }
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.size() != units)
        return std::nullopt;
    // A pair GBK leaves unassigned comes back as a substitute, one of the
    // user-defined areas as a private-use character.
    qsizetype i = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ascii = quint8(bytes[i]) < 0x80;
        i += ascii ? 1 : 2;
        if (ascii ? u != quint8(bytes[i - 1]) : (u < 0x80 || u == 0xFFFD || (u >= 0xE000 && u <= 0xF8FF) || c.isSurrogate()))
            return std::nullopt;
    }
    return text;
}

bool canEncode(const QString& text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(text);
    // A character without bytes of its own comes back as a substitute; one
    // whose bytes lie where GBK defines nothing (the euro sign's 80, the
    // user-defined areas of the private-use characters) would not be read
    // back: only what reads back exactly is text GBK can hold.
    return !encoder.hasError() && decodeExactly(bytes) == text;
}

} // namespace Gbk
