#pragma once
// The time bands of a temporary-parking tariff as one text: a band is its
// minutes, its charge and its description joined by "|", and bands are joined
// by "{}" in grid order ("30|5|{}60|3|夜间"). The parts are kept exactly as
// typed; nothing is converted.
#include <QList>
#include <QString>

namespace TariffBands {

inline const QString PartSeparator = QStringLiteral("|");
inline const QString BandSeparator = QStringLiteral("{}");

struct Band {
    QString minutes; // grid column "时长(分)"
    QString charge;  // grid column "标准(元)"
    QString note;    // grid column "说明"
    bool operator==(const Band&) const = default;
};

// The stored text of the bands, in order; no "{}" after the last band.
QString build(const QList<Band>& bands);

// The bands of a stored text. An empty (or Null) text holds no band; a band
// with fewer than three parts gets the missing parts empty, parts after the
// third are ignored.
QList<Band> parse(const QString& text);

// One grid row as the save examines it: only marked rows are bands.
struct Row {
    bool marked = false;
    Band band;
};

// Why a save is refused, or an empty text when the rows may be saved.
// Refusals, in this order (rows numbered from 1, the first faulty marked row
// from the top named): no marked row; a marked row with an empty number cell;
// then a marked row whose number cell is not a number or whose description
// holds "|" or "{}".
QString refusal(const QList<Row>& rows);

// The bands of the marked rows, in order.
QList<Band> markedBands(const QList<Row>& rows);

} // namespace TariffBands
