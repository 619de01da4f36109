/*
 * Tests turning a language file into editable rows, turning rows back into lines, and saving them
 * to disk. BuildTranslationRows pairs each key=value line of the target file with the base file's
 * text for that key. TranslationRowLines flattens the rows again. SaveLanguageFile writes the
 * lines, and the translator then reads the saved file back.
 */
#include "i18n/translation_rows.h"
#include "i18n/translator.h"

#include "language_fixture.h"

#include "support/qt_print.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(TranslationRows, TargetLinesWithTheBaseTextBeside) {
    // The base holds key 10003 twice and the expected row shows "Browse", so the first occurrence
    // supplies the text beside. Spaces around '=' are trimmed, so "10003 = Browse" gives "Browse".
    const QStringList base{"[TfmMain]", "10003 = Browse", "10019=Date", "10003=Later Browse"};
    // " 10019 = Datum " becomes key "10019" with value "Datum". Keys missing from the base, such
    // as 10022 and even 75539, which is over 65535, take their own value as base text. Section
    // headers and lines without '=' become unkeyed rows that keep only the text.
    const QStringList target{"[TfmMain]",       "10003=Durchsuchen",     " 10019 = Datum ",
                             "10022=Only here", "a line without equals", "75539=Too big"};
    using Row = TTranslationRow;
    EXPECT_EQ(BuildTranslationRows(target, base),
              (QList<Row>{{false, "", "", "[TfmMain]"},
                          {true, "10003", "Browse", "Durchsuchen"},
                          {true, "10019", "Date", "Datum"},
                          {true, "10022", "Only here", "Only here"},
                          {false, "", "", "a line without equals"},
                          {true, "75539", "Too big", "Too big"}}));
}

TEST(TranslationRows, RowsBackToLinesKeepEveryValueOnItsLine) {
    QList<TTranslationRow> rows =
        BuildTranslationRows({"[credits]", "1=Me", "[TfmMain]", "10003=x"}, {});
    // The expected line shows the value's line breaks become one space and the trailing CR LF is
    // dropped, so every row still saves as exactly one line.
    rows[3].Value = "Zwei\nZeilen\r\n";
    EXPECT_EQ(TranslationRowLines(rows),
              (QStringList{"[credits]", "1=Me", "[TfmMain]", "10003=Zwei Zeilen"}));
}

TEST(TranslationRows, SavedFileIsUtf8WithByteOrderMarkAndReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nl.lng");
    ASSERT_TRUE(test::writeLanguageFile(path, "old content"));
    QString error;
    ASSERT_TRUE(SaveLanguageFile(path, {"[TfmMain]", "10003=Bladeren", "10019=Datum ü"}, &error))
        << qPrintable(error);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected bytes are the UTF-8 byte-order mark, then each line ended by CR LF (the last
    // one too), with ü written as its two UTF-8 bytes.
    EXPECT_EQ(file.readAll(),
              "\xEF\xBB\xBF[TfmMain]\r\n10003=Bladeren\r\n10019=Datum \xC3\xBC\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"nl.lng"}); // no temporary left

    // The temporary folder is the translator's only folder, so this lookup can only succeed by
    // parsing the file just saved.
    TCorvaneTranslator translator{{dir.path()}};
    translator.SetLanguage("nl");
    EXPECT_EQ(translator.Text("TfmMain", 10019, "Date"), "Datum ü");
}

TEST(TranslationRows, SaveFailuresAreReportedAndLeaveNothingBehind) {
    QTemporaryDir dir;
    // Three unwritable targets: a parent folder that does not exist, a path that is itself a
    // folder, and a parent that is a plain file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lng"));
    ASSERT_TRUE(test::writeLanguageFile(dir.filePath("plain"), "x"));
    for (const QString& path : {dir.filePath("missing/nl.lng"), dir.filePath("folder.lng"),
                                dir.filePath("plain/nl.lng")}) {
        SCOPED_TRACE(qPrintable(path));
        QString error;
        EXPECT_FALSE(SaveLanguageFile(path, {"[TfmMain]", "10003=x"}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Only the two entries the test made remain, so none of the failed saves leaves a partial or
    // temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"folder.lng", "plain"}));
}
