/*
 * Reads named streams out of a compound file held in memory. Open checks the header, loads the
 * sector allocation table through the header's list and the DIFAT chain, and reads the directory;
 * it must succeed before HasStream or ReadStream is used. ReadStream finds a stream entry by
 * case-insensitive name and follows its chain either through the regular sectors or, for streams
 * below the header's cutoff, through the mini stream, which LoadMiniStream loads only once. Every
 * chain walk checks bounds, loops and the XlsLimits sizes, and each failure leaves its message in
 * error_.
 */
#include "reading/workbooks/cfb_document.h"

#include <QtEndian>

#include <algorithm>

namespace ledgrin {

namespace {

const QByteArrayView kSignature("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
constexpr quint32 kEndOfChain = 0xfffffffe;
constexpr quint32 kMaxRegularSector = 0xfffffffa;
constexpr qint64 kHeaderSize = 512;
// The header itself lists this many table sector numbers; a larger table continues in DIFAT
// sectors.
constexpr int kHeaderFatEntries = 109;
constexpr qint64 kDirectoryEntrySize = 128;
constexpr qint64 kMiniSectorSize = 64;
constexpr int kMaxNameBytes = 64;
constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;

// Header fields.
constexpr qint64 kMajorVersionAt = 0x1a;
constexpr qint64 kSectorShiftAt = 0x1e;
constexpr qint64 kMiniSectorShiftAt = 0x20;
constexpr qint64 kFatSectorsAt = 0x2c;
constexpr qint64 kFirstDirectorySectorAt = 0x30;
constexpr qint64 kMiniCutoffAt = 0x38;
constexpr qint64 kFirstMiniFatSectorAt = 0x3c;
constexpr qint64 kFirstDifatSectorAt = 0x44;
constexpr qint64 kHeaderFatAt = 0x4c;

// Directory entry fields.
constexpr qint64 kNameLengthAt = 0x40;
constexpr qint64 kEntryTypeAt = 0x42;
constexpr qint64 kStartSectorAt = 0x74;
constexpr qint64 kSizeAt = 0x78;

// Callers check `at + 4 <= bytes.size()`.
quint16 U16(QByteArrayView bytes, qint64 at) {
    return qFromLittleEndian<quint16>(bytes.data() + at);
}
quint32 U32(QByteArrayView bytes, qint64 at) {
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

} // namespace

CompoundDocument::CompoundDocument(QByteArrayView file, const XlsLimits& limits)
    : file_(file), limits_(limits) {}

// Keeps the message and returns false, so a caller can end with `return Fail(...)`.
bool CompoundDocument::Fail(const QString& text) {
    error_ = text;
    return false;
}

bool CompoundDocument::Damaged(const char* why) {
    return Fail(QStringLiteral("The workbook is damaged: %1").arg(QLatin1String(why)));
}

// The header stands where sector -1 would, so sector 0 starts one sector in: with 512-byte
// sectors, sector 3 starts at byte 2048.
qint64 CompoundDocument::SectorOffset(quint32 sector) const {
    return (static_cast<qint64>(sector) + 1) * sectorSize_;
}

bool CompoundDocument::Open() {
    error_.clear();
    if (!file_.startsWith(kSignature))
        return Fail(QStringLiteral("The file is not an Excel workbook"));
    if (file_.size() < kHeaderSize)
        return Damaged("the file ends inside its header");
    const quint16 shift = U16(file_, kSectorShiftAt);
    // Shift 9 means 512-byte sectors and 12 means 4096-byte sectors; mini sectors must be 64
    // bytes.
    if ((shift != 9 && shift != 12) || U16(file_, kMiniSectorShiftAt) != 6)
        return Damaged("its header names an unknown sector size");
    sectorSize_ = qint64(1) << shift;
    version4_ = U16(file_, kMajorVersionAt) == 4;
    miniCutoff_ = U32(file_, kMiniCutoffAt);
    // Sectors after the header: a 5632-byte file with 512-byte sectors has 5631 / 512 = 10.
    const qint64 sectors = (file_.size() - 1) / sectorSize_;
    if (sectors > limits_.maxSectors)
        return Fail(QStringLiteral("The workbook is too large to read: it has more than %1 sectors")
                        .arg(limits_.maxSectors));
    if (!ReadFat())
        return false;
    // The directory's length is not known in advance, so size -1 reads its chain up to the end
    // marker.
    return ReadChain(fat_, U32(file_, kFirstDirectorySectorAt), -1, sectorSize_, nullptr,
                     directory_);
}

// Example: 1000 file sectors of 512 bytes hold 128 entries per table sector, so at most 8 table
// sectors are read even if the header claims more.
bool CompoundDocument::ReadFat() {
    // The table needs one entry per sector of the file; sectors of the table
    // beyond that would describe sectors the file does not have.
    const qint64 entriesPerSector = sectorSize_ / 4;
    const qint64 fileSectors = std::max<qint64>((file_.size() - 1) / sectorSize_, 1);
    const qint64 needed = std::min<qint64>(U32(file_, kFatSectorsAt),
                                           (fileSectors + entriesPerSector - 1) / entriesPerSector);
    std::vector<quint32> fatSectors;
    for (int i = 0; i < kHeaderFatEntries && qint64(fatSectors.size()) < needed; ++i)
        fatSectors.push_back(U32(file_, kHeaderFatAt + 4 * i));
    // The rest of the list: a chain of DIFAT sectors, each ending with the next one's number.
    quint32 difat = U32(file_, kFirstDifatSectorAt);
    // Any DIFAT number at or beyond the file's sector count fails the first check, the
    // end-of-chain marker included.
    std::vector<bool> seen(static_cast<size_t>(fileSectors));
    while (qint64(fatSectors.size()) < needed) {
        if (difat >= seen.size())
            return Damaged("its table of sectors leaves the file");
        if (seen[difat])
            return Damaged("its table of sectors loops");
        seen[difat] = true;
        const qint64 at = SectorOffset(difat);
        if (at + sectorSize_ > file_.size())
            return Damaged("its table of sectors leaves the file");
        // The last entry of a DIFAT sector links to the next one, so a 512-byte sector contributes
        // 127 table sector numbers.
        for (qint64 i = 0; i + 1 < entriesPerSector && qint64(fatSectors.size()) < needed; ++i)
            fatSectors.push_back(U32(file_, at + 4 * i));
        difat = U32(file_, at + sectorSize_ - 4);
    }
    fat_.reserve(fatSectors.size() * static_cast<size_t>(entriesPerSector));
    for (quint32 sector : fatSectors) {
        if (sector > kMaxRegularSector)
            break; // the table is shorter than the header says
        const qint64 at = SectorOffset(sector);
        if (at + sectorSize_ > file_.size())
            return Damaged("its table of sectors leaves the file");
        for (qint64 i = 0; i < entriesPerSector; ++i)
            fat_.push_back(U32(file_, at + 4 * i));
    }
    if (fat_.empty())
        return Damaged("it has no table of sectors");
    return true;
}

// A negative size reads up to the end marker; a size of zero or more reads exactly that many bytes
// and fails if the chain ends sooner. A size of 0 reads nothing.
bool CompoundDocument::ReadChain(const std::vector<quint32>& table, quint32 start, qint64 size,
                                 qint64 sectorSize, const QByteArray* miniStream, QByteArray& out) {
    out.clear();
    const QByteArrayView source = miniStream ? QByteArrayView(*miniStream) : file_;
    if (size > 0)
        out.reserve(std::min<qint64>(size, source.size()));
    // One flag per table entry, so a chain that comes back to any sector is reported as a loop
    // rather than followed forever.
    std::vector<bool> visited(table.size());
    quint32 sector = start;
    while (size < 0 || out.size() < size) {
        if (sector == kEndOfChain && size < 0)
            break;
        if (sector == kEndOfChain)
            return Damaged("a stream is shorter than its directory entry says");
        if (sector >= table.size())
            return Damaged("a chain of sectors leaves the file");
        if (visited[sector])
            return Damaged("a chain of sectors loops");
        visited[sector] = true;
        // Mini sectors are offsets into the mini stream itself, which has no header: mini sector 2
        // starts at byte 128.
        const qint64 at = miniStream ? sector * sectorSize : SectorOffset(sector);
        // The mini stream may end inside its last sector; the file may not.
        if (at >= source.size() || (!miniStream && at + sectorSize > source.size()))
            return Damaged("a chain of sectors leaves the file");
        const qint64 available = std::min(sectorSize, source.size() - at);
        // The last sector may hold bytes beyond the stream's size, which are cut off below, so the
        // limit allows one extra sector.
        if (out.size() + available > limits_.maxStreamBytes + sectorSize)
            return Fail(
                QStringLiteral("The workbook is too large to read: a stream holds more than %1")
                    .arg(DescribeBytes(limits_.maxStreamBytes)));
        out.append(source.data() + at, available);
        sector = table[sector];
    }
    // Drops the unused tail of the last sector.
    if (size >= 0)
        out.truncate(size);
    return true;
}

// Loads once; later calls return at once. The root entry must be the first directory entry: its
// start sector and size locate the mini stream among the regular sectors, and the mini table is
// its own chain whose 4-byte entries each map one mini sector.
bool CompoundDocument::LoadMiniStream() {
    if (miniLoaded_)
        return true;
    if (directory_.size() < kDirectoryEntrySize ||
        static_cast<quint8>(directory_[kEntryTypeAt]) != kRootEntry)
        return Damaged("its directory has no root entry");
    QByteArray table;
    if (!ReadChain(fat_, U32(file_, kFirstMiniFatSectorAt), -1, sectorSize_, nullptr, table))
        return false;
    qint64 rootSize = U32(directory_, kSizeAt);
    if (rootSize > limits_.maxStreamBytes)
        return Fail(QStringLiteral("The workbook is too large to read: a stream holds more than %1")
                        .arg(DescribeBytes(limits_.maxStreamBytes)));
    if (!ReadChain(fat_, U32(directory_, kStartSectorAt), rootSize, sectorSize_, nullptr,
                   miniStream_))
        return false;
    miniFat_.reserve(static_cast<size_t>(table.size() / 4));
    for (qint64 at = 0; at + 4 <= table.size(); at += 4)
        miniFat_.push_back(U32(table, at));
    miniLoaded_ = true;
    return true;
}

// Scans the 128-byte entries in order and returns the first stream entry whose name matches,
// comparing case-folded UTF-16 units. The length field counts bytes with the terminator, capped at
// 64: "Workbook" is stored as 18, which gives 8 units.
bool CompoundDocument::FindEntry(const QString& name, Entry& entry) const {
    for (qint64 at = 0; at + kDirectoryEntrySize <= directory_.size(); at += kDirectoryEntrySize) {
        if (static_cast<quint8>(directory_[at + kEntryTypeAt]) != kStreamEntry)
            continue;
        // UTF-16 with its terminating zero counted in the length.
        const int units = std::min<int>(U16(directory_, at + kNameLengthAt), kMaxNameBytes) / 2 - 1;
        if (units != name.size())
            continue;
        bool same = true;
        for (int i = 0; i < units && same; ++i)
            same = QChar(U16(directory_, at + 2 * i)).toCaseFolded() == name[i].toCaseFolded();
        if (!same)
            continue;
        entry.start = U32(directory_, at + kStartSectorAt);
        // Version 3 files leave the high half of the size undefined.
        entry.size = U32(directory_, at + kSizeAt);
        if (version4_)
            entry.size |= static_cast<quint64>(U32(directory_, at + kSizeAt + 4)) << 32;
        return true;
    }
    return false;
}

bool CompoundDocument::HasStream(const QString& name) const {
    Entry entry;
    return FindEntry(name, entry);
}

bool CompoundDocument::ReadStream(const QString& name, QByteArray& stream) {
    stream.clear();
    Entry entry;
    if (!FindEntry(name, entry))
        return Fail(QStringLiteral("The workbook has no stream %1").arg(name));
    if (entry.size > static_cast<quint64>(limits_.maxStreamBytes))
        return Fail(QStringLiteral("The workbook is too large to read: a stream holds more than %1")
                        .arg(DescribeBytes(limits_.maxStreamBytes)));
    const qint64 size = static_cast<qint64>(entry.size);
    // A stream smaller than the cutoff lives in the mini stream with 64-byte sectors and its own
    // table; larger ones use the regular sectors.
    if (entry.size < miniCutoff_) {
        if (!LoadMiniStream())
            return false;
        return ReadChain(miniFat_, entry.start, size, kMiniSectorSize, &miniStream_, stream);
    }
    return ReadChain(fat_, entry.start, size, sectorSize_, nullptr, stream);
}

} // namespace ledgrin
