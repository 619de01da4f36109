#pragma once

#include "reading/workbooks/xls_limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace ledgrin {

// A compound document (the OLE2 container of .xls files) held in memory: a file
// system of streams stored in chains of sectors. Every offset, length and chain is
// checked against the file: a chain that loops, leaves the file or ends early
// makes the document damaged, and each sector of a chain is visited once, so
// reading costs at most one pass over the file.
class CompoundDocument {
public:
    // `file` must outlive the document.
    CompoundDocument(QByteArrayView file, const XlsLimits& limits);

    // Reads the header, the allocation table and the directory. False, with
    // ErrorText set, when the file is no compound document or is damaged.
    bool Open();

    // Whether the directory holds a stream of that name (letter case ignored).
    bool HasStream(const QString& name) const;
    // The stream of that name. False, with ErrorText set, when it is missing,
    // damaged or larger than the limit.
    bool ReadStream(const QString& name, QByteArray& stream);

    const QString& ErrorText() const { return error_; }

private:
    struct Entry {
        quint32 start = 0;
        quint64 size = 0;
    };
    bool Fail(const QString& text);
    bool Damaged(const char* why);
    bool FindEntry(const QString& name, Entry& entry) const;
    bool ReadFat();
    // Follows a chain of `table` from `start`, appending `sectorSize` bytes per
    // sector until `size` bytes are read (a negative size: to the chain's end).
    bool ReadChain(const std::vector<quint32>& table, quint32 start, qint64 size, qint64 sectorSize,
                   const QByteArray* miniStream, QByteArray& out);
    bool LoadMiniStream();
    qint64 SectorOffset(quint32 sector) const;

    QByteArrayView file_;
    XlsLimits limits_;
    qint64 sectorSize_ = 512;
    quint32 miniCutoff_ = 4096;
    bool version4_ = false;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray directory_;
    QByteArray miniStream_;
    bool miniLoaded_ = false;
    QString error_;
};

} // namespace ledgrin
