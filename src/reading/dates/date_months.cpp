#include "reading/dates/date_months.h"

#include "reading/dates/date_locale.h"
#include "reading/dates/date_tables.h"
#include "reading/text/cell_text.h"
#include "reading/words/match_helper.h"

#include <algorithm>

namespace ledgrin {

using namespace date_tables;

namespace {

bool mayHoldLetters(QStringView s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return true;
    }
    return false;
}

// How much shorter MonthToEnglish can make a text: each entry replaces at most once.
constexpr qsizetype maxShrinkOfTranslation() {
    qsizetype shrink = 0;
    for (const MonthTranslation& entry : kMonthTranslations)
        if (entry.foreign.size() > entry.english.size())
            shrink += entry.foreign.size() - entry.english.size();
    return shrink;
}

constexpr qsizetype kMaxShrink = maxShrinkOfTranslation();

// Characters that survive the keyword normalisation, counted up to `limit`.
qsizetype survivorsUpTo(QStringView s, qsizetype limit) {
    EditBuffer probe;
    qsizetype count = 0;
    for (qsizetype start = 0; start < s.size() && count <= limit; start += 256) {
        TMatchHelper::NormalizeValue(s.mid(start, 256), probe);
        count += probe.size();
    }
    return count;
}

QString upperCased(const QString& s) {
    EditBuffer buffer(s);
    UpperCaseLetters(buffer);
    return buffer.toString();
}

} // namespace

LocaleMonthNames LocaleMonthNames::From(const TDateLocale& locale) {
    LocaleMonthNames names;
    for (int i = 0; i < 12; ++i) {
        names.shortNames[i] = upperCased(locale.shortMonthNames[i]);
        names.longNames[i] = upperCased(locale.longMonthNames[i]);
        names.longestName =
            std::max({names.longestName, names.shortNames[i].size(), names.longNames[i].size()});
    }
    return names;
}

void MonthToEnglish(EditBuffer& text) {
    if (!mayHoldLetters(text.view()))
        return;
    // Searched in an upper-cased twin of the same length, so positions carry over.
    EditBuffer upper(text.view());
    UpperCaseLetters(upper);
    for (const MonthTranslation& entry : kMonthTranslations) {
        if (!entry.unlessPresent.isEmpty() && upper.indexOfPattern(entry.unlessPresent) >= 0)
            continue;
        const qsizetype at = upper.indexOfPattern(entry.foreign);
        if (at < 0)
            continue;
        text.replace(at, entry.foreign.size(), entry.english);
        upper.replace(at, entry.foreign.size(), entry.english);
        for (qsizetype i = at; i < at + entry.english.size(); ++i)
            if (upper.at(i) >= u'a' && upper.at(i) <= u'z')
                upper.set(i, upper.at(i) - 0x20);
    }
}

int LocateMonth(QStringView s, const LocaleMonthNames& locale) {
    // Too long to be the start of any month name even after translation.
    // Month names hold no blanks, so translating the trimmed text changes nothing.
    const QStringView trimmed = TrimView(s);
    if (trimmed.size() > std::max<qsizetype>(locale.longestName, 9) + kMaxShrink)
        return 0;
    EditBuffer t(trimmed);
    MonthToEnglish(t);
    UpperCaseLetters(t);
    t.trim();
    if (t.size() < 3)
        return 0;
    const QStringView name = t.view();
    for (int n = 0; n < 12; ++n) {
        if (kEnglishMonthAbbreviations[n].startsWith(name) ||
            kEnglishMonthNames[n].startsWith(name) ||
            QStringView(locale.shortNames[n]).startsWith(name) ||
            QStringView(locale.longNames[n]).startsWith(name))
            return n + 1;
    }
    return 0;
}

bool NamesMonth(QStringView s) {
    // Too long to come down to three letters.
    if (s.size() > 3 + kMaxShrink && survivorsUpTo(s, 3 + kMaxShrink) > 3 + kMaxShrink)
        return false;
    EditBuffer english(s);
    MonthToEnglish(english);
    EditBuffer normalized;
    TMatchHelper::NormalizeValue(english.view(), normalized);
    for (QStringView abbreviation : kEnglishMonthAbbreviations)
        if (normalized.view() == abbreviation)
            return true;
    return false;
}

} // namespace ledgrin
