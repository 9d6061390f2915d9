#include "platform/KeptLine.h"

#include <QCoreApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QTextLayout>
#include <cmath>
#include <list>

namespace {

struct Key {
    QString text;
    QFont font;
    bool operator==(const Key& other) const { return text == other.text && font == other.font; }
};
size_t qHash(const Key& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font); }

struct Entry {
    Key key;
    std::shared_ptr<const KeptLine> line;
    qsizetype bytes = 0;
};

// Most recently used first. The lines are made and drawn on the GUI thread
// only, as every painting of widgets is.
struct Cache {
    std::list<Entry> order;
    QHash<Key, std::list<Entry>::iterator> byKey;
    qsizetype bytes = 0;
    qsizetype limit = KeptLines::DefaultLimit;

    void trim()
    {
        while (bytes > limit && !order.empty()) {
            bytes -= order.back().bytes;
            byKey.remove(order.back().key);
            order.pop_back();
        }
    }
};

Cache& cache()
{
    // Emptied with the application object, while the fonts and glyphs the
    // lines hold can still go.
    static Cache* c = [] {
        qAddPostRoutine([] { KeptLines::clear(); });
        return new Cache;
    }();
    return *c;
}

std::shared_ptr<const KeptLine> layOut(const QString& text, const QFont& font)
{
    // Measured as Qt measures text it draws unwrapped: one line, as wide as
    // it needs.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine)
        return nullptr;

    auto l = std::make_shared<KeptLine>();
    l->font = font;
    l->natural = line.naturalTextWidth();
    l->advance = line.horizontalAdvance();
    l->height = line.height();
    l->inked = line.ascent() + line.descent();
    // The kept glyphs count the font's leading into their line.
    QTextLayout kept(text, font);
    kept.beginLayout();
    QTextLine keptLine = kept.createLine();
    keptLine.setLeadingIncluded(true);
    kept.endLayout();
    l->leading = keptLine.height() - line.height();
    l->glyphs = QStaticText(text);
    l->glyphs.setTextFormat(Qt::PlainText);
    l->glyphs.prepare(QTransform(), font);
    return l;
}

} // namespace

namespace KeptLines {

bool plainLine(const QString& text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

std::shared_ptr<const KeptLine> of(const QString& text, const QFont& font)
{
    Cache& c = cache();
    Key key{text, font};
    const auto found = c.byKey.constFind(key);
    if (found != c.byKey.constEnd()) {
        c.order.splice(c.order.begin(), c.order, *found);
        return (*found)->line;
    }
    std::shared_ptr<const KeptLine> line = layOut(text, font);
    // A text of more lines is not kept: the style draws it every time.
    if (!line)
        return nullptr;
    const qsizetype size = bytesOf(text);
    c.order.push_front(Entry{key, line, size});
    c.byKey.insert(std::move(key), c.order.begin());
    c.bytes += size;
    c.trim();
    return line;
}

bool checkedStyle(const QStyle* style)
{
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

bool drawsExactly(const QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    if (!device)
        return false;
    const qreal ratio = device->devicePixelRatioF();
    return ratio == std::round(ratio) && painter->combinedTransform().type() <= QTransform::TxTranslate;
}

qsizetype count() { return cache().order.size(); }
qsizetype bytes() { return cache().bytes; }
qsizetype limit() { return cache().limit; }

void setLimit(qsizetype bytes)
{
    cache().limit = bytes;
    cache().trim();
}

void clear()
{
    cache().order.clear();
    cache().byKey.clear();
    cache().bytes = 0;
}

// A line's layout, its glyphs and positions, the key and the list's node:
// a short caption comes to about 700 bytes, each further character to some
// forty more.
qsizetype bytesOf(const QString& text) { return 560 + 40 * text.size(); }

} // namespace KeptLines
