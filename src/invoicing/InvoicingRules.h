#pragma once
// The rules of the invoicing settings, on plain values: which grid rows a
// save writes and how, the rate as an exact number, the file-numbering
// checks and text, the key filters of the boxes and cells, and the shape of
// the finance-account tree.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/Decimal.h"

namespace Invoicing {

// A data row of the item grid as the screen holds it.
struct MappingRow {
    QString item;    // fee item code (SETUPSFXM.DH)
    QString account; // taxable account code, "" for none
    QString skdh;    // the item's code in the tax-control program
    QString skxm;    // its name there
    QString rate;    // VAT rate in percent, as typed
    qint64 id = 0;   // the office's stored row, 0 for none
};

// One row written by a save or an apply.
struct MappingWrite {
    qint64 id = 0; // the row updated; 0 inserts a row
    QString item;
    QString account; // "" writes Null
    QString skdh;
    QString skxm;
    Decimal rate;
    bool operator==(const MappingWrite&) const = default;
};

struct MappingPlan {
    QString refusal; // the message that stops the save; "" when it may go on
    QList<MappingWrite> writes;
};

// The rate as an exact number: digits with at most one ".", blanks around
// allowed; "." alone, an empty text or anything else is no rate.
std::optional<Decimal> parseRate(const QString& text);

// What "保存" writes: every row with a tax code, updated by its ID or
// inserted. A row with some but not all of code, name and rate stops the
// whole save ("第n行，数据不完整，请核对"), and so does a rate that is not a
// number ("第n行，税率必须是数字，请核对"); n counts data rows from 1.
MappingPlan planSave(const QList<MappingRow>& rows);

// What "应用到其他项目" copies to each receiving office: the office's
// stored rows (those with an ID), as new rows.
MappingPlan planApply(const QList<MappingRow>& rows);

// File numbering: the explanation under the boxes, e.g. for 888 and 57
// "【说明】导出文件的编号将从88800000057开始".
QString numberingExplanation(const QString& prefix, const QString& start);

// The checks of "确定" on the numbering panel, in order; "" when the
// numbering may be written. otherPrefixes are the 编号字 of every other
// office; storedPrefix and storedStart the office's own (Null until set).
QString checkNumbering(const QString& prefix, const QString& start, const QStringList& otherPrefixes,
                       const QVariant& storedPrefix, const QVariant& storedStart);

// Key filters: the key code to keep, or 0 to drop it (8 Backspace).
// The numbering boxes: digits and Backspace, no "0" at the first place.
int numberingKey(int keyAscii, int caretPosition);
// The tax-code cell: digits and Backspace.
int codeCellKey(int keyAscii);
// The rate cell: digits, Backspace and one ".".
int rateCellKey(int keyAscii, const QString& text);

// A finance account as read, in the order of the tree's nodes.
struct Account {
    QString code;
    QString name;
    QString parent; // "" for a top account
};

// The node text: code, a blank, name.
inline QString accountText(const Account& a) { return a.code + QLatin1Char(' ') + a.name; }

// For each account, the index of the account it hangs under, or -1 for a
// top node. A parent code that names no account leaves the account at the
// top, and so does a loop among parents (the first account of the loop in
// list order is put at the top), so every account is shown exactly once.
QList<int> accountParents(const QList<Account>& accounts);

} // namespace Invoicing
