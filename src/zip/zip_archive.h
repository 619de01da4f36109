#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace ledgrin {

// One file or folder of a ZIP archive, as its central directory describes it.
struct ZipEntry {
    QString name; // '/'-separated path inside the archive; folders end in '/'
    quint16 method = 0;
    quint16 flags = 0;
    quint32 crc32 = 0;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint64 localHeaderOffset = 0;

    bool IsFolder() const { return name.endsWith(QLatin1Char('/')); }
};

// A standard ZIP archive read through its central directory: stored and deflated
// entries (raw deflate data, no zlib header), ZIP64 sizes and offsets, CRC-32 checked.
// The archive is read from a file or from bytes in memory without loading it whole.
//
// Archives come from outside, so every size and offset is checked against the file
// before it is used: a damaged, truncated or crafted archive gives an error text,
// never a crash or an allocation it announces. The limits below end an archive
// beyond them at once, with an error text that names the limit.
// No member throws.
class ZipArchive {
public:
    // Entries in the archive: a workbook or an update holds a few dozen, the
    // classic format counts to 65535, and each entry costs memory and a search.
    static constexpr quint64 kMaxEntries = 65535;
    // The central directory (that many entries with names of 900 bytes).
    static constexpr quint64 kMaxDirectorySize = 64ull * 1024 * 1024;
    // One entry inflates to at most this size, and to at most kMaxRatio times
    // its compressed size.
    static constexpr quint64 kMaxEntrySize = 256ull * 1024 * 1024;
    static constexpr quint64 kMaxRatio = 1000;

    static constexpr quint16 kStored = 0;
    static constexpr quint16 kDeflated = 8;

    // Receives an entry's bytes piece by piece; returning false stops the reading.
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the archive file and reads its central directory. False (see ErrorText)
    // when the file cannot be read or is no sound ZIP archive.
    bool Open(const QString& path);
    // The same over an archive held in memory.
    bool OpenBytes(const QByteArray& bytes);

    // Every entry in central-directory order; empty until an Open succeeds.
    const std::vector<ZipEntry>& Entries() const { return entries_; }
    // The entry with exactly that name, else the first whose name matches ignoring
    // case and '\' for '/' (some writers differ in both); nullptr when there is none.
    const ZipEntry* Find(const QString& name) const;

    // The entry's uncompressed bytes. False (see ErrorText) for a folder ("Can't get
    // the stream for folder"), a method other than stored or deflated ("Unsupported
    // compression method"), damaged data, a CRC mismatch or an entry over the limits.
    bool ReadEntry(const ZipEntry& entry, QByteArray& data);
    // The same bytes handed to `sink` in pieces of at most 64 KiB, so a large entry
    // needs no buffer of its size. A sink that stops the reading makes this false
    // with an empty ErrorText.
    bool StreamEntry(const ZipEntry& entry, const Sink& sink);

    // Why the last operation failed; empty after a success.
    const QString& ErrorText() const { return error_; }

private:
    bool ReadCentralDirectory();
    bool Fail(const QString& text);
    bool ReadAt(quint64 offset, char* data, qint64 size);
    bool LocateData(const ZipEntry& entry, quint64& dataOffset);
    bool CopyStored(const ZipEntry& entry, quint64 offset, const Sink& sink, quint32& crc);
    bool Inflate(const ZipEntry& entry, quint64 offset, const Sink& sink, quint32& crc);

    std::unique_ptr<QIODevice> device_;
    quint64 size_ = 0;
    std::vector<ZipEntry> entries_;
    QString error_;
};

} // namespace ledgrin
