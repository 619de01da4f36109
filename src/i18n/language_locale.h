#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace ledgrin {

// What a language list shows for one system locale.
struct TMyLocaleInfo {
    QLocale LocaleID;        // the locale itself
    QString Language;        // ISO 639 code, lower case: "de"
    QString Country;         // ISO 3166 code, lower case: "de"
    QString CountryLanguage; // the code looked up: "de" or "de-de"
    QString Caption;         // "de - Deutsch ( Deutschland )" or "de - Deutsch"
};

// The language code of a locale: "de", or with the country "de-de".
QString LanguageCodeOf(const QLocale& locale, bool addCountry);
// The locale's country code in lower case ("de"), empty when it has none.
QString CountryCodeOf(const QLocale& locale);

// Fills the info with ("de-de", "de - Deutsch ( Deutschland )") or without the
// country ("de", "de - Deutsch"). The language name is the language's own name
// without regional wording ("English" for en_CA, not "Canadian English"), so a
// language's plain entry reads the same whichever locale it came from.
TMyLocaleInfo GetMyLocaleInfo(const QLocale& locale, bool captionCountry);

// Every locale the system knows (not the "C" locale), in a fixed order.
QList<QLocale> KnownLocales();

// The locale that a stored installer language stands for: a decimal Windows
// locale identifier ("4105" is English, Canada), or a locale name ("en_CA",
// "en-CA"). Nothing for an empty or unknown value.
std::optional<QLocale> LocaleFromInstallerLanguage(const QString& value);

} // namespace ledgrin
