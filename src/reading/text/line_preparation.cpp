#include "reading/text/line_preparation.h"

#include "reading/text/field_separator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

// The steps read only ASCII characters (quote, blank, tab, "$", comma and the
// controls up to 32), so they run alike on text and on UTF-8 bytes, where no
// byte of a longer sequence is below 128. Unit(line, i) is the i-th character
// or byte.
char16_t Unit(QStringView line, qsizetype i) {
    return line[i].unicode();
}
char16_t Unit(QByteArrayView line, qsizetype i) {
    return static_cast<unsigned char>(line[i]);
}

// The buffer a changed line is built in: QString for text, QByteArray for bytes.
template <typename View>
using TBufferOf = std::conditional_t<std::is_same_v<View, QStringView>, QString, QByteArray>;

void AppendUnit(QString& buffer, char16_t unit) {
    buffer.append(QChar(unit));
}
void AppendUnit(QByteArray& buffer, char16_t unit) {
    buffer.append(char(unit));
}
void SetUnit(QString& buffer, qsizetype i, char16_t unit) {
    buffer[i] = QChar(unit);
}
void SetUnit(QByteArray& buffer, qsizetype i, char16_t unit) {
    buffer[i] = char(unit);
}

constexpr char16_t kQuote = u'"';

template <typename View> bool IsWrappedLine(View line) {
    const qsizetype n = line.size();
    return n >= 4 && Unit(line, 0) == kQuote && Unit(line, n - 3) == kQuote &&
           Unit(line, n - 2) == kQuote && Unit(line, n - 1) == kQuote;
}

template <typename View> bool IsBlank(View line) {
    for (qsizetype i = 0, n = line.size(); i < n; ++i) {
        if (Unit(line, i) > 32)
            return false;
    }
    return true;
}

// The parity sixteen units per step, in a loop of fixed length and plain
// arithmetic over the units, which the compiler turns into a few vector
// operations; the last, shorter block one by one.
template <typename Char> bool HasOddQuotes(const Char* units, qsizetype n) {
    constexpr qsizetype kBlock = 16;
    Char odd = 0;
    qsizetype i = 0;
    for (; n - i >= kBlock; i += kBlock)
        for (qsizetype k = 0; k < kBlock; ++k)
            odd ^= Char(units[i + k] == Char(kQuote));
    for (; i < n; ++i)
        odd ^= Char(units[i] == Char(kQuote));
    return odd != 0;
}
bool HasOddQuotes(QStringView line) {
    return HasOddQuotes(line.utf16(), line.size());
}
bool HasOddQuotes(QByteArrayView line) {
    // A statement line holds few quotes, if any: the library's search skips to each.
    bool odd = false;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end &&
           (p = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)))) != nullptr) {
        odd = !odd;
        ++p;
    }
    return odd;
}

template <typename View> TBufferOf<View> Unwrapped(View line) {
    const View inner = line.sliced(1, line.size() - 2);
    TBufferOf<View> result;
    result.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        AppendUnit(result, Unit(inner, i));
        if (Unit(inner, i) == kQuote && i + 1 < inner.size() && Unit(inner, i + 1) == kQuote)
            ++i; // '""' → '"'; the scan goes on behind the pair
    }
    return result;
}

// A line of 1 to 92 commas: the line of an empty row in a comma-separated export.
constexpr qsizetype kMaxEmptyRowCommas = 92;

template <typename View> bool IsEmptySheetRow(View line) {
    if (IsBlank(line))
        return true;
    if (line.size() > kMaxEmptyRowCommas)
        return false;
    for (qsizetype i = 0, n = line.size(); i < n; ++i) {
        if (Unit(line, i) != u',')
            return false;
    }
    return true;
}

bool IsBlankOrTab(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Turns the first blank of every occurrence of the blank and `second` into a tab
// when the character in front of it is neither blank nor tab. The search goes on
// two characters behind a replacement, one behind other hits.
template <typename Buffer> void ReplaceLeadingBlank(Buffer& line, char16_t second) {
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos + 1 < n) {
        const auto at = [&line](qsizetype i) { return Unit(line, i); };
        if (at(pos) != u' ' || at(pos + 1) != second) {
            ++pos;
            continue;
        }
        if (pos > 0 && !IsBlankOrTab(at(pos - 1))) {
            SetUnit(line, pos, u'\t');
            pos += 2;
        } else {
            pos += 1;
        }
    }
}

template <typename View> bool Contains(View line, char16_t c) {
    for (qsizetype i = 0, n = line.size(); i < n; ++i) {
        if (Unit(line, i) == c)
            return true;
    }
    return false;
}

// The columns of one line aligned; false when the line stays as it is.
template <typename View> bool AlignedColumns(View line, TBufferOf<View>& out) {
    if (Contains(line, u'\t') || !Contains(line, u' '))
        return false;
    out = TBufferOf<View>(line.data(), line.size());
    ReplaceLeadingBlank(out, u' ');
    ReplaceLeadingBlank(out, u'$');
    return true;
}

void Store(TSourceLines& lines, QStringView line) {
    lines.Append(line);
}
void Store(TSourceLines& lines, QByteArrayView line) {
    lines.AppendUtf8(line);
}

// The steps after decoding, fed one line at a time. A line that no step changes
// goes into the source lines as it is; only joined, unwrapped and aligned lines
// are built anew.
template <typename View> class TLinePreparer {
public:
    using Buffer = TBufferOf<View>;

    TLinePreparer(const TLinePreparation& how, TSourceLines& lines,
                  TSourceLines::TUtf8Appender* appender = nullptr)
        : FHow(how), FLines(lines), FAppender(appender) {}

    // True when a line that holds no quote, fed now, would go into the lines as
    // it is: no quote is open, a line is already kept (so a blank one stays),
    // and neither aligning nor dropping sheet rows may change or drop it.
    bool KeepsPlainLines() const {
        return !FOpen && !FHow.AlignColumns && !FHow.DropEmptySheetRows && Count() > 0;
    }

    // The next line as decoded.
    void Feed(View line) {
        if (!FOpen) {
            // Most lines are complete and stay as they are.
            if (!IsWrappedLine(line) && !HasOddQuotes(line)) {
                Joined(line);
                return;
            }
            FCurrent = IsWrappedLine(line) ? Unwrapped(line) : Buffer(line.data(), line.size());
            FOdd = HasOddQuotes(View(FCurrent));
            if (!FOdd) {
                Joined(View(FCurrent));
                return;
            }
            FOpen = true;
            return;
        }
        // The quotes of the line before are open: this line continues it, and the
        // parity of the growing line is tracked, not counted again.
        AppendUnit(FCurrent, u' ');
        FCurrent.append(line.data(), line.size());
        FOdd = FOdd != HasOddQuotes(line);
        if (IsWrappedLine(View(FCurrent))) {
            FCurrent = Unwrapped(View(FCurrent));
            FOdd = HasOddQuotes(View(FCurrent));
        }
        if (!FOdd) {
            FOpen = false;
            Joined(View(FCurrent));
        }
    }

    // After the last line: a line whose quotes never closed stays as it is.
    void Finish() {
        if (FOpen)
            Joined(View(FCurrent));
        FOpen = false;
        if (FAppender == nullptr)
            FLines.Squeeze();
    }

private:
    qsizetype Count() const { return FAppender ? FAppender->size() : FLines.size(); }
    void Keep(View line) {
        if constexpr (std::is_same_v<View, QByteArrayView>) {
            if (FAppender != nullptr) {
                FAppender->Append(line);
                return;
            }
        }
        Store(FLines, line);
    }

    // A line after joining.
    void Joined(View line) {
        if (Count() == 0 && IsBlank(line))
            return;
        if (FHow.DropEmptySheetRows && IsEmptySheetRow(line))
            return;
        if (FHow.AlignColumns && AlignedColumns(line, FAligned)) {
            Keep(View(FAligned));
            return;
        }
        Keep(line);
    }

    const TLinePreparation& FHow;
    TSourceLines& FLines;
    TSourceLines::TUtf8Appender* FAppender;
    bool FOpen = false;
    bool FOdd = false;
    Buffer FCurrent;
    Buffer FAligned;
};

// A line of UTF-8 as the preparer is to see it: 'EF BB BF EF BB BF x' reads as
// a mark and 'x' (Utf8LineText), and the bytes are kept as they read.
template <typename Preparer>
void FeedUtf8Line(Preparer& preparer, QByteArrayView line, QByteArray& withMark) {
    if (line.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF")) {
        withMark = Utf8LineText(line).toUtf8();
        preparer.Feed(withMark);
        return;
    }
    preparer.Feed(line);
}

// Where the line that starts at p ends (as FindLineEnd finds it), with its bytes
// copied to `out` on the way, and whether a quote stands in it. The copy may go
// on past the line's end, never past the bytes' end.
struct TScannedLine {
    const char* End;
    bool Quoted;
};
TScannedLine ScanAndCopyLine(const char* p, const char* const end, TLineBreaks breaks, char* out) {
    const char secondBreak = breaks == TLineBreaks::Any ? '\r' : '\n';
    bool quoted = false;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8(secondBreak);
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16, out += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
        const unsigned breaks16 = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
        const unsigned quotes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
        if (breaks16 != 0) {
            const int at = std::countr_zero(breaks16);
            return {p + at, quoted || (quotes & ((1u << at) - 1)) != 0};
        }
        quoted = quoted || quotes != 0;
    }
#endif
    for (; p < end; ++p, ++out) {
        const char c = *p;
        if (c == '\n' || c == secondBreak)
            break;
        quoted = quoted || c == '"';
        *out = c;
    }
    return {p, quoted};
}

// The lines of UTF-8 bytes through the preparer, straight into the lines. The
// usual line (no quote, no mark twice at its start) is copied into the lines as
// its line end is looked for; only the others go through the preparer's steps.
void PrepareUtf8Bytes(QByteArrayView bytes, TLineBreaks breaks, const TLinePreparation& how,
                      qsizetype lineFeeds, TSourceLines& lines) {
    // The lines are at most as long as in the file: joining puts a blank in
    // place of a line end, unwrapping drops characters, aligning none.
    TSourceLines::TUtf8Appender appender(lines, bytes.size(), lineFeeds + 1);
    TLinePreparer<QByteArrayView> preparer(how, lines, &appender);
    QByteArray withMark;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const TScannedLine scanned = ScanAndCopyLine(p, end, breaks, appender.Next());
        const QByteArrayView line(p, scanned.End - p);
        if (!scanned.Quoted && preparer.KeepsPlainLines() &&
            !(line.size() >= 6 && static_cast<unsigned char>(line.front()) == 0xEF))
            appender.Commit(line.size());
        else
            FeedUtf8Line(preparer, line, withMark);
        p = scanned.End;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    preparer.Finish();
}

void PrepareReading(const TTextReading& reading, const TLinePreparation& how, qsizetype lineFeeds,
                    TSourceLines& lines) {
    if (reading.Utf8Bytes && reading.Bytes.size() <= MaxStatementFileBytes) {
        PrepareUtf8Bytes(reading.Bytes, reading.Breaks, how, lineFeeds, lines);
        lines.Squeeze();
        return;
    }
    if (reading.Utf8Bytes) {
        // The lines are at most as long as in the file: joining puts a blank in
        // place of a line end, unwrapping drops characters, aligning none.
        lines.Reserve(reading.Bytes.size(), lineFeeds + 1);
        TLinePreparer<QByteArrayView> preparer(how, lines);
        QByteArray withMark;
        ForEachByteLine(reading.Bytes, reading.Breaks,
                        [&](QByteArrayView line) { FeedUtf8Line(preparer, line, withMark); });
        preparer.Finish();
        return;
    }
    lines.Reserve(reading.Text.size(),
                  std::count(reading.Text.begin(), reading.Text.end(), u'\n') + 1);
    TLinePreparer<QStringView> preparer(how, lines);
    ForEachTextLine(reading.Text, reading.Breaks, [&](QStringView line) { preparer.Feed(line); });
    preparer.Finish();
}

} // namespace

TTextReadError PrepareStatementBytes(const QByteArray& bytes, TInputEncoding encoding,
                                     const TLinePreparation& how, TSourceLines& lines) {
    lines = TSourceLines();
    const TByteFacts facts = InspectStatementBytes(bytes);
    TTextReading reading;
    if (!ChooseTextReading(bytes, encoding, facts.Ascii, reading))
        return TTextReadError::NotUtf8;
    // Control bytes are rare in a statement: only then are the lines counted.
    if (facts.OtherControls) {
        QStringList decoded;
        DecodeStatementBytes(bytes, encoding, decoded);
        if (LooksLikeBinary(decoded))
            return TTextReadError::NotText;
    }
    PrepareReading(reading, how, facts.LineFeeds, lines);
    return TTextReadError::None;
}

TTextReadError PrepareStatementFile(const QString& path, TInputEncoding encoding,
                                    const TLinePreparation& how, TSourceLines& lines) {
    lines = TSourceLines();
    QByteArray bytes;
    if (const TTextReadError error = ReadStatementBytes(path, bytes); error != TTextReadError::None)
        return error;
    return PrepareStatementBytes(bytes, encoding, how, lines);
}

TSourceLines PrepareDecodedLines(const QStringList& decoded, const TLinePreparation& how) {
    TSourceLines lines;
    TLinePreparer<QStringView> preparer(how, lines);
    for (const QString& line : decoded)
        preparer.Feed(line);
    preparer.Finish();
    return lines;
}

QString UnwrapQuotedLine(const QString& line) {
    if (!IsWrappedLine(QStringView(line)))
        return line;
    return Unwrapped(QStringView(line));
}

bool HasOddQuoteCount(QStringView line) {
    return HasOddQuotes(line);
}

bool HasOddQuoteCountReference(QStringView line) {
    return line.count(QChar(kQuote)) % 2 != 0;
}

void JoinQuotedLines(QStringList& lines) {
    // Works in place, each line moved at most once to its final slot, and tracks
    // the quote parity of a growing line instead of counting it again: a quote
    // left open near the top of a million-line file must not make this
    // quadratic.
    const qsizetype count = lines.size();
    QString* const line = lines.data();
    qsizetype kept = 0;
    qsizetype next = 0;
    while (next < count) {
        // Most lines are complete and stay as they are.
        if (!IsWrappedLine(QStringView(line[next])) && !HasOddQuoteCount(line[next])) {
            if (kept != next)
                line[kept] = std::move(line[next]);
            ++kept;
            ++next;
            continue;
        }
        QString current = std::move(line[next]);
        ++next;
        if (IsWrappedLine(QStringView(current)))
            current = UnwrapQuotedLine(current);
        bool odd = HasOddQuoteCount(current);
        while (odd && next < count) {
            const QString following = std::move(line[next]);
            ++next;
            current.append(u' ');
            current.append(following);
            odd = odd != HasOddQuoteCount(following);
            if (IsWrappedLine(QStringView(current))) {
                current = UnwrapQuotedLine(current);
                odd = HasOddQuoteCount(current);
            }
        }
        line[kept] = std::move(current);
        ++kept;
    }
    lines.resize(kept);
}

void RemoveLeadingBlankLines(QStringList& lines) {
    // Read through at(): the list is usually shared with the session's copy,
    // and a write access would copy a million entries for nothing.
    qsizetype blank = 0;
    while (blank < lines.size() && IsBlank(QStringView(lines.at(blank))))
        ++blank;
    if (blank > 0)
        lines.remove(0, blank);
}

void RemoveLeadingBlankLines(TSourceLines& lines) {
    qsizetype blank = 0;
    while (blank < lines.size() && IsBlank(QStringView(lines.at(blank))))
        ++blank;
    lines.RemoveFirst(blank);
}

void RemoveEmptySheetLines(QStringList& lines) {
    lines.removeIf([](const QString& line) { return IsEmptySheetRow(QStringView(line)); });
}

QString AlignTextColumnsLine(const QString& line) {
    QString out;
    return AlignedColumns(QStringView(line), out) ? out : line;
}

void AlignTextColumns(QStringList& lines) {
    for (QString& line : lines) {
        QString out;
        if (AlignedColumns(QStringView(std::as_const(line)), out))
            line = std::move(out);
    }
}

} // namespace ledgrin
