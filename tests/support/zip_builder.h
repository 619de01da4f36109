#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <deque>

namespace ledgrin::test {

// Raw deflate (no zlib header) of `data`, as ZIP entries store it.
QByteArray RawDeflate(const QByteArray& data, int level = 9);

// Writes ZIP archives in memory for tests. Every field of an added entry can be
// changed before Build(), so tests can craft damaged or lying archives.
class ZipBuilder {
public:
    struct Entry {
        QByteArray name;
        QByteArray payload; // the bytes stored after the local header
        quint16 method = 0;
        quint16 flags = 0;
        quint32 crc32 = 0;
        quint64 compressedSize = 0;
        quint64 uncompressedSize = 0;
        bool zip64 = false; // sizes and offset go into a ZIP64 extra field
    };

    // Adds a file, deflated or stored, with true sizes and CRC.
    Entry& Add(const QByteArray& name, const QByteArray& data, bool deflate = true);
    // Large entries compress faster at a lower level; later Add()s use it.
    void SetLevel(int level) { level_ = level; }
    // Adds a folder entry (name ending in '/').
    Entry& AddFolder(const QByteArray& name);

    // The archive: local headers and data, central directory, end record (and the
    // ZIP64 end record and locator when `zip64End`).
    QByteArray Build(bool zip64End = false) const;

private:
    std::deque<Entry> entries_;
    int level_ = 9;
};

} // namespace ledgrin::test
