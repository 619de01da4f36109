/*
 * Builds the language lists for the language menu and the translation editor from a list of
 * locales. Each locale gives up to two codes through GetMyLocaleInfo, with and without the
 * country; TAvailability caches the translator's availability check per code, and
 * TLanguageCollector keeps the first item for each caption and sorts by caption. BuildLanguageMenu
 * also ticks the current language and enables submitting only when that language comes from a
 * file.
 */
#include "i18n/language_choices.h"

#include "i18n/language_locale.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ledgrin {

namespace {

// Several hundred locales share a few codes: ask the disk once per code.
class TAvailability {
public:
    explicit TAvailability(const TCorvaneTranslator& translator) : FTranslator(translator) {}
    bool operator()(const QString& code) {
        auto found = FKnown.constFind(code);
        // First time this code is asked about: query the translator once and remember the answer;
        // insert returns the new entry.
        if (found == FKnown.cend())
            found = FKnown.insert(code, FTranslator.IsTranslationAvailable(code));
        return *found;
    }

private:
    const TCorvaneTranslator& FTranslator;
    QHash<QString, bool> FKnown;
};

// Collects items, each caption once, and sorts them by caption.
class TLanguageCollector {
public:
    void Add(const TMyLocaleInfo& info) {
        // Locales without a language code are skipped, and a repeated caption is dropped, so the
        // first locale with a caption wins.
        if (info.Language.isEmpty() || FCaptions.contains(info.Caption))
            return;
        FCaptions.insert(info.Caption);
        // The item's language is the CountryLanguage code; Checked starts false.
        FItems.append({info.Caption, info.CountryLanguage, false});
    }
    QList<TLanguageItem> Sorted() {
        std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
            const int byCase = a.Caption.compare(b.Caption, Qt::CaseInsensitive);
            // Case-insensitive order first; captions differing only in case fall back to the
            // case-sensitive comparison, e.g. "English" before "english" since E sorts before e.
            return byCase != 0 ? byCase < 0 : a.Caption < b.Caption;
        });
        return FItems;
    }

private:
    QSet<QString> FCaptions;
    QList<TLanguageItem> FItems;
};

} // namespace

TLanguageMenu BuildLanguageMenu(const TCorvaneTranslator& translator,
                                const QList<QLocale>& locales) {
    TAvailability available(translator);
    TLanguageCollector collector;
    for (const QLocale& locale : locales) {
        // Prefers the code with the country; falls back to the language alone and skips the locale
        // when neither has a translation.
        TMyLocaleInfo info = GetMyLocaleInfo(locale, true);
        if (!available(info.CountryLanguage)) {
            info = GetMyLocaleInfo(locale, false);
            if (!available(info.CountryLanguage))
                continue;
        }
        collector.Add(info);
    }
    TLanguageMenu menu;
    menu.Items = collector.Sorted();
    for (TLanguageItem& item : menu.Items)
        item.Checked = item.Language.compare(translator.Language(), Qt::CaseInsensitive) == 0;
    // Submitting is offered only when the current language's translation type is tlftFile.
    menu.SubmitEnabled = translator.GetTranslationType(translator.Language()) ==
                         TTranlationLanguageFileType::tlftFile;
    return menu;
}

QList<TLanguageItem> ExistingLanguageList(const TCorvaneTranslator& translator,
                                          const QList<QLocale>& locales) {
    TAvailability available(translator);
    TLanguageCollector collector;
    for (const QLocale& locale : locales) {
        // Both forms are checked, language-only first, so that one wins when both share a caption.
        for (const bool withCountry : {false, true}) {
            const TMyLocaleInfo info = GetMyLocaleInfo(locale, withCountry);
            if (available(info.CountryLanguage))
                collector.Add(info);
        }
    }
    return collector.Sorted();
}

QList<TLanguageItem> NewLanguageList(const QList<QLocale>& locales) {
    TLanguageCollector collector;
    for (const QLocale& locale : locales) {
        // Every locale adds both forms regardless of availability; only empty language codes and
        // repeated captions are left out.
        collector.Add(GetMyLocaleInfo(locale, false));
        collector.Add(GetMyLocaleInfo(locale, true));
    }
    return collector.Sorted();
}

// Linear search ignoring case; -1 when no item has the code.
qsizetype IndexOfLanguage(const QList<TLanguageItem>& items, const QString& code) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].Language.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace ledgrin
