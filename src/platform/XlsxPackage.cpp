#include "platform/XlsxPackage.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <limits>
#include <QtGui/private/qzipwriter_p.h>
#include <zlib.h>

#include "platform/Errors.h"

namespace Xlsx::Package {

namespace {

const QString kWorksheetType = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
const QString kStylesType = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWorksheetContent = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
const QString kStylesContent = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");

[[noreturn]] void fail(const QString& description) { throw AppError(ErrNo::Spreadsheet, description); }

// Part names are compared without regard to letter case.
QByteArray* find(Entries& entries, const QString& name)
{
    for (auto& [n, bytes] : entries)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &bytes;
    return nullptr;
}
const QByteArray* find(const Entries& entries, const QString& name) { return find(const_cast<Entries&>(entries), name); }

void put(Entries& entries, const QString& name, const QByteArray& bytes)
{
    if (QByteArray* b = find(entries, name))
        *b = bytes;
    else
        entries.emplace_back(name, bytes);
}

void remove(Entries& entries, const QString& name)
{
    std::erase_if(entries, [&](const auto& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString localName(const QString& tag) { return tag.mid(tag.indexOf(QLatin1Char(':')) + 1); }
QString prefixOf(const QString& tag)
{
    const int colon = tag.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : tag.left(colon + 1);
}

QDomDocument parse(const QByteArray& bytes, const QString& part)
{
    QDomDocument doc;
    QString error;
    if (!doc.setContent(bytes, false, &error))
        fail(QStringLiteral("工作簿的 %1 不能读取: %2").arg(part, error));
    return doc;
}

QDomDocument parsePart(const Entries& entries, const QString& part)
{
    const QByteArray* bytes = find(entries, part);
    if (!bytes)
        fail(QStringLiteral("工作簿缺少 %1").arg(part));
    return parse(*bytes, part);
}

QList<QDomElement> children(const QDomElement& parent, const QString& local)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (local.isEmpty() || localName(e.tagName()) == local)
            out << e;
    return out;
}

QDomElement child(const QDomElement& parent, const QString& local)
{
    const QList<QDomElement> all = children(parent, local);
    return all.isEmpty() ? QDomElement() : all.first();
}

// The folder of a part ("xl" for "xl/workbook.xml") and its relations part.
QString folderOf(const QString& part) { return part.contains(QLatin1Char('/')) ? part.left(part.lastIndexOf(QLatin1Char('/'))) : QString(); }
QString relsOf(const QString& part)
{
    const QString folder = folderOf(part);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + QFileInfo(part).fileName()
        + QStringLiteral(".rels");
}

QString resolve(const QString& fromPart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = folderOf(fromPart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (parts.isEmpty())
                fail(QStringLiteral("工作簿的关系目标超出了工作簿: %1").arg(target));
            parts.removeLast();
        }
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// The first relationship of a part whose type ends in typeSuffix.
QDomElement relationOfType(const QDomDocument& rels, const QString& typeSuffix)
{
    for (const QDomElement& r : children(rels.documentElement(), QStringLiteral("Relationship")))
        if (r.attribute(QStringLiteral("Type")).endsWith(typeSuffix))
            return r;
    return {};
}

QString workbookPart(const Entries& entries)
{
    const QDomDocument root = parsePart(entries, QStringLiteral("_rels/.rels"));
    const QDomElement r = relationOfType(root, QStringLiteral("/officeDocument"));
    if (r.isNull())
        fail(QStringLiteral("工作簿缺少主文档"));
    return resolve(QString(), r.attribute(QStringLiteral("Target")));
}

// Gives every element of a subtree the prefix of the document it goes into.
void retag(QDomElement e, const QString& prefix)
{
    e.setTagName(prefix + localName(e.tagName()));
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        retag(c, prefix);
}

void setCount(QDomElement e) { e.setAttribute(QStringLiteral("count"), children(e, QString()).size()); }

// The style sheet's parts in their required order.
const QStringList kStyleOrder = {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("fills"),
                                 QStringLiteral("borders"), QStringLiteral("cellStyleXfs"), QStringLiteral("cellXfs")};

QDomElement ensureStylePart(QDomDocument& doc, const QString& local)
{
    QDomElement root = doc.documentElement();
    QDomElement e = child(root, local);
    if (!e.isNull())
        return e;
    e = doc.createElement(prefixOf(root.tagName()) + local);
    // Before the first part that comes later in the order.
    const int at = kStyleOrder.indexOf(local);
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const int order = kStyleOrder.indexOf(localName(c.tagName()));
        if (order < 0 || order > at) {
            root.insertBefore(e, c);
            return e;
        }
    }
    root.appendChild(e);
    return e;
}

// Adds the number formats of src to target's: the same code keeps its
// number, a new one gets the next free one (numbers are unsigned 32-bit in
// the file format). Returns, for each number of src, its number in target.
QHash<int, qint64> mergeNumberFormats(QDomDocument& target, const QDomElement& src, const QString& prefix)
{
    QHash<int, qint64> numFmtMap;
    QDomElement numFmts = ensureStylePart(target, QStringLiteral("numFmts"));
    qint64 maxId = 163;
    for (const QDomElement& f : children(numFmts, QStringLiteral("numFmt")))
        maxId = std::max(maxId, f.attribute(QStringLiteral("numFmtId")).toLongLong());
    for (const QDomElement& f : children(child(src, QStringLiteral("numFmts")), QStringLiteral("numFmt"))) {
        const QString code = f.attribute(QStringLiteral("formatCode"));
        qint64 id = -1;
        for (const QDomElement& g : children(numFmts, QStringLiteral("numFmt")))
            if (g.attribute(QStringLiteral("formatCode")) == code)
                id = g.attribute(QStringLiteral("numFmtId")).toUInt();
        if (id < 0) {
            if (maxId >= qint64(std::numeric_limits<quint32>::max()))
                fail(QStringLiteral("工作簿的数字格式编号已用尽"));
            id = ++maxId;
            QDomElement n = target.createElement(prefix + QStringLiteral("numFmt"));
            n.setAttribute(QStringLiteral("numFmtId"), id);
            n.setAttribute(QStringLiteral("formatCode"), code);
            numFmts.appendChild(n);
        }
        numFmtMap.insert(f.attribute(QStringLiteral("numFmtId")).toInt(), id);
    }
    if (children(numFmts, QString()).isEmpty())
        target.documentElement().removeChild(numFmts);
    else
        setCount(numFmts);
    return numFmtMap;
}

// Adds the formats of fresh to target; returns, for each cell format of
// fresh, its index in target.
QList<int> mergeStyles(QDomDocument& target, const QDomDocument& fresh)
{
    const QString prefix = prefixOf(target.documentElement().tagName());
    const QDomElement src = fresh.documentElement();

    const QHash<int, qint64> numFmtMap = mergeNumberFormats(target, src, prefix);

    // Fonts, fills and borders are appended; their indexes shift by what was there.
    QHash<QString, int> offsets;
    for (const QString& part : {QStringLiteral("fonts"), QStringLiteral("fills"), QStringLiteral("borders")}) {
        QDomElement into = ensureStylePart(target, part);
        offsets.insert(part, children(into, QString()).size());
        for (const QDomElement& e : children(child(src, part), QString())) {
            QDomElement copy = target.importNode(e, true).toElement();
            retag(copy, prefix);
            into.appendChild(copy);
        }
        setCount(into);
    }

    QDomElement cellXfs = ensureStylePart(target, QStringLiteral("cellXfs"));
    QList<int> map;
    for (const QDomElement& xf : children(child(src, QStringLiteral("cellXfs")), QStringLiteral("xf"))) {
        QDomElement copy = target.importNode(xf, true).toElement();
        retag(copy, prefix);
        auto shift = [&](const QString& attr, int by) {
            copy.setAttribute(attr, copy.attribute(attr, QStringLiteral("0")).toInt() + by);
        };
        shift(QStringLiteral("fontId"), offsets.value(QStringLiteral("fonts")));
        shift(QStringLiteral("fillId"), offsets.value(QStringLiteral("fills")));
        shift(QStringLiteral("borderId"), offsets.value(QStringLiteral("borders")));
        const int numFmt = copy.attribute(QStringLiteral("numFmtId"), QStringLiteral("0")).toInt();
        copy.setAttribute(QStringLiteral("numFmtId"), numFmtMap.value(numFmt, numFmt));
        copy.setAttribute(QStringLiteral("xfId"), 0);
        map << children(cellXfs, QString()).size();
        cellXfs.appendChild(copy);
    }
    setCount(cellXfs);
    return map;
}

QStringList sharedStrings(const QByteArray* bytes)
{
    QStringList out;
    if (!bytes)
        return out;
    const QDomDocument doc = parse(*bytes, QStringLiteral("sharedStrings"));
    for (const QDomElement& si : children(doc.documentElement(), QStringLiteral("si"))) {
        QString text;
        const QDomNodeList all = si.elementsByTagName(prefixOf(si.tagName()) + QStringLiteral("t"));
        for (int i = 0; i < all.size(); ++i)
            text += all.at(i).toElement().text();
        out << text;
    }
    return out;
}

// The fresh sheet as it goes into another workbook: shared texts written
// inline, style numbers mapped (an empty map keeps them), and not selected.
QByteArray rewriteSheet(const QByteArray& sheet, const QStringList& strings, const QList<int>& styleMap)
{
    QByteArray out;
    QXmlStreamReader r(sheet);
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&out);
    auto mapStyle = [&](const QString& s) {
        const int i = s.toInt();
        return styleMap.isEmpty() || i < 0 || i >= styleMap.size() ? s : QString::number(styleMap.at(i));
    };
    bool sharedCell = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            w.writeStartDocument(QStringLiteral("1.0"), true);
            break;
        case QXmlStreamReader::StartElement: {
            const QString name = r.qualifiedName().toString();
            const QString local = localName(name);
            if (sharedCell && local == QLatin1String("v")) {
                const int index = r.readElementText().toInt();
                w.writeStartElement(prefixOf(name) + QStringLiteral("is"));
                w.writeStartElement(prefixOf(name) + QStringLiteral("t"));
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                w.writeCharacters(strings.value(index));
                w.writeEndElement();
                w.writeEndElement();
                break;
            }
            w.writeStartElement(name);
            for (const QXmlStreamAttribute& a : r.attributes()) {
                const QString an = a.qualifiedName().toString();
                QString value = a.value().toString();
                if ((local == QLatin1String("c") || local == QLatin1String("row")) && an == QLatin1String("s"))
                    value = mapStyle(value);
                else if (local == QLatin1String("col") && an == QLatin1String("style"))
                    value = mapStyle(value);
                else if (local == QLatin1String("c") && an == QLatin1String("t") && value == QLatin1String("s")) {
                    sharedCell = true;
                    value = QStringLiteral("inlineStr");
                } else if (local == QLatin1String("sheetView") && an == QLatin1String("tabSelected"))
                    continue;
                w.writeAttribute(an, value);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (localName(r.qualifiedName().toString()) == QLatin1String("c"))
                sharedCell = false;
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            w.writeCharacters(r.text().toString());
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        fail(QStringLiteral("工作表不能读取: %1").arg(r.errorString()));
    w.writeEndDocument();
    return out;
}

void setOverride(QDomDocument& types, const QString& part, const QString& contentType)
{
    QDomElement root = types.documentElement();
    const QString name = QLatin1Char('/') + part;
    for (QDomElement o : children(root, QStringLiteral("Override")))
        if (o.attribute(QStringLiteral("PartName")).compare(name, Qt::CaseInsensitive) == 0) {
            o.setAttribute(QStringLiteral("ContentType"), contentType);
            return;
        }
    QDomElement o = types.createElement(prefixOf(root.tagName()) + QStringLiteral("Override"));
    o.setAttribute(QStringLiteral("PartName"), name);
    o.setAttribute(QStringLiteral("ContentType"), contentType);
    root.appendChild(o);
}

void removeOverride(QDomDocument& types, const QString& part)
{
    QDomElement root = types.documentElement();
    for (const QDomElement& o : children(root, QStringLiteral("Override")))
        if (o.attribute(QStringLiteral("PartName")).compare(QLatin1Char('/') + part, Qt::CaseInsensitive) == 0)
            root.removeChild(o);
}

QString freeRelId(const QDomDocument& rels)
{
    QSet<QString> used;
    for (const QDomElement& r : children(rels.documentElement(), QStringLiteral("Relationship")))
        used.insert(r.attribute(QStringLiteral("Id")));
    int n = 1;
    while (used.contains(QStringLiteral("rId%1").arg(n)))
        ++n;
    return QStringLiteral("rId%1").arg(n);
}

QDomElement addRelation(QDomDocument& rels, const QString& type, const QString& target)
{
    QDomElement root = rels.documentElement();
    QDomElement r = rels.createElement(prefixOf(root.tagName()) + QStringLiteral("Relationship"));
    r.setAttribute(QStringLiteral("Id"), freeRelId(rels));
    r.setAttribute(QStringLiteral("Type"), type);
    r.setAttribute(QStringLiteral("Target"), target);
    root.appendChild(r);
    return r;
}

// The relative target of part seen from the folder of fromPart.
QString relativeTarget(const QString& fromPart, const QString& part)
{
    const QString folder = folderOf(fromPart);
    return folder.isEmpty() ? part : part.mid(folder.size() + 1);
}

// The attribute through which a sheet element names its relationship.
QString relAttribute(const QDomElement& root)
{
    const QDomNamedNodeMap attrs = root.attributes();
    for (int i = 0; i < attrs.size(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        if (a.name().startsWith(QLatin1String("xmlns:")) && a.value() == kRelNs)
            return a.name().mid(6) + QStringLiteral(":id");
    }
    return {};
}

} // namespace

namespace {

[[noreturn]] void unreadable() { fail(QStringLiteral("文件不是可以读取的工作簿")); }

quint32 le16(const QByteArray& b, qsizetype at) { return quint8(b[at]) | quint32(quint8(b[at + 1])) << 8; }
quint32 le32(const QByteArray& b, qsizetype at) { return le16(b, at) | le16(b, at + 2) << 16; }

// The bytes of one entry, inflated into exactly the size the archive
// declares for it (allocated as that size, never more): a stream that gives
// more or less, or another checksum, is refused.
QByteArray inflated(const QByteArray& bytes, qsizetype at, quint32 packed, quint32 size, quint32 method, quint32 crc)
{
    if (at < 0 || at > bytes.size() || packed > quint64(bytes.size() - at))
        unreadable();
    QByteArray out;
    if (method == 0) {
        if (packed != size)
            unreadable();
        out = QByteArray(bytes.constData() + at, qsizetype(packed));
    } else if (method == 8) {
        out = QByteArray(qsizetype(size), Qt::Uninitialized);
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            unreadable();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + at));
        z.avail_in = packed;
        // One byte of room more than declared shows a stream that would go on.
        char spare = 0;
        z.next_out = size > 0 ? reinterpret_cast<Bytef*>(out.data()) : reinterpret_cast<Bytef*>(&spare);
        z.avail_out = size > 0 ? size : 1;
        int r = inflate(&z, Z_FINISH);
        if (r != Z_STREAM_END && z.total_out == size && size > 0) {
            z.next_out = reinterpret_cast<Bytef*>(&spare);
            z.avail_out = 1;
            r = inflate(&z, Z_FINISH);
        }
        const bool whole = r == Z_STREAM_END && z.total_out == size;
        inflateEnd(&z);
        if (!whole)
            unreadable();
    } else {
        unreadable();
    }
    if (crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != crc)
        unreadable();
    return out;
}

// Where the end of the central directory begins: its 22 bytes and a
// comment of at most 64 KB close the archive.
qsizetype endOfDirectory(const QByteArray& bytes)
{
    constexpr qsizetype kEnd = 22;
    for (qsizetype at = bytes.size() - kEnd; at >= 0 && at >= bytes.size() - kEnd - 0xFFFF; --at)
        if (le32(bytes, at) == 0x06054b50 && at + kEnd + qsizetype(le16(bytes, at + 20)) == bytes.size())
            return at;
    unreadable();
}

// An entry as the central directory gives it, and where its data lies.
struct Item {
    QString name;
    quint32 method, crc, packed, size, local;
    qsizetype data = 0;
};

// What an entry's name may hold once read: a unit of text for each of its
// bytes at most.
quint64 nameHeld(qsizetype nameLength) { return quint64(nameLength) * sizeof(QChar); }

// The entries of the central directory, folders left out; their declared
// sizes, and what their names hold, are checked before anything is
// inflated.
std::vector<Item> directory(const QByteArray& bytes, qsizetype dirAt, qsizetype dirEnd, quint32 count)
{
    std::vector<Item> items;
    quint64 total = 0;
    qsizetype at = dirAt;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > dirEnd || le32(bytes, at) != 0x02014b50)
            unreadable();
        const quint32 flags = le16(bytes, at + 8);
        Item item{{}, le16(bytes, at + 10), le32(bytes, at + 16), le32(bytes, at + 20), le32(bytes, at + 24), le32(bytes, at + 42)};
        const qsizetype nameLength = le16(bytes, at + 28);
        const qsizetype next = at + 46 + nameLength + le16(bytes, at + 30) + le16(bytes, at + 32);
        if (next > dirEnd || (flags & 1) != 0)
            unreadable(); // cut short or encrypted
        const char* name = bytes.constData() + at + 46;
        at = next;
        if (nameLength > 0 && name[nameLength - 1] == '/')
            continue; // a folder
        const quint64 held = item.size + nameHeld(nameLength);
        total += held;
        item.name = QString::fromUtf8(name, nameLength);
        if (held > MaxEntryBytes || total > MaxTotalBytes)
            fail(QStringLiteral("工作簿的 %1 超过可以读取的大小").arg(item.name));
        // Deflate makes at most about a thousand bytes of one.
        if (item.packed > quint64(bytes.size()) || quint64(item.size) > quint64(item.packed) * 1032 + 64)
            unreadable();
        items.push_back(std::move(item));
    }
    return items;
}

// Finds each entry's data behind its local header, before the directory,
// and refuses entries whose headers or data share a byte: each byte of the
// archive then belongs to one entry at most.
void placeData(const QByteArray& bytes, std::vector<Item>& items, qsizetype dirAt)
{
    for (Item& item : items) {
        const qsizetype local = item.local;
        if (local + 30 > dirAt || le32(bytes, local) != 0x04034b50)
            unreadable();
        item.data = local + 30 + le16(bytes, local + 26) + le16(bytes, local + 28);
        if (item.data + qsizetype(item.packed) > dirAt)
            unreadable();
    }
    std::vector<const Item*> byPlace;
    byPlace.reserve(items.size());
    for (const Item& item : items)
        byPlace.push_back(&item);
    std::sort(byPlace.begin(), byPlace.end(), [](const Item* a, const Item* b) { return a->local < b->local; });
    for (size_t i = 1; i < byPlace.size(); ++i)
        if (qsizetype(byPlace[i]->local) < byPlace[i - 1]->data + qsizetype(byPlace[i - 1]->packed))
            unreadable();
}

} // namespace

Entries ReadZip(const QByteArray& bytes, ReadCounts* counts)
{
    if (bytes.size() > MaxFileBytes)
        fail(QStringLiteral("工作簿超过可以读取的大小"));
    const qsizetype end = endOfDirectory(bytes);
    const quint32 count = le16(bytes, end + 10);
    const quint32 dirSize = le32(bytes, end + 12);
    const quint32 dirAt = le32(bytes, end + 16);
    // One disk only, no 64-bit extension.
    if (le16(bytes, end + 4) != 0 || le16(bytes, end + 6) != 0 || le16(bytes, end + 8) != count ||
        count > MaxEntries || quint64(dirAt) + dirSize > quint64(end))
        unreadable();
    std::vector<Item> items = directory(bytes, dirAt, qsizetype(dirAt) + dirSize, count);
    placeData(bytes, items, dirAt);

    ReadCounts read;
    Entries out;
    out.reserve(items.size());
    for (const Item& item : items) {
        out.emplace_back(item.name, inflated(bytes, item.data, item.packed, item.size, item.method, item.crc));
        read.packed += item.packed;
        read.held += quint64(out.back().first.capacity()) * sizeof(QChar) + quint64(out.back().second.capacity());
    }
    if (out.empty())
        unreadable();
    if (counts)
        *counts = read;
    return out;
}

QByteArray WriteZip(const Entries& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
    for (const auto& [name, data] : entries)
        zip.addFile(name, data);
    zip.close();
    if (zip.status() != QZipWriter::NoError)
        fail(QStringLiteral("不能写入工作簿"));
    return bytes;
}

namespace {

// The fresh workbook's one sheet, the part of its styles and its texts.
struct FreshSheet {
    const QByteArray* sheet;
    QString stylesPart;
    QStringList strings;
};

FreshSheet freshSheetOf(const Entries& fresh)
{
    const QString freshBook = workbookPart(fresh);
    const QDomDocument freshRels = parsePart(fresh, relsOf(freshBook));
    const QDomElement freshSheetRel = relationOfType(freshRels, QStringLiteral("/worksheet"));
    const QDomElement freshStylesRel = relationOfType(freshRels, QStringLiteral("/styles"));
    const QDomElement freshStringsRel = relationOfType(freshRels, QStringLiteral("/sharedStrings"));
    if (freshSheetRel.isNull() || freshStylesRel.isNull())
        fail(QStringLiteral("新工作表不完整"));
    FreshSheet f;
    f.sheet = find(fresh, resolve(freshBook, freshSheetRel.attribute(QStringLiteral("Target"))));
    f.stylesPart = resolve(freshBook, freshStylesRel.attribute(QStringLiteral("Target")));
    f.strings = sharedStrings(
        freshStringsRel.isNull() ? nullptr : find(fresh, resolve(freshBook, freshStringsRel.attribute(QStringLiteral("Target")))));
    if (!f.sheet)
        fail(QStringLiteral("新工作表不完整"));
    return f;
}

// Styles: the fresh ones added to the existing style sheet (the map from
// the fresh style indexes to the merged ones), or the fresh style sheet
// taken over whole (no map).
QList<int> takeStyles(Entries& out, const QString& book, QDomDocument& rels, QDomDocument& types, const Entries& fresh,
                      const QString& freshStylesPart)
{
    const QDomElement stylesRel = relationOfType(rels, QStringLiteral("/styles"));
    if (!stylesRel.isNull()) {
        const QString stylesPart = resolve(book, stylesRel.attribute(QStringLiteral("Target")));
        QDomDocument styles = parsePart(out, stylesPart);
        const QList<int> styleMap = mergeStyles(styles, parsePart(fresh, freshStylesPart));
        put(out, stylesPart, styles.toByteArray(-1));
        return styleMap;
    }
    const QString part = folderOf(book) + QStringLiteral("/styles.xml");
    put(out, part, *find(fresh, freshStylesPart));
    addRelation(rels, kStylesType, relativeTarget(book, part));
    setOverride(types, part, kStylesContent);
    return {};
}

// The calculation chain may name cells of the replaced sheet; the
// spreadsheet builds a new one.
void dropCalcChain(Entries& out, const QString& book, QDomDocument& rels, QDomDocument& types)
{
    const QDomElement calc = relationOfType(rels, QStringLiteral("/calcChain"));
    if (calc.isNull())
        return;
    const QString calcPart = resolve(book, calc.attribute(QStringLiteral("Target")));
    remove(out, calcPart);
    removeOverride(types, calcPart);
    rels.documentElement().removeChild(calc);
}

// The workbook's sheet of that name (null when none) and the highest sheet
// number in use; a name that differs only in case is refused.
std::pair<QDomElement, qint64> sheetNamed(const QDomElement& sheets, const QString& sheetName)
{
    QDomElement same;
    qint64 maxSheetId = 0;
    for (const QDomElement& s : children(sheets, QStringLiteral("sheet"))) {
        const QString name = s.attribute(QStringLiteral("name"));
        maxSheetId = std::max(maxSheetId, s.attribute(QStringLiteral("sheetId")).toLongLong());
        if (name == sheetName)
            same = s;
        else if (name.compare(sheetName, Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("已有名称只是大小写不同的工作表: %1").arg(name));
    }
    return {same, maxSheetId};
}

} // namespace

Entries MergeSheet(const Entries& existing, const Entries& fresh, const QString& sheetName)
{
    Entries out = existing;

    const FreshSheet f = freshSheetOf(fresh);

    // The existing workbook's main parts.
    const QString book = workbookPart(out);
    const QString bookRelsPart = relsOf(book);
    QDomDocument bookDoc = parsePart(out, book);
    QDomDocument rels = parsePart(out, bookRelsPart);
    QDomDocument types = parsePart(out, QStringLiteral("[Content_Types].xml"));

    const QList<int> styleMap = takeStyles(out, book, rels, types, fresh, f.stylesPart);
    const QByteArray sheetBytes = rewriteSheet(*f.sheet, f.strings, styleMap);

    // The sheet of that name, or a new one after the last.
    QDomElement sheets = child(bookDoc.documentElement(), QStringLiteral("sheets"));
    if (sheets.isNull())
        fail(QStringLiteral("工作簿缺少工作表目录"));
    QString relAttr = relAttribute(bookDoc.documentElement());
    if (relAttr.isEmpty()) {
        bookDoc.documentElement().setAttribute(QStringLiteral("xmlns:r"), kRelNs);
        relAttr = QStringLiteral("r:id");
    }
    auto [same, maxSheetId] = sheetNamed(sheets, sheetName);

    QString part;
    if (!same.isNull()) {
        QDomElement rel;
        for (const QDomElement& r : children(rels.documentElement(), QStringLiteral("Relationship")))
            if (r.attribute(QStringLiteral("Id")) == same.attribute(relAttr))
                rel = r;
        if (rel.isNull())
            fail(QStringLiteral("工作簿缺少工作表 %1").arg(sheetName));
        part = resolve(book, rel.attribute(QStringLiteral("Target")));
        rel.setAttribute(QStringLiteral("Type"), kWorksheetType);
        same.removeAttribute(QStringLiteral("state"));
        // The old sheet's drawings, comments and links go with it.
        remove(out, relsOf(part));
    } else {
        int n = 1;
        do
            part = folderOf(book) + QStringLiteral("/worksheets/sheet%1.xml").arg(n++);
        while (find(out, part));
        const QDomElement rel = addRelation(rels, kWorksheetType, relativeTarget(book, part));
        QDomElement s = bookDoc.createElement(prefixOf(sheets.tagName()) + QStringLiteral("sheet"));
        s.setAttribute(QStringLiteral("name"), sheetName);
        // Sheet numbers are unsigned 32-bit in the file format.
        if (maxSheetId >= qint64(std::numeric_limits<quint32>::max()))
            fail(QStringLiteral("工作簿的工作表编号已用尽"));
        s.setAttribute(QStringLiteral("sheetId"), maxSheetId + 1);
        s.setAttribute(relAttr, rel.attribute(QStringLiteral("Id")));
        sheets.appendChild(s);
    }
    put(out, part, sheetBytes);
    setOverride(types, part, kWorksheetContent);

    dropCalcChain(out, book, rels, types);

    put(out, book, bookDoc.toByteArray(-1));
    put(out, bookRelsPart, rels.toByteArray(-1));
    put(out, QStringLiteral("[Content_Types].xml"), types.toByteArray(-1));
    return out;
}

} // namespace Xlsx::Package
