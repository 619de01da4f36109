/*
 * Checks EditBuffer and IndexOfText against the QString searches and edits they must match. The
 * first test runs one buffer and one QString through the same random edits. After each step it
 * compares the whole text and several searches, so an edit that leaves the buffer's search summary
 * too narrow shows up as a missed match. The second test compares IndexOfText with
 * QStringView::indexOf for every start from -1 to one past the end.
 */
#include "reading/text/cell_text.h"
#include "reading/text/edit_buffer.h"

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;

// The buffer skips searches by a summary of the characters it may hold; every edit
// must keep that summary a superset, or later searches miss. Compared with QString
// over random edit sequences on a small alphabet, so matches are frequent.
TEST(EditBuffer, EditsAgreeWithQString) {
    // The alphabet mixes ASCII letters, slash, hyphen, blank and digit with Ä and a no-break
    // space, so upper-casing, trimming and the probes meet both plain and non-ASCII code units.
    const QString alphabet = QString::fromUtf8("ab/ -.Ä1\u00A0");
    std::mt19937 random(20240611);
    // Gives 0 to n-1 by modulo; n must be positive, which alphabet.size() and maxLength + 1 always
    // are.
    auto pick = [&](int n) { return static_cast<int>(random() % n); };
    // Gives 0 to maxLength characters, so with maxLength 2 the needle and the replacement are
    // often empty or one character long.
    auto word = [&](int maxLength) {
        QString s;
        for (int i = pick(maxLength + 1); i > 0; --i)
            s += alphabet[pick(alphabet.size())];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        // Every seventh round starts from up to 200 characters instead of up to 12, so the edits
        // also run on longer buffers.
        QString expected = word(round % 7 == 0 ? 200 : 12);
        EditBuffer buffer(expected);
        for (int step = 0; step < 12; ++step) {
            const QString what = word(2), with = word(2);
            SCOPED_TRACE(("'" + expected + "' op " + QString::number(step) + " '" + what +
                          "' -> '" + with + "'")
                             .toStdString());
            switch (pick(7)) {
            case 0: {
                // replaceFirst must report false for an empty needle, so the reference treats an
                // empty needle as not found instead of taking QString's match at 0.
                const qsizetype at = what.isEmpty() ? -1 : expected.indexOf(what);
                EXPECT_EQ(buffer.replaceFirst(what, with), at >= 0);
                if (at >= 0)
                    expected.replace(at, what.size(), with);
                break;
            }
            case 1:
                buffer.replaceAll(what, with);
                // The buffer is expected to leave the text unchanged for an empty needle, so the
                // reference only replaces for a non-empty one.
                if (!what.isEmpty())
                    expected.replace(what, with);
                break;
            case 2:
                if (!what.isEmpty() && !with.isEmpty()) {
                    // The single-character overload, driven by the first characters of the two
                    // words.
                    buffer.replaceAll(what[0].unicode(), with[0].unicode());
                    expected.replace(what[0], with[0]);
                }
                break;
            case 3:
                if (!expected.isEmpty()) {
                    const qsizetype at = pick(expected.size());
                    // Overwrites one place in the buffer; the summary must take in the written
                    // character even though no search or replace call made it.
                    buffer.set(at, u'/');
                    expected[at] = u'/';
                }
                break;
            case 4: {
                UpperCaseLetters(buffer);
                // UpperCaseLetters must match QString::toUpper on this alphabet; the "A/" probe
                // then finds text that only exists after upper-casing.
                expected = expected.toUpper();
                break;
            }
            case 5:
                buffer.append(with);
                // 'Z' is not in the alphabet, so the "Z" probe finds it only if append and prepend
                // add new characters to the summary.
                buffer.prepend(u'Z');
                expected = "Z" + expected + with;
                break;
            default:
                buffer.trim();
                buffer.removeAll(u'-');
                // Reference for trim: every code up to 32 goes from both ends, and the no-break
                // space stays. Hyphens are removed only after trimming, so blanks that a removed
                // leading hyphen uncovers are kept.
                while (!expected.isEmpty() && expected.front().unicode() <= 32)
                    expected.remove(0, 1);
                while (!expected.isEmpty() && expected.back().unicode() <= 32)
                    expected.chop(1);
                expected.remove(u'-');
                break;
            }
            // Each step checks the whole text and then five probes, among them characters that
            // only edits bring in.
            ASSERT_EQ(buffer.view(), expected);
            for (QStringView probe : {QStringView(u"a"), QStringView(u"/"), QStringView(u"Z"),
                                      QStringView(u"A/"), QStringView(u"\u00C4")})
                ASSERT_EQ(buffer.indexOf(probe), expected.indexOf(probe)) << "probe";
        }
    }
}

// The short-text search must answer as the library search does, from every start.
TEST(CellText, IndexOfTextAgreesWithQString) {
    // 300 'a' followed by "ab". The needle "ab" + longText is longer than every text, so it must
    // give -1 everywhere.
    const QString longText = QString(300, QChar('a')) + "ab";
    const QString texts[] = {"", "a", "abcabc", "xxABxAB", "\u00C4b\u00C4", longText};
    const QString needles[] = {"", "a", "ab", "abc", "AB", "\u00C4", "bca", "zz", "ab" + longText};
    for (const QString& text : texts) {
        for (const QString& needle : needles) {
            // Starts run from -1 to size + 1. The reference clamps negative starts to 0, so
            // IndexOfText must treat them the same way and must agree at starts past the end.
            for (qsizetype from = -1; from <= text.size() + 1; ++from) {
                SCOPED_TRACE((text.left(20) + " / " + needle.left(20)).toStdString() + " from " +
                             std::to_string(from));
                ASSERT_EQ(ledgrin::IndexOfText(text, needle, from),
                          QStringView(text).indexOf(needle, std::max<qsizetype>(from, 0)));
            }
        }
    }
}
