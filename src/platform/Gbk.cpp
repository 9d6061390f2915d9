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

bool canEncode(const QString& text)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(text);
    // A character without bytes of its own comes back as a substitute.
    return !encoder.hasError() && decode(bytes) == text;
}

} // namespace Gbk
