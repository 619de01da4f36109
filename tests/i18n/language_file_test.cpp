/*
 * Tests the parsing layer of language files: splitting raw bytes into lines, recognising section
 * headers, grouping lines into sections, reading "key=value" pairs with 16-bit keys, filling "%s"
 * and "%d" placeholders, and the size limit when a file is read. Each test feeds literal input and
 * compares it with the expected result. Only the size test touches the disk, inside a temporary
 * folder.
 */
#include "i18n/language_file.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

QStringList sectionNames(const TLanguageFileContent& content) {
    QStringList names;
    for (const auto& section : content)
        names << section.name;
    return names;
}

} // namespace

TEST(LanguageFile, LinesAfterByteOrderMarkWithEveryLineEnd) {
    // The input mixes CRLF, LF and a lone CR with blank and whitespace-only lines. Only the three
    // lines with text survive, and the leading mark does not stick to "[TfmMain]".
    const QByteArray bytes = "\xEF\xBB\xBF[TfmMain]\r\n10003 = Browse\n\n   \r10019=Date\r\n\r\n";
    EXPECT_EQ(SplitLanguageFileLines(bytes),
              (QStringList{"[TfmMain]", "10003 = Browse", "10019=Date"}));
    // Empty input gives no lines at all, not one empty line.
    EXPECT_TRUE(SplitLanguageFileLines("").isEmpty());
}

// Only a first non-blank character of "[" makes a section line. The name runs to "]" or the end of
// the line, is trimmed, and anything after "]" is dropped. A "[" later in the line, as in a value,
// does not count.
TEST(LanguageFile, OnlyALineStartingWithABracketOpensASection) {
    const struct {
        const char* line;
        bool isSection;
        const char* name;
    } cases[] = {
        {"[TfmMain]", true, "TfmMain"},
        {"  \t[tfmmain]  ", true, "tfmmain"},
        {"[No closing", true, "No closing"},
        {"[ Spaced ] trailing", true, "Spaced"},
        {"10421=[auto]", false, ""},
        {"10003 = Browse [x]", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsSectionLine(c.line), c.isSection);
        if (c.isSection) {
            EXPECT_EQ(SectionNameOf(c.line), c.name);
        }
    }
}

TEST(LanguageFile, SectionsInFileOrderFirstOfARepeatedNameWins) {
    // Lines before the first header go to a default section, listed first. "[TFMMAIN]" repeats
    // "TfmMain" when case is ignored, so no new section opens, and its "10003=Later copy" reaches
    // neither section.
    const TLanguageFileContent content = SplitLanguageSections(
        {"1=before", "[TfmMain]", "10003=Browse", "10421=[auto]", "10019=Date", "[credits]",
         "1=Someone", "[TFMMAIN]", "10003=Later copy"});
    EXPECT_EQ(sectionNames(content), (QStringList{DefaultSectionName(), "TfmMain", "credits"}));
    // The lookup ignores case: "tfmmain" finds the section stored as "TfmMain".
    const QStringList* main = FindLanguageSection(content, "tfmmain");
    ASSERT_NE(main, nullptr);
    // "[auto]" inside a value does not cut the section short.
    EXPECT_EQ(*main, (QStringList{"10003=Browse", "10421=[auto]", "10019=Date"}));
    EXPECT_EQ(FindLanguageSection(content, "TfmSelfTranslate"), nullptr);
}

// Guards against a section's lines landing in a section stored earlier as the
// list of sections grows.
TEST(LanguageFile, ManySectionsEachKeepTheirOwnLines) {
    // Two thousand sections, each followed by a lower-case repeat of its name. The result must
    // hold 2000 sections, and no "2=repeated" line may land in any of them.
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QString("[S%1]").arg(i) << QString("1=%1").arg(i) << QString("[s%1]").arg(i)
              << "2=repeated";
    const TLanguageFileContent content = SplitLanguageSections(lines);
    ASSERT_EQ(content.size(), 2000);
    // Samples sections 0, 333, 666 and so on up to 1998.
    for (int i = 0; i < 2000; i += 333) {
        SCOPED_TRACE(i);
        EXPECT_EQ(content[i].name, QString("S%1").arg(i));
        EXPECT_EQ(content[i].lines, QStringList{QString("1=%1").arg(i)});
    }
}

// The line is split at its first "=", and both key and value are trimmed. Leading zeros are read
// in decimal, so "00042" gives 42. A line without "=", or with an empty or non-numeric key, is
// still returned, with key 0. Keys above 65535 or below zero are refused outright: taken modulo
// 65536, 75539 would become 10003 and overwrite Browse.
TEST(LanguageFile, PairsReadKeysAsNumbersInSixteenBits) {
    const struct {
        const char* line;
        bool kept;
        quint16 key;
        const char* value;
    } cases[] = {
        {"10003=Open", true, 10003, "Open"},
        {"  10003 =  Open  ", true, 10003, "Open"},
        {"10028=%d found = yes", true, 10028, "%d found = yes"},
        {"65535=last", true, 65535, "last"},
        {"00042=x", true, 42, "x"},
        {"no equals sign", true, 0, ""},
        {"abc=not a number", true, 0, "not a number"},
        {"=empty key", true, 0, "empty key"},
        {"10003=", true, 10003, ""},
        // Above 16 bits: ignored, never wrapped onto 10003 or any other key.
        {"75539=wraps", false, 0, ""},
        {"65536=one too many", false, 0, ""},
        {"-1=negative", false, 0, ""},
        {"99999999999999999999=huge", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto pair = ParseLanguagePair(c.line);
        ASSERT_EQ(pair.has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(pair->key, c.key);
            EXPECT_EQ(pair->value, c.value);
        }
    }
}

// Each "%s" or "%d" is replaced in order by the next value, inserted as is and never scanned
// again. A placeholder with no value left stays in the text. A lone "%" or another "%" directive
// is left untouched.
TEST(LanguageFile, PlaceholdersAreFilledLiterally) {
    const struct {
        const char* text;
        QStringList values;
        const char* expected;
    } cases[] = {
        {"%d transactions", {"12"}, "12 transactions"},
        {"New version %s is available!", {"3.4"}, "New version 3.4 is available!"},
        {"Send %s to %s.", {"nl.lng", "a@b"}, "Send nl.lng to a@b."},
        // A value holding a placeholder or a format directive stays as it is.
        {"%s and %s", {"%s", "%n%x"}, "%s and %n%x"},
        {"100% sure, %x %", {"unused"}, "100% sure, %x %"},
        {"%s %s", {"only one"}, "only one %s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FillPlaceholders(c.text, c.values), c.expected);
    }
}

TEST(LanguageFile, FilesAboveTheSizeLimitAreNotRead) {
    QTemporaryDir dir;
    // The QFile goes out of scope when the lambda returns, so its bytes are on disk before they
    // are read back.
    const auto write = [&](const QString& name, qsizetype size) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    };
    // A file of exactly the limit is read in full; one byte more gives an empty result, as does a
    // missing file.
    EXPECT_EQ(ReadLanguageFileBytes(write("limit.lng", kMaxLanguageFileBytes))->size(),
              kMaxLanguageFileBytes);
    EXPECT_FALSE(ReadLanguageFileBytes(write("over.lng", kMaxLanguageFileBytes + 1)));
    EXPECT_FALSE(ReadLanguageFileBytes(dir.filePath("missing.lng")));
}
