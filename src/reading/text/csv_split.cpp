#include "reading/text/csv_split.h"

#include "model/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ledgrin {

namespace {

constexpr char16_t kQuote = u'"';

// U+00A0, and U+C2A0: the UTF-8 bytes C2 A0 of a no-break space read as one character.
bool isNoBreakSpace(char16_t c) {
    return c == 0x00A0 || c == 0xC2A0;
}

bool isCellBreak(char16_t c, char16_t sep) {
    return c == sep || c == kQuote || isNoBreakSpace(c);
}

#if !defined(__SSE2__)
// Lines are scanned a block of units at a time. The block tests below look at every
// unit of the block, with no early exit and no branch, so that the compiler compares
// many units at once (kept as a loop, not unrolled into single compares, for that).
constexpr qsizetype kBlock = 16;

// The position in the block of its first separator, quote or no-break space, or
// kBlock when it has none.
qsizetype firstCellBreakInBlock(const char16_t* units, char16_t sep) {
    std::int16_t first = kBlock;
#pragma GCC unroll 1
    for (std::int16_t k = 0; k < kBlock; ++k) {
        const char16_t c = units[k];
        const bool hit = (c == sep) | (c == kQuote) | (c == 0x00A0) | (c == 0xC2A0);
        first = std::min<std::int16_t>(first, hit ? k : std::int16_t(kBlock));
    }
    return first;
}

bool blockHasSlashOrHyphen(const char16_t* units) {
    std::uint16_t any = 0;
#pragma GCC unroll 1
    for (qsizetype k = 0; k < kBlock; ++k) {
        const char16_t c = units[k];
        any |= std::uint16_t(-(c == u'/')) | std::uint16_t(-(c == u'-'));
    }
    return any != 0;
}
#endif

// Where the first separator, quote or no-break space stands in [i, end), else end.
// Eight units at a time where the processor has SSE2 (every x86-64 one), else in
// the blocks above.
qsizetype findCellBreak(const QChar* text, qsizetype i, qsizetype end, char16_t sep) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text);
#if defined(__SSE2__)
    const __m128i separator = _mm_set1_epi16(static_cast<short>(sep));
    const __m128i quote = _mm_set1_epi16(static_cast<short>(kQuote));
    const __m128i noBreak = _mm_set1_epi16(static_cast<short>(0x00A0));
    const __m128i noBreakAsOneUnit = _mm_set1_epi16(static_cast<short>(0xC2A0));
    for (; end - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, separator), _mm_cmpeq_epi16(v, quote)),
            _mm_or_si128(_mm_cmpeq_epi16(v, noBreak), _mm_cmpeq_epi16(v, noBreakAsOneUnit)));
        const int mask = _mm_movemask_epi8(hits); // two bits per unit
        if (mask != 0)
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#else
    for (; end - i >= kBlock; i += kBlock) {
        const qsizetype at = firstCellBreakInBlock(units + i, sep);
        if (at < kBlock)
            return i + at;
    }
#endif
    for (; i < end; ++i)
        if (isCellBreak(units[i], sep))
            return i;
    return end;
}

// Copies text into target, keeping target's buffer when target owns a large enough one.
// A target shared with an earlier transaction that already holds the text stays shared:
// the date of the row before ('01/01/2016') is usually the date of this one.
void assignText(QString& target, QStringView text) {
    if (target.isDetached() && target.capacity() >= text.size()) {
        if (target.size() != text.size())
            target.resize(text.size());
        if (!text.isEmpty())
            std::memcpy(target.data(), text.data(), text.size() * sizeof(QChar));
    } else if (target.size() != text.size() || QStringView(target) != text) {
        target = text.toString();
    }
}

// Most cells are short: a cell of 4 to 16 units is taken in two loads that may
// overlap, a longer one eight units a step and its last eight; only a cell of
// fewer than four units (or any cell without SSE2) unit by unit.
bool hasSlashOrHyphen(QStringView cell) {
    const char16_t* units = cell.utf16();
    const qsizetype n = cell.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi16(static_cast<short>(u'/'));
    const __m128i hyphen = _mm_set1_epi16(static_cast<short>(u'-'));
    const auto hit = [&](__m128i v) {
        return _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(v, slash), _mm_cmpeq_epi16(v, hyphen)));
    };
    const auto load8 = [units](qsizetype i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    };
    const auto load4 = [units](qsizetype i) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(units + i));
    };
    if (n >= 8) {
        for (; n - i > 8; i += 8)
            if (hit(load8(i)))
                return true;
        return hit(load8(n - 8)) != 0;
    }
    if (n >= 4) // the upper half of a four-unit load is zero: no hit
        return hit(load4(0)) != 0 || hit(load4(n - 4)) != 0;
#else
    for (; n - i >= kBlock; i += kBlock)
        if (blockHasSlashOrHyphen(units + i))
            return true;
#endif
    for (; i < n; ++i)
        if (units[i] == u'/' || units[i] == u'-')
            return true;
    return false;
}

// The bounds of a line trimmed of codes up to 32 at both ends, but never of a
// separator that is itself a blank (tab): a leading empty cell of a tab-separated
// row must not vanish and shift every column to the left.
struct TTrimmed {
    qsizetype begin;
    qsizetype end;
};
TTrimmed trimmedBounds(const char16_t* units, qsizetype size, char16_t sep) {
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && units[begin] <= 32 && units[begin] != sep)
        ++begin;
    while (end > begin && units[end - 1] <= 32 && units[end - 1] != sep)
        --end;
    return {begin, end};
}

bool pointsInto(QStringView line, const QStringList& fields) {
    const QChar* p = line.data();
    for (const QString& field : fields) {
        if (p >= field.constData() && p <= field.constData() + field.size())
            return true;
    }
    return false;
}

// A cell as it is handed out: trimmed, and '"""x"""' → 'x' (quotes left over from
// doubled quotes around a cell).
QStringView cleanCell(QStringView raw) {
    QStringView cell = TrimView(raw);
    if (cell.size() >= 3 && cell.front() == kQuote && cell.back() == kQuote) {
        while (cell.size() >= 3 && cell.front() == kQuote && cell.back() == kQuote)
            cell = cell.sliced(1, cell.size() - 2);
        cell = TrimView(cell);
    }
    return cell;
}

// Writes the cells into the list, overwriting the strings it already holds.
class FieldWriter {
public:
    FieldWriter(QStringList& fields, qsizetype maxCells) : fields_(fields), maxCells_(maxCells) {}

    bool full() const { return count_ >= maxCells_; }

    void add(QStringView raw) {
        const QStringView cell = cleanCell(raw);
        if (count_ < fields_.size())
            assignText(fields_[count_], cell);
        else
            fields_.append(cell.toString());
        ++count_;
    }

    void finish() {
        if (count_ < fields_.size())
            fields_.erase(fields_.begin() + count_, fields_.end());
    }

private:
    QStringList& fields_;
    qsizetype maxCells_;
    qsizetype count_ = 0;
};

// Keeps the cells as views.
class ViewWriter {
public:
    ViewWriter(std::vector<QStringView>& cells, qsizetype maxCells)
        : cells_(cells), maxCells_(maxCells) {}

    bool full() const { return qsizetype(cells_.size()) >= maxCells_; }
    void add(QStringView raw) { cells_.push_back(cleanCell(raw)); }
    void finish() {}

private:
    std::vector<QStringView>& cells_;
    qsizetype maxCells_;
};

// Splits a line that is not empty into `writer`. A cell that holds quotes or
// no-break spaces is built in `scratch`, each such cell after the one before, so
// that every cell handed out stays valid until the scratch text changes: all of
// them together are no longer than the line.
template <class Writer>
void splitCells(QStringView line, char16_t sep, Writer& writer, std::u16string& scratch) {
    auto [begin, end] = trimmedBounds(line.utf16(), line.size(), sep);
    bool whole = begin == 0 && end == line.size();

    // '"1,2,3"': a whole line quoted as one unit, with no quote inside, splits unquoted.
    if (end - begin >= 2 && line[begin] == kQuote && line[end - 1] == kQuote) {
        const QStringView inner = line.sliced(begin + 1, end - begin - 2);
        if (inner.contains(QChar(sep)) && !inner.contains(QChar(kQuote))) {
            ++begin;
            --end;
            whole = false;
        }
    }

    qsizetype scratchUsed = 0;
    const QChar* text = line.data();
    qsizetype i = begin;
    for (;;) {
        const qsizetype start = i;
        // Most cells hold neither quotes nor no-break spaces: take them as a slice.
        i = findCellBreak(text, i, end, sep);
        char16_t c = i < end ? text[i].unicode() : 0;
        if (i == end) {
            writer.add(line.sliced(start, end - start));
            break;
        }
        if (c == sep) {
            writer.add(line.sliced(start, i - start));
            if (writer.full())
                break;
            ++i;
            continue;
        }

        // The cell holds a quote or a no-break space: build it character by character.
        // The cells built so are together no longer than the trimmed line, so the
        // scratch text is sized once, before the first of them.
        if (scratchUsed == 0 && static_cast<qsizetype>(scratch.size()) < end - begin)
            scratch.resize(end - begin);
        char16_t* const cell = scratch.data() + scratchUsed;
        qsizetype length = i - start;
        std::memcpy(cell, text + start, length * sizeof(char16_t));
        bool inQuotes = false;
        bool endedAtSeparator = false;
        for (; i < end; ++i) {
            c = text[i].unicode();
            if (c == kQuote) {
                if (!inQuotes) {
                    inQuotes = true;
                } else if (i + 1 < end && text[i + 1].unicode() == kQuote) {
                    cell[length++] = kQuote; // "" inside quotes
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (c == sep && !inQuotes) {
                endedAtSeparator = true;
                break;
            } else {
                cell[length++] = isNoBreakSpace(c) ? u' ' : c;
            }
        }
        scratchUsed += length;
        writer.add(QStringView(cell, length));
        if (endedAtSeparator) {
            if (writer.full())
                break;
            ++i;
            continue;
        }
        // The line ran out inside quotes right after a separator ('a,"b,'): the
        // separator at the very end still opens one more, empty, cell.
        if (whole && text[end - 1].unicode() == sep && !writer.full())
            writer.add(QStringView());
        break;
    }
    writer.finish();
}

#if defined(__SSE2__)
// Sixteen units as two bit masks, one bit a unit: where the separator stands, and
// where a quote or a no-break space does.
struct TBreakMasks {
    unsigned separators;
    unsigned others;
};
class TBreakScanner {
public:
    explicit TBreakScanner(char16_t sep)
        : FSeparator(_mm_set1_epi16(static_cast<short>(sep))),
          FSeparatorByte(_mm_set1_epi8(static_cast<char>(sep))),
          FBytesWork(sep >= 1 && sep <= 254) {}

    TBreakMasks Masks(const char16_t* units) const {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8));
        if (FBytesWork) {
            // One byte a unit, saturated: 0100..7FFF become FF, 8000..FFFF (U+C2A0
            // among them) become 00. A byte equal to the separator, a quote or A0
            // is that very unit; a 00 is U+0000 or a unit that may be U+C2A0, for
            // the exact look below.
            const __m128i bytes = _mm_packus_epi16(low, high);
            const unsigned others = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, FQuoteByte),
                                                            _mm_cmpeq_epi8(bytes, FNoBreakByte)),
                                               _mm_cmpeq_epi8(bytes, _mm_setzero_si128()))));
            if (others == 0)
                return {unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, FSeparatorByte))), 0};
        }
        const auto othersOf = [this](__m128i v) {
            return _mm_or_si128(
                _mm_cmpeq_epi16(v, FQuote),
                _mm_or_si128(_mm_cmpeq_epi16(v, FNoBreak), _mm_cmpeq_epi16(v, FNoBreakAsOneUnit)));
        };
        // Each compare gives 0 or -1 a unit; packing keeps that, one byte a unit.
        return {unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, FSeparator),
                                                           _mm_cmpeq_epi16(high, FSeparator)))),
                unsigned(_mm_movemask_epi8(_mm_packs_epi16(othersOf(low), othersOf(high))))};
    }

private:
    const __m128i FSeparator;
    const __m128i FQuote = _mm_set1_epi16(static_cast<short>(kQuote));
    const __m128i FNoBreak = _mm_set1_epi16(static_cast<short>(0x00A0));
    const __m128i FNoBreakAsOneUnit = _mm_set1_epi16(static_cast<short>(0xC2A0));
    const __m128i FSeparatorByte;
    const __m128i FQuoteByte = _mm_set1_epi8('"');
    const __m128i FNoBreakByte = _mm_set1_epi8(static_cast<char>(0xA0));
    // The byte compares find the separator exactly (not 00, not FF).
    const bool FBytesWork;
};
#endif

// A cell of a line without quotes and no-break spaces as it is handed out: only
// trimmed, as cleanCell would (a cell without quotes has no quotes to strip).
[[gnu::always_inline]] inline void addPlainCell(std::vector<QStringView>& cells, const QChar* text,
                                                qsizetype start, qsizetype end) {
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    cells.emplace_back(text + start, end - start);
}

// The usual line holds neither quotes nor no-break spaces: its cells are the
// trimmed slices between separators, found sixteen units a step. Gives the cells
// splitCells would, or false (cells left in any state) for a line that holds a
// quote or a no-break space, which splitCells must take. `line` is not empty.
bool splitPlainLine(QStringView line, char16_t sep, std::vector<QStringView>& cells,
                    qsizetype maxCells) {
    const auto [begin, end] = trimmedBounds(line.utf16(), line.size(), sep);
    const QChar* const text = line.data();
    const char16_t* const units = line.utf16();
    qsizetype start = begin;
    qsizetype count = 0;
#if defined(__SSE2__)
    const TBreakScanner scanner(sep);
#endif
    for (qsizetype i = begin; i < end;) {
        const qsizetype n = std::min<qsizetype>(end - i, 16);
        unsigned separators = 0;
        unsigned others = 0;
#if defined(__SSE2__)
        if (end - begin >= 16) {
            // The last, shorter block is the sixteen units that end the line,
            // less those already looked at.
            const TBreakMasks masks = scanner.Masks(units + i + n - 16);
            separators = masks.separators >> (16 - n);
            others = masks.others >> (16 - n);
        } else
#endif
        {
            for (qsizetype k = 0; k < n; ++k) {
                const char16_t c = units[i + k];
                separators |= unsigned(c == sep) << k;
                others |= unsigned(c == kQuote || isNoBreakSpace(c)) << k;
            }
        }
        if (others != 0)
            return false;
        for (; separators != 0; separators &= separators - 1) {
            const qsizetype at = i + std::countr_zero(separators);
            addPlainCell(cells, text, start, at);
            start = at + 1;
            if (++count >= maxCells)
                return true;
        }
        i += n;
    }
    addPlainCell(cells, text, start, end);
    return true;
}

// The line's bytes widened into `line`, sixteen at a time where the processor
// has SSE2, with the separators found in the same step: the bit masks of the
// separators, sixteen bytes a mask, into `masks`. False at a byte of 0x80 or
// above or a quote (`line` then partly written).
bool widenPlainAscii(QByteArrayView bytes, char16_t* out, char sep, std::uint16_t* masks) {
    const char* const in = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i separator = _mm_set1_epi8(sep);
    const __m128i quote = _mm_set1_epi8('"');
    // The separator mask of the sixteen bytes at `at`, which are widened; -1 at
    // a byte of 0x80 or above or a quote.
    const auto widen16 = [&](qsizetype at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        // The top bit of every byte, and the quotes.
        if (_mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, quote))) != 0)
            return -1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(block, zero));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(block, separator));
    };
    for (; n - k >= 16; k += 16) {
        const int mask = widen16(k);
        if (mask < 0)
            return false;
        *masks++ = std::uint16_t(mask);
    }
    if (k > 0 && k < n) {
        // The last, shorter block: the sixteen bytes that end the line, less
        // those already taken.
        const int mask = widen16(n - 16);
        if (mask < 0)
            return false;
        *masks = std::uint16_t(unsigned(mask) >> (16 - (n - k)));
        return true;
    }
#endif
    for (; k < n;) {
        std::uint16_t mask = 0;
        for (int bit = 0; bit < 16 && k < n; ++bit, ++k) {
            const auto byte = static_cast<unsigned char>(in[k]);
            if (byte >= 0x80 || byte == '"')
                return false;
            out[k] = byte;
            mask |= std::uint16_t(unsigned(byte == static_cast<unsigned char>(sep)) << bit);
        }
        *masks++ = mask;
    }
    return true;
}

// Keep a scratch text for the next line, unless one huge line made it huge.
void releaseHugeScratch(std::u16string& scratch) {
    constexpr std::size_t kKeptScratch = 1 << 16;
    if (scratch.capacity() > kKeptScratch)
        std::u16string().swap(scratch);
}

} // namespace

void SplitCSVLine(QStringView line, QStringList& fields, QChar separator) {
    SplitCSVLine(line, fields, separator, kAllCells);
}

void SplitCSVLine(QStringView line, QStringList& fields, QChar separator, qsizetype maxCells) {
    if (line.isEmpty() || maxCells <= 0) {
        fields.clear();
        return;
    }
    if (pointsInto(line, fields)) {
        // The line is one of the cells being overwritten: split a copy.
        const QString copy = line.toString();
        SplitCSVLine(copy, fields, separator, maxCells);
        return;
    }

    thread_local std::u16string scratch;
    FieldWriter writer(fields, maxCells);
    splitCells(line, separator.unicode(), writer, scratch);
    releaseHugeScratch(scratch);
}

void SplitCSVLine(QStringView line, TLineCells& cells, QChar separator, qsizetype maxCells) {
    cells.FCells.clear();
    // Only now, with no view into it left, may the unquoted text shrink.
    releaseHugeScratch(cells.FText);
    if (line.isEmpty() || maxCells <= 0)
        return;
    if (splitPlainLine(line, separator.unicode(), cells.FCells, maxCells))
        return;
    cells.FCells.clear();
    ViewWriter writer(cells.FCells, maxCells);
    splitCells(line, separator.unicode(), writer, cells.FText);
}

TAsciiSplit SplitAsciiLine(QByteArrayView bytes, QString& line, TLineCells& cells, QChar separator,
                           qsizetype maxCells) {
    cells.FCells.clear();
    releaseHugeScratch(cells.FText);
    const char16_t sep = separator.unicode();
    const qsizetype n = bytes.size();
    // The separator is a byte of its own in ASCII; past it, or a quote, the
    // general way decides.
    if (sep == 0 || sep >= 0x80 || sep == kQuote || maxCells <= 0)
        return TAsciiSplit::NotPlain;
    // The separator masks, sixteen bytes a mask, on the stack for a usual line.
    constexpr qsizetype kStackMasks = 64;
    std::uint16_t stackMasks[kStackMasks];
    std::vector<std::uint16_t> heapMasks;
    std::uint16_t* masks = stackMasks;
    if ((n + 15) / 16 > kStackMasks) {
        heapMasks.resize(std::size_t((n + 15) / 16));
        masks = heapMasks.data();
    }
    if (!line.isDetached() || line.capacity() < n)
        line = QString(n, Qt::Uninitialized);
    else if (line.size() != n)
        line.resize(n);
    auto* const units = reinterpret_cast<char16_t*>(line.data());
    if (!widenPlainAscii(bytes, units, char(sep), masks))
        return TAsciiSplit::NotPlain;

    const auto [begin, end] = trimmedBounds(units, n, sep);
    const QChar* const text = line.constData();
    qsizetype start = begin;
    qsizetype count = 0;
    // The separators between begin and end, block by block: the masks of the
    // first and last blocks are cut to that range first.
    if (begin < end) {
        const qsizetype firstBlock = begin / 16;
        const qsizetype lastBlock = (end - 1) / 16;
        masks[firstBlock] &= std::uint16_t(~0u << (begin % 16));
        masks[lastBlock] &= std::uint16_t((2u << ((end - 1) % 16)) - 1);
        for (qsizetype block = firstBlock; block <= lastBlock; ++block) {
            for (unsigned bits = masks[block]; bits != 0; bits &= bits - 1) {
                const qsizetype at = block * 16 + std::countr_zero(bits);
                addPlainCell(cells.FCells, text, start, at);
                start = at + 1;
                if (++count >= maxCells)
                    return TAsciiSplit::Split;
            }
        }
    }
    // Trimming never passes a separator: none between begin and end is none at all.
    if (count == 0)
        return TAsciiSplit::NoSeparator;
    addPlainCell(cells.FCells, text, start, end);
    return TAsciiSplit::Split;
}

QStringList TLineCells::ToStringList() const {
    QStringList list;
    list.reserve(size());
    for (const QStringView cell : FCells)
        list.append(cell.toString());
    return list;
}

qsizetype FindCellBreak(QStringView text, qsizetype from, QChar separator) {
    if (from >= text.size())
        return text.size();
    return findCellBreak(text.data(), qMax<qsizetype>(from, 0), text.size(), separator.unicode());
}

qsizetype FindCellBreakReference(QStringView text, qsizetype from, QChar separator) {
    for (qsizetype i = qMax<qsizetype>(from, 0); i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == separator.unicode() || c == u'"' || c == 0x00A0 || c == 0xC2A0)
            return i;
    }
    return text.size();
}

bool HasSlashOrHyphen(QStringView cell) {
    return hasSlashOrHyphen(cell);
}

bool HasSlashOrHyphenReference(QStringView cell) {
    return cell.contains(u'/') || cell.contains(u'-');
}

QStringList SplitCSVLine(QStringView line, QChar separator) {
    QStringList fields;
    SplitCSVLine(line, fields, separator);
    return fields;
}

} // namespace ledgrin
