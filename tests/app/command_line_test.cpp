/*
 * Tests ParseCommandLine and IsCommandLineQuiet: which action an argument list asks for, how
 * options take values, where options end, and which combinations are refused with an error text. A
 * conversion runs without a window only when there are at least two arguments and the last ends in
 * .ofx. A start with the word "setup" marks the command line consumed, a state that outlasts the
 * call, so every test resets it before and after.
 */
#include "app/command_line.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class CommandLine : public testing::Test {
protected:
    // Resetting on both sides keeps one test's consumed state out of the next, whatever order the
    // tests run in.
    void SetUp() override { ResetCommandLineConsumed(); }
    void TearDown() override { ResetCommandLineConsumed(); }
};

} // namespace

TEST_F(CommandLine, QuietWhenTheLastOfAtLeastTwoArgumentsIsAnOfxFile) {
    struct Case {
        QStringList args;
        bool quiet;
    };
    // Only the last argument decides, with .ofx matched regardless of case and at least two
    // arguments. A lone out.ofx opens the window and .qfx does not count. A path whose folder ends
    // in .ofx is judged by its file name, while a bare ".ofx" counts.
    const Case cases[] = {
        {{"a.csv", "b.ofx"}, true},
        {{"A.CSV", "OUT.OFX"}, true},
        {{"MyBank", "jan.csv", "feb.csv", "out.ofx"}, true},
        {{"MyBank", "out.ofx"}, true},
        {{"out.ofx"}, false},
        {{"a.csv"}, false},
        {{}, false},
        {{"a.csv", "b.qfx"}, false},
        {{"a.csv", "dir.ofx/b.csv"}, false},
        {{"a.csv", ".ofx"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(IsCommandLineQuiet(c.args), c.quiet);
        const TCommandLine parsed = ParseCommandLine(c.args);
        // Arguments always keep every argument exactly as given.
        EXPECT_EQ(parsed.Action, c.quiet ? TCommandAction::Convert : TCommandAction::Window);
        EXPECT_EQ(parsed.Arguments, c.args);
    }
}

TEST_F(CommandLine, OptionsSetValuesAndLeaveTheArguments) {
    // Options may stand before, between or after the file arguments, and a value follows either as
    // the next argument or after '='. Only the other words stay in Arguments.
    const TCommandLine c = ParseCommandLine({"--target",
                                             "YNAB",
                                             "in.csv",
                                             "--currency=EUR",
                                             "--force-currency",
                                             "--year",
                                             "2019",
                                             "--date-format",
                                             "D/M/Y",
                                             "--positive-charges",
                                             "--parse-as-is",
                                             "--input-encoding",
                                             "UTF8",
                                             "--encoding",
                                             "Unicode",
                                             "--bank-id",
                                             "123",
                                             "--branch-id=9",
                                             "--balance",
                                             "-12.5",
                                             "--deterministic-reference",
                                             "out.ofx"});
    // On failure the parser's Error text is printed to show why it refused.
    ASSERT_EQ(c.Action, TCommandAction::Convert) << c.Error.toStdString();
    EXPECT_EQ(c.Arguments, QStringList({"in.csv", "out.ofx"}));
    EXPECT_EQ(c.Options.Target, "YNAB");
    EXPECT_EQ(c.Options.Currency, "EUR");
    EXPECT_TRUE(c.Options.ForceCurrency);
    EXPECT_EQ(c.Options.Year, "2019");
    EXPECT_EQ(c.Options.DateFormat, "D/M/Y");
    EXPECT_TRUE(c.Options.PositiveCharges);
    EXPECT_TRUE(c.Options.ParseAsIs);
    EXPECT_EQ(c.Options.InputEncoding, "UTF8");
    EXPECT_EQ(c.Options.Encoding, "Unicode");
    EXPECT_EQ(c.Options.BankID, "123");
    EXPECT_EQ(c.Options.BranchID, "9");
    EXPECT_EQ(c.Options.Balance, "-12.5");
    EXPECT_TRUE(c.Options.DeterministicReference);
    // An option that was not given stays unset rather than becoming empty text.
    EXPECT_FALSE(ParseCommandLine({"a.csv", "b.ofx"}).Options.Target.has_value());
}

TEST_F(CommandLine, DoubleDashEndsOptions) {
    // After "--" every word is an argument, even one starting with "--".
    const TCommandLine c = ParseCommandLine({"--year", "2020", "--", "--odd.csv", "out.ofx"});
    ASSERT_EQ(c.Action, TCommandAction::Convert);
    EXPECT_EQ(c.Arguments, QStringList({"--odd.csv", "out.ofx"}));
}

TEST_F(CommandLine, ModesAndMistakes) {
    struct Case {
        QStringList args;
        TCommandAction action;
    };
    // --help wins wherever it stands. --preview needs input files and no .ofx output. Two modes
    // together, an unknown option, a value given to a flag, or an option left without its value at
    // the end are all errors. Short options stand alone, so -vh is refused. A lone "-" is a file
    // argument: last of two it makes a conversion, and alone it opens the window. --save-profile
    // needs a conversion, preview or show-mapping to go with it.
    const Case cases[] = {
        {{"--help"}, TCommandAction::Help},
        {{"a.csv", "--help", "b.ofx"}, TCommandAction::Help},
        {{"--version"}, TCommandAction::Version},
        {{"--preview", "a.csv", "b.csv"}, TCommandAction::Preview},
        {{"--show-mapping", "a.csv"}, TCommandAction::ShowMapping},
        {{"--show-mapping", "MyBank", "a.csv"}, TCommandAction::ShowMapping},
        {{"--preview"}, TCommandAction::Error},
        {{"--preview", "a.csv", "out.ofx"}, TCommandAction::Error},
        {{"--preview", "--show-mapping", "a.csv"}, TCommandAction::Error},
        {{"--bogus", "a.csv", "b.ofx"}, TCommandAction::Error},
        {{"--help=1"}, TCommandAction::Error},
        {{"--force-currency=yes", "a.csv", "b.ofx"}, TCommandAction::Error},
        {{"a.csv", "b.ofx", "--target"}, TCommandAction::Error},
        {{"-h"}, TCommandAction::Help},
        {{"-V"}, TCommandAction::Version},
        {{"-v", "a.csv", "b.ofx"}, TCommandAction::Convert},
        {{"-x", "a.csv", "b.ofx"}, TCommandAction::Error},
        {{"-vh"}, TCommandAction::Error},
        {{"a.csv", "-"}, TCommandAction::Convert},
        {{"-", "b.ofx"}, TCommandAction::Convert},
        {{"-"}, TCommandAction::Window},
        {{"--preview", "-"}, TCommandAction::Preview},
        {{"--list-targets"}, TCommandAction::ListTargets},
        {{"--list-profiles"}, TCommandAction::ListProfiles},
        {{"--list-targets", "--preview", "a.csv"}, TCommandAction::Error},
        {{"--account-id", "555", "--account-type=SAVINGS", "a.csv", "b.ofx"},
         TCommandAction::Convert},
        {{"--save-profile", "Bank", "a.csv", "b.ofx"}, TCommandAction::Convert},
        {{"--save-profile=Bank", "--preview", "a.csv"}, TCommandAction::Preview},
        {{"--save-profile", "Bank", "--show-mapping", "a.csv"}, TCommandAction::ShowMapping},
        {{"--save-profile", "Bank", "a.csv", "-"}, TCommandAction::Convert},
        // no conversion whose mapping to keep: refused, not silently dropped
        {{"--save-profile", "Bank", "a.csv"}, TCommandAction::Error},
        {{"--save-profile", "Bank"}, TCommandAction::Error},
        {{"--save-profile", "Bank", "--list-profiles"}, TCommandAction::Error},
        {{"a.csv", "b.ofx", "--save-profile"}, TCommandAction::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.Action, c.action);
        // An error text is set exactly when the action is Error.
        EXPECT_EQ(parsed.Error.isEmpty(), c.action != TCommandAction::Error);
    }
}

TEST_F(CommandLine, SetupStartConsumesTheCommandLine) {
    // A first argument of exactly "setup" opens the window with no arguments left and marks the
    // command line consumed.
    const TCommandLine c = ParseCommandLine({"setup", "/tmp/dest"});
    EXPECT_EQ(c.Action, TCommandAction::Window);
    EXPECT_TRUE(c.Arguments.isEmpty());
    EXPECT_TRUE(IsCommandLineConsumed());
    // while consumed, even a conversion's arguments are ignored
    EXPECT_FALSE(IsCommandLineQuiet({"a.csv", "b.ofx"}));
    // The reset is needed, because while the command line is consumed the next parse would ignore
    // its arguments too.
    ResetCommandLineConsumed();
    // "Setup" is not the setup start (the word is case-sensitive)
    EXPECT_EQ(ParseCommandLine({"Setup", "x.ofx"}).Action, TCommandAction::Convert);
}
