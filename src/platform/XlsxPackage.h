#pragma once
// The package side of an .xlsx workbook: its zip entries, and putting the
// one sheet of a freshly written workbook into an existing workbook without
// touching the existing workbook's other parts.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace Xlsx::Package {

// Zip entries in their order: name and uncompressed bytes.
using Entries = std::vector<std::pair<QString, QByteArray>>;

// The most a workbook that is read may hold: the file, its entries, the
// declared size of one entry and of all of them, each entry's name counted
// with it (as the text it is read into: two bytes for each of its bytes).
inline constexpr qint64 MaxFileBytes = 100 * 1024 * 1024;
inline constexpr quint32 MaxEntries = 4096;
inline constexpr quint32 MaxEntryBytes = 100 * 1024 * 1024;
inline constexpr quint64 MaxTotalBytes = 300 * 1024 * 1024;

// What a read took: the packed bytes given to inflate, and the bytes the
// entries read hold, their names and their data.
struct ReadCounts {
    quint64 packed = 0;
    quint64 held = 0;
};

// Raises AppError (1004) when bytes are no readable zip archive, or it holds
// more than the limits above. Each entry's data lies apart from every
// other's (entries that share or overlap their data are refused), so no
// byte is inflated twice and the packed bytes read are at most the file; an
// entry is inflated only into exactly the size it declares, which it must
// fill, so what the entries hold is what they declare. Linear in the bytes.
Entries ReadZip(const QByteArray& bytes, ReadCounts* counts = nullptr);
QByteArray WriteZip(const Entries& entries);

// Puts the only worksheet of the workbook fresh into the workbook existing
// under sheetName: a sheet of exactly that name is replaced where it stands
// (its drawings and other relations are dropped, and it is made visible), a
// new one is added after the last. The new sheet's styles are added to the
// existing style sheet and its texts written inline, so the existing shared
// strings and styles stay as they are; the calculation chain is dropped so
// that the spreadsheet rebuilds it. Raises AppError (1004) when a sheet's
// name differs from sheetName only in letter case, or either workbook lacks
// a part it needs.
Entries MergeSheet(const Entries& existing, const Entries& fresh, const QString& sheetName);

} // namespace Xlsx::Package
