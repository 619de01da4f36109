/*
 * Reads ZIP archives from a file or a byte array and unpacks their entries. ReadCentralDirectory
 * finds the end record in the file's tail, follows a ZIP64 locator if one sits just before it,
 * checks the directory's bounds and parses each directory record into entries_. Find looks an
 * entry up by name, and StreamEntry checks it and hands its stored or inflated bytes to a sink in
 * 64 KiB pieces while computing a CRC-32 that is compared at the end. ReadEntry gathers those
 * pieces into one array. Every read goes through ReadAt, which relies on size_, so Open or
 * OpenBytes must come before any other call.
 */
#include "zip/zip_archive.h"

#include <QBuffer>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace ledgrin {

namespace {

constexpr quint32 kEndOfDirectorySignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kDirectoryEntrySignature = 0x02014b50;
constexpr quint32 kLocalHeaderSignature = 0x04034b50;

constexpr qint64 kEndOfDirectorySize = 22;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;
constexpr qint64 kDirectoryEntrySize = 46;
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kMaxCommentSize = 0xffff;
constexpr quint16 kZip64ExtraTag = 0x0001;
constexpr quint16 kEncryptedFlag = 0x0001;
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr qsizetype kChunk = 64 * 1024;

// Fields are little-endian: the bytes 0x50 0x4b give 0x4b50, and U32 and U64 join two halves the
// same way.
quint16 U16(const char* p) {
    return static_cast<quint16>(static_cast<uchar>(p[0]) | static_cast<uchar>(p[1]) << 8);
}
quint32 U32(const char* p) {
    return U16(p) | static_cast<quint32>(U16(p + 2)) << 16;
}
quint64 U64(const char* p) {
    return U32(p) | static_cast<quint64>(U32(p + 4)) << 32;
}

// Unflagged names that decode as valid UTF-8 are kept as UTF-8. If decoding yields a replacement
// character, the raw bytes are read as Latin-1 instead.
QString DecodeName(const QByteArray& raw, quint16 flags) {
    // Names are CP437 unless flagged as UTF-8, but many writers store UTF-8 unflagged.
    if (flags & kUtf8NameFlag)
        return QString::fromUtf8(raw);
    const QString utf8 = QString::fromUtf8(raw);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(raw) : utf8;
}

// Fills the saturated 32-bit fields of a directory entry from its ZIP64 extra field.
bool ApplyZip64Extra(const char* extra, quint16 size, ZipEntry& entry) {
    // Walks the tag/length records of the extra field. A record running past `size` fails. Without
    // a ZIP64 record the result is true and the saturated values stay as they are.
    qint64 at = 0;
    while (at + 4 <= size) {
        const quint16 tag = U16(extra + at);
        const quint16 length = U16(extra + at + 2);
        at += 4;
        if (at + length > size)
            return false;
        if (tag == kZip64ExtraTag) {
            const char* field = extra + at;
            const char* end = field + length;
            // The ZIP64 record holds only the fields that are saturated, in this order. If only
            // the compressed size is 0xffffffff, the first 8 bytes are that size.
            auto take = [&](quint64& value) {
                if (end - field < 8)
                    return false;
                value = U64(field);
                field += 8;
                return true;
            };
            if (entry.uncompressedSize == 0xffffffffu && !take(entry.uncompressedSize))
                return false;
            if (entry.compressedSize == 0xffffffffu && !take(entry.compressedSize))
                return false;
            if (entry.localHeaderOffset == 0xffffffffu && !take(entry.localHeaderOffset))
                return false;
            return true;
        }
        at += length;
    }
    return true;
}

} // namespace

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;

// Returns false so that callers can write `return Fail(...)` and leave the message in error_.
bool ZipArchive::Fail(const QString& text) {
    error_ = text;
    return false;
}

bool ZipArchive::Open(const QString& path) {
    // Cleared first, so a failed open leaves no entries from an archive read earlier.
    entries_.clear();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot read the file: %1").arg(file->errorString()));
    device_ = std::move(file);
    return ReadCentralDirectory();
}

bool ZipArchive::OpenBytes(const QByteArray& bytes) {
    entries_.clear();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    device_ = std::move(buffer);
    return ReadCentralDirectory();
}

bool ZipArchive::ReadAt(quint64 offset, char* data, qint64 size) {
    // The first test keeps `size_ - offset` from wrapping. With size_ 100 and offset 90, a read of
    // 20 bytes is refused because 20 > 10.
    if (offset > size_ || static_cast<quint64>(size) > size_ - offset)
        return false;
    return device_->seek(static_cast<qint64>(offset)) && device_->read(data, size) == size;
}

bool ZipArchive::ReadCentralDirectory() {
    error_.clear();
    // Recorded here once for each archive, and every later ReadAt bound uses it.
    size_ = static_cast<quint64>(device_->size());
    const QString damaged = QStringLiteral("The ZIP archive is damaged");

    // The end record sits in the last 22 bytes plus at most a 64 KiB comment.
    const qint64 tailSize =
        static_cast<qint64>(std::min<quint64>(size_, kEndOfDirectorySize + kMaxCommentSize));
    if (tailSize < kEndOfDirectorySize)
        return Fail(QStringLiteral("Not a ZIP archive"));
    QByteArray tail(tailSize, Qt::Uninitialized);
    if (!ReadAt(size_ - tailSize, tail.data(), tailSize))
        return Fail(damaged);
    // The scan starts at the last place a whole 22-byte record fits and moves backwards, so the
    // record nearest the end wins. In a 100-byte file it starts at 78.
    qint64 at = tailSize - kEndOfDirectorySize;
    while (at >= 0 && U32(tail.constData() + at) != kEndOfDirectorySignature)
        --at;
    if (at < 0) {
        // A file that starts like an archive but has no end lost it.
        char head[4];
        const bool startsLikeZip = ReadAt(0, head, 4) && U32(head) == kLocalHeaderSignature;
        return Fail(startsLikeZip ? QStringLiteral("The ZIP archive is cut short or damaged")
                                  : QStringLiteral("Not a ZIP archive"));
    }
    const char* end = tail.constData() + at;
    // The end record's offset in the whole file, which the locator read and the directory bounds
    // are measured against.
    const quint64 endOffset = size_ - tailSize + at;

    quint64 disk = U16(end + 4), directoryDisk = U16(end + 6);
    quint64 count = U16(end + 10);
    quint64 directorySize = U32(end + 12), directoryOffset = U32(end + 16);

    // A ZIP64 locator is the 20 bytes just before the end record. Its 64-bit pointer leads to the
    // ZIP64 end record, whose wider fields replace the 16- and 32-bit ones. A locator whose record
    // can't be read fails as damaged.
    if (endOffset >= kZip64LocatorSize) {
        char locator[kZip64LocatorSize];
        if (ReadAt(endOffset - kZip64LocatorSize, locator, kZip64LocatorSize) &&
            U32(locator) == kZip64LocatorSignature) {
            char record[kZip64EndSize];
            if (!ReadAt(U64(locator + 8), record, kZip64EndSize) ||
                U32(record) != kZip64EndSignature)
                return Fail(damaged);
            disk = U32(record + 16);
            directoryDisk = U32(record + 20);
            count = U64(record + 32);
            directorySize = U64(record + 40);
            directoryOffset = U64(record + 48);
        }
    }
    if (disk != 0 || directoryDisk != 0)
        return Fail(QStringLiteral("Multi-volume ZIP archives are not supported"));
    if (count > kMaxEntries)
        return Fail(QStringLiteral("The ZIP archive holds more than %1 entries").arg(kMaxEntries));
    // The directory must lie wholly before the end record. Testing directoryOffset first keeps the
    // subtraction from wrapping. Each record takes at least 46 bytes, so a count beyond
    // directorySize / 46 can't fit.
    if (directoryOffset > endOffset || directorySize > endOffset - directoryOffset ||
        count > directorySize / kDirectoryEntrySize)
        return Fail(damaged);
    if (directorySize > kMaxDirectorySize)
        return Fail(QStringLiteral("The ZIP archive's directory is larger than %1 MiB")
                        .arg(kMaxDirectorySize / (1024 * 1024)));

    QByteArray directory(static_cast<qsizetype>(directorySize), Qt::Uninitialized);
    if (!ReadAt(directoryOffset, directory.data(), directory.size()))
        return Fail(damaged);

    std::vector<ZipEntry> entries;
    // Safe to reserve here because the count checks above have already bounded `count`.
    entries.reserve(count);
    qint64 pos = 0;
    for (quint64 i = 0; i < count; ++i) {
        if (directory.size() - pos < kDirectoryEntrySize)
            return Fail(damaged);
        const char* h = directory.constData() + pos;
        if (U32(h) != kDirectoryEntrySignature)
            return Fail(damaged);
        const quint16 nameSize = U16(h + 28), extraSize = U16(h + 30), commentSize = U16(h + 32);
        // A record is 46 fixed bytes plus the name, extra and comment. Checking the whole length
        // first means the name and extra reads stay inside `directory`.
        const qint64 recordSize = kDirectoryEntrySize + nameSize + extraSize + commentSize;
        if (directory.size() - pos < recordSize)
            return Fail(damaged);
        ZipEntry entry;
        entry.flags = U16(h + 8);
        entry.method = U16(h + 10);
        entry.crc32 = U32(h + 16);
        entry.compressedSize = U32(h + 20);
        entry.uncompressedSize = U32(h + 24);
        entry.localHeaderOffset = U32(h + 42);
        entry.name = DecodeName(QByteArray(h + kDirectoryEntrySize, nameSize), entry.flags);
        // The 32-bit sizes and offset must be filled in before the local-header test below uses
        // them.
        if (!ApplyZip64Extra(h + kDirectoryEntrySize + nameSize, extraSize, entry))
            return Fail(damaged);
        // An entry's local header must come before the directory.
        if (entry.localHeaderOffset >= directoryOffset)
            return Fail(damaged);
        entries.push_back(std::move(entry));
        pos += recordSize;
    }
    entries_ = std::move(entries);
    return true;
}

// An exact match is tried first. Only then does a second pass compare case-insensitively with
// backslashes read as slashes. The returned pointer goes into entries_, and the next Open or
// OpenBytes clears it.
const ZipEntry* ZipArchive::Find(const QString& name) const {
    for (const ZipEntry& entry : entries_)
        if (entry.name == name)
            return &entry;
    QString wanted = name;
    wanted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const ZipEntry& entry : entries_) {
        QString candidate = entry.name;
        candidate.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool ZipArchive::ReadEntry(const ZipEntry& entry, QByteArray& data) {
    data.clear();
    QByteArray bytes;
    // The reservation happens only within kMaxEntrySize. Larger entries are refused by StreamEntry
    // anyway.
    if (entry.uncompressedSize <= kMaxEntrySize)
        bytes.reserve(static_cast<qsizetype>(entry.uncompressedSize));
    const bool ok = StreamEntry(entry, [&bytes](const char* piece, qsizetype size) {
        bytes.append(piece, size);
        return true;
    });
    // `data` stays empty on failure and receives the bytes only when the whole entry, CRC
    // included, checked out.
    if (ok)
        data = std::move(bytes);
    return ok;
}

bool ZipArchive::LocateData(const ZipEntry& entry, quint64& dataOffset) {
    char header[kLocalHeaderSize];
    if (!ReadAt(entry.localHeaderOffset, header, kLocalHeaderSize) ||
        U32(header) != kLocalHeaderSignature)
        return false;
    // Uses the local header's own name and extra lengths (offsets 26 and 28), which may differ
    // from the directory's. A header at 0 with an 8-byte name and no extra puts the data at 38.
    dataOffset = entry.localHeaderOffset + kLocalHeaderSize + U16(header + 26) + U16(header + 28);
    return dataOffset <= size_ && entry.compressedSize <= size_ - dataOffset;
}

bool ZipArchive::StreamEntry(const ZipEntry& entry, const Sink& sink) {
    // A sink that returns false ends the stream with false and no message, so error_ is cleared
    // here and not left over from an earlier call.
    error_.clear();
    if (!device_)
        return Fail(QStringLiteral("The ZIP archive is not open"));
    if (entry.IsFolder())
        return Fail(QStringLiteral("Can't get the stream for folder"));
    if (entry.method != kStored && entry.method != kDeflated)
        return Fail(QStringLiteral("Unsupported compression method"));
    if (entry.flags & kEncryptedFlag)
        return Fail(QStringLiteral("Encrypted ZIP entries are not supported"));
    // Declared sizes bound the work: the data may never produce more than they say.
    if (entry.uncompressedSize > kMaxEntrySize ||
        entry.uncompressedSize > kMaxRatio * std::max<quint64>(entry.compressedSize, 1))
        return Fail(QStringLiteral("The ZIP entry %1 is too large to unpack").arg(entry.name));
    quint64 offset = 0;
    if (!LocateData(entry, offset))
        return Fail(QStringLiteral("The ZIP archive is damaged (entry %1)").arg(entry.name));

    // The value zlib's crc32 starts from, which the CopyStored or Inflate passes then extend.
    quint32 crc = crc32(0, nullptr, 0);
    const bool ok = entry.method == kStored ? CopyStored(entry, offset, sink, crc)
                                            : Inflate(entry, offset, sink, crc);
    if (!ok)
        return false;
    if (crc != entry.crc32)
        return Fail(QStringLiteral("CRC mismatch in the ZIP entry %1").arg(entry.name));
    return true;
}

bool ZipArchive::CopyStored(const ZipEntry& entry, quint64 offset, const Sink& sink, quint32& crc) {
    // Stored data is not compressed, so the two sizes must agree.
    if (entry.compressedSize != entry.uncompressedSize)
        return Fail(QStringLiteral("The ZIP archive is damaged (entry %1)").arg(entry.name));
    QByteArray chunk(kChunk, Qt::Uninitialized);
    quint64 left = entry.compressedSize;
    while (left > 0) {
        const qint64 n = static_cast<qint64>(std::min<quint64>(left, kChunk));
        if (!ReadAt(offset, chunk.data(), n))
            return Fail(QStringLiteral("The ZIP archive is damaged (entry %1)").arg(entry.name));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(n));
        if (!sink(chunk.constData(), n))
            return false;
        offset += n;
        left -= n;
    }
    return true;
}

bool ZipArchive::Inflate(const ZipEntry& entry, quint64 offset, const Sink& sink, quint32& crc) {
    const QString damaged = QStringLiteral("The ZIP archive is damaged (entry %1)").arg(entry.name);
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits select raw deflate data without a zlib header or trailer, the form ZIP
    // entries hold.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Fail(QStringLiteral("Cannot start inflating the ZIP entry %1").arg(entry.name));
    // Releases zlib's state on every return path below.
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&stream};

    QByteArray input(kChunk, Qt::Uninitialized);
    QByteArray output(kChunk, Qt::Uninitialized);
    quint64 inputLeft = entry.compressedSize;
    quint64 produced = 0;
    for (;;) {
        // Input is refilled only once inflate has used all of the previous chunk, and never beyond
        // the entry's compressed size.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const qint64 n = static_cast<qint64>(std::min<quint64>(inputLeft, kChunk));
            if (!ReadAt(offset, input.data(), n))
                return Fail(damaged);
            offset += n;
            inputLeft -= n;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(n);
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        const uInt inBefore = stream.avail_in;
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress this round. A stall with the input exhausted is
        // caught below.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return Fail(damaged);
        const qsizetype n = output.size() - static_cast<qsizetype>(stream.avail_out);
        produced += static_cast<quint64>(n);
        // Checked on each round, so the sink never receives more than the declared size even from
        // data that would inflate further.
        if (produced > entry.uncompressedSize)
            return Fail(damaged);
        if (n > 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(output.constData()),
                        static_cast<uInt>(n));
            // A sink refusal returns false without setting a message.
            if (!sink(output.constData(), n))
                return false;
        }
        if (status == Z_STREAM_END)
            break;
        // No progress with all input used up: the deflate data ends too early.
        if (n == 0 && stream.avail_in == inBefore && inputLeft == 0)
            return Fail(damaged);
    }
    // The stream may also end short of the declared size, which counts as damage too.
    if (produced != entry.uncompressedSize)
        return Fail(damaged);
    return true;
}

} // namespace ledgrin
