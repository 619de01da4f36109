/*
 * Tests the translator that searches an ordered list of folders for language files, falls back to
 * files built into the program's resources, and passes a window the key/text pairs of its section.
 * The fixture builds the translator over two temporary folders. Tests write .lng files there and
 * check which source wins, how the start-up language is chosen, how windows remembered by
 * Translate are translated again when the language changes, and that every lookup reads the file
 * afresh. TRecordingWindow records the pairs it receives, its texts by key, and how often
 * PostTranslate ran.
 */
#include "i18n/translator.h"

#include "i18n/lookup_translatable.h"

#include "language_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;
using ledgrin::test::TRecordingWindow;
using ledgrin::test::writeLanguageFile;

namespace {

// Two folders in search order: the settings folder, then the program's folder.
class TranslatorTest : public testing::Test {
protected:
    QTemporaryDir settings, program;
    // settings and program are declared before translator, so their paths already exist when the
    // translator's initializer reads them.
    TCorvaneTranslator translator{{settings.path(), program.path()}};

    void write(const QTemporaryDir& folder, const QString& name, const QByteArray& text) {
        ASSERT_TRUE(writeLanguageFile(folder.filePath(name), text));
    }
};

} // namespace

TEST_F(TranslatorTest, StartUpLanguageFromInstallerThenUserLocale) {
    // An installer value, given as a Windows locale number or a locale name, wins only if that
    // language has a translation. Otherwise the user's locale is used, narrowed to the bare
    // language when only that is built in. With no match at all the answer is "default".
    const struct {
        const char* user;
        const char* installer;
        const char* expected;
    } cases[] = {
        {"de_DE", "", "de"},         // de-de is not built in, de is
        {"de_DE", "4105", "en-ca"},  // English (Canada) by its Windows identifier
        {"de_DE", "en_CA", "en-ca"}, // or by its name
        {"de_DE", "1043", "de"},     // Dutch: no translation, so the user's locale
        {"de_DE", "not a locale", "de"},
        {"pt_BR", "", "pt"},
        {"en_US", "", "en"},
        {"uk_UA", "", "uk"},
        {"nl_NL", "", "default"}, // nothing for Dutch anywhere
        {"C", "", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.installer);
        // Setting the locale explicitly makes each case independent of the machine running the
        // test.
        translator.SetCurrentLocale(QLocale(c.user));
        EXPECT_EQ(translator.GetDefaultAvailableLanguage(c.installer), c.expected);
    }
}

TEST_F(TranslatorTest, ADutchFileOnDiskMakesDutchAvailable) {
    translator.SetCurrentLocale(QLocale("nl_NL"));
    // Availability is checked on each call, so the file written next changes the answer without
    // rebuilding the translator.
    EXPECT_EQ(translator.GetTranslationType("nl"), TTranlationLanguageFileType::tlftNotAvailable);
    write(settings, "nl.lng", "[TfmMain]\n10003=Bladeren\n");
    EXPECT_EQ(translator.GetTranslationType("nl"), TTranlationLanguageFileType::tlftFile);
    // Once nl.lng exists, the nl_NL locale now resolves to Dutch.
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(""), "nl");
}

TEST_F(TranslatorTest, FileSearchOrderSettingsThenProgramThenBuiltIn) {
    // German is built in. Until SetLanguage is called, the language is "default", which returns
    // the English text passed in.
    EXPECT_EQ(translator.GetTranslationType("de"), TTranlationLanguageFileType::tlftResource);
    EXPECT_EQ(translator.Text("TfmMain", 10003, "Browse"), "Browse"); // language "default"
    translator.SetLanguage("de");
    EXPECT_EQ(translator.Text("TfmMain", 10003, "Browse"), "Durchsuchen");

    // A file in the program folder takes priority over the built-in German.
    write(program, "de.lng", "[TfmMain]\n10003=Aus dem Programmordner\n");
    EXPECT_EQ(translator.GetTranslationType("de"), TTranlationLanguageFileType::tlftFile);
    EXPECT_EQ(translator.Text("TfmMain", 10003, "Browse"), "Aus dem Programmordner");
    // Keys the disk file lacks are not taken from the built-in file.
    EXPECT_EQ(translator.Text("TfmMain", 10019, "Date"), "Date");

    // The settings folder is searched first, so its file wins. It also starts with a UTF-8
    // byte-order mark and uses CR LF line ends, which the reader must accept.
    write(settings, "de.lng", "\xEF\xBB\xBF[TfmMain]\r\n10003=Aus den Einstellungen\r\n");
    EXPECT_EQ(translator.GetFileName("de"), QDir(settings.path()).filePath("de.lng"));
    EXPECT_EQ(translator.Text("TfmMain", 10003, "Browse"), "Aus den Einstellungen");
}

TEST_F(TranslatorTest, FileNamesAndResourceNames) {
    // With no nl.lng anywhere, GetFileName still gives a path, in the program folder. With no
    // folders at all it gives an empty string.
    EXPECT_EQ(translator.GetFileName("nl"), QDir(program.path()).filePath("nl.lng"));
    EXPECT_EQ(translator.GetFileName("nl", "/some/folder"), "/some/folder/nl.lng");
    // The folder to write to is the first in the list, returned with a trailing slash.
    EXPECT_EQ(translator.GetPathToWrite(), settings.path() + "/");
    // Resource names upper-case the code and turn '-' into '_'. The file name prefixes that name
    // with ":/languages/LNG_".
    EXPECT_EQ(TCorvaneTranslator::GetResourceLanguageName("en-ca"), "EN_CA");
    EXPECT_EQ(translator.GetResourceLanguageFileName("pt"), ":/languages/LNG_PT");
    for (const char* code : {"de", "en", "en-ca", "es", "fr", "it", "pl", "pt", "ru", "uk"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(translator.IsResourceLanguageFileAvailable(code));
        EXPECT_TRUE(translator.IsResourceLanguageFileAvailable(QString(code).toUpper()));
    }
    // "de-de" is not built in even though "de" is, and "default" and the empty code are never
    // built in.
    for (const char* code : {"nl", "de-de", "default", ""})
        EXPECT_FALSE(translator.IsResourceLanguageFileAvailable(code)) << code;
    EXPECT_EQ(TCorvaneTranslator().GetFileName("de"), ""); // no folders at all
}

TEST_F(TranslatorTest, PathListTakesAFolderAtTheFrontOnce) {
    // Both spellings name the same folder once it ends in '/', so the second call adds nothing.
    // The folder stays first and becomes the write folder.
    translator.AddPathFront("/first");
    translator.AddPathFront("/first/");
    EXPECT_EQ(translator.PathList(),
              (QStringList{"/first/", settings.path() + "/", program.path() + "/"}));
    EXPECT_EQ(translator.GetPathToWrite(), "/first/");
}

TEST_F(TranslatorTest, AWindowGetsItsSectionsPairsInOrderThenPostTranslate) {
    // The [tfmmain] section matches in any letter case, and only the first section of that name is
    // used. [credits] and [TfmSelfTranslate] are skipped. The pairs reach the window in file
    // order, duplicates included, so the later 10003 sets the final text. The broken line and the
    // 75539 line together yield a single pair with key 0 and empty text.
    write(settings, "xx.lng",
          "[credits]\n1=Someone\n"
          "[tfmmain]\n10003=Open\n10019 = Datum\nbroken line\n75539=Wrapped\n10003=Open again\n"
          "[TfmSelfTranslate]\n32010=Save\n"
          "[TfmMain]\n10003=Second section of the same name\n");
    translator.SetLanguage("xx");
    TRecordingWindow window;
    EXPECT_TRUE(translator.Translate(window));
    using Pair = QPair<quint16, QString>;
    EXPECT_EQ(window.pairs,
              (QList<Pair>{{10003, "Open"}, {10019, "Datum"}, {0, ""}, {10003, "Open again"}}));
    EXPECT_EQ(window.texts[10003], "Open again");
    // PostTranslate runs once, after all pairs have been delivered.
    EXPECT_EQ(window.postTranslateCount, 1);
    EXPECT_TRUE(translator.IsTranslated(window));
}

TEST_F(TranslatorTest, AMissingSectionFallsBackToTheDefaultSection) {
    // A key before any section goes to the default section. The window's own section is missing
    // from both files, so "xx" delivers only that default pair, never the [Other] one, and "yy"
    // delivers nothing.
    write(settings, "xx.lng", "10003=Before any section\n[Other]\n10019=Elsewhere\n");
    write(settings, "yy.lng", "[Other]\n10019=Elsewhere\n");
    TRecordingWindow window;
    translator.SetLanguage("xx");
    translator.Translate(window);
    EXPECT_EQ(window.texts.value(10003), "Before any section");
    EXPECT_FALSE(window.texts.contains(10019));

    TRecordingWindow other;
    translator.SetLanguage("yy");
    translator.Translate(other);
    EXPECT_TRUE(other.pairs.isEmpty());
    EXPECT_EQ(other.postTranslateCount, 1); // even without a section
}

TEST_F(TranslatorTest, ChangingTheLanguageTranslatesEveryRememberedWindow) {
    // editor reads the TfmSelfTranslate section. RemoveForm takes gone off the translator's list,
    // so later language changes reach only main and editor.
    TRecordingWindow main, editor("TfmSelfTranslate"), gone;
    translator.SetLanguage("de");
    translator.Translate(main);
    translator.Translate(editor);
    translator.Translate(gone);
    translator.RemoveForm(gone);
    EXPECT_EQ(main.texts.value(10003), "Durchsuchen");
    EXPECT_EQ(editor.texts.value(32010), "Speichern");

    translator.SetLanguage("pl");
    EXPECT_EQ(main.texts.value(10003), "Przeglądaj");
    EXPECT_EQ(editor.texts.value(32010), "Zapisz");
    EXPECT_EQ(main.postTranslateCount, 2);
    EXPECT_EQ(gone.postTranslateCount, 1);

    // A code with no file anywhere: the Polish texts stay on screen.
    translator.SetLanguage("xx");
    // A code with no file is still recorded as the language, and PostTranslate runs for each
    // remembered window even though no pairs arrive.
    EXPECT_EQ(translator.Language(), "xx");
    EXPECT_EQ(main.texts.value(10003), "Przeglądaj");
    EXPECT_EQ(main.postTranslateCount, 3);
}

TEST_F(TranslatorTest, EveryLookupReadsTheFileAgain) {
    write(settings, "xx.lng", "[TfmMain]\n10003=First\n");
    translator.SetLanguage("xx");
    // SectionLookup reads the file at that moment and returns a callable holding that section's
    // texts.
    const TTextLookup before = translator.SectionLookup("TfmMain");
    // Rewriting the file between calls shows that Text reads the file again rather than keeping a
    // cache.
    write(settings, "xx.lng", "[TfmMain]\n10003=Second\n10019=\n");
    EXPECT_EQ(translator.Text("TfmMain", 10003, "Browse"), "Second");
    EXPECT_EQ(before(10003, "Browse"), "First"); // a lookup keeps what it read
    // A key with an empty value, or none, keeps the English text.
    const TTextLookup after = translator.SectionLookup("TfmMain");
    EXPECT_EQ(after(10019, "Date"), "Date");
    EXPECT_EQ(after(10022, "Amount"), "Amount");
    EXPECT_EQ(after(0, "Zero"), "Zero");
    EXPECT_EQ(after(10003 + 65536, "Wrapped"), "Wrapped"); // never another key
    EXPECT_EQ(after(-1, "Negative"), "Negative");
}

TEST_F(TranslatorTest, UnreadableOrOversizedFilesChangeNothing) {
    // The value alone is kMaxLanguageFileBytes long, so with the header the file exceeds the limit
    // and is not read at all. The window gets no pairs but still its PostTranslate.
    write(settings, "xx.lng", "[TfmMain]\n10003=" + QByteArray(kMaxLanguageFileBytes, 'x') + "\n");
    translator.SetLanguage("xx");
    TRecordingWindow window;
    translator.Translate(window);
    EXPECT_TRUE(window.pairs.isEmpty());
    EXPECT_EQ(window.postTranslateCount, 1);

    // GetLanguageFile empties the list it is given even when it fails, so earlier lines never
    // survive. For a built-in language it fills the list from the resources.
    QStringList lines{"left over"};
    EXPECT_FALSE(translator.GetLanguageFile("zz", lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(translator.GetLanguageFile("de", lines));
    EXPECT_TRUE(lines.contains("[TfmMain]"));
}

TEST_F(TranslatorTest, AWindowWithOneLookupIsTranslatedOnEveryChange) {
    QStringList applied;
    {
        // TLookupTranslatable joins the translator's list and calls the function with a fresh
        // lookup on each language change. Leaving the scope takes it off the list, so the change
        // to "de" reaches nothing.
        TLookupTranslatable texts{translator, "TfmMain", [&](const TTextLookup& lookup) {
                                      applied << lookup(10003, "Browse");
                                  }};
        translator.SetLanguage("ru");
        translator.SetLanguage("xx"); // no file: the Russian texts stay
        translator.SetLanguage("en");
    }
    translator.SetLanguage("de"); // gone from the translator's list
    // Only the "ru" and "en" changes called the function. Neither construction nor the change to
    // "xx", which found no file, did.
    EXPECT_EQ(applied, (QStringList{"Обзор", "Browse"}));
}
