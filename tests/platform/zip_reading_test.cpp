// Archives made by hand, as a crafted workbook comes: records that share or
// overlap their data are refused before anything is inflated, long runs of
// packed bytes are read once, and what is read holds exactly what the
// entries declare. The same holds for a file read whole.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <zlib.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/XlsxPackage.h"

namespace {

using Xlsx::Package::Entries;
using Xlsx::Package::ReadCounts;

void add16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void add32(QByteArray& b, quint32 v)
{
    add16(b, v & 0xFFFF);
    add16(b, v >> 16);
}

quint32 crcOf(const QByteArray& data) { return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))); }

// A raw deflate stream of data: compressed (level 9), or data in one final
// stored block after emptyBlocks empty ones (five packed bytes each that
// give nothing).
QByteArray deflated(const QByteArray& data)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}
QByteArray storedBlocks(const QByteArray& data, int emptyBlocks)
{
    QByteArray out;
    for (int i = 0; i < emptyBlocks; ++i)
        out.append("\x00\x00\x00\xFF\xFF", 5);
    out.append('\x01');
    add16(out, quint32(data.size()));
    add16(out, quint32(~data.size() & 0xFFFF));
    return out + data;
}

// An archive laid out by hand: local entries one after another, then
// central records that may point at any of them.
class Crafted {
public:
    struct Record {
        QByteArray name;
        quint32 local;   // where its local header begins
        quint32 method;  // 0 stored, 8 deflated
        QByteArray data; // what it is to give
        quint32 packed;  // the packed bytes it declares
    };

    // Adds a local header and its packed bytes; returns where it begins.
    quint32 local(const QByteArray& name, quint32 method, const QByteArray& packed)
    {
        const auto at = quint32(bytes_.size());
        add32(bytes_, 0x04034b50);
        for (quint32 v : {20u, 0u, method, 0u, 0u})
            add16(bytes_, v);
        for (int i = 0; i < 3; ++i)
            add32(bytes_, 0); // the central record's sizes count
        add16(bytes_, quint32(name.size()));
        add16(bytes_, 0);
        bytes_ += name + packed;
        return at;
    }
    void record(const Record& r)
    {
        records_ << r;
        declared_ << quint32(r.data.size());
    }
    // A record that only declares its sizes: its data is nowhere.
    void declaring(const QByteArray& name, quint32 size, quint32 packed)
    {
        records_ << Record{name, 0, 8, {}, packed};
        declared_ << size;
    }
    // The local entries laid so far.
    const QByteArray& laid() const { return bytes_; }
    // An entry written the usual way: its local entry and its record.
    void entry(const QByteArray& name, const QByteArray& data)
    {
        const QByteArray packed = deflated(data);
        record({name, local(name, 8, packed), 8, data, quint32(packed.size())});
    }

    QByteArray bytes() const
    {
        QByteArray central;
        for (qsizetype i = 0; i < records_.size(); ++i) {
            const Record& r = records_[i];
            add32(central, 0x02014b50);
            for (quint32 v : {20u, 20u, 0u, r.method, 0u, 0u})
                add16(central, v);
            add32(central, crcOf(r.data));
            add32(central, r.packed);
            add32(central, declared_[i]);
            for (quint32 v : {quint32(r.name.size()), 0u, 0u, 0u, 0u})
                add16(central, v);
            add32(central, 0);
            add32(central, r.local);
            central += r.name;
        }
        QByteArray out = bytes_ + central;
        add32(out, 0x06054b50);
        for (quint32 v : {0u, 0u, quint32(records_.size()), quint32(records_.size())})
            add16(out, v);
        add32(out, quint32(central.size()));
        add32(out, quint32(bytes_.size()));
        add16(out, 0);
        return out;
    }

private:
    QByteArray bytes_;
    QList<Record> records_;
    QList<quint32> declared_;
};

// The entries read and what the read took; nothing when refused (1004).
std::optional<std::pair<Entries, ReadCounts>> read(const QByteArray& bytes)
{
    try {
        ReadCounts counts;
        Entries entries = Xlsx::Package::ReadZip(bytes, &counts);
        return std::pair{std::move(entries), counts};
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 1004);
        return std::nullopt;
    }
}

const QByteArray kSheet = "<worksheet><sheetData/></worksheet>";

} // namespace

TEST(ZipReading, RecordsThatShareOrOverlapTheirDataAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(Crafted&)> build;
    };
    const QList<Case> cases = {
        {"two records on one stream", [](Crafted& a) {
             a.entry("a.xml", kSheet);
             const QByteArray packed = deflated(kSheet);
             a.record({"b.xml", 0, 8, kSheet, quint32(packed.size())});
         }},
        {"4,096 records on one stream of empty stored blocks", [](Crafted& a) {
             const QByteArray packed = storedBlocks({}, 2000);
             const quint32 at = a.local("a.xml", 8, packed);
             for (int i = 0; i < 4096; ++i)
                 a.record({"r" + QByteArray::number(i), at, 8, {}, quint32(packed.size())});
         }},
        {"a record inside another's stored data", [](Crafted& a) {
             // The outer entry stores a whole local entry of its own.
             Crafted inner;
             const QByteArray packed = deflated(kSheet);
             inner.local("b.xml", 8, packed);
             const QByteArray innerBytes = inner.bytes().left(30 + 5 + packed.size());
             const quint32 outer = a.local("a.bin", 0, innerBytes);
             a.record({"a.bin", outer, 0, innerBytes, quint32(innerBytes.size())});
             a.record({"b.xml", outer + 30 + 5, 8, kSheet, quint32(packed.size())});
         }},
        {"a record whose data runs into the next one's header", [](Crafted& a) {
             const quint32 at = a.local("a.xml", 0, kSheet);
             a.entry("b.xml", kSheet);
             const QByteArray reach = a.laid().mid(at + 30 + 5, kSheet.size() + 10);
             a.record({"a.xml", at, 0, reach, quint32(reach.size())});
         }},
        {"a record whose data runs into the directory", [](Crafted& a) {
             const QByteArray packed = deflated(kSheet);
             a.record({"a.xml", a.local("a.xml", 8, packed), 8, kSheet, quint32(packed.size()) + 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crafted a;
        c.build(a);
        EXPECT_FALSE(read(a.bytes()));
    }
}

TEST(ZipReading, EachPackedByteIsReadOnceAndEntriesHoldWhatTheyDeclare)
{
    const QByteArray big(3'000'001, 'k'); // no power of two
    struct Case {
        const char* name;
        std::function<void(Crafted&)> build;
        qsizetype held;
    };
    const QList<Case> cases = {
        // The names are held too, two bytes for each of their letters.
        {"entries side by side", [](Crafted& a) {
             a.entry("[Content_Types].xml", "<Types/>");
             a.entry("xl/worksheets/sheet1.xml", kSheet);
         }, 2 * 19 + 8 + 2 * 24 + kSheet.size()},
        {"an entry of millions of bytes", [&](Crafted& a) { a.entry("xl/big.xml", big); }, 2 * 10 + big.size()},
        {"a long run of empty stored blocks", [](Crafted& a) {
             const QByteArray packed = storedBlocks(kSheet, 200'000);
             a.record({"a.xml", a.local("a.xml", 8, packed), 8, kSheet, quint32(packed.size())});
         }, 2 * 5 + kSheet.size()},
        {"a stored entry and an empty one", [](Crafted& a) {
             a.record({"a.xml", a.local("a.xml", 0, kSheet), 0, kSheet, quint32(kSheet.size())});
             a.record({"empty.xml", a.local("empty.xml", 0, {}), 0, {}, 0});
         }, 2 * 5 + kSheet.size() + 2 * 9},
        {"an entry of a long name", [](Crafted& a) { a.entry(QByteArray(60'000, 'n'), kSheet); }, 2 * 60'000 + kSheet.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crafted a;
        c.build(a);
        const QByteArray bytes = a.bytes();
        const auto got = read(bytes);
        ASSERT_TRUE(got);
        const auto& [entries, counts] = *got;
        EXPECT_LT(counts.packed, quint64(bytes.size())) << "no packed byte read twice";
        EXPECT_EQ(counts.held, quint64(c.held)) << "exactly the declared sizes and the names held";
        for (const auto& [name, data] : entries)
            EXPECT_EQ(data.capacity(), data.size()) << name.toStdString();
    }
}

TEST(ZipReading, EntryNamesCountAgainstTheCapsWithTheData)
{
    using Xlsx::Package::MaxEntryBytes;
    using Xlsx::Package::MaxTotalBytes;
    static_assert(MaxTotalBytes == 3 * quint64(MaxEntryBytes));
    const QByteArray longName(60'000, 'n');
    struct Case {
        const char* name;
        QList<std::pair<QByteArray, quint32>> records; // name and declared size
        bool tooLarge;
    };
    // "a.xml" is held as ten bytes.
    const QList<Case> cases = {
        {"an entry as large as it may be with its name", {{"a.xml", MaxEntryBytes - 10}}, false},
        {"a byte more", {{"a.xml", MaxEntryBytes - 9}}, true},
        {"a long name with the data", {{longName, MaxEntryBytes - 120'000}}, false},
        {"a byte more to a long name", {{longName, MaxEntryBytes - 119'999}}, true},
        {"entries as large as they may be together",
         {{"a.xml", MaxEntryBytes - 10}, {"b.xml", MaxEntryBytes - 10}, {"c.xml", MaxEntryBytes - 10}}, false},
        {"and one more name of an empty entry",
         {{"a.xml", MaxEntryBytes - 10}, {"b.xml", MaxEntryBytes - 10}, {"c.xml", MaxEntryBytes - 10}, {"d", 0}}, true},
        {"long names of empty entries beside them",
         {{"a.xml", MaxEntryBytes - 10}, {"b.xml", MaxEntryBytes - 10}, {"c.xml", MaxEntryBytes - 120'010},
          {longName, 0}, {longName, 0}}, true},
        {"a folder's name is not held",
         {{"a.xml", MaxEntryBytes - 10}, {"b.xml", MaxEntryBytes - 10}, {"c.xml", MaxEntryBytes - 10}, {"xl/", 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packed bytes enough for what each record declares, all of them
        // one stored entry: what is not refused for its size is refused as
        // no workbook, before anything is inflated.
        Crafted a;
        const QByteArray packed(110'000, 'p');
        a.local("p", 0, packed);
        for (const auto& [name, size] : c.records)
            a.declaring(name, size, quint32(packed.size()));
        try {
            Xlsx::Package::ReadZip(a.bytes());
            ADD_FAILURE() << "read";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description().contains(QStringLiteral("超过可以读取的大小")), c.tooLarge)
                << e.description().left(80).toStdString();
        }
    }
}

TEST(ZipReading, AFileReadWholeHoldsItsSizeAndNoMore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file");
    const QByteArray content(1'000'001, 'f');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const std::optional<QByteArray> bytes = Files::ReadRegular(path, 2'000'000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, content);
    // One byte more than the size is asked of the file, to see it did not grow.
    EXPECT_LE(bytes->capacity(), content.size() + 1);
    EXPECT_FALSE(Files::ReadRegular(path, content.size() - 1)) << "above its limit";
}
