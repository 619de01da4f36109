#include "writing/ofx_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

bool IsASCIILetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The best-fit ASCII letter of an accented Latin letter: its canonical
// decomposition is one ASCII letter followed by nonspacing marks only. 0 for
// every other character (which becomes "?").
char16_t BaseLetterOf(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr)
        return 0;
    icu::UnicodeString decomposition;
    if (!nfd->getDecomposition(static_cast<UChar32>(c), decomposition) ||
        decomposition.length() < 2)
        return 0;
    const char16_t base = decomposition.charAt(0);
    if (!IsASCIILetter(base))
        return 0;
    for (int32_t i = 1; i < decomposition.length();) {
        const UChar32 mark = decomposition.char32At(i);
        if (u_charType(mark) != U_NON_SPACING_MARK)
            return 0;
        i += U16_LENGTH(mark);
    }
    return base;
}

// The ASCII form of a full-width letter or digit ("Ａ" → "A", "１" → "1") and
// of the ideographic space: their compatibility decomposition, one ASCII
// character. Full-width punctuation is left out: "＜" and "＆" would become
// markup. 0 for every other character.
char16_t FullWidthASCIIOf(char16_t c) {
    const bool fullWidth = (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
                           (c >= 0xFF41 && c <= 0xFF5A) || c == 0x3000;
    if (!fullWidth)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status) || nfkd == nullptr)
        return 0;
    icu::UnicodeString decomposition;
    if (!nfkd->getDecomposition(static_cast<UChar32>(c), decomposition) ||
        decomposition.length() != 1 || decomposition.charAt(0) >= 128)
        return 0;
    return decomposition.charAt(0);
}

// Best-fit letters of the BMP, looked up once per character and kept: 0 means
// not yet known, '?' no letter.
char16_t BestFitOf(char16_t c) {
    static std::array<std::atomic<char16_t>, 0x10000> known{};
    char16_t fit = known[c].load(std::memory_order_relaxed);
    if (fit == 0) {
        char16_t base = BaseLetterOf(c);
        if (base == 0)
            base = FullWidthASCIIOf(c);
        fit = base != 0 ? base : u'?';
        known[c].store(fit, std::memory_order_relaxed);
    }
    return fit;
}

// "<br>" in any letter case at position i.
bool IsBreakTag(QStringView text, qsizetype i) {
    return i + 4 <= text.size() && text[i] == u'<' &&
           (text[i + 1] == u'b' || text[i + 1] == u'B') &&
           (text[i + 2] == u'r' || text[i + 2] == u'R') && text[i + 3] == u'>';
}

} // namespace

bool IsPlainOFXTextReference(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u > 126 || u == u'<' || u == u'>' || u == u'&')
            return false;
    }
    return true;
}

bool HoldsAngleOrControlReference(QStringView text) {
    for (const QChar c : text)
        if (IsOFXControl(c.unicode()) || c == u'<' || c == u'>')
            return true;
    return false;
}

bool HoldsEntityCharacterReference(QStringView text) {
    return text.contains(u'&') || text.contains(u'<') || text.contains(u'>');
}

bool IsASCIIBytesReference(QByteArrayView bytes) {
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}

QStringView CleanOFXText(QStringView text, QString& storage) {
    if (!HoldsAngleOrControl(text))
        return text;
    storage.resize(0); // keeps its memory for the next value
    storage.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsBreakTag(text, i)) {
            i += 3;
            continue;
        }
        const char16_t c = text[i].unicode();
        if (c == u'<' || c == u'>')
            continue;
        storage.append(IsOFXControl(c) ? QChar(u' ') : QChar(c));
    }
    return storage;
}

QString CleanOFXText(QStringView text) {
    QString storage;
    return CleanOFXText(text, storage).toString();
}

QStringView StripAngleBrackets(QStringView text, QString& storage) {
    if (!HoldsAngleOrControl(text))
        return text;
    storage.resize(0); // keeps its memory for the next value
    storage.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'<' || c == u'>')
            continue;
        storage.append(IsOFXControl(c) ? QChar(u' ') : ch);
    }
    return storage;
}

QStringView EscapeOFXText(QStringView text, QString& storage) {
    if (!HoldsEntityCharacter(text))
        return text;
    qsizetype first = 0;
    while (first < text.size() && text[first] != u'&' && text[first] != u'<' && text[first] != u'>')
        ++first;
    if (first == text.size())
        return text;
    storage.resize(0); // keeps its memory for the next value
    storage.reserve(text.size() + 16);
    storage.append(text.first(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case u'&':
            storage.append("&amp;"_L1);
            break;
        case u'<':
            storage.append("&lt;"_L1);
            break;
        case u'>':
            storage.append("&gt;"_L1);
            break;
        default:
            storage.append(text[i]);
        }
    }
    return storage;
}

QString EscapeOFXText(QStringView text) {
    QString storage;
    return EscapeOFXText(text, storage).toString();
}

QStringView ReduceToASCII(QStringView text, QString& storage) {
    qsizetype first = 0;
    while (first < text.size() && text[first].unicode() >= 32 && text[first].unicode() < 128)
        ++first;
    if (first == text.size())
        return text;
    // One unit out for each unit in (a surrogate pair gives one): written in place.
    storage.resize(text.size());
    QChar* out = storage.data();
    std::copy(text.begin(), text.begin() + first, out);
    qsizetype length = first;
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 32) {
            out[length++] = u' ';
        } else if (c < 128) {
            out[length++] = QChar(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            // Letters outside the BMP (mathematical alphabets) have no
            // canonical decomposition: the pair is one unknown character.
            out[length++] = u'?';
            ++i;
        } else {
            out[length++] = QChar(BestFitOf(c));
        }
    }
    storage.truncate(length);
    return storage;
}

char ReducedASCIIOf(char16_t c) {
    return static_cast<char>(BestFitOf(c));
}

QString ReduceToASCII(QStringView text) {
    QString storage;
    return ReduceToASCII(text, storage).toString();
}

QStringView CutOFXText(QStringView text, qsizetype limit) {
    if (limit < 0)
        limit = 0;
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    // "&amp;" is the longest entity: one that starts in the last four kept units
    // may reach past the cut.
    for (qsizetype i = cut > 4 ? cut - 4 : 0; i < cut; ++i) {
        if (text[i] != u'&')
            continue;
        const QStringView rest = text.sliced(i);
        const qsizetype length = rest.startsWith("&amp;"_L1)                                ? 5
                                 : rest.startsWith("&lt;"_L1) || rest.startsWith("&gt;"_L1) ? 4
                                                                                            : 1;
        if (i + length > cut) {
            cut = i;
            break;
        }
    }
    if (cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        --cut;
    return text.first(cut);
}

} // namespace ledgrin
