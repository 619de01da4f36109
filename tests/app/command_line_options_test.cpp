/*
 * Checks how the text values given on the command line become session and writer options. Known
 * names are matched regardless of case and turned into enum values, numbers or upper-case codes. A
 * value that names nothing is refused with an error quoting it. Only the output options actually
 * given, plus the target, reach the writer.
 */
#include "app/command_line_options.h"

#include "support/option_print.h"
#include "support/qt_print.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_targets.h"

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(CommandLineOptions, ValuesAreMatchedToTheLists) {
    TCommandLineOptions given;
    // Lower-case text still matches: "dominio contabil" gives DominioContabil and "eur" becomes
    // EUR.
    given.Target = "dominio contabil";
    given.Encoding = "unicode";
    given.Currency = "eur";
    given.DateFormat = "d/m/y";
    given.InputEncoding = "utf-8";
    given.Year = "2019";
    // The thousands comma is accepted, so -1,234.50 reads as -1234.5.
    given.Balance = "-1,234.50";
    given.BankID = "999";
    given.PositiveCharges = true;
    TSessionOptions options;
    QString error;
    ASSERT_TRUE(ApplyCommandLineOptions(given, options, error)) << error.toStdString();
    EXPECT_EQ(options.Output.Target, TOFXTarget::DominioContabil);
    EXPECT_EQ(options.Output.Encoding, TOutputEncoding::Unicode);
    EXPECT_EQ(options.Output.Currency, "EUR");
    EXPECT_EQ(options.InputDateFormat, TInputDateFormat::DayMonthYear);
    EXPECT_EQ(options.InputEncoding, TInputEncoding::Utf8);
    EXPECT_EQ(options.Year, 2019);
    EXPECT_DOUBLE_EQ(options.Output.Balance, -1234.5);
    EXPECT_EQ(options.Output.BankID, "999");
    EXPECT_TRUE(options.ChargesPositive);
    // Parse-as-is was not given, so it stays off.
    EXPECT_FALSE(options.ParseAsIs);
}

TEST(CommandLineOptions, ValuesThatNameNothingAreRefused) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop set a different field in each case.
        std::optional<QString> TCommandLineOptions::*field;
        const char* value;
    };
    const Case cases[] = {
        {"target", &TCommandLineOptions::Target, "Quicken"},
        {"encoding", &TCommandLineOptions::Encoding, "Klingon"},
        {"currency", &TCommandLineOptions::Currency, "XYZ"},
        {"date format", &TCommandLineOptions::DateFormat, "D.M.Y"},
        {"input encoding", &TCommandLineOptions::InputEncoding, "latin-9"},
        {"year text", &TCommandLineOptions::Year, "19x"},
        {"year too early", &TCommandLineOptions::Year, "1899"},
        {"balance", &TCommandLineOptions::Balance, "lots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCommandLineOptions given;
        given.*c.field = QString::fromUtf8(c.value);
        TSessionOptions options;
        QString error;
        EXPECT_FALSE(ApplyCommandLineOptions(given, options, error));
        // Each error must quote the refused text, so it shows which value was wrong.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.value))) << error.toStdString();
    }
}

TEST(CommandLineOptions, OnlyGivenOutputOptionsAndTheTargetReachTheWriter) {
    TOFXOptions writer;
    TCommandLineOptions given;
    given.Currency = "CAD";
    given.ForceCurrency = true;
    TOutputOptions output;
    output.Currency = "CAD";
    output.Target = TOFXTarget::Ariett;
    // output holds values of its own, but only fields set in given are copied to the writer.
    output.BankID = "from settings"; // not given on the command line: stays out
    output.Encoding = TOutputEncoding::Hebrew;
    ApplyCommandLineWriterOptions(given, output, writer);
    EXPECT_EQ(writer.DefaultCurrency, "CAD");
    EXPECT_TRUE(writer.ForceCurrency);
    EXPECT_EQ(writer.Target, TOFXTarget::Ariett);
    // BankID was not given, so the writer holds a value that is not "from settings".
    EXPECT_EQ(writer.DefaultBankID, "122000661");
    // Encoding was not given either: the writer ends up Western, not the Hebrew held in output.
    EXPECT_EQ(writer.Encoding, TOutputEncoding::Western);
}
