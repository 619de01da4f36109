/*
 * Checks the command line's option values and copies them into the session's options, and later
 * into the OFX writer's options. ApplyCommandLineOptions matches each given value against its list
 * of valid entries, ignoring accents and case. It stops at the first value that fails, after the
 * earlier options have already been applied. ApplyCommandLineWriterOptions then hands the
 * resulting output options to the writer, touching only the values whose option was given, plus
 * the target.
 */
#include "app/command_line_options.h"

#include "app/input_encoding.h"
#include "model/currencies.h"
#include "model/text.h"
#include "reading/amounts/amount_helper.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <QDate>

namespace ledgrin {

namespace {

// Letters without accents and in upper case, so "dominio contabil" finds
// "Domínio Contábil".
QString Folded(const QString& s) {
    // Canonical decomposition splits an accented letter into its base letter and a non-spacing
    // mark. Dropping the marks and upper-casing makes "Contábil" and "contabil" fold alike.
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    }
    return TrimText(out);
}

// The entry of list that text names (folded comparison), or an empty text.
QString FindEntry(const QStringList& list, const QString& text) {
    // The list's own spelling is returned, not the given text, so choice functions such as
    // OFXTargetChoice receive an exact entry. An empty result means no match.
    const QString wanted = Folded(text);
    for (const QString& entry : list) {
        if (Folded(entry) == wanted)
            return entry;
    }
    return QString();
}

QStringList TargetNames() {
    QStringList names;
    FillOFXVersions(names);
    return names;
}

QStringList CurrencyNames() {
    QStringList names;
    FillCurrencies(names);
    return names;
}

// Always returns false, so callers can return its result directly; the message lists every valid
// entry.
bool Refuse(QString& error, const QString& option, const QString& value, const QStringList& valid) {
    error = QStringLiteral("%1: \"%2\" is not one of: %3")
                .arg(option, value, valid.join(QStringLiteral(", ")));
    return false;
}

} // namespace

bool ApplyCommandLineOptions(const TCommandLineOptions& given, TSessionOptions& options,
                             QString& error) {
    if (given.Target) {
        const QStringList names = TargetNames();
        const QString entry = FindEntry(names, *given.Target);
        if (entry.isEmpty())
            return Refuse(error, QStringLiteral("--target"), *given.Target, names);
        options.Output.Target = OFXTargetChoice(entry);
    }
    if (given.Encoding) {
        const QStringList names = OFXEncodingNames();
        const QString entry = FindEntry(names, *given.Encoding);
        if (entry.isEmpty())
            return Refuse(error, QStringLiteral("--encoding"), *given.Encoding, names);
        options.Output.Encoding = OFXEncodingChoice(entry);
    }
    if (given.Currency) {
        const QStringList codes = CurrencyNames();
        const QString entry = FindEntry(codes, *given.Currency);
        if (entry.isEmpty()) {
            error = QStringLiteral("--currency: \"%1\" is not a known currency code")
                        .arg(*given.Currency);
            return false;
        }
        options.Output.Currency = entry;
    }
    // The boolean options only switch a setting on: a flag left off keeps what the session options
    // already held.
    options.Output.ForceCurrency = options.Output.ForceCurrency || given.ForceCurrency;
    if (given.BankID)
        options.Output.BankID = *given.BankID;
    if (given.BranchID)
        options.Output.BranchID = *given.BranchID;
    if (given.Balance) {
        double balance = 0;
        // The balance text is trimmed before it is parsed, while the error quotes it as given.
        if (!TryStrToAmount(TrimText(*given.Balance), balance, false)) {
            error = QStringLiteral("--balance: \"%1\" is not an amount").arg(*given.Balance);
            return false;
        }
        options.Output.Balance = balance;
    }
    options.Output.DeterministicReference =
        options.Output.DeterministicReference || given.DeterministicReference;
    if (given.DateFormat) {
        const QString entry = FindEntry(InputDateFormatEntries(), *given.DateFormat);
        if (entry.isEmpty())
            return Refuse(error, QStringLiteral("--date-format"), *given.DateFormat,
                          InputDateFormatEntries());
        options.InputDateFormat = InputDateFormatChoice(entry);
        // InputDateFormatGiven lets the verbose report credit the date order to --date-format.
        options.InputDateFormatGiven = true;
    }
    if (given.InputEncoding) {
        TInputEncoding encoding;
        QString text = *given.InputEncoding;
        // The second attempt runs only when the first fails, on the text with every hyphen
        // removed. The error still quotes the value as given.
        if (!InputEncodingFromText(text, encoding) &&
            !InputEncodingFromText(text.remove(QLatin1Char('-')), encoding)) // "utf-8"
            return Refuse(error, QStringLiteral("--input-encoding"), *given.InputEncoding,
                          InputEncodingEntries());
        options.InputEncoding = encoding;
    }
    if (given.Year) {
        bool ok = false;
        const int year = TrimText(*given.Year).toInt(&ok);
        // The upper bound moves with the clock, a hundred years past the current year, while the
        // lower bound is fixed at 1900. Text that is not a whole number fails as well.
        const int maxYear = QDate::currentDate().year() + 100;
        if (!ok || year < 1900 || year > maxYear) {
            error = QStringLiteral("--year: \"%1\" is not a year from 1900 to %2")
                        .arg(*given.Year)
                        .arg(maxYear);
            return false;
        }
        options.Year = year;
    }
    options.ParseAsIs = options.ParseAsIs || given.ParseAsIs;
    options.ChargesPositive = options.ChargesPositive || given.PositiveCharges;
    return true;
}

void ApplyCommandLineWriterOptions(const TCommandLineOptions& given, const TOutputOptions& output,
                                   TOFXOptions& writer) {
    if (given.Encoding)
        writer.SetEncoding(output.Encoding);
    if (given.Balance)
        writer.SetBalance(output.Balance);
    if (given.Currency)
        writer.SetDefaultCurrency(output.Currency);
    // SetDefaultCurrency above runs first, so with --currency the forced currency equals the new
    // default. Without --currency, forcing uses whatever default the writer already holds.
    if (given.ForceCurrency)
        writer.SetForceCurrency(true, given.Currency ? output.Currency : writer.DefaultCurrency);
    if (given.BankID)
        writer.SetDefaultBankID(output.BankID);
    writer.SetOFXVersion(output.Target);
    if (given.BranchID)
        writer.SetBranchID(output.BranchID);
    if (given.DeterministicReference)
        writer.SetDeterministicReference(true);
}

} // namespace ledgrin
