#pragma once
// Reads an .xlsx workbook back for tests: sheet names, cell values with their
// number formats, fonts, alignments and borders, merged ranges, column widths
// and the raw parts.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct XlsxCellInfo {
    QString text;          // the value as text (a number as stored)
    bool number = false;
    bool exists = false;
    QString numFormat;     // "General", "@", "0.00_ " ...
    double fontSize = 0;
    QString hAlign, vAlign; // "" when not set; "center", "right", ...
    bool border = false;    // thin line on all four sides
};

struct XlsxSheetInfo {
    QString name;
    QMap<QString, XlsxCellInfo> cells; // by address "A1"
    QStringList merges;                // "A1:C1"
    QMap<int, double> widths;          // 1-based column -> width
    QMap<int, bool> hidden;
    QString state;                     // "" or "hidden"
    XlsxCellInfo cell(const QString& address) const { return cells.value(address); }
};

class XlsxReader {
public:
    explicit XlsxReader(const QString& path);
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QStringList sheetNames() const;
    XlsxSheetInfo sheet(const QString& name) const;
    QByteArray part(const QString& name) const { return parts_.value(name); }
    QStringList partNames() const { return parts_.keys(); }

private:
    QMap<QString, QByteArray> parts_;
    QList<XlsxSheetInfo> sheets_;
    QString error_;
};

// Writes a small workbook with the given sheets, each holding the text of
// its name in A1 through a shared string, with a style sheet, a calculation
// chain and a drawing relation on every sheet: the kind of workbook a
// spreadsheet program leaves behind.
void WriteSampleWorkbook(const QString& path, const QStringList& sheetNames);
