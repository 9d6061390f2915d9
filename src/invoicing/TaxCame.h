#pragma once
// What came of a run of the tax-control program, as its carrier hands it to
// the request host: a kind by name and a few text fields, as compact JSON,
// read back exactly (anything else, or more than the most a run says, is
// none). The print and the refund each name their kinds and fields.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace TaxCame {

// kind: the kind's name; fields: name and value, in order.
QByteArray write(const char* kind, const QList<std::pair<QString, QString>>& fields);
// The kind's name and the values of exactly the fields named, all text;
// none for anything else or more than maxBytes.
struct Read {
    QString kind;
    QHash<QString, QString> fields;
};
std::optional<Read> read(const QByteArray& bytes, const QStringList& fieldNames, qsizetype maxBytes);

} // namespace TaxCame
