/*
 * Writes ZIP archives in memory. Add deflates or stores each file at once, records its CRC and
 * sizes in an Entry, and keeps it in a deque, so the returned reference stays valid for tests to
 * edit. Build then walks the entries in order, writing each local header and payload while
 * collecting the central directory. After that come the directory, an optional ZIP64 end record
 * with its locator, and the end record. Build writes the entries' fields exactly as they stand, so
 * edited sizes, CRCs or flags reach the archive unchecked.
 */
#include "support/zip_builder.h"

#include <zlib.h>

#include <cstring>

namespace ledgrin::test {

namespace {

// Least significant byte first. Taking quint64 lets callers pass sizes directly; bits above the
// field width are dropped.
void Put16(QByteArray& out, quint64 v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}
void Put32(QByteArray& out, quint64 v) {
    Put16(out, v & 0xffff);
    Put16(out, (v >> 16) & 0xffff);
}
void Put64(QByteArray& out, quint64 v) {
    Put32(out, v & 0xffffffffu);
    Put32(out, v >> 32);
}

} // namespace

// Negative window bits ask zlib for raw deflate with no header or trailer.
QByteArray RawDeflate(const QByteArray& data, int level) {
    z_stream s;
    std::memset(&s, 0, sizeof s);
    deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit on the output size, so one Z_FINISH call can finish into
    // this buffer. The buffer is then cut to total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&s, static_cast<uLong>(data.size()))),
                   Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(static_cast<qsizetype>(s.total_out));
    deflateEnd(&s);
    return out;
}

// The CRC and the uncompressed size come from the original data, and the compressed size from the
// payload. Method 8 is deflate and 0 is stored.
ZipBuilder::Entry& ZipBuilder::Add(const QByteArray& name, const QByteArray& data, bool deflate) {
    Entry e;
    e.name = name;
    e.method = deflate ? 8 : 0;
    e.payload = deflate ? RawDeflate(data, level_) : data;
    e.crc32 = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    e.compressedSize = static_cast<quint64>(e.payload.size());
    e.uncompressedSize = static_cast<quint64>(data.size());
    entries_.push_back(e);
    // push_back on a deque keeps references to earlier elements valid, so earlier returned entries
    // can still be edited.
    return entries_.back();
}

// The name is used as given; the trailing '/' is up to the caller.
ZipBuilder::Entry& ZipBuilder::AddFolder(const QByteArray& name) {
    return Add(name, QByteArray(), false);
}

QByteArray ZipBuilder::Build(bool zip64End) const {
    QByteArray out;
    QByteArray directory;
    for (const Entry& e : entries_) {
        // This offset is where the local header starts, and the central directory records it.
        const quint64 offset = static_cast<quint64>(out.size());
        QByteArray extra;
        // The ZIP64 extra field has tag 1 and 24 bytes of data: the uncompressed size, the
        // compressed size and the offset, 8 bytes each.
        if (e.zip64) {
            Put16(extra, 0x0001);
            Put16(extra, 24);
            Put64(extra, e.uncompressedSize);
            Put64(extra, e.compressedSize);
            Put64(extra, offset);
        }
        // With ZIP64, the 32-bit fields hold 0xffffffff, so readers must take the real values from
        // the extra field.
        const quint64 size32 = e.zip64 ? 0xffffffffu : e.compressedSize;
        const quint64 usize32 = e.zip64 ? 0xffffffffu : e.uncompressedSize;

        Put32(out, 0x04034b50);
        Put16(out, e.zip64 ? 45 : 20);
        Put16(out, e.flags);
        Put16(out, e.method);
        Put32(out, 0); // time and date
        Put32(out, e.crc32);
        Put32(out, size32);
        Put32(out, usize32);
        Put16(out, e.name.size());
        // The local header never carries an extra field, so the ZIP64 values appear only in the
        // central directory.
        Put16(out, 0);
        out.append(e.name);
        out.append(e.payload);

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, e.zip64 ? 45 : 20);
        Put16(directory, e.flags);
        Put16(directory, e.method);
        Put32(directory, 0);
        Put32(directory, e.crc32);
        Put32(directory, size32);
        Put32(directory, usize32);
        Put16(directory, e.name.size());
        Put16(directory, extra.size());
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        // The internal and external attributes are zero.
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, e.zip64 ? 0xffffffffu : offset);
        directory.append(e.name);
        directory.append(extra);
    }
    const quint64 directoryOffset = static_cast<quint64>(out.size());
    out.append(directory);
    // The ZIP64 end record's size field counts the bytes after its first 12: 4+8+2+2+4+4+8+8+8+8 =
    // 56 in all, leaving 44.
    if (zip64End) {
        const quint64 endOffset = static_cast<quint64>(out.size());
        Put32(out, 0x06064b50);
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, entries_.size());
        Put64(out, entries_.size());
        Put64(out, directory.size());
        Put64(out, directoryOffset);
        // The locator names disk 0 for the ZIP64 end record, gives its offset, and counts one disk
        // in total.
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, endOffset);
        Put32(out, 1);
    }
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // With a ZIP64 end, the counts and the directory size and offset are all set to their maximum,
    // which sends readers to the ZIP64 record. Without it, the counts are cut to 16 bits.
    Put16(out, zip64End ? 0xffff : entries_.size());
    Put16(out, zip64End ? 0xffff : entries_.size());
    Put32(out, zip64End ? 0xffffffffu : static_cast<quint64>(directory.size()));
    Put32(out, zip64End ? 0xffffffffu : directoryOffset);
    // The archive comment is empty.
    Put16(out, 0);
    return out;
}

} // namespace ledgrin::test
