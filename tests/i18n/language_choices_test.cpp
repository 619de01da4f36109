/*
 * Tests how a locale becomes a language code and caption, how the installer's language value maps
 * to a locale, and how the language menu and the editor's lists are built from the built-in
 * languages, files in a settings folder and all known locales. The fixture gives each test an
 * empty temporary folder that the translator searches for language files. It also gives the list
 * of known locales that every list builder takes.
 */
#include "i18n/language_choices.h"
#include "i18n/language_locale.h"

#include "language_fixture.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;
using ledgrin::test::writeLanguageFile;

namespace {

// Keeps the item order, so comparing the result with a list also checks sorting.
QStringList captions(const QList<TLanguageItem>& items) {
    QStringList result;
    for (const auto& item : items)
        result << item.Caption;
    return result;
}

// The expected menu for the ten built-in languages, sorted by caption; "en - English" sorts before
// "en - English ( Canada )", so the Canadian entry is third.
const QStringList kBuiltInMenu{
    "de - Deutsch",  "en - English", "en - English ( Canada )", "es - español", "fr - français",
    "it - italiano", "pl - polski",  "pt - português",          "ru - русский", "uk - українська"};

// Members are built in declaration order, so the temporary folder exists before the translator is
// given its path.
class LanguageChoices : public testing::Test {
protected:
    QTemporaryDir settings;
    TCorvaneTranslator translator{{settings.path()}};
    // Computed once per test and passed to every builder, so all lists in a test see the same
    // locales.
    const QList<QLocale> locales = KnownLocales();
};

} // namespace

// With the country flag the code is "language-country" in lower case and the caption adds the
// country in parentheses; without it, only the language part is used.
TEST(LanguageLocale, CodesAndCaptions) {
    const struct {
        const char* locale;
        bool country;
        const char* code;
        const char* caption;
    } cases[] = {
        {"de_DE", true, "de-de", "de - Deutsch ( Deutschland )"},
        {"de_DE", false, "de", "de - Deutsch"},
        {"en_CA", true, "en-ca", "en - English ( Canada )"},
        {"en_US", false, "en", "en - English"},
        {"nl_NL", false, "nl", "nl - Nederlands"},
        {"pt_BR", true, "pt-br", "pt - português ( Brasil )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const TMyLocaleInfo info = GetMyLocaleInfo(QLocale(c.locale), c.country);
        EXPECT_EQ(info.CountryLanguage, c.code);
        EXPECT_EQ(info.Caption, QString::fromUtf8(c.caption));
    }
}

// A value may be a numeric identifier or a locale name written with "_" or "-"; surrounding spaces
// are trimmed. Empty, zero, unknown or out-of-range values give no locale.
TEST(LanguageLocale, InstallerLanguageByIdentifierOrName) {
    const struct {
        const char* value;
        const char* locale; // empty: none
    } cases[] = {{"4105", "en_CA"},  {"1031", "de_DE"},      {" 1045 ", "pl_PL"},
                 {"en_CA", "en_CA"}, {"pt-BR", "pt_BR"},     {"", ""},
                 {"0", ""},          {"zz_ZZ_nonsense", ""}, {"99999999999", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto locale = LocaleFromInstallerLanguage(c.value);
        // An empty expected locale string marks the cases that must give none; the test checks its
        // first character.
        ASSERT_EQ(locale.has_value(), *c.locale != 0);
        if (locale) {
            EXPECT_EQ(locale->name(), c.locale);
        }
    }
}

TEST_F(LanguageChoices, MenuOffersEachBuiltInLanguageOnceSortedWithTheCurrentTicked) {
    // Set in upper case, yet the item whose code is "de" is the one ticked.
    translator.SetLanguage("DE");
    const TLanguageMenu menu = BuildLanguageMenu(translator, locales);
    EXPECT_EQ(captions(menu.Items), kBuiltInMenu);
    for (const auto& item : menu.Items)
        EXPECT_EQ(item.Checked, item.Language == "de") << qPrintable(item.Caption);
    EXPECT_EQ(menu.Items[2].Language, "en-ca");
    EXPECT_FALSE(menu.SubmitEnabled); // German is built in, not a file
}

TEST_F(LanguageChoices, AFileOnDiskAddsItsLanguageAndEnablesSubmit) {
    // A file with a single key is enough to add its language to the menu.
    ASSERT_TRUE(writeLanguageFile(settings.filePath("nl.lng"), "[TfmMain]\n10003=Bladeren\n"));
    translator.SetLanguage("nl");
    const TLanguageMenu menu = BuildLanguageMenu(translator, locales);
    QStringList expected = kBuiltInMenu;
    // "nl - Nederlands" sorts between "it - italiano" and "pl - polski", so inserting it before
    // Polish keeps the expected list sorted.
    expected.insert(expected.indexOf("pl - polski"), "nl - Nederlands");
    EXPECT_EQ(captions(menu.Items), expected);
    // IndexOfLanguage gives -1 when the code is absent, hence the check before indexing.
    const qsizetype dutch = IndexOfLanguage(menu.Items, "nl");
    ASSERT_GE(dutch, 0);
    EXPECT_TRUE(menu.Items[dutch].Checked);
    EXPECT_TRUE(menu.SubmitEnabled);

    // A German file on disk: still one German entry, now a file translation.
    ASSERT_TRUE(writeLanguageFile(settings.filePath("de.lng"), "[TfmMain]\n10003=Suchen\n"));
    translator.SetLanguage("de");
    const TLanguageMenu german = BuildLanguageMenu(translator, locales);
    // A file for a built-in language does not add a second German entry. Submit is now enabled
    // because German is served from a file.
    EXPECT_EQ(captions(german.Items).count("de - Deutsch"), 1);
    EXPECT_TRUE(german.SubmitEnabled);
}

TEST_F(LanguageChoices, EditorListsExistingAndEveryLanguage) {
    // With no files in the folder, the existing list is exactly the built-in languages.
    EXPECT_EQ(captions(ExistingLanguageList(translator, locales)), kBuiltInMenu);

    const QList<TLanguageItem> all = NewLanguageList(locales);
    const QStringList names = captions(all);
    // More than 300 entries, and turning the captions into a set must not shrink the count, so no
    // caption appears twice.
    EXPECT_GT(all.size(), 300);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const char* caption : {"nl - Nederlands", "nl - Nederlands ( Nederland )",
                                "de - Deutsch ( Österreich )", "en - English ( Canada )"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(caption))) << caption;
    // Each neighbouring pair must be in case-insensitive order, and the first pair out of order
    // stops the check.
    for (qsizetype i = 1; i < names.size(); ++i)
        ASSERT_LE(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << qPrintable(names[i]);
    EXPECT_EQ(all[IndexOfLanguage(all, "nl-nl")].Caption, "nl - Nederlands ( Nederland )");
    // An unknown code gives -1.
    EXPECT_EQ(IndexOfLanguage(all, "xx-yy"), -1);
}
