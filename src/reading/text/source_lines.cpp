#include "reading/text/source_lines.h"

#include "model/codepage.h"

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

// Widens ASCII bytes into UTF-16 units: how many of the first bytes it widened,
// n when all of them are ASCII, else no more than those in front of the first
// byte of 0x80 or above. Sixteen bytes at a time where the processor has SSE2
// (every x86-64 one), the last sixteen of the line overlapping the ones before,
// and eight at a time for a line of 8 to 15 bytes; the plain loop takes shorter
// lines, and all of them elsewhere.
qsizetype WidenAscii(const char* in, qsizetype n, char16_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (n >= 16) {
        const auto widen16 = [&](qsizetype k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            if (_mm_movemask_epi8(bytes) != 0) // a byte with its top bit set
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8),
                             _mm_unpackhi_epi8(bytes, zero));
            return true;
        };
        qsizetype k = 0;
        for (; n - k > 16; k += 16)
            if (!widen16(k))
                return k;
        return widen16(n - 16) ? n : k;
    }
    if (n >= 8) {
        const auto widen8 = [&](qsizetype k) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + k));
            if (_mm_movemask_epi8(bytes) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(bytes, zero));
            return true;
        };
        return widen8(0) && widen8(n - 8) ? n : 0;
    }
#endif
    qsizetype k = 0;
    for (; k < n && static_cast<unsigned char>(in[k]) < 0x80; ++k)
        out[k] = static_cast<unsigned char>(in[k]);
    return k;
}

// Decodes UTF-8 into UTF-16 units at `out` (room for as many units as there are
// bytes): ASCII runs sixteen bytes a step where the processor has SSE2, each
// multi-byte sequence by hand. The end of the units written, or nullptr at the
// first ill-formed sequence (the caller's decoder then takes the whole line).
char16_t* DecodeWellFormedUtf8(const char* bytes, qsizetype n, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = p + n;
    while (p < end) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; end - p >= 16; p += 16, out += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(block) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
        }
        if (p == end)
            break;
#endif
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *out++ = lead;
            ++p;
            continue;
        }
        const int length = Utf8SequenceLength(p, end);
        if (length == 0)
            return nullptr;
        char32_t code = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (p[k] & 0x3F);
        p += length;
        if (code < 0x10000) {
            *out++ = char16_t(code);
        } else {
            *out++ = char16_t(0xD7C0 + (code >> 10));
            *out++ = char16_t(0xDC00 | (code & 0x3FF));
        }
    }
    return out;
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
    if (bytes.isEmpty() || bytes.front() == kUtf16Mark) {
        into = at(i);
        return;
    }
    // The string's own buffer when it is not shared and large enough.
    const auto makeRoom = [&into](qsizetype units) {
        if (!into.isDetached() || into.capacity() < units)
            into = QString(units, Qt::Uninitialized);
        else if (into.size() != units)
            into.resize(units);
    };
    // Most lines are ASCII: each byte is its character.
    makeRoom(bytes.size());
    auto* const units = reinterpret_cast<char16_t*>(into.data());
    const qsizetype ascii = WidenAscii(bytes.data(), bytes.size(), units);
    if (ascii == bytes.size())
        return;
    // A line with letters past ASCII: no more units than bytes.
    if (const char16_t* end =
            DecodeWellFormedUtf8(bytes.data() + ascii, bytes.size() - ascii, units + ascii)) {
        into.resize(end - units);
        return;
    }
    // Every mark kept, a leading one too, as at() keeps them.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    makeRoom(decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(into.data(), bytes);
    into.resize(end - into.constData());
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

TSourceLines::TUtf8Appender::TUtf8Appender(TSourceLines& lines, qsizetype textBytes,
                                           qsizetype lineCount)
    : FLines(lines) {
    const qsizetype held = lines.FText.size();
    if (held + textBytes > kMaxTextBytes)
        return;
    FReady = true;
    // The text is sized to the room at once and cut back at the end; so are the starts.
    lines.FText.resize(held + textBytes);
    FText = lines.FText.data();
    FNext = FText + held;
    if (lines.FStarts.isEmpty())
        lines.FStarts.append(quint32(held));
    const qsizetype starts = lines.FStarts.size();
    lines.FStarts.resize(starts + std::max<qsizetype>(lineCount, 1));
    FStarts = lines.FStarts.data();
    FNextStart = FStarts + starts;
    FStartsEnd = FStarts + lines.FStarts.size();
}

TSourceLines::TUtf8Appender::~TUtf8Appender() {
    if (!FReady)
        return;
    FLines.FText.resize(FNext - FText);
    FLines.FStarts.resize(FNextStart - FStarts);
}

void TSourceLines::TUtf8Appender::Append(QByteArrayView line) {
    if (!line.isEmpty())
        std::memcpy(FNext, line.data(), std::size_t(line.size()));
    Commit(line.size());
}

void TSourceLines::TUtf8Appender::GrowStarts() {
    const qsizetype used = FNextStart - FStarts;
    FLines.FStarts.resize(used + std::max<qsizetype>(used / 2, 16));
    FStarts = FLines.FStarts.data();
    FNextStart = FStarts + used;
    FStartsEnd = FStarts + FLines.FStarts.size();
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
