// What came of a run of the tax-control program; see TaxCame.h.
#include "invoicing/TaxCame.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace TaxCame {

namespace {
// The key of the kind entry. read expects it beside exactly the named fields.
const QString kKind = QStringLiteral("kind");
}

QByteArray write(const char* kind, const QList<std::pair<QString, QString>>& fields)
{
    QJsonObject o;
    o.insert(kKind, QString::fromLatin1(kind));
    for (const auto& [name, value] : fields)
        o.insert(name, value);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Read> read(const QByteArray& bytes, const QStringList& fieldNames, qsizetype maxBytes)
{
    // Oversized input is refused before any parsing.
    if (bytes.size() > maxBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // The key count must be exact: two field names need an object of exactly three keys, so a key
    // missing or added gives none.
    if (o.size() != fieldNames.size() + 1 || !o.value(kKind).isString())
        return std::nullopt;
    Read r;
    r.kind = o.value(kKind).toString();
    for (const QString& name : fieldNames) {
        // A named field holding a number or Null gives none, even if the other fields fit.
        if (!o.value(name).isString())
            return std::nullopt;
        r.fields.insert(name, o.value(name).toString());
    }
    return r;
}

} // namespace TaxCame
