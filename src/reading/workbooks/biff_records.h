#pragma once

#include <QByteArrayView>
#include <QString>

#include <span>
#include <vector>

namespace ledgrin {

// The record types of a BIFF5/BIFF8 workbook stream that a statement needs.
enum BiffRecordType : quint16 {
    kBiffFormula = 0x0006,
    kBiffEof = 0x000a,
    kBiffDateMode = 0x0022,
    kBiffFilePass = 0x002f,
    kBiffContinue = 0x003c,
    kBiffWindow1 = 0x003d,
    kBiffCodePage = 0x0042,
    kBiffBoundSheet = 0x0085,
    kBiffMulRk = 0x00bd,
    kBiffRString = 0x00d6,
    kBiffXf = 0x00e0,
    kBiffSst = 0x00fc,
    kBiffLabelSst = 0x00fd,
    kBiffNumber = 0x0203,
    kBiffLabel = 0x0204,
    kBiffBoolErr = 0x0205,
    kBiffString = 0x0207,
    kBiffRk = 0x027e,
    kBiffFormat = 0x041e,
    kBiffBof = 0x0809,
};

// Walks the records of a workbook stream: a 2-byte type, a 2-byte length and
// that many bytes. The CONTINUE records that follow a record are handed out with
// it, as further pieces of its data.
class BiffRecordReader {
public:
    // `stream` must outlive the reader; reading starts at byte `at`.
    explicit BiffRecordReader(QByteArrayView stream, qsizetype at = 0);

    // The next record. False at the end of the stream, or when a record claims
    // more bytes than the stream has left (then Truncated() is true).
    bool Next();
    bool Truncated() const { return truncated_; }

    quint16 Type() const { return type_; }
    qsizetype Offset() const { return offset_; }
    // The record's data, then that of each CONTINUE record after it.
    std::span<const QByteArrayView> Pieces() const { return pieces_; }

private:
    bool ReadHeader(qsizetype at, quint16& type, QByteArrayView& data) const;

    QByteArrayView stream_;
    qsizetype at_;
    quint16 type_ = 0;
    qsizetype offset_ = 0;
    bool truncated_ = false;
    std::vector<QByteArrayView> pieces_;
};

// Reads the fields of one record across its pieces. Every read checks what is
// left: a read past the end fails and leaves the cursor at the end.
class BiffCursor {
public:
    explicit BiffCursor(std::span<const QByteArrayView> pieces) : pieces_(pieces) {}

    bool U8(quint8& value);
    bool U16(quint16& value);
    bool U32(quint32& value);
    bool F64(double& value);
    bool Skip(qint64 bytes);

    // A BIFF8 string (XLUnicodeString): a character count of `countBytes` (1 or
    // 2) bytes, option flags, then the characters, 8-bit or UTF-16, followed by
    // formatting runs and phonetic data, which are skipped. Characters that go on
    // in the next piece start it with new flags (the piece may change width).
    bool UnicodeString(int countBytes, QString& text);
    // A BIFF5 string: a count of `countBytes` bytes and 8-bit text in `charset`.
    bool ByteString(int countBytes, const char* charset, QString& text);

private:
    bool Characters(qint64 count, bool wide, QString& text);
    // Moves to the next piece when this one is used up; false at the end.
    bool EnsureByte();

    std::span<const QByteArrayView> pieces_;
    size_t piece_ = 0;
    qsizetype at_ = 0;
};

} // namespace ledgrin
