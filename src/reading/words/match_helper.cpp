#include "reading/words/match_helper.h"

#include "model/text.h"
#include "reading/text/cell_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace ledgrin {

namespace {

// Characters a value loses before it is compared.
bool isIgnoredInValues(char16_t c) {
    switch (c) {
    case u'(':
    case u')':
    case u':':
    case u'/':
    case u'$':
    case u'\u20AC': // euro
    case u'\u00A3': // pound
    case u'\u00A5': // yen
    case u'\u00C2': // 'Â' of misread UTF-8
    case u'\u2122': // trade mark
    case u'\u00AE': // registered
    case u'*':
    case u'&':
    case u'\\':
    case u'|':
    case u'.':
    case u'=':
    case u'-':
    case u'#':
    case u'\'':
    case u'`':
        return true;
    default:
        return false;
    }
}

bool isBlank(char16_t c) {
    return c <= u' ';
}

// Where `lowerAscii` (lower-case ASCII) first stands in `text` at or after `from`,
// letter case ignored as the library's case-insensitive search ignores it: a unit
// matches when it folds to the letter. No surrogate folds to ASCII; the few other
// characters that do (the Kelvin sign, the long s) are folded by the library.
qsizetype indexOfIgnoringCase(QStringView text, QStringView lowerAscii, qsizetype from) {
    const qsizetype m = lowerAscii.size();
    const char16_t first = lowerAscii.front().unicode();
    const auto folded = [](char16_t c) -> char16_t {
        if (c < 0x80)
            return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
        return QChar::isSurrogate(c) ? c : QChar::toCaseFolded(c);
    };
    for (qsizetype i = from; i + m <= text.size(); ++i) {
        if (folded(text[i].unicode()) != first)
            continue;
        qsizetype j = 1;
        while (j < m && folded(text[i + j].unicode()) == lowerAscii[j].unicode())
            ++j;
        if (j == m)
            return i;
    }
    return -1;
}

// 'Payment status' must not read as PAYMENTSTATUS, which would contain PAYMENTS.
void protectPaymentStatus(EditBuffer& text) {
    static constexpr QStringView kPaymentS = u"payment s";
    if (text.size() <= 5)
        return;
    const QStringView view = text.view();
    qsizetype at = indexOfIgnoringCase(view, kPaymentS, 0);
    while (at >= 0) {
        text.set(at + 7, u'_');
        at = indexOfIgnoringCase(view, kPaymentS, at + kPaymentS.size());
    }
}

bool keywordMatches(QStringView value, QStringView keyword, bool hasToBeExact,
                    bool hasToStartWith) {
    if (keyword.isEmpty())
        return false;
    if (hasToBeExact)
        return value == keyword;
    if (hasToStartWith)
        return value.startsWith(keyword);
    return ContainsText(value, keyword);
}

// Walks the entries of a comma text the way string lists read one: blanks around
// entries are skipped, a double quote opens an entry that runs to the closing
// quote ("" stands for one quote), anything else runs to a comma or a blank.
// Stops early when `visit` answers true; answers whether it did.
template <typename Visit> bool forEachCommaTextEntry(QStringView text, Visit visit) {
    QVarLengthArray<char16_t, 64> quoted;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i].unicode()))
        ++i;
    while (i < n) {
        QStringView entry;
        if (text[i] == u'"') {
            quoted.clear();
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        quoted.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted.append(text[i++].unicode());
            }
            entry = QStringView(quoted.data(), quoted.size());
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(text[i].unicode()) && text[i] != u',')
                ++i;
            entry = text.mid(start, i - start);
        }
        if (visit(entry))
            return true;
        while (i < n && isBlank(text[i].unicode()))
            ++i;
        if (i < n && text[i] == u',') {
            ++i; // a trailing comma would add an empty entry, which never matches
            while (i < n && isBlank(text[i].unicode()))
                ++i;
        }
    }
    return false;
}

bool readsAsInteger(QStringView s) {
    return ReadAsNumber(s).has_value();
}

// A keyword list as Match compares it: without spaces and dots, upper-cased, split
// into its entries.
class TKeywordList {
public:
    void Parse(QStringView text) {
        FParsed = true;
        FSource = text.toString();
        FEntries.clear();
        FBounds.clear();
        EditBuffer keywords(text);
        keywords.removeAll(u' ');
        keywords.removeAll(u'.');
        UpperCaseLetters(keywords);
        forEachCommaTextEntry(keywords.view(), [this](QStringView keyword) {
            FBounds.emplace_back(FEntries.size(), keyword.size());
            FEntries.append(keyword);
            return false;
        });
    }
    // Whether this list was parsed from that very text (where it lives and what it says).
    bool IsFrom(QStringView text) const {
        return FParsed && FSourceAt == text.data() && FSource == text;
    }
    void SetSourceAddress(const QChar* at) { FSourceAt = at; }

    template <typename Visit> bool AnyEntry(Visit visit) const {
        const QStringView all(FEntries);
        for (const auto& [at, length] : FBounds)
            if (visit(all.mid(at, length)))
                return true;
        return false;
    }

private:
    bool FParsed = false;
    QString FSource;
    const QChar* FSourceAt = nullptr;
    QString FEntries;
    std::vector<std::pair<qsizetype, qsizetype>> FBounds;
};

// The keyword lists are constant tables, asked about for every header cell and every
// row: each is parsed once and kept, found again by where its text lives. The copy
// kept beside it catches a text that was changed or freed and replaced in between.
// Very long lists are parsed on every call rather than kept.
const TKeywordList& ParsedKeywords(QStringView text, TKeywordList& scratch) {
    constexpr qsizetype kLongestKept = 1 << 14;
    if (text.size() > kLongestKept) {
        scratch.Parse(text);
        return scratch;
    }
    thread_local std::array<TKeywordList, 128> kept;
    const auto address = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uint64_t hash =
        ((address >> 3) ^ std::uint64_t(text.size())) * 0x9E3779B97F4A7C15ull;
    TKeywordList& list = kept[hash >> 57]; // the top 7 bits: one of 128 slots
    if (!list.IsFrom(text)) {
        list.Parse(text);
        list.SetSourceAddress(text.data());
    }
    return list;
}

} // namespace

void TMatchHelper::NormalizeValue(QStringView value, EditBuffer& out) {
    out.assign(value);
    out.truncate(std::remove_if(out.data(), out.data() + out.size(), isIgnoredInValues) -
                 out.data());
    protectPaymentStatus(out);
    out.removeAll(u' ');
    UpperCaseLetters(out);
}

qsizetype TMatchHelper::NormalizedHead(QStringView value, char16_t* head, qsizetype count) {
    Q_ASSERT(count <= kMaxNormalizedHead);
    qsizetype written = 0;
    for (const QChar ch : value) {
        if (written == count)
            break;
        const char16_t c = ch.unicode();
        if (c >= 0x80)
            return -1;
        if (c == u' ' || isIgnoredInValues(c))
            continue;
        head[written++] = (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    }
    return written;
}

QString TMatchHelper::NormalizeValue(QStringView value) {
    EditBuffer out;
    NormalizeValue(value, out);
    return out.toString();
}

QStringList TMatchHelper::KeywordEntries(QStringView matchesAsString) {
    TKeywordList list;
    list.Parse(matchesAsString);
    QStringList entries;
    list.AnyEntry([&entries](QStringView keyword) {
        if (!keyword.isEmpty())
            entries.append(keyword.toString());
        return false;
    });
    return entries;
}

bool TMatchHelper::MatchNormalized(QStringView normalized, QStringView matchesAsString,
                                   bool hasToBeExact, bool hasToStartWith) {
    TKeywordList scratch;
    return ParsedKeywords(matchesAsString, scratch).AnyEntry([&](QStringView keyword) {
        return keywordMatches(normalized, keyword, hasToBeExact, hasToStartWith);
    });
}

bool TMatchHelper::Match(QStringView value, QStringView matchesAsString, bool hasToBeExact,
                         bool hasToStartWith, QStringView extraValue) {
    EditBuffer normalized;
    NormalizeValue(value, normalized);
    const QStringView tested = normalized.view();

    TKeywordList scratch;
    const bool matched =
        ParsedKeywords(matchesAsString, scratch).AnyEntry([&](QStringView keyword) {
            return keywordMatches(tested, keyword, hasToBeExact, hasToStartWith);
        });
    if (matched)
        return true;
    if (extraValue.isEmpty())
        return false;
    EditBuffer extra(extraValue);
    UpperCaseLetters(extra);
    return keywordMatches(tested, extra.view(), hasToBeExact, hasToStartWith);
}

int TMatchHelper::MatchList(const QStringList& list, QStringView matchesAsString, bool hasToBeExact,
                            bool hasToStartWith, QStringView extraValue, QStringList* excludeList,
                            QStringView negativeMatch, bool negativeMatchStart, bool dry) {
    int result = -1;
    QString matchedItem;
    EditBuffer item;
    for (qsizetype i = 0; i < list.size() && result < 0; ++i) {
        item.assign(list[i]);
        UpperCaseLetters(item);
        const QStringView itemView = item.view();
        if (excludeList && excludeList->contains(itemView, Qt::CaseInsensitive))
            continue;
        if (!negativeMatch.isEmpty() &&
            Match(itemView, negativeMatch, false, negativeMatchStart, {}))
            continue;
        QStringView tested = itemView;
        // 'Amount #2', the second column of that name, is tested as AMOUNT.
        const qsizetype hash = itemView.indexOf(u'#');
        QString head;
        if (hash >= 0 && readsAsInteger(itemView.mid(hash + 1))) {
            head = TrimText(itemView.left(hash).toString());
            tested = head;
        }
        if (Match(tested, matchesAsString, hasToBeExact, hasToStartWith, extraValue)) {
            result = static_cast<int>(i);
            matchedItem = itemView.toString();
        }
    }
    if (result >= 0 && excludeList && !matchedItem.isEmpty() && !dry)
        excludeList->append(matchedItem);
    return result;
}

} // namespace ledgrin
