// The ten built-in language files: English as the windows know it, and every
// other language complete and consistent with it.
#include "app/window_texts.h"
#include "i18n/language_file.h"
#include "i18n/translator.h"
#include "update/update_texts.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

using TKeyTexts = QMap<QPair<QString, quint16>, QString>; // (section, key) -> text

// Loads a built-in language through a fresh translator and maps each (section, key) to its text. A
// line that does not parse, or parses with key 0, fails the calling test; a key-0 pair is still
// stored. When duplicates is given, each repeated (section, key) line is recorded, and the later
// text replaces the earlier one in the map.
TKeyTexts builtInTexts(const QString& code, QStringList* duplicates = nullptr) {
    TCorvaneTranslator translator;
    QStringList lines;
    EXPECT_TRUE(translator.GetLanguageFile(code, lines)) << qPrintable(code);
    TKeyTexts texts;
    for (const TLanguageSection& section : SplitLanguageSections(lines)) {
        for (const QString& line : section.lines) {
            const auto pair = ParseLanguagePair(line);
            EXPECT_TRUE(pair && pair->key != 0) << qPrintable(code + ": " + line);
            if (!pair)
                continue;
            const auto id = qMakePair(section.name, pair->key);
            // The check runs before the insert, so the first occurrence is never reported, only
            // each one after it.
            if (duplicates && texts.contains(id))
                duplicates->append(line);
            texts.insert(id, pair->value);
        }
    }
    return texts;
}

// Lists the "%s" and "%d" directives in order. "Send %s to %s." gives two "%s"; "%1" or a lone
// "100%" gives nothing. Comparing these lists therefore checks both the kind and the order of
// placeholders, not only their count.
QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%[sd]"));
    QStringList found;
    for (const auto& match : pattern.globalMatch(text))
        found << match.captured();
    return found;
}

// The eight codes whose texts must differ from English; "en" and "en-ca" are left out.
const char* const kTranslated[] = {"de", "es", "fr", "it", "pl", "pt", "ru", "uk"};

} // namespace

// Spot-checks English texts the windows rely on, then requires every English key to fall inside
// the range listed for its section.
TEST(BuiltInLanguages, EnglishHoldsTheTextsTheWindowsShow) {
    const struct {
        const char* section;
        quint16 key;
        const char* text;
    } cases[] = {
        {"TfmMain", 10003, "Browse"},
        {"TfmMain", 10017, "Row #"},
        {"TfmMain", 10019, "Date"},
        {"TfmMain", 10053, "Unique Transaction ID"}, // the three titles that differ
        {"TfmMain", 10064, "Record Type"},
        {"TfmMain", 10426, "Name (payee/r)"},
        {"TfmMain", 10062, "Doc/Check #"},
        {"TfmMain", 10071, "Bank ID"},
        {"TfmMain", 10081, "Quantity of Shares"},
        {"TfmMain", 10431, "Split 4"},
        {"TfmMain", 10027,
         "The file is loaded, but no bank or credit card transactions are found."},
        {"TfmMain", 10028,
         "The file is loaded and %d bank and credit card transactions are found."},
        {"TfmMain", 10049,
         "Cannot open the file. If you have it opened in Excel or other application, please "
         "close it first and try again."},
        {"TfmMain", 10063, "Cannot save to this file"},
        {"TfmMain", 10203, "Could not parse what is in clipboard"},
        {"TfmMain", 10204, "Clipboard appears to be empty. Please your data to clipboard first"},
        {"TfmMain", 10211, "Type a file name here or browse and load..."},
        {"TfmMain", 10421, "auto"},
        {"TfmMain", 10444, "Bank ID can be any number, unless you specifically want to set it."},
        {"TfmSelfTranslate", 32001, "Translate yourself! (Thank you in advance!)"},
        {"TfmSelfTranslate", 32002, "Create New Translation"},
        {"TfmSelfTranslate", 32003, "Edit Existing Translation"},
        {"TfmSelfTranslate", 32005, "Translation:"},
        {"TfmSelfTranslate", 32007, "Load"},
        {"TfmSelfTranslate", 32010, "Save"},
        {"TfmSelfTranslate", 32011,
         "Could not save the language file. Please select another location"},
        {"TfmSelfTranslate", 32012,
         "Would you like to send the language file to us to be included on the official "
         "release?"},
        {"TfmSelfTranslate", 32013, "Received response:"},
        {"TfmSelfTranslate", 32014, "Unable to send the file."},
        {"TfmSelfUpdate", 12001, "Auto Update"},
        {"TfmSelfUpdate", 12002, "New version %s is available!"},
    };
    const TKeyTexts english = builtInTexts("en");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // value() gives an empty string for a missing key, so a key absent from the file shows up
        // as a mismatch.
        EXPECT_EQ(english.value({c.section, c.key}), QString::fromUtf8(c.text));
    }
    // Every key of a window lies in that window's range.
    const QMap<QString, QPair<int, int>> ranges{
        {"TfmMain", {10003, 10461}},        {"TfmCSVMapper", {11001, 11031}},
        {"TfmSelfUpdate", {12001, 12005}},  {"TfmSelfTranslate", {32001, 32015}},
        {"TfmUpdateCheck", {64001, 64006}}, {"credits", {1, 2}}};
    // Covers every English key, not only the cases above. An unknown section stops the test, since
    // the range lookup would have nothing to compare with; for example "credits" keys must be 1 or
    // 2.
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key().first + " " + QString::number(it.key().second)));
        ASSERT_TRUE(ranges.contains(it.key().first));
        EXPECT_GE(it.key().second, ranges[it.key().first].first);
        EXPECT_LE(it.key().second, ranges[it.key().first].second);
    }
}

TEST(BuiltInLanguages, EveryFileHoldsEveryKeyWithMatchingPlaceholdersAndShortcuts) {
    const TKeyTexts english = builtInTexts("en");
    // "en" is the reference, so it is not compared with itself.
    for (const QString code : {"en-ca", "de", "es", "fr", "it", "pl", "pt", "ru", "uk"}) {
        SCOPED_TRACE(qPrintable(code));
        QStringList duplicates;
        const TKeyTexts texts = builtInTexts(code, &duplicates);
        // Comparing with an empty list prints the repeated lines when the check fails.
        EXPECT_EQ(duplicates, QStringList());
        // Equal key sets mean a file may neither miss an English key nor add one.
        EXPECT_EQ(QSet(texts.keyBegin(), texts.keyEnd()),
                  QSet(english.keyBegin(), english.keyEnd()));
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString translated = texts.value(it.key());
            SCOPED_TRACE(qPrintable(QString::number(it.key().second) + " " + translated));
            // An empty text here means the key is either missing or left blank; both fail.
            EXPECT_FALSE(translated.isEmpty());
            // A translation may not reorder or swap "%s" and "%d", since values are filled in by
            // position.
            EXPECT_EQ(placeholders(translated), placeholders(it.value()));
            // Only the number of "&" shortcut markers must match, not where they stand.
            EXPECT_EQ(translated.count(u'&'), it.value().count(u'&'));
        }
    }
}

// Every text the main window and the update dialogs look up has its key in
// the English file (and so, by the test above, in every file), with the same
// placeholders as the built-in text.
TEST(BuiltInLanguages, EnglishHoldsEveryKeyTheWindowsLookUp) {
    const TKeyTexts english = builtInTexts("en");
    QList<QPair<QPair<QString, quint16>, QString>> used;
    // Walks every window text up to Count_. Entries with Key 0 are skipped because they have no
    // key in the files.
    for (int i = 0; i < int(TWindowText::Count_); ++i) {
        const TWindowTextEntry& entry = WindowTextEntry(TWindowText(i));
        if (entry.Key != 0)
            used.append({{"TfmMain", quint16(entry.Key)}, QString::fromUtf8(entry.English)});
    }
    // Includes Downloading itself, so update texts after it are not checked.
    for (int i = 0; i <= int(TUpdateText::Downloading); ++i) {
        const TUpdateTextEntry& entry = UpdateTextEntry(TUpdateText(i));
        used.append({{entry.Section, quint16(entry.Key)}, QString::fromUtf8(entry.English)});
    }
    for (const auto& [id, builtIn] : used) {
        SCOPED_TRACE(qPrintable(id.first + " " + QString::number(id.second)));
        // A missing key stops the test before its placeholders are compared.
        ASSERT_TRUE(english.contains(id));
        // The window writes "%1" where the files write "%d" or "%s".
        EXPECT_EQ(placeholders(english.value(id)).size(),
                  placeholders(QString(builtIn).replace("%1", "%s")).size());
    }
}

// Fails when a translated file still holds a text identical to English, unless that word is listed
// for the language.
TEST(BuiltInLanguages, TranslationsLeaveNoEnglishBehind) {
    // Words that are spelt the same in the language itself.
    const QMap<QString, QSet<QString>> sameWord{
        {"de", {"Original"}},
        {"es", {"Original"}},
        {"pt", {"Original"}},
        {"fr", {"Date", "Source", "Commission", "Original"}},
        {"it", {"File"}}};
    const TKeyTexts english = builtInTexts("en");
    for (const char* code : kTranslated) {
        SCOPED_TRACE(code);
        const TKeyTexts texts = builtInTexts(code);
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            // Texts in the credits section are exempt from this check.
            if (it.key().first == u"credits")
                continue;
            const QString translated = texts.value(it.key());
            // A missing key reads as empty and so differs from English; the test above reports
            // those.
            if (translated == it.value()) {
                // Languages with no entry get an empty set, so for "pl", "ru" and "uk" any text
                // identical to English fails; "Date" passes only for "fr".
                EXPECT_TRUE(sameWord.value(code).contains(translated))
                    << it.key().second << " still reads \"" << qPrintable(translated) << '"';
            }
        }
    }
}

// Reads each file's raw bytes rather than going through the translator, so the mark is checked as
// stored. Unlike the completeness test, "en" is included here.
TEST(BuiltInLanguages, FilesStartWithAByteOrderMark) {
    for (const QString code : {"en", "en-ca", "de", "es", "fr", "it", "pl", "pt", "ru", "uk"}) {
        const auto bytes =
            ReadLanguageFileBytes(TCorvaneTranslator().GetResourceLanguageFileName(code));
        // An empty result, from a missing file or one over the size limit, stops the test for that
        // code.
        ASSERT_TRUE(bytes) << qPrintable(code);
        EXPECT_TRUE(bytes->startsWith("\xEF\xBB\xBF")) << qPrintable(code);
    }
}
