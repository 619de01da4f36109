/*
 * Derives language codes, country codes and list captions from Qt locales. It uses ICU for a
 * language's name in its own language and for turning Windows locale identifiers into locale
 * names. GetMyLocaleInfo builds on LanguageCodeOf and CountryCodeOf, which the translator also
 * uses to turn a locale into a file code. KnownLocales supplies the locales the language lists are
 * built from, and LocaleFromInstallerLanguage reads the stored installer setting.
 */
#include "i18n/language_locale.h"

#include "model/text.h"

#include <unicode/uloc.h>

#include <QHash>

namespace ledgrin {

namespace {

// ICU's name of a language in itself ("Deutsch" for "de"); Qt only knows the
// names of whole locales, which carry regional wording ("Canadian English").
QString OwnLanguageName(const QString& code) {
    // The code serves both as the locale to describe and as the display locale, so the name comes
    // out in the language itself.
    const QByteArray id = code.toLatin1();
    UChar name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(id.constData(), id.constData(), name,
                                                   int32_t(std::size(name)), &status);
    // A failure, an empty name or a name that did not fit the buffer gives an empty result, and
    // the caller then uses Qt's name.
    if (U_FAILURE(status) || length <= 0 || length > int32_t(std::size(name)))
        return QString();
    const QString result = QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
    return result == code ? QString() : result; // ICU echoes codes it does not know
}

} // namespace

QString LanguageCodeOf(const QLocale& locale, bool addCountry) {
    // The two-letter ISO 639-1 code is preferred. A language without one falls back to the code Qt
    // gives with no restriction.
    QString language = QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
    if (language.isEmpty())
        language = QLocale::languageToCode(locale.language());
    language = language.toLower();
    const QString country = CountryCodeOf(locale);
    // With addCountry but no territory, only the language code is returned.
    if (!addCountry || country.isEmpty())
        return language;
    return language + u'-' + country;
}

QString CountryCodeOf(const QLocale& locale) {
    if (locale.territory() == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToCode(locale.territory()).toLower();
}

TMyLocaleInfo GetMyLocaleInfo(const QLocale& locale, bool captionCountry) {
    TMyLocaleInfo info;
    info.LocaleID = locale;
    info.Language = LanguageCodeOf(locale, false);
    info.Country = CountryCodeOf(locale);
    QString languageName = OwnLanguageName(info.Language);
    if (languageName.isEmpty())
        languageName = locale.nativeLanguageName();
    if (captionCountry) {
        info.CountryLanguage = LanguageCodeOf(locale, true);
        // For de_DE this gives CountryLanguage "de-de" and the caption "de - Deutsch ( Deutschland
        // )".
        info.Caption = QStringLiteral("%1 - %2 ( %3 )")
                           .arg(info.Language, languageName, locale.nativeTerritoryName());
    } else {
        info.CountryLanguage = info.Language;
        info.Caption = QStringLiteral("%1 - %2").arg(info.Language, languageName);
    }
    return info;
}

QList<QLocale> KnownLocales() {
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // The "C" locale names no language, so it could never match a file.
    locales.removeIf([](const QLocale& l) { return l.language() == QLocale::C; });
    return locales;
}

std::optional<QLocale> LocaleFromInstallerLanguage(const QString& value) {
    const QString text = TrimText(value);
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    // Only a plain decimal number is read as an identifier; anything else is tried as a locale
    // name.
    const uint identifier = text.toUInt(&isNumber, 10);
    QString name = text;
    if (isNumber) {
        char buffer[ULOC_FULLNAME_CAPACITY];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            uloc_getLocaleForLCID(identifier, buffer, int32_t(sizeof buffer), &status);
        // A length that fills the buffer leaves no room for the terminator, so it is refused as
        // well.
        if (U_FAILURE(status) || length <= 0 || length >= int32_t(sizeof buffer))
            return std::nullopt;
        name = QString::fromLatin1(buffer, length);
    }
    const QLocale locale(name);
    // Qt accepts both "en_CA" and "en-CA".
    if (locale.language() == QLocale::C)
        return std::nullopt; // Qt's answer for a name it cannot read
    return locale;
}

} // namespace ledgrin
