/*
 * Checks that the help text, the manual page and the bash completion all follow the option table
 * and stay current. Each option's long name, short name and help text must appear in the help, and
 * in roff bold in the manual. The files the build wrote must equal what the generators return now.
 * The completion script is sourced in a real bash to see what it offers for partly typed words.
 */
#include "app/command_line_docs.h"

#include "app/command_line.h"
#include "app/version.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

// roff reads a bare '-' as a hyphen, so the manual writes option dashes as \-, and "--year" is
// searched for as \-\-year.
QString RoffName(const char* option) {
    return QString::fromLatin1(option).replace("-", "\\-");
}

// What the completion offers for the words typed so far (the last is being typed).
QStringList Complete(const QString& script, const QStringList& words) {
    // Each word is single-quoted into COMP_WORDS, and COMP_CWORD points at the last word, as bash
    // sets them before calling _ledgrin. COMPREPLY is then printed one reply per line.
    QProcess bash;
    QStringList quoted;
    for (const QString& word : words)
        quoted.append("'" + word + "'");
    bash.start("bash", {"-c", QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; "
                                             "_ledgrin; printf '%s\\n' \"${COMPREPLY[@]}\"")
                                  .arg(script, quoted.join(' '))
                                  .arg(words.size() - 1)});
    // Waiting is capped at ten seconds, and whatever bash printed by then is what gets compared.
    bash.waitForFinished(10000);
    return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// --help, the manual page and the completion are made from one table: an option
// added to it shows up in all three.
TEST(CommandLineDocs, EveryOptionIsInHelpManualAndCompletion) {
    const QString help = CommandLineUsage();
    const QString manual = ManualPage(applicationVersion());
    const QString completion = BashCompletion();
    for (const TOptionInfo& option : CommandLineOptionTable()) {
        SCOPED_TRACE(option.Long);
        // Requiring a space after the name keeps a longer option that starts with the same text
        // from passing for this one.
        EXPECT_TRUE(help.contains(QString::fromLatin1(option.Long) + ' '));
        EXPECT_TRUE(manual.contains("\\fB" + RoffName(option.Long) + "\\fR"));
        // In the script an option is followed either by a line end or by a closing quote.
        EXPECT_TRUE(completion.contains(QString::fromLatin1(option.Long) + "\\n") ||
                    completion.contains(QString::fromLatin1(option.Long) + "'"));
        EXPECT_TRUE(help.contains(QString::fromLatin1(option.Help)));
        if (option.Short) {
            EXPECT_TRUE(help.contains(QStringLiteral("-%1, ").arg(option.Short)));
            EXPECT_TRUE(manual.contains(QStringLiteral("\\fB\\-%1\\fR").arg(option.Short)));
        }
    }
    EXPECT_TRUE(manual.startsWith(".TH LEDGRIN 1"));
    EXPECT_TRUE(manual.contains(".SH \"EXIT STATUS\""));
}

// The build writes both files with the generator; stale copies would be installed.
TEST(CommandLineDocs, TheBuildWroteTheCurrentFiles) {
    const struct {
        const char* file;
        QString text;
    } files[] = {{"ledgrin.1", ManualPage(applicationVersion())},
                 {"ledgrin.bash", BashCompletion()}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        QFile built(test::binaryDir() + "/src/cli/" + f.file);
        ASSERT_TRUE(built.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(built.readAll()), f.text);
    }
}

TEST(CommandLineDocs, BashCompletionOffersOptionsAndValues) {
    // The test is skipped rather than failed where no bash can run.
    if (QProcess::execute("bash", {"-c", "true"}) != 0)
        GTEST_SKIP() << "no bash";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("ledgrin.bash");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BashCompletion().toUtf8());
    file.close();
    // An empty jan.csv gives file-name completion something to find.
    QFile(dir.filePath("jan.csv")).open(QIODevice::WriteOnly);

    struct Case {
        QStringList words;
        QStringList offered;
    };
    const Case cases[] = {
        {{"ledgrin", "--tar"}, {"--target"}},
        {{"ledgrin", "--list-"}, {"--list-targets", "--list-profiles"}},
        {{"ledgrin", "--target", "MS"}, {"MS\\ Money\\ 99"}},
        {{"ledgrin", "--account-type", "CREDIT"}, {"CREDITCARD", "CREDITLINE"}},
        {{"ledgrin", "--date-format", "D"}, {"D/M/Y"}},
        {{"ledgrin", "--year", ""}, {}},
        {{"ledgrin", "--verbose", dir.filePath("ja")}, {dir.filePath("jan.csv")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        EXPECT_EQ(Complete(script, c.words), c.offered);
    }
}
