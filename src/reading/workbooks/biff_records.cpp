/*
 * Splits a BIFF workbook stream into records and reads typed fields out of them.
 * BiffRecordReader::Next reads one 4-byte header and its data, then gathers each CONTINUE record
 * directly after it as a further piece, so one record's data may span several views into the
 * stream. A BiffCursor built over Pieces() reads little-endian integers, doubles and strings
 * across those piece boundaries, and every read returns false rather than pass the last piece. The
 * pieces point into the stream and live in the reader's vector, which each Next call replaces, so
 * a cursor must be used up before the reader moves on.
 */
#include "reading/workbooks/biff_records.h"

#include "model/codepage.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace ledgrin {

namespace {

// Type and length take 2 bytes each, so one record's data is at most 0xffff bytes; longer data
// goes on in CONTINUE records.
constexpr qsizetype kRecordHeaderSize = 4;
constexpr quint8 kWideCharacters = 0x01;
constexpr quint8 kPhoneticData = 0x04;
constexpr quint8 kFormattingRuns = 0x08;
constexpr qint64 kFormattingRunSize = 4;

} // namespace

BiffRecordReader::BiffRecordReader(QByteArrayView stream, qsizetype at)
    : stream_(stream), at_(at) {}

// The first check makes stream_.size() - at - 4 non-negative, so the length test needs no addition
// that could overflow.
bool BiffRecordReader::ReadHeader(qsizetype at, quint16& type, QByteArrayView& data) const {
    if (at < 0 || at + kRecordHeaderSize > stream_.size())
        return false;
    type = qFromLittleEndian<quint16>(stream_.data() + at);
    const quint16 length = qFromLittleEndian<quint16>(stream_.data() + at + 2);
    if (length > stream_.size() - at - kRecordHeaderSize)
        return false;
    data = stream_.sliced(at + kRecordHeaderSize, length);
    return true;
}

// at_ moves past the record and each CONTINUE after it; the first header of another type is left
// unread for the next call. A damaged CONTINUE header just ends the loop, and the next call then
// reports it as truncated.
bool BiffRecordReader::Next() {
    pieces_.clear();
    QByteArrayView data;
    if (!ReadHeader(at_, type_, data)) {
        // Trailing bytes too short for a record header are padding.
        truncated_ = at_ + kRecordHeaderSize <= stream_.size();
        // Moving to the end makes every later call return false as well. With 3 stray bytes left,
        // Truncated() stays false; with a full header whose length runs past the end, it turns
        // true.
        at_ = stream_.size();
        return false;
    }
    offset_ = at_;
    at_ += kRecordHeaderSize + data.size();
    pieces_.push_back(data);
    quint16 nextType = 0;
    while (ReadHeader(at_, nextType, data) && nextType == kBiffContinue) {
        pieces_.push_back(data);
        at_ += kRecordHeaderSize + data.size();
    }
    return true;
}

// Loops rather than steps once, so CONTINUE records with no data are passed over too.
bool BiffCursor::EnsureByte() {
    while (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
        ++piece_;
        at_ = 0;
    }
    return piece_ < pieces_.size();
}

bool BiffCursor::U8(quint8& value) {
    if (!EnsureByte())
        return false;
    value = static_cast<quint8>(pieces_[piece_][at_++]);
    return true;
}

// Bytes 0x34 0x12 give 0x1234; since U8 moves between pieces, the two bytes may lie in different
// pieces.
bool BiffCursor::U16(quint16& value) {
    quint8 low = 0, high = 0;
    if (!U8(low) || !U8(high))
        return false;
    value = static_cast<quint16>(low | high << 8);
    return true;
}

bool BiffCursor::U32(quint32& value) {
    quint16 low = 0, high = 0;
    if (!U16(low) || !U16(high))
        return false;
    value = low | static_cast<quint32>(high) << 16;
    return true;
}

// The eight bytes are assembled little-endian, then their bits are copied into the double
// unchanged.
bool BiffCursor::F64(double& value) {
    quint32 low = 0, high = 0;
    if (!U32(low) || !U32(high))
        return false;
    const quint64 bits = low | static_cast<quint64>(high) << 32;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// Skips across pieces in whole runs; zero or a negative count succeeds at once, and running out of
// pieces fails.
bool BiffCursor::Skip(qint64 bytes) {
    while (bytes > 0) {
        if (!EnsureByte())
            return false;
        const qint64 step = std::min<qint64>(bytes, pieces_[piece_].size() - at_);
        at_ += step;
        bytes -= step;
    }
    return true;
}

// Example: 5 compressed characters with 3 bytes left in the piece take those 3 as Latin-1; the
// next piece starts with a flag byte, and if it is 0x01 the last 2 characters are read as 4 bytes
// of UTF-16.
bool BiffCursor::Characters(qint64 count, bool wide, QString& text) {
    text.clear();
    text.reserve(std::min<qint64>(count, 0xffff));
    while (count > 0) {
        if (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
            // The characters go on in the next piece, which starts with new flags.
            if (++piece_ >= pieces_.size())
                return false;
            at_ = 0;
            quint8 flags = 0;
            if (!U8(flags))
                return false;
            wide = flags & kWideCharacters;
            continue;
        }
        if (piece_ >= pieces_.size())
            return false;
        const QByteArrayView piece = pieces_[piece_];
        // Whole characters left in this piece at the current width.
        const qint64 fit = (piece.size() - at_) / (wide ? 2 : 1);
        if (fit == 0)
            return false; // half a UTF-16 character at the end of a piece
        const qint64 take = std::min(count, fit);
        if (wide) {
            for (qint64 i = 0; i < take; ++i)
                text.append(QChar(qFromLittleEndian<quint16>(piece.data() + at_ + 2 * i)));
            at_ += 2 * take;
        } else {
            // Compressed UTF-16: the high bytes are all zero, which is Latin-1.
            text.append(QLatin1StringView(piece.data() + at_, take));
            at_ += take;
        }
        count -= take;
    }
    return true;
}

// Fields come in this order: count, flags, a run count when flag 0x08 is set, a phonetic size when
// 0x04 is set, the characters, then 4 bytes per run and the phonetic bytes. Flags 0x09 thus mean
// UTF-16 characters followed by formatting runs.
bool BiffCursor::UnicodeString(int countBytes, QString& text) {
    text.clear();
    quint16 count = 0;
    quint8 flags = 0;
    if (countBytes == 1) {
        quint8 shortCount = 0;
        if (!U8(shortCount))
            return false;
        count = shortCount;
    } else if (!U16(count)) {
        return false;
    }
    if (!U8(flags))
        return false;
    quint16 runs = 0;
    quint32 phonetic = 0;
    if ((flags & kFormattingRuns) && !U16(runs))
        return false;
    if ((flags & kPhoneticData) && !U32(phonetic))
        return false;
    return Characters(count, flags & kWideCharacters, text) && Skip(runs * kFormattingRunSize) &&
           Skip(phonetic);
}

// Reads byte by byte so the text can run into the next piece; unlike UnicodeString, a new piece
// carries no flag byte here.
bool BiffCursor::ByteString(int countBytes, const char* charset, QString& text) {
    text.clear();
    quint16 count = 0;
    if (countBytes == 1) {
        quint8 shortCount = 0;
        if (!U8(shortCount))
            return false;
        count = shortCount;
    } else if (!U16(count)) {
        return false;
    }
    QByteArray bytes;
    bytes.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        quint8 byte = 0;
        if (!U8(byte))
            return false;
        bytes.append(static_cast<char>(byte));
    }
    text = DecodeText(bytes, charset);
    return true;
}

} // namespace ledgrin
