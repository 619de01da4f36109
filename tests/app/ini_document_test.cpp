/*
 * Parses INI bytes into a TIniDocument and writes them back, checking value lookup, the lossless
 * flag, round-trips, edits and which keys may be stored. Parse honours a UTF-8 or UTF-16
 * byte-order mark; bytes that are not valid UTF-8 are read as Windows-1252, even after a UTF-8
 * mark. An optional flag reports whether decoding needed replacement characters, as a lone
 * surrogate or odd trailing byte does. Section and key names compare without case.
 */
#include "app/ini_document.h"

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace Qt::StringLiterals;

TEST(IniDocument, ReadsSectionsKeysAndValues) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString section, key, value; // a null value: not there
        bool lossless = true;
    };
    const Case cases[] = {
        {"plain", "[main]\nlanguage=English\n", "main", "language", "English"},
        {"case of names", "[MAIN]\nLanguage=x\n", "main", "LANGUAGE", "x"},
        {"blanks around", "  [ main ]  \n\t key \t=  a b  \r\n", "main", "key", "a b"},
        {"first equals splits", "[main_payeemapping]\n0=AMAZON=Amazon\n", "main_payeemapping", "0",
         "AMAZON=Amazon"},
        {"empty value", "[main]\nk=\n", "main", "k", ""},
        {"first of two", "[main]\nk=1\nk=2\n", "main", "k", "1"},
        {"repeated section", "[main]\na=1\n[other]\nb=2\n[Main]\nc=3\n", "main", "c", "3"},
        {"CR only", "[main]\ra=1\rb=2\r", "main", "b", "2"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[main]\nk=\xC3\xA9\n", "main", "k", u"\u00E9"_s},
        {"UTF-16 BOM", QByteArray("\xFF\xFE[\0m\0]\0\n\0k\0=\0v\0", 16), "m", "k", "v"},
        // Not UTF-8: older files hold Windows-1252.
        {"Windows-1252", "[main]\nk=Caf\xE9\n", "main", "k", u"Caf\u00E9"_s},
        {"bad UTF-8", "[main]\nk=\xFF\x80\n", "main", "k", u"\u00FF\u20AC"_s},
        {"bad UTF-8 after a mark", "\xEF\xBB\xBF[main]\nk=\xE9\n", "main", "k", u"\u00E9"_s},
        {"UTF-16 lone surrogate", QByteArray("\xFF\xFE[\0m\0]\0\n\0k\0=\0\x00\xD8", 16), "m", "k",
         u"\uFFFD"_s, false},
        {"UTF-16 odd byte", QByteArray("\xFF\xFE[\0m\0]\0\n\0k\0=\0v\0x", 17), "m", "k",
         u"v\uFFFD"_s, false},
        {"comment", "[main]\n;k=1\n", "main", ";k", QString()},
        {"no equals", "[main]\nk\n", "main", "k", QString()},
        {"before any section", "k=1\n[main]\n", "main", "k", QString()},
        {"other section", "[a]\nk=1\n", "main", "k", QString()},
        {"unclosed header", "[main\nk=1\n", "main", "k", QString()},
        {"empty", "", "main", "k", QString()},
        {"nameless header", "[]\nk=1\n[main]\nk=2\n", "", "k", "1"},
        {"nameless header alone", "[]", "", "k", QString()},
        {"second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF[main]\nk=1\n", "main", "k", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the opposite of the expected flag shows that Parse sets it in every case
        // rather than leaving it.
        bool lossless = !c.lossless;
        const TIniDocument ini = TIniDocument::Parse(c.bytes, &lossless);
        EXPECT_EQ(lossless, c.lossless);
        EXPECT_EQ(ini.Value(c.section, c.key), c.value);
        // A key that is not there reads as a null string, distinct from the empty but non-null
        // value of "k=".
        EXPECT_EQ(ini.Value(c.section, c.key).isNull(), c.value.isNull());
        // What is written reads back the same, and writes the same again.
        const QByteArray written = ini.ToBytes();
        // Reparsing the output and writing again must give the same bytes, so writing is stable
        // after one pass whatever the input's line endings or marks.
        EXPECT_EQ(TIniDocument::Parse(written).ToBytes(), written);
    }
}

TEST(IniDocument, WritesSectionsWithABlankLineAfterEach) {
    TIniDocument ini = TIniDocument::Parse("; kept\n[main]\nA=1\n# note\n[old]\nx=y\n");
    // Keys match without case, so the existing "A" is updated in place with its spelling.
    ini.SetValue("main", "a", "2"); // keeps the spelling of the key
    // Each CR and LF in the value becomes a blank and outer blanks are trimmed, so the value stays
    // on one line and cannot start a section.
    ini.SetValue("main", "b", "  padded\r\n[main]\nlanguage=evil ");
    // Section names also match without case, and the whole [old] section goes with its key.
    ini.RemoveSection("OLD");
    ini.AppendValue("main_list", "0", "AMAZON=Amazon");
    // Comments and the lines before the first section are kept, and each section, the leading
    // comment block included, ends with a blank line.
    EXPECT_EQ(ini.ToBytes(), "; kept\n\n"
                             "[main]\nA=2\n# note\nb=padded  [main] language=evil\n\n"
                             "[main_list]\n0=AMAZON=Amazon\n\n");
    EXPECT_TRUE(ini.RemoveValue("main", "B"));
    EXPECT_FALSE(ini.RemoveValue("main", "B"));
    // False once the section is gone. HasValue then shows that the text inside the value created
    // no key.
    EXPECT_FALSE(ini.RemoveSection("old"));
    EXPECT_FALSE(ini.HasValue("main", "language"));
}

TEST(IniDocument, KeysThatWouldNotReadBackAreRefused) {
    struct Case {
        QString key;
        bool storable;
    };
    const Case cases[] = {
        {"language", true},
        {"PayeeMapping.height", true},
        {"0", true},
        {"", false},
        {" lead", false},
        {"trail\t", false},
        {"a=b", false},
        {"a\nb", false},
        {"[main]", false},
        {";comment", false},
        {u"caf\u00E9"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Refused are empty keys, blanks at either end, "=", line breaks, and a leading "[" or
        // ";", any of which would parse back differently.
        EXPECT_EQ(TIniDocument::IsStorableKey(c.key), c.storable);
    }
}
