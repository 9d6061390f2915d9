/*
 * Opens an .xlsx package with Qt's private zip reader and keeps every file part as bytes. It then
 * follows the relationship parts from the package root to the workbook, and from the workbook to
 * its styles, shared strings and sheets. Each cell format is resolved once into an XlsxCellInfo;
 * each cell copies the one its s index names and adds its text. Parsing runs without namespaces,
 * so tag names keep their prefixes and are matched by their local part. WriteSampleWorkbook writes
 * the reverse: a small package with the parts a spreadsheet program adds beside the sheets.
 */
#include "support/XlsxReader.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QtGui/private/qzipreader_p.h>
#include <QtGui/private/qzipwriter_p.h>

namespace {

// With no colon indexOf gives -1, so mid(0) returns the whole tag; "x:row" gives "row".
QString local(const QString& tag) { return tag.mid(tag.indexOf(QLatin1Char(':')) + 1); }

// An empty name takes every child element; a null parent has no first child, so it yields an empty
// list.
QList<QDomElement> kids(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (name.isEmpty() || local(e.tagName()) == name)
            out << e;
    return out;
}
QDomElement kid(const QDomElement& parent, const QString& name)
{
    const auto all = kids(parent, name);
    // The first match or a null element, which later calls take as having no attributes and no
    // children.
    return all.isEmpty() ? QDomElement() : all.first();
}

QDomElement root(const QByteArray& bytes)
{
    QDomDocument doc;
    // Namespace processing is off, so prefixed tags and attributes such as r:id keep their prefix
    // in their names. A part that is missing or does not parse gives a null root, which makes
    // every later lookup empty.
    doc.setContent(bytes, false);
    return doc.documentElement();
}

// All text of the t elements below e.
QString texts(const QDomElement& e)
{
    QString out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out += local(c.tagName()) == QLatin1String("t") ? c.text() : texts(c);
    return out;
}

// Targets starting with a slash are from the package root and lose the slash; others are joined to
// the folder of the part that names them: from "xl/workbook.xml", "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml". Dot segments are kept as they are.
QString resolve(const QString& from, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const QString folder = from.contains(QLatin1Char('/')) ? from.left(from.lastIndexOf(QLatin1Char('/')) + 1) : QString();
    return folder + target;
}

QString relsOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; with no slash, slash is -1 and
    // "book.xml" gives "_rels/book.xml.rels".
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace

XlsxReader::XlsxReader(const QString& path)
{
    // All file parts are read before the status is checked, so a file that is not a zip, or holds
    // no files, sets the error here.
    QZipReader zip(path);
    for (const QZipReader::FileInfo& info : zip.fileInfoList())
        if (info.isFile)
            parts_.insert(info.filePath, zip.fileData(info.filePath));
    if (zip.status() != QZipReader::NoError || parts_.isEmpty()) {
        error_ = QStringLiteral("not a zip file");
        return;
    }

    QString book;
    // The root relationships are searched for the officeDocument type; if more than one matches,
    // the last wins.
    for (const QDomElement& r : kids(root(parts_.value(QStringLiteral("_rels/.rels"))), QStringLiteral("Relationship")))
        if (r.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/officeDocument")))
            book = resolve(QString(), r.attribute(QStringLiteral("Target")));
    // With no such relationship book stays empty, no part has an empty name, and the reader stops
    // with this error and no sheets.
    if (!parts_.contains(book)) {
        error_ = QStringLiteral("no workbook part");
        return;
    }
    QMap<QString, QString> targets;
    QString stylesPart, stringsPart;
    // The workbook's relationships map each Id to its resolved part, which is how a sheet's r:id
    // later finds its worksheet; styles and shared strings are found here by type.
    for (const QDomElement& r : kids(root(parts_.value(relsOf(book))), QStringLiteral("Relationship"))) {
        const QString target = resolve(book, r.attribute(QStringLiteral("Target")));
        targets.insert(r.attribute(QStringLiteral("Id")), target);
        if (r.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/styles")))
            stylesPart = target;
        if (r.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/sharedStrings")))
            stringsPart = target;
    }

    QStringList strings;
    // The shared strings keep their file order, so a cell of type s indexes this list directly.
    for (const QDomElement& si : kids(root(parts_.value(stringsPart)), QStringLiteral("si")))
        strings << texts(si);

    // Styles: each cell format resolved to what the tests look at.
    QList<XlsxCellInfo> xfs;
    {
        const QDomElement st = root(parts_.value(stylesPart));
        // A few built-in format ids are known without a numFmts entry; custom ones from the file
        // are added to them, and an id neither covers reads as "?".
        QMap<int, QString> numFmts = {{0, QStringLiteral("General")}, {2, QStringLiteral("0.00")}, {49, QStringLiteral("@")}};
        for (const QDomElement& f : kids(kid(st, QStringLiteral("numFmts")), QStringLiteral("numFmt")))
            numFmts.insert(f.attribute(QStringLiteral("numFmtId")).toInt(), f.attribute(QStringLiteral("formatCode")));
        QList<double> sizes;
        for (const QDomElement& f : kids(kid(st, QStringLiteral("fonts")), QStringLiteral("font")))
            sizes << kid(f, QStringLiteral("sz")).attribute(QStringLiteral("val")).toDouble();
        QList<bool> borders;
        for (const QDomElement& b : kids(kid(st, QStringLiteral("borders")), QStringLiteral("border"))) {
            // A border counts only when left, right, top and bottom are all thin; a missing side
            // has no style and fails the test.
            bool all = true;
            for (const char* side : {"left", "right", "top", "bottom"})
                all = all && kid(b, QString::fromLatin1(side)).attribute(QStringLiteral("style")) == QLatin1String("thin");
            borders << all;
        }
        for (const QDomElement& xf : kids(kid(st, QStringLiteral("cellXfs")), QStringLiteral("xf"))) {
            XlsxCellInfo info;
            info.numFormat = numFmts.value(xf.attribute(QStringLiteral("numFmtId")).toInt(), QStringLiteral("?"));
            // QList::value returns the default for an index out of range, so a bad fontId gives
            // size 0 and a bad borderId gives no border.
            info.fontSize = sizes.value(xf.attribute(QStringLiteral("fontId")).toInt());
            info.border = borders.value(xf.attribute(QStringLiteral("borderId")).toInt());
            const QDomElement al = kid(xf, QStringLiteral("alignment"));
            info.hAlign = al.attribute(QStringLiteral("horizontal"));
            info.vAlign = al.attribute(QStringLiteral("vertical"));
            xfs << info;
        }
    }

    // Sheets are listed in workbook order, which is the order sheetNames returns.
    for (const QDomElement& s : kids(kid(root(parts_.value(book)), QStringLiteral("sheets")), QStringLiteral("sheet"))) {
        XlsxSheetInfo info;
        info.name = s.attribute(QStringLiteral("name"));
        info.state = s.attribute(QStringLiteral("state"));
        // The sheet's r:id goes through the workbook's relationship map to its part; an unknown id
        // gives an empty part, so the sheet is listed with no cells.
        const QDomElement ws = root(parts_.value(targets.value(s.attribute(QStringLiteral("r:id")))));
        for (const QDomElement& col : kids(kid(ws, QStringLiteral("cols")), QStringLiteral("col"))) {
            // A col element covers min to max, so each column in the range gets the same width and
            // hidden flag: min 2, max 4 fills columns 2, 3 and 4.
            for (int c = col.attribute(QStringLiteral("min")).toInt(); c <= col.attribute(QStringLiteral("max")).toInt(); ++c) {
                info.widths.insert(c, col.attribute(QStringLiteral("width")).toDouble());
                info.hidden.insert(c, col.attribute(QStringLiteral("hidden")) == QLatin1String("1"));
            }
        }
        for (const QDomElement& row : kids(kid(ws, QStringLiteral("sheetData")), QStringLiteral("row"))) {
            for (const QDomElement& c : kids(row, QStringLiteral("c"))) {
                // A cell with no s attribute reads as index 0 and takes the first cell format; an
                // index past the end gives a default XlsxCellInfo.
                XlsxCellInfo cell = xfs.value(c.attribute(QStringLiteral("s")).toInt());
                cell.exists = true;
                const QString t = c.attribute(QStringLiteral("t"));
                if (t == QLatin1String("s"))
                    cell.text = strings.value(kid(c, QStringLiteral("v")).text().toInt());
                else if (t == QLatin1String("inlineStr"))
                    cell.text = texts(kid(c, QStringLiteral("is")));
                else {
                    cell.text = kid(c, QStringLiteral("v")).text();
                    // Only an untyped cell or type n with a value counts as a number; a formula
                    // cell keeps its cached value here, so C1 of the sample workbook reads "7" as
                    // a number.
                    cell.number = (t.isEmpty() || t == QLatin1String("n")) && !cell.text.isEmpty();
                }
                info.cells.insert(c.attribute(QStringLiteral("r")), cell);
            }
        }
        for (const QDomElement& m : kids(kid(ws, QStringLiteral("mergeCells")), QStringLiteral("mergeCell")))
            info.merges << m.attribute(QStringLiteral("ref"));
        // Sorted so a test can compare the list without caring about the order the file stores
        // ranges in.
        info.merges.sort();
        sheets_ << info;
    }
}

QStringList XlsxReader::sheetNames() const
{
    QStringList out;
    for (const auto& s : sheets_)
        out << s.name;
    return out;
}

// An unknown name returns an empty XlsxSheetInfo, whose cell lookups return a cell with exists
// false.
XlsxSheetInfo XlsxReader::sheet(const QString& name) const
{
    for (const auto& s : sheets_)
        if (s.name == name)
            return s;
    return {};
}

// Sheet i gets relationship id rId(i+1) and worksheet part sheet(i+1).xml; styles, shared strings
// and the calculation chain use rId100 to rId102, so they do not clash with the sheets.
void WriteSampleWorkbook(const QString& path, const QStringList& sheetNames)
{
    QList<QPair<QString, QByteArray>> parts;
    QByteArray types = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)";
    QByteArray sheets, rels, strings;
    rels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId100" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId101" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId102" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)";
    for (int i = 0; i < sheetNames.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The name is escaped for markup before it goes into both the workbook's sheet element and
        // the shared strings.
        const QByteArray name = sheetNames.at(i).toHtmlEscaped().toUtf8();
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheets += "<sheet name=\"" + name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n
            + ".xml\"/>";
        // Strings are appended in sheet order, so shared string i is sheet i's name, which is the
        // index A1 of sheet i points to.
        strings += "<si><t>" + name + "</t></si>";
        // A1 uses cell format 1, whose font is size 14; B1 uses format 2, numFmt 164 "0.000"; C1
        // has a formula with cached value 7. Every sheet's drawing relationship targets the same
        // drawing part.
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData><row r="1"><c r="A1" s="1" t="s"><v>)"
                          + QByteArray::number(i) + R"(</v></c><c r="B1" s="2"><v>3.5</v></c><c r="C1"><f>B1*2</f><v>7</v></c></row></sheetData><drawing r:id="rId1"/></worksheet>)"});
        parts.append({QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(i + 1),
                      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>)"});
    }
    types += "</Types>";
    rels += "</Relationships>";
    // The content types part is put first, so it is the first entry written into the zip.
    parts.prepend({QStringLiteral("[Content_Types].xml"), types});
    parts.append({QStringLiteral("_rels/.rels"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"});
    parts.append({QStringLiteral("xl/workbook.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets>)"
                                                       + sheets + "</sheets></workbook>"});
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    parts.append({QStringLiteral("xl/sharedStrings.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + strings + "</sst>"});
    parts.append({QStringLiteral("xl/styles.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="14"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)"});
    parts.append({QStringLiteral("xl/calcChain.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C1" i="1"/></calcChain>)"});
    parts.append({QStringLiteral("xl/drawings/drawing1.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"/>)"});

    // Parts are written in list order; the zip is only complete once close is called.
    QZipWriter zip(path);
    for (const auto& [name, data] : parts)
        zip.addFile(name, data);
    zip.close();
}
