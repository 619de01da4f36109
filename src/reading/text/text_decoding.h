#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace ledgrin {

// Statement text files: bytes -> text in the chosen input encoding -> lines.

// The encodings a statement text file can be read with, in the order of the
// input-encoding list.
enum class TInputEncoding : int {
    Auto,     // byte-order mark, else UTF-8 when the bytes are UTF-8, else Windows-1252
    Western,  // Windows-1252
    Utf8,     // UTF-8
    Unicode,  // UTF-16 little-endian
    Polish,   // Windows-1250
    Hebrew,   // Windows-1255
    Japanese, // Windows-932 (Shift-JIS)
};

// Where lines end: at CR, LF or CR LF (the usual reading), or at LF alone.
enum class TLineBreaks { Any, LfOnly };

// Splits text into lines without their line ends. Each CR, LF or CR LF ends a
// line (with LfOnly, only LF; a CR stays in the line). A last line without a
// line end counts; a line end at the very end adds no empty line.
QStringList SplitTextLines(const QString& text, TLineBreaks breaks = TLineBreaks::Any);

// The lines of text as SplitTextLines finds them, each given to `line` as a view
// into text; no more than maxLines of them (-1: all).
void ForEachTextLine(QStringView text, TLineBreaks breaks,
                     const std::function<void(QStringView)>& line, qsizetype maxLines = -1);
// The same on bytes whose line ends are the bytes CR and LF and never part of a
// longer sequence (ASCII, UTF-8). `line` is any callable taking a QByteArrayView;
// the scan looks at sixteen bytes per step for the next line end.
template <typename Line>
void ForEachByteLine(QByteArrayView bytes, TLineBreaks breaks, Line&& line,
                     qsizetype maxLines = -1);
// Where the line that starts at p ends: the first CR or LF before end (with
// LfOnly, the first LF), or end.
const char* FindLineEnd(const char* p, const char* end, TLineBreaks breaks);
// The same, byte by byte; tests compare the two.
const char* FindLineEndReference(const char* p, const char* end, TLineBreaks breaks);
// The number of LF bytes, sixteen bytes per step.
qsizetype CountLineFeeds(QByteArrayView bytes);
// A line of valid UTF-8 as text. QString::fromUtf8 drops a mark at the start of
// what it is given; a mark that begins a line stays a character here, as in the
// whole text.
QString Utf8LineText(QByteArrayView line);

// The lines of a statement file's bytes in encoding. A byte-order mark is
// skipped when it belongs to the encoding.
//
// "[auto]", in order:
//  1. A byte-order mark decides (UTF-8, UTF-16 LE or BE).
//  2. Without one, bytes that are valid UTF-8 and hold a multi-byte sequence
//     are UTF-8 ("Müller", "Año" arrive intact).
//  3. Otherwise Windows-1252; but when that reading shows the "©" that the
//     second byte of a two-byte UTF-8 letter turns into ("Ã©" from "é"), the
//     bytes are read again as UTF-8 (a UTF-8 file with a stray 1252 byte).
//  4. A result of exactly one line of 399 characters or more (line ends not
//     found) is read again with LF as the only line end: as UTF-16 LE when the
//     bytes hold a zero byte (UTF-16 without a mark), else as in steps 2 and 3.
//
// UTF8 fails (false) when the bytes are not valid UTF-8: such a file was saved
// in another encoding, and reading it on would garble every accented letter.
bool DecodeStatementBytes(const QByteArray& bytes, TInputEncoding encoding, QStringList& lines);

// How the bytes of a statement are read into lines: what the chosen encoding, or
// the rules of "[auto]" above, decided.
struct TTextReading {
    // The lines are those of Bytes split as bytes: valid UTF-8 (ASCII included)
    // that reads in the chosen charset as UTF-8 does. Bytes is a view into the
    // bytes given to ChooseTextReading.
    bool Utf8Bytes = false;
    QByteArrayView Bytes;
    // Otherwise the lines are those of the decoded text.
    QString Text;
    TLineBreaks Breaks = TLineBreaks::Any;
};
// The reading DecodeStatementBytes splits into lines; false as there.
bool ChooseTextReading(const QByteArray& bytes, TInputEncoding encoding, TTextReading& reading);
// The same when it is known whether every byte is below 0x80 (TByteFacts), which
// spares a look at all of them.
bool ChooseTextReading(const QByteArray& bytes, TInputEncoding encoding, bool ascii,
                       TTextReading& reading);

// Files above this size are refused rather than read into memory.
inline constexpr qint64 MaxStatementFileBytes = qint64(256) * 1024 * 1024;

// Why a file could not be read.
enum class TTextReadError { None, CannotOpen, TooLarge, NotUtf8, NotText };

// True when the text cannot come from a text file: it holds a NUL, or more than
// one character in a hundred is a control character other than tab, line
// breaks, form feed and the old end-of-file mark (a program, an image, an
// archive read as text).
bool LooksLikeBinary(const QStringList& lines);

// True when a byte below 32 other than tab, line breaks, vertical tab, form feed
// and SUB stands in the bytes. Without one, no reading of them gives a character
// LooksLikeBinary counts: a single-byte code page, Shift-JIS and UTF-8 give a
// character below 32 only for that very byte (other bytes become letters or
// U+FFFD), and UTF-16 only for a pair with a zero byte.
// Looks at many bytes per step.
bool HoldsOtherControlBytes(QByteArrayView bytes);
// The same, byte by byte; tests compare the two.
bool HoldsOtherControlBytesReference(QByteArrayView bytes);

// What one look at a statement's bytes shows, before they are read as text.
struct TByteFacts {
    // Every byte is below 0x80.
    bool Ascii = true;
    // HoldsOtherControlBytes.
    bool OtherControls = false;
    // CountLineFeeds.
    qsizetype LineFeeds = 0;
};
// The facts of bytes in one pass, sixteen bytes per step.
TByteFacts InspectStatementBytes(QByteArrayView bytes);

// The bytes of the file at path, or why they cannot be read. Never throws.
TTextReadError ReadStatementBytes(const QString& path, QByteArray& bytes);

// Reads the file at path into lines with encoding; NotText for what
// LooksLikeBinary finds in any of its lines. Never throws.
TTextReadError ReadStatementTextFile(const QString& path, TInputEncoding encoding,
                                     QStringList& lines);

template <typename Line>
void ForEachByteLine(QByteArrayView bytes, TLineBreaks breaks, Line&& line, qsizetype maxLines) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (qsizetype n = 0; p < end && n != maxLines; ++n) {
        const char* const lineEnd = FindLineEnd(p, end, breaks);
        line(QByteArrayView(p, lineEnd - p));
        p = lineEnd;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
}

} // namespace ledgrin
