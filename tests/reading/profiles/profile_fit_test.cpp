/*
 * Tests CheckProfileFit, which checks a saved profile against the lines of a file and returns the
 * kind of misfit with the column it concerns, or None with an empty column. Profile builds a
 * semicolon-separated profile naming a date column and an amount column.
 */
#include "reading/profiles/profile_fit.h"
#include "reading/reading_context.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

// MemoField gets "Text" only when there is a header, so a headerless profile names nothing but its
// FieldN columns.
TCSVConfig Profile(const char* date, const char* amount, bool hasHeader = true, int startLine = 1) {
    TCSVConfig config;
    ClearCSVConfig(config);
    config.DateField = QString::fromUtf8(date);
    config.AmountField = QString::fromUtf8(amount);
    config.MemoField = hasHeader ? QStringLiteral("Text") : QString();
    config.CHasHeader = hasHeader;
    config.StartLine = startLine;
    config.CFieldSeparator = u';';
    return config;
}

} // namespace

TEST(ProfileFit, NamesWhatNoLongerFits) {
    const QStringList file = {"Datum;Text;Betrag", "01.02.2024;Miete;-500,00"};
    const QStringList preamble = {"Konto;DE12", "", "Datum;Text;Betrag", "01.02.2024;x;1"};
    TCSVConfig inOut = Profile("Datum", "");
    inOut.AmountInField = "Haben";
    inOut.AmountOutField = "Soll";
    TCSVConfig oneOfInOut = inOut;
    oneOfInOut.AmountInField = "Betrag";
    struct Case {
        const char* name;
        QStringList lines;
        TCSVConfig config;
        TProfileMisfit misfit;
        const char* column;
    };
    // Column names match ignoring case. With an in and out pair, either column being present is
    // enough, and the misfit names AmountInField. Without a header, FieldN counts fields by
    // position, so Field4 is missing from a three-field line. An empty date column is not checked.
    const Case cases[] = {
        {"fits", file, Profile("Datum", "Betrag"), TProfileMisfit::None, ""},
        {"letter case is no misfit", file, Profile("DATUM", "betrag"), TProfileMisfit::None, ""},
        {"lines above the header now", preamble, Profile("Datum", "Betrag"),
         TProfileMisfit::HeaderNotFound, ""},
        {"header line past the end", file, Profile("Datum", "Betrag", true, 5),
         TProfileMisfit::HeaderNotFound, ""},
        {"date column renamed", file, Profile("Buchungstag", "Betrag"),
         TProfileMisfit::DateColumnMissing, "Buchungstag"},
        {"amount column renamed", file, Profile("Datum", "Umsatz"),
         TProfileMisfit::AmountColumnMissing, "Umsatz"},
        {"neither money column", file, inOut, TProfileMisfit::AmountColumnMissing, "Haben"},
        {"one money column is enough", file, oneOfInOut, TProfileMisfit::None, ""},
        {"no header: fields by number", file, Profile("Field1", "Field3", false),
         TProfileMisfit::None, ""},
        {"no header: too few fields", file, Profile("Field1", "Field4", false),
         TProfileMisfit::AmountColumnMissing, "Field4"},
        {"no date column asked for", file, Profile("", "Betrag"), TProfileMisfit::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReadingContext context;
        const TProfileFit fit = CheckProfileFit(context, c.lines, c.config);
        EXPECT_EQ(int(fit.Misfit), int(c.misfit));
        EXPECT_EQ(fit.Column, QString::fromUtf8(c.column));
    }
}
