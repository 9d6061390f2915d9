/*
 * Turns a tariff's time bands into their stored text and back, and decides whether the grid rows
 * may be saved. The screen gives refusal all rows first and, only when it returns empty, builds
 * the text from markedBands.
 */
#include "facilities/TariffBands.h"

#include "platform/VbRuntime.h"

namespace TariffBands {

QString build(const QList<Band>& bands)
{
    QStringList pieces;
    for (const Band& b : bands)
        pieces << b.minutes + PartSeparator + b.charge + PartSeparator + b.note;
    return pieces.join(BandSeparator);
}

QList<Band> parse(const QString& text)
{
    QList<Band> bands;
    // Without this check, splitting an empty text would give one band with three empty parts.
    if (text.isEmpty())
        return bands;
    for (const QString& piece : text.split(BandSeparator)) {
        const QStringList parts = piece.split(PartSeparator);
        Band b;
        // value() returns an empty string for a missing index, so short pieces never fail.
        b.minutes = parts.value(0);
        b.charge = parts.value(1);
        b.note = parts.value(2);
        bands << b;
    }
    return bands;
}

QString refusal(const QList<Row>& rows)
{
    bool anyMarked = false;
    for (const Row& r : rows)
        anyMarked = anyMarked || r.marked;
    if (!anyMarked)
        return QStringLiteral("请设置时段收费标准");
    // Empty number cells first, over all rows: a row with a faulty content
    // above an incomplete one does not hide the incomplete one.
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.marked && (r.band.charge.isEmpty() || r.band.minutes.isEmpty()))
            return QStringLiteral("第") + QString::number(i + 1) + QStringLiteral("行的时段收费标准设置数据不完整，请核对！");
    }
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (!r.marked)
            continue;
        const QString n = QString::number(i + 1);
        // Vb::IsNumeric on the cell text decides the check; parts are stored exactly as typed.
        if (!Vb::IsNumeric(r.band.minutes) || !Vb::IsNumeric(r.band.charge))
            return QStringLiteral("第") + n + QStringLiteral("行的时段收费标准设置数据不正确，请核对！");
        // A note holding a separator would split differently when parse reads it back.
        if (r.band.note.contains(PartSeparator) || r.band.note.contains(BandSeparator))
            return QStringLiteral("第") + n + QStringLiteral("行的说明不能包含“|”或“{}”，请修改！");
    }
    return {};
}

QList<Band> markedBands(const QList<Row>& rows)
{
    QList<Band> out;
    for (const Row& r : rows)
        if (r.marked)
            out << r.band;
    return out;
}

} // namespace TariffBands
