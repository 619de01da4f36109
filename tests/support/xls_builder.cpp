/*
 * Builds .xls test files from the bottom up. The little-endian field helpers feed BiffRecord, and
 * the cell and global record builders wrap their data in it. WorkbookStream joins a book's
 * globals, one BOUNDSHEET per sheet and each sheet's records into one stream. CompoundFile lays
 * streams out in 512-byte sectors behind a one-sector header, in this order: large streams, the
 * mini stream, its table, the directory, then the allocation table. BuildXls hands CompoundFile
 * the single workbook stream, and no state is kept between calls.
 */
#include "support/xls_builder.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace ledgrin::test {

namespace {

// Both sizes are used for padding streams and for turning sector numbers into byte counts; a
// sector number n is at file offset 512 + n * 512, because the header takes the first sector.
constexpr int kSectorSize = 512;
constexpr int kMiniSectorSize = 64;
// Streams shorter than this go into the mini stream; the same value is written into the header, so
// the layout and the header agree.
constexpr int kMiniCutoff = 4096;
// The most data one BIFF record may carry here; SharedStrings starts a new record before going
// past it.
constexpr int kMaxRecordData = 8224;
// Table markers: kFree fills unused slots, kEndOfChain ends a chain, and kFatSector marks sectors
// that hold the allocation table itself. kNoEntry is the absent directory link and has the same
// value as kFree.
constexpr quint32 kFree = 0xffffffff;
constexpr quint32 kEndOfChain = 0xfffffffe;
constexpr quint32 kFatSector = 0xfffffffd;
constexpr quint32 kNoEntry = 0xffffffff;

// The six bytes every cell record starts with. U16 keeps only the low 16 bits of each value.
QByteArray CellHeader(int row, int column, int format) {
    return U16(row) + U16(column) + U16(format);
}

// Appends zeros up to the next multiple of unit: 100 bytes with unit 64 become 128. An empty array
// or an exact multiple comes back unchanged.
QByteArray Padded(QByteArray bytes, int unit) {
    if (bytes.size() % unit)
        bytes.append(QByteArray(unit - bytes.size() % unit, '\0'));
    return bytes;
}

// Appends a chain of `count` sectors starting at `first` to the table.
void Chain(std::vector<quint32>& table, quint32 first, qsizetype count) {
    // Growing with kFree leaves any gap before `first` marked free. Each slot points to the next,
    // and the last slot holds kEndOfChain: first 3 with count 2 gives table[3] = 4 and table[4] =
    // end. A count of 0 writes nothing.
    if (static_cast<qsizetype>(table.size()) < first + count)
        table.resize(first + count, kFree);
    for (qsizetype i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? quint32(first + i + 1) : kEndOfChain;
}

// Builds one 128-byte directory entry, starting from zeros.
QByteArray DirectoryEntry(const QString& name, int type, quint32 child, quint32 right,
                          quint32 start, quint64 size) {
    QByteArray entry(128, '\0');
    // The name is stored as UTF-16LE and capped at 31 characters, so the zero-filled entry always
    // keeps a terminating zero.
    for (qsizetype i = 0; i < name.size() && i < 31; ++i)
        qToLittleEndian<quint16>(name[i].unicode(), entry.data() + 2 * i);
    // The length counts bytes including that terminator: "Root Entry" has 10 characters, which
    // gives 22.
    qToLittleEndian<quint16>(static_cast<quint16>(2 * (std::min<qsizetype>(name.size(), 31) + 1)),
                             entry.data() + 0x40);
    entry[0x42] = static_cast<char>(type);
    entry[0x43] = 1; // black
    // The left link is always absent, so entries are tied together only through the right links.
    qToLittleEndian<quint32>(kNoEntry, entry.data() + 0x44);
    qToLittleEndian<quint32>(right, entry.data() + 0x48);
    qToLittleEndian<quint32>(child, entry.data() + 0x4c);
    qToLittleEndian<quint32>(start, entry.data() + 0x74);
    qToLittleEndian<quint64>(size, entry.data() + 0x78);
    return entry;
}

} // namespace

// Only the low 8 bits of value are kept.
QByteArray U8(int value) {
    return QByteArray(1, static_cast<char>(value));
}
// Values above 65535 are cut to their low 16 bits.
QByteArray U16(int value) {
    char bytes[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes);
    return QByteArray(bytes, 2);
}
QByteArray U32(quint32 value) {
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    return QByteArray(bytes, 4);
}
// Copies the double's bits with memcpy and writes them least significant byte first, so the output
// is the same on any host.
QByteArray F64(double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian<quint64>(bits, bytes);
    return QByteArray(bytes, 8);
}

// The data length goes into a 16-bit field, after the 16-bit type.
QByteArray BiffRecord(int type, const QByteArray& data) {
    return U16(type) + U16(static_cast<int>(data.size())) + data;
}

// One character above 0xff makes the whole string wide: "Café" is written as count 4, flag 0 and 4
// bytes, while "€" gets flag 1 and 2 bytes per character. Any countBytes other than 1 gives a
// 2-byte count.
QByteArray UnicodeString(const QString& text, int countBytes) {
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; });
    QByteArray bytes =
        countBytes == 1 ? U8(static_cast<int>(text.size())) : U16(static_cast<int>(text.size()));
    bytes += U8(wide ? 1 : 0);
    for (QChar c : text)
        bytes += wide ? U16(c.unicode()) : U8(c.unicode());
    return bytes;
}

// The data is the 6-byte header followed by the 8-byte double, 14 bytes in all.
QByteArray NumberCell(int row, int column, double value, int format) {
    return BiffRecord(0x0203, CellHeader(row, column, format) + F64(value));
}
// rk is written as given; building the encoded value is up to the caller.
QByteArray RkCell(int row, int column, quint32 rk, int format) {
    return BiffRecord(0x027e, CellHeader(row, column, format) + U32(rk));
}
QByteArray LabelCell(int row, int column, const QString& text, int format) {
    return BiffRecord(0x0204, CellHeader(row, column, format) + UnicodeString(text));
}
// index is a position in the list written by SharedStrings.
QByteArray LabelSstCell(int row, int column, quint32 index, int format) {
    return BiffRecord(0x00fd, CellHeader(row, column, format) + U32(index));
}
// The format is fixed at 0. The last byte tells whether value is a boolean or an error code.
QByteArray BoolErrCell(int row, int column, int value, bool error) {
    return BiffRecord(0x0205, CellHeader(row, column, 0) + U8(value) + U8(error ? 1 : 0));
}
// result must be exactly 8 bytes, or the fields after it move out of place.
QByteArray FormulaCell(int row, int column, const QByteArray& result, int format) {
    // Result, option flags, a reserved field and an empty expression.
    return BiffRecord(0x0006, CellHeader(row, column, format) + result + U16(0) + U32(0) + U16(0));
}

QByteArray SharedStrings(const QStringList& strings) {
    // Split between strings into SST and CONTINUE records of at most 8224 bytes.
    QByteArray records;
    // The two counts are both the number of strings passed in. With an empty list, the only output
    // is one record holding these 8 bytes.
    QByteArray data =
        U32(static_cast<quint32>(strings.size())) + U32(static_cast<quint32>(strings.size()));
    int type = 0x00fc;
    for (const QString& text : strings) {
        const QByteArray entry = UnicodeString(text);
        // A string is never split between records. One longer than the limit is still written
        // whole into a single record.
        if (data.size() + entry.size() > kMaxRecordData) {
            records += BiffRecord(type, data);
            data.clear();
            // Only the first record gets the SST type; every record after it is a CONTINUE.
            type = 0x003c;
        }
        data += entry;
    }
    return records + BiffRecord(type, data);
}

QByteArray FormatRecord(int index, const QString& code) {
    return BiffRecord(0x041e, U16(index) + UnicodeString(code));
}
// The format index goes into the second 16-bit field, and the other 16 bytes stay zero.
QByteArray XfRecord(int format) {
    return BiffRecord(0x00e0, U16(0) + U16(format) + QByteArray(16, '\0'));
}
// activeTab sits at data offset 10 of 18 bytes.
QByteArray Window1(int activeTab) {
    return BiffRecord(0x003d, QByteArray(10, '\0') + U16(activeTab) + QByteArray(6, '\0'));
}

QByteArray WorkbookStream(const XlsBook& book) {
    // Only 0x0600 counts as BIFF8. Any other version gets the shorter BOF and Latin-1 sheet names.
    const bool biff8 = book.version == 0x0600;
    auto bof = [&](int substream) {
        return BiffRecord(0x0809,
                          U16(book.version) + U16(substream) + QByteArray(biff8 ? 12 : 4, '\0'));
    };
    const QByteArray eof = BiffRecord(0x000a, QByteArray());
    auto sheetName = [&](const QString& name) {
        // BIFF8 names use a 1-byte count plus the flag byte. Earlier versions use a 1-byte count
        // and raw Latin-1, which loses characters outside it.
        return biff8 ? UnicodeString(name, 1) : U8(static_cast<int>(name.size())) + name.toLatin1();
    };
    // The sheet entries' size is known before their offsets are.
    qsizetype globalsSize = bof(5).size() + book.globals.size() + eof.size();
    // Each sheet entry is 4 header bytes plus 4 offset bytes, 2 flag bytes and the name. With
    // these added in, globalsSize is the offset of the first sheet's BOF.
    for (const XlsSheet& sheet : book.sheets)
        globalsSize += 4 + 6 + sheetName(sheet.name).size();
    QByteArray entries, sheets;
    for (const XlsSheet& sheet : book.sheets) {
        // Each entry points past the globals and every earlier sheet: if the first sheet takes 100
        // bytes with its BOF and EOF, the second entry holds globalsSize + 100.
        entries +=
            BiffRecord(0x0085, U32(static_cast<quint32>(globalsSize + sheets.size())) + U8(0) +
                                   U8(sheet.worksheet ? 0 : 2) + sheetName(sheet.name));
        sheets += bof(sheet.worksheet ? 0x10 : 0x20) + sheet.records + eof;
    }
    // This order must match the sizes summed above, or the sheet offsets are wrong.
    return bof(5) + book.globals + entries + eof + sheets;
}

// Places each stream, then the mini stream and its table, then the directory. Only after that is
// the allocation table sized, because it must also cover its own sectors.
QByteArray CompoundFile(const std::vector<CompoundStream>& streams, CompoundLayout* layout) {
    std::vector<quint32> fat, miniFat;
    QByteArray body, miniStream;
    std::vector<quint32> starts;
    for (const CompoundStream& stream : streams) {
        // An empty stream also goes here. It gets no chain and kEndOfChain as its start.
        if (stream.data.size() < kMiniCutoff) {
            // The first mini sector number is taken before the stream is appended, so streams
            // follow one another in the mini stream.
            const quint32 first = static_cast<quint32>(miniStream.size() / kMiniSectorSize);
            const QByteArray data = Padded(stream.data, kMiniSectorSize);
            Chain(miniFat, first, data.size() / kMiniSectorSize);
            starts.push_back(data.isEmpty() ? kEndOfChain : first);
            miniStream += data;
        } else {
            const quint32 first = static_cast<quint32>(body.size() / kSectorSize);
            const QByteArray data = Padded(stream.data, kSectorSize);
            Chain(fat, first, data.size() / kSectorSize);
            starts.push_back(first);
            body += data;
        }
    }
    quint32 miniStreamStart = kEndOfChain, miniFatStart = kEndOfChain;
    qsizetype miniFatSectors = 0;
    // The mini stream goes into regular sectors like any large stream. Its first sector becomes
    // the root entry's start.
    if (!miniStream.isEmpty()) {
        miniStreamStart = static_cast<quint32>(body.size() / kSectorSize);
        Chain(fat, miniStreamStart, Padded(miniStream, kSectorSize).size() / kSectorSize);
        body += Padded(miniStream, kSectorSize);
        QByteArray table;
        for (quint32 next : miniFat)
            table += U32(next);
        table = Padded(table, kSectorSize);
        // The mini table follows the mini stream. Its sector count goes into the header.
        miniFatStart = static_cast<quint32>(body.size() / kSectorSize);
        miniFatSectors = table.size() / kSectorSize;
        Chain(fat, miniFatStart, miniFatSectors);
        body += table;
    }
    // The root is entry 0. Its child is entry 1 when there are streams, and its size is the mini
    // stream's padded length.
    QByteArray directory =
        DirectoryEntry(QStringLiteral("Root Entry"), 5, streams.empty() ? kNoEntry : 1, kNoEntry,
                       miniStreamStart, miniStream.size());
    // Stream i is entry i + 1 and links right to entry i + 2. With two streams: root → 1, 1 → 2,
    // and entry 2 has no right link.
    for (size_t i = 0; i < streams.size(); ++i)
        directory += DirectoryEntry(streams[i].name, 2, kNoEntry,
                                    i + 1 < streams.size() ? quint32(i + 2) : kNoEntry, starts[i],
                                    static_cast<quint64>(streams[i].data.size()));
    directory = Padded(directory, kSectorSize);
    const quint32 directoryStart = static_cast<quint32>(body.size() / kSectorSize);
    Chain(fat, directoryStart, directory.size() / kSectorSize);
    body += directory;

    // The table covers its own sectors too.
    const qsizetype dataSectors = body.size() / kSectorSize;
    // One table sector holds 128 entries. With 130 data sectors, 1 sector holds too few for 131
    // entries, while 2 sectors hold 256 for 132 entries, so fatSectors is 2.
    qsizetype fatSectors = 1;
    while (fatSectors * (kSectorSize / 4) < dataSectors + fatSectors)
        ++fatSectors;
    // The header lists at most 109 table sectors, and this check runs only in debug builds.
    Q_ASSERT(fatSectors <= 109);
    // The table sectors come right after the body. They are marked as such, and the rest of their
    // last sector stays free.
    fat.resize(dataSectors + fatSectors, kFree);
    for (qsizetype i = 0; i < fatSectors; ++i)
        fat[dataSectors + i] = kFatSector;
    fat.resize(fatSectors * (kSectorSize / 4), kFree);
    QByteArray table;
    for (quint32 next : fat)
        table += U32(next);

    // Header fields are written little-endian at fixed offsets into a zeroed sector.
    QByteArray header(kSectorSize, '\0');
    std::memcpy(header.data(), "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    auto put16 = [&](int at, int value) {
        qToLittleEndian<quint16>(static_cast<quint16>(value), header.data() + at);
    };
    auto put32 = [&](int at, quint32 value) {
        qToLittleEndian<quint32>(value, header.data() + at);
    };
    put16(0x18, 0x3e);
    put16(0x1a, 3);
    put16(0x1c, 0xfffe);
    put16(0x1e, 9);
    put16(0x20, 6);
    // The header records the table's sector count, where the directory starts, the mini cutoff,
    // and where the mini table starts and how long it is.
    put32(0x2c, static_cast<quint32>(fatSectors));
    put32(0x30, directoryStart);
    put32(0x38, kMiniCutoff);
    put32(0x3c, miniFatStart);
    put32(0x40, static_cast<quint32>(miniFatSectors));
    put32(0x44, kEndOfChain);
    // The header lists the table's own sector numbers, which start at dataSectors, and marks the
    // rest of its 109 slots free.
    for (int i = 0; i < 109; ++i)
        put32(0x4c + 4 * i, i < fatSectors ? quint32(dataSectors + i) : kFree);
    if (layout) {
        // The table begins after the header and the body. firstSectors holds mini sector numbers
        // for small streams and kEndOfChain for empty ones.
        layout->fatOffset = kSectorSize + body.size();
        layout->directoryOffset = kSectorSize + qsizetype(directoryStart) * kSectorSize;
        layout->firstSectors = starts;
    }
    return header + body + table;
}

// A workbook stream under 4096 bytes ends up in the mini stream, so its layout entry is a mini
// sector.
QByteArray BuildXls(const XlsBook& book, CompoundLayout* layout) {
    const QString name =
        book.version == 0x0600 ? QStringLiteral("Workbook") : QStringLiteral("Book");
    return CompoundFile({{name, WorkbookStream(book)}}, layout);
}

} // namespace ledgrin::test
