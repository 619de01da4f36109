/*
 * Reads just enough of a binary workbook to describe it before any full parse. CompoundDocument
 * finds the FAT through the header and the DIFAT chain, loads the directory, and returns named
 * streams from either the regular sectors or the mini stream. ProbeXlsWorkbook opens that
 * container, refuses an encrypted package, then walks the BIFF records of the workbook stream to
 * collect the sheet tabs, the active tab and a claimed cell count. Sector numbers and chain
 * lengths are checked against the file size and the tables, and an inconsistency makes the read
 * return false.
 */
#include "reading/xls_probe.h"

#include <algorithm>

namespace ledgrin {

namespace {

constexpr quint32 kEndOfChain = 0xfffffffe;
constexpr quint32 kMaxRegularSector = 0xfffffffa;
constexpr int kHeaderSize = 512;
constexpr int kHeaderDifatEntries = 109;
constexpr int kDirectoryEntrySize = 128;
constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;

constexpr quint16 kDimensionRecord = 0x0200;
constexpr quint16 kWindow1Record = 0x003d;
constexpr quint16 kBoundSheetRecord = 0x0085;
constexpr quint16 kBof8Record = 0x0809;
constexpr quint8 kWorksheetType = 0;

// Little-endian reads, the byte order of every compound document and BIFF field used here.
quint16 U16(const QByteArray& b, qsizetype at) {
    return static_cast<quint16>(static_cast<uchar>(b[at]) | static_cast<uchar>(b[at + 1]) << 8);
}
quint32 U32(const QByteArray& b, qsizetype at) {
    return U16(b, at) | static_cast<quint32>(U16(b, at + 2)) << 16;
}

// A compound document (the container of .xls files) read from memory.
class CompoundDocument {
public:
    explicit CompoundDocument(const QByteArray& file) : file_(file) {}

    bool Open() {
        if (file_.size() < kHeaderSize)
            return false;
        // The sector size is stored as a power of two: shift 9 gives 512-byte sectors and shift 12
        // gives 4096-byte sectors.
        const int shift = U16(file_, 0x1e);
        if (shift != 9 && shift != 12)
            return false;
        sectorSize_ = qsizetype(1) << shift;
        const int miniShift = U16(file_, 0x20);
        // Mini sectors of 64 bytes are the only size that ReadMiniStream handles.
        if (miniShift != 6)
            return false;
        miniCutoff_ = U32(file_, 0x38);
        const quint32 fatSectors = U32(file_, 0x2c);
        // A FAT that needs more sectors than the file holds is refused before any entries are
        // collected.
        if (fatSectors > static_cast<quint64>(file_.size()) / sectorSize_)
            return false;

        // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
        std::vector<quint32> fatSectorList;
        for (int i = 0; i < kHeaderDifatEntries && fatSectorList.size() < fatSectors; ++i)
            fatSectorList.push_back(U32(file_, 0x4c + 4 * i));
        // Each DIFAT sector holds perSector - 1 FAT sector numbers, and its last slot links to the
        // next DIFAT sector. With 512-byte sectors that is 127 entries and one link. guard stops a
        // chain that loops.
        quint32 difat = U32(file_, 0x44);
        const qsizetype perSector = sectorSize_ / 4;
        for (quint32 guard = 0; fatSectorList.size() < fatSectors; ++guard) {
            if (difat > kMaxRegularSector || !SectorFits(difat) || guard > fatSectors)
                return false;
            const qsizetype at = Offset(difat);
            for (qsizetype i = 0; i < perSector - 1 && fatSectorList.size() < fatSectors; ++i)
                fatSectorList.push_back(U32(file_, at + 4 * i));
            difat = U32(file_, at + 4 * (perSector - 1));
        }
        // Each FAT sector adds perSector next-sector entries, so fat_ is indexed by sector number.
        for (quint32 sector : fatSectorList) {
            if (sector > kMaxRegularSector || !SectorFits(sector))
                return false;
            for (qsizetype i = 0; i < perSector; ++i)
                fat_.push_back(U32(file_, Offset(sector) + 4 * i));
        }
        // The directory is read as one chain of whole sectors, starting at the header's directory
        // sector.
        return ReadChain(fat_, U32(file_, 0x30), directory_, [this](quint32 s, QByteArray& out) {
            if (!SectorFits(s))
                return false;
            out.append(file_.constData() + Offset(s), sectorSize_);
            return true;
        });
    }

    // The stream of that name (compared ignoring case) in the directory.
    bool ReadStream(const QString& name, QByteArray& stream) {
        for (qsizetype at = 0; at + kDirectoryEntrySize <= directory_.size();
             at += kDirectoryEntrySize) {
            // Storages, the root and unused entries are skipped.
            if (static_cast<quint8>(directory_[at + 0x42]) != kStreamEntry)
                continue;
            // The name length is in bytes and counts the terminating null, so 16 bytes give 7
            // characters. It is capped at the 64 bytes of the name field.
            const int nameBytes = std::min<int>(U16(directory_, at + 0x40), 64);
            QString entryName =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(directory_.constData() + at),
                                   std::max(nameBytes / 2 - 1, 0));
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = U32(directory_, at + 0x74);
            const quint32 size = U32(directory_, at + 0x78);
            // A declared size larger than the file itself is refused.
            if (size > file_.size())
                return false;
            // Streams below the cutoff live in the mini stream. A chain yields whole sectors, so
            // the result is truncated to the declared size: 100 bytes read from two 64-byte mini
            // sectors keep 100 of their 128.
            const bool ok =
                size < miniCutoff_ ? ReadMiniStream(start, stream) : ReadRegular(start, stream);
            if (!ok || stream.size() < static_cast<qsizetype>(size))
                return false;
            stream.truncate(size);
            return true;
        }
        return false;
    }

private:
    template <typename AppendSector>
    bool ReadChain(const std::vector<quint32>& table, quint32 sector, QByteArray& out,
                   AppendSector append) {
        out.clear();
        // A chain never visits more sectors than the table has: more means a loop.
        for (size_t steps = 0; sector != kEndOfChain; ++steps) {
            if (sector >= table.size() || steps > table.size() || !append(sector, out))
                return false;
            sector = table[sector];
        }
        return true;
    }

    bool ReadRegular(quint32 start, QByteArray& out) {
        return ReadChain(fat_, start, out, [this](quint32 s, QByteArray& data) {
            if (!SectorFits(s))
                return false;
            data.append(file_.constData() + Offset(s), sectorSize_);
            return true;
        });
    }

    bool ReadMiniStream(quint32 start, QByteArray& out) {
        if (miniFat_.empty() && !LoadMini())
            return false;
        return ReadChain(miniFat_, start, out, [this](quint32 s, QByteArray& data) {
            // Mini sector s starts s * 64 bytes into the mini stream.
            const qsizetype at = static_cast<qsizetype>(s) * 64;
            if (at + 64 > miniStream_.size())
                return false;
            data.append(miniStream_.constData() + at, 64);
            return true;
        });
    }

    // Loaded on first use. The mini FAT's chain starts at header field 0x3c, and the mini stream
    // is the root entry's own stream, so the first directory entry must be the root.
    bool LoadMini() {
        if (directory_.size() < kDirectoryEntrySize ||
            static_cast<quint8>(directory_[0x42]) != kRootEntry)
            return false;
        QByteArray table;
        if (!ReadRegular(U32(file_, 0x3c), table) ||
            !ReadRegular(U32(directory_, 0x74), miniStream_))
            return false;
        for (qsizetype at = 0; at + 4 <= table.size(); at += 4)
            miniFat_.push_back(U32(table, at));
        return !miniFat_.empty();
    }

    // The header fills the first sector-sized slot, so sector n spans (n+1)*size to (n+2)*size.
    // With 512-byte sectors, sector 0 needs a file of at least 1024 bytes.
    bool SectorFits(quint32 sector) const {
        return (static_cast<quint64>(sector) + 2) * sectorSize_ <=
               static_cast<quint64>(file_.size());
    }
    qsizetype Offset(quint32 sector) const {
        return (static_cast<qsizetype>(sector) + 1) * sectorSize_;
    }

    const QByteArray& file_;
    qsizetype sectorSize_ = 512;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray directory_;
    QByteArray miniStream_;
};

// The name of a BOUNDSHEET record: BIFF8 stores it as a short Unicode string,
// BIFF5 as 8-bit text.
QString SheetName(const QByteArray& record, bool biff8) {
    // Byte 5 is the sheet type and byte 6 the name length in characters. BIFF8 adds a flag byte
    // whose bit 0 selects two bytes per character.
    if (record.size() < 7)
        return QString();
    const int length = static_cast<uchar>(record[6]);
    if (!biff8)
        return QString::fromLatin1(record.mid(7, length));
    if (record.size() < 8)
        return QString();
    if (static_cast<uchar>(record[7]) & 1) {
        const QByteArray units = record.mid(8, 2 * length);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()),
                                  units.size() / 2);
    }
    return QString::fromLatin1(record.mid(8, length));
}

} // namespace

bool ProbeXlsWorkbook(const QByteArray& file, XlsProbe& probe, QString& error) {
    // Reset first, so a failure leaves no fields from an earlier probe.
    probe = XlsProbe();
    CompoundDocument document(file);
    QByteArray stream;
    const QString damaged = QStringLiteral("The workbook is damaged or not supported");
    if (!document.Open()) {
        error = damaged;
        return false;
    }
    if (document.ReadStream(QStringLiteral("EncryptedPackage"), stream)) {
        // Excel keeps a password-protected .xlsx inside a compound document.
        error = QStringLiteral("Password-protected workbooks are not supported");
        return false;
    }
    // BIFF8 files name the stream Workbook, and BIFF5 files name it Book.
    if (!document.ReadStream(QStringLiteral("Workbook"), stream) &&
        !document.ReadStream(QStringLiteral("Book"), stream)) {
        error = damaged;
        return false;
    }
    bool biff8 = false;
    // Each record is a 2-byte type, a 2-byte length and its data. A record running past the stream
    // ends the walk, and what was already collected is kept.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = U16(stream, at);
        const quint16 length = U16(stream, at + 2);
        if (at + 4 + length > stream.size())
            break;
        const QByteArray record = stream.mid(at + 4, length);
        // Only the first record decides the format: a BOF whose version is 0x0600 means BIFF8, and
        // the DIMENSION and BOUNDSHEET layouts below depend on it.
        if (at == 0 && type == kBof8Record && length >= 2)
            biff8 = U16(record, 0) == 0x0600;
        // BIFF8 stores 32-bit row bounds, which moves the column bound to offset 10. The bounds of
        // every DIMENSION record in the stream are multiplied and summed: a row bound of 1000 with
        // a column bound of 20 adds 20000.
        if (type == kDimensionRecord && length >= 10) {
            const quint64 rows = biff8 && length >= 14 ? U32(record, 4) : U16(record, 2);
            const quint64 columns = biff8 && length >= 14 ? U16(record, 10) : U16(record, 6);
            probe.claimedCells += rows * columns;
        } else if (type == kWindow1Record && length >= 12) {
            // The WINDOW1 field at offset 10 holds the selected tab.
            probe.activeTab = U16(record, 10);
        } else if (type == kBoundSheetRecord && length >= 7) {
            // A tab is flagged as a worksheet when its type byte is 0. Other tabs are listed too,
            // so each tab keeps its position in order.
            probe.tabs.push_back(
                {SheetName(record, biff8), static_cast<uchar>(record[5]) == kWorksheetType});
        }
        at += 4 + length;
    }
    return true;
}

} // namespace ledgrin
