#include "reading/text/source_lines.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

constexpr char kUtf16Mark = '\xFF';
constexpr qsizetype kMaxTextBytes = std::numeric_limits<quint32>::max();

bool StartsWithByteOrderMark(QByteArrayView bytes) {
    return bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0;
}

bool IsAscii(QStringView line) {
    char16_t any = 0;
    for (const QChar c : line)
        any |= c.unicode();
    return any < 0x80;
}

// Widens ASCII bytes into UTF-16 units. False, with `out` partly written, when a
// byte is 0x80 or above. Sixteen bytes at a time where the processor has SSE2
// (every x86-64 one); the plain loop finishes the line, and does all of it
// elsewhere.
bool WidenAscii(const char* in, qsizetype n, char16_t* out) {
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; n - k >= 16; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        if (_mm_movemask_epi8(bytes) != 0) // a byte with its top bit set
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    unsigned char any = 0;
    for (; k < n; ++k) {
        const unsigned char byte = static_cast<unsigned char>(in[k]);
        any |= byte;
        out[k] = byte;
    }
    return (any & 0x80) == 0;
}

} // namespace

TSourceLines::TSourceLines(const QStringList& lines) {
    qsizetype chars = 0;
    for (const QString& line : lines)
        chars += line.size();
    Reserve(chars, lines.size());
    for (const QString& line : lines) {
        if (!Append(line))
            break;
    }
    Squeeze();
}

TSourceLines::TSourceLines(std::initializer_list<QString> lines)
    : TSourceLines(QStringList(lines)) {}

QByteArrayView TSourceLines::Bytes(qsizetype i) const {
    const quint32 start = FStarts.at(i);
    return QByteArrayView(FText.constData() + start, qsizetype(FStarts.at(i + 1) - start));
}

QString TSourceLines::at(qsizetype i) const {
    const QByteArrayView bytes = Bytes(i);
    if (bytes.isEmpty())
        return QString();
    if (bytes.front() == kUtf16Mark) {
        const qsizetype units = (bytes.size() - 1) / 2;
        QString line(units, Qt::Uninitialized);
        std::memcpy(line.data(), bytes.data() + 1, std::size_t(units) * 2);
        return line;
    }
    // QString::fromUtf8 drops one mark at the start; a stored line keeps all of its own.
    if (StartsWithByteOrderMark(bytes)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

void TSourceLines::ReadLine(qsizetype i, QString& into) const {
    const QByteArrayView bytes = Bytes(i);
    // Most lines are ASCII: each byte is its character. Marked and other lines
    // take the full decoding.
    if (!bytes.isEmpty() && bytes.front() != kUtf16Mark) {
        if (!into.isDetached() || into.capacity() < bytes.size())
            into = QString(bytes.size(), Qt::Uninitialized);
        else
            into.resize(bytes.size());
        if (WidenAscii(bytes.data(), bytes.size(), reinterpret_cast<char16_t*>(into.data())))
            return;
    }
    into = at(i);
}

QStringList TSourceLines::Head(qsizetype count) const {
    QStringList lines;
    const qsizetype n = std::min(count, size());
    lines.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        lines.append(at(i));
    return lines;
}

bool TSourceLines::AppendBytes(QByteArrayView bytes) {
    if (FText.size() + bytes.size() > kMaxTextBytes)
        return false;
    if (FStarts.isEmpty())
        FStarts.append(quint32(FText.size()));
    FText.append(bytes);
    FStarts.append(quint32(FText.size()));
    return true;
}

bool TSourceLines::Append(QStringView line) {
    if (IsAscii(line)) {
        // One byte per character, written straight into the text.
        const qsizetype at = FText.size();
        if (at + line.size() > kMaxTextBytes)
            return false;
        FText.resize(at + line.size());
        char* out = FText.data() + at;
        for (const QChar c : line)
            *out++ = char(c.unicode());
        if (FStarts.isEmpty())
            FStarts.append(quint32(at));
        FStarts.append(quint32(FText.size()));
        return true;
    }
    if (line.isValidUtf16())
        return AppendBytes(line.toUtf8());
    QByteArray units(1 + line.size() * 2, Qt::Uninitialized);
    units[0] = kUtf16Mark;
    std::memcpy(units.data() + 1, line.data(), std::size_t(line.size()) * 2);
    return AppendBytes(units);
}

bool TSourceLines::AppendUtf8(QByteArrayView line) {
    return AppendBytes(line);
}

void TSourceLines::Reserve(qsizetype textBytes, qsizetype lines) {
    FText.reserve(FText.size() + textBytes);
    FStarts.reserve(FStarts.size() + lines + 1);
}

void TSourceLines::Squeeze() {
    FText.squeeze();
    FStarts.squeeze();
}

void TSourceLines::RemoveFirst(qsizetype count) {
    if (count <= 0)
        return;
    if (count >= size()) {
        *this = TSourceLines();
        return;
    }
    FStarts.remove(0, count);
}

qsizetype TSourceLines::ByteSize() const {
    return FText.capacity() + FStarts.capacity() * qsizetype(sizeof(quint32));
}

bool operator==(const TSourceLines& a, const TSourceLines& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.Bytes(i) != b.Bytes(i) && a.at(i) != b.at(i))
            return false;
    }
    return true;
}

} // namespace ledgrin
