/*
 * Produces the messages a windowless run prints about each loaded input, and the final summary
 * line. ReportInputLoad takes an input just loaded and reports, in order, a profile that did not
 * fit and the rows whose date could not be read. With verbose it also reports the separator,
 * header, columns, date order, dropped rows and sign reversal the reading used. CountStatements
 * counts the OFX statements the checked rows will form, and ConversionSummary puts that count in
 * one line.
 */
#include "app/command_line_report.h"

#include "app/session.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "reading/dates/date_helper.h"
#include "reading/profiles/csv_config_file.h"
#include "writing/ofx_document.h"
#include "writing/ofx_parser.h"

#include <algorithm>
#include <span>

namespace ledgrin {

namespace {

// For example, Plural(1, "row", "rows") gives "1 row" and Plural(3, "row", "rows") gives "3 rows".
QString Plural(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString SeparatorName(QChar separator) {
    switch (separator.unicode()) {
    case u',':
        return QStringLiteral("comma");
    case u';':
        return QStringLiteral("semicolon");
    case u'\t':
        return QStringLiteral("tab");
    case u'|':
        return QStringLiteral("vertical bar");
    case u' ':
        return QStringLiteral("space");
    default:
        // Any other separator is shown as the character itself, in quotes.
        return QStringLiteral("\"%1\"").arg(separator);
    }
}

QString MisfitText(const TProfileFit& fit, const QString& profile, bool recognisedInstead) {
    QString why;
    switch (fit.Misfit) {
    case TProfileMisfit::None:
        // An empty text tells the caller there is nothing to warn about.
        return QString();
    case TProfileMisfit::HeaderNotFound:
        why = QStringLiteral("its header line (line %1) holds none of its columns")
                  .arg(fit.HeaderLine);
        break;
    case TProfileMisfit::DateColumnMissing:
        why = QStringLiteral("the file has no date column \"%1\"").arg(fit.Column);
        break;
    case TProfileMisfit::AmountColumnMissing:
        why = QStringLiteral("the file has no amount column \"%1\"").arg(fit.Column);
        break;
    }
    QString text =
        QStringLiteral("The profile \"%1\" does not fit this file: %2.").arg(profile, why);
    if (recognisedInstead)
        text += QStringLiteral(" The columns were recognised instead.");
    return text;
}

void ReportUndatedRows(const TSession& session, const TInputLoaded& input, bool writing,
                       IMessageSink& messages) {
    // A written file dates such a row today; a preview shows it without a date.
    const QString outcome =
        writing ? QStringLiteral("the row is dated today") : QStringLiteral("the row has no date");
    const QList<TParsedTransaction*>& all = session.List().Transactions();
    int named = 0, more = 0;
    // Only this input's rows are scanned, from FirstNew onward. A row counts when it has no date
    // but has a nonzero UndatedLine, which gives the file:line location of the warning. The first
    // kNamedUndatedRows rows each get their own warning, and the rest are summed in one message.
    for (qsizetype i = input.FirstNew; i < all.size(); ++i) {
        const TParsedTransaction* t = all.at(i);
        if (t->Date() != 0 || t->UndatedLine() == 0)
            continue;
        if (named == kNamedUndatedRows) {
            ++more;
            continue;
        }
        ++named;
        const QString text =
            t->RawDate().isEmpty()
                ? QStringLiteral("The date cell is empty: %1.").arg(outcome)
                : QStringLiteral("The date \"%1\" cannot be read: %2.").arg(t->RawDate(), outcome);
        messages.ShowAppMessage({text, TMessageIcon::Warning,
                                 QStringLiteral("%1:%2").arg(input.Input).arg(t->UndatedLine())});
    }
    if (more > 0)
        messages.ShowAppMessage(
            {QStringLiteral("%1 without a readable date: %2.")
                 .arg(Plural(more, "more row", "more rows"),
                      writing ? QStringLiteral("dated today") : QStringLiteral("no date")),
             TMessageIcon::Warning, input.Input});
}

// 'date order: D/M/Y, proved by "15/01/2024"': the order the dates were read in,
// and what chose it.
QString DateOrderText(const TRowNotes& notes, const TDateHelper& dates, bool orderGiven) {
    static const char* const kNames[] = {"M/D/Y", "D/M/Y", "Y/M/D"};
    // DateOrder 0, 1 and 2 name M/D/Y, D/M/Y and Y/M/D. Any other value falls back to the date
    // helper's preferred format, upper-cased.
    const QString order = notes.DateOrder >= 0 && notes.DateOrder <= 2
                              ? QLatin1String(kNames[notes.DateOrder])
                              : dates.PreferredDateFormat().toUpper();
    QString why = notes.DateOrderWhy;
    // A date order taken from the settings is credited to --date-format when that option was given
    // in this run.
    if (notes.DateOrderBasis == TDateOrderBasis::Setting && orderGiven)
        why = QStringLiteral("set by --date-format");
    return why.isEmpty() ? QStringLiteral("date order: %1").arg(order)
                         : QStringLiteral("date order: %1, %2").arg(order, why);
}

void ReportRecognition(const TSession& session, const TInputLoaded& input, IMessageSink& messages) {
    const TCSVConfig& config = session.Config();
    const auto tell = [&](const QString& text) {
        messages.ShowAppMessage({text, TMessageIcon::Information, input.Input});
    };
    tell(QStringLiteral("profile: %1")
             .arg(session.CurrentProfileName().isEmpty()
                      ? QStringLiteral("none, columns recognised")
                      : session.CurrentProfileName()));
    tell(QStringLiteral("separator: %1").arg(SeparatorName(config.CFieldSeparator)));
    tell(config.CHasHeader
             ? QStringLiteral("header line: %1").arg(qMax(config.StartLine, 1))
             : QStringLiteral("no header line; data from line %1").arg(qMax(config.StartLine, 1)));
    QStringList lines;
    WriteCSVConfig(config, lines);
    QStringList columns;
    // The mapping's written lines, minus the three keys already reported above, list the column
    // assignments.
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1String("HASHEADER=")) &&
            !line.startsWith(QLatin1String("STARTLINE=")) &&
            !line.startsWith(QLatin1String("FIELDSEPARATOR=")))
            columns.append(line);
    tell(QStringLiteral("columns: %1").arg(columns.join(QStringLiteral(", "))));
    const TSession::TConversionNotes& notes = session.ConversionNotes();
    tell(DateOrderText(notes.Rows, session.ReadingContext().Dates,
                       session.Options.InputDateFormatGiven));
    for (const TDroppedRow& row : notes.Rows.Dropped)
        messages.ShowAppMessage({QStringLiteral("row dropped, %1: \"%2\"").arg(row.Why, row.Text),
                                 TMessageIcon::Information,
                                 QStringLiteral("%1:%2").arg(input.Input).arg(row.Line)});
    if (!notes.SignsReversedWhy.isEmpty())
        tell(QStringLiteral("signs reversed, a card file with charges positive: %1")
                 .arg(notes.SignsReversedWhy));
    // qMax keeps the count from showing a negative number, although ReportInputLoad returns
    // earlier for an input that was not read.
    tell(QStringLiteral("%1 read").arg(
        Plural(qMax(input.Loaded, 0), "transaction", "transactions")));
}

} // namespace

void ReportInputLoad(TSession& session, const TInputLoaded& input, bool writing, bool verbose,
                     IMessageSink& messages) {
    if (input.Loaded < 0)
        return; // not read: its message is out already
    if (!input.Profile.isEmpty()) {
        // The third argument is true when the session ended with a profile other than the one
        // selected for this input. In that case the message adds that the columns were recognised
        // instead.
        const QString misfit = MisfitText(session.ProfileFit(), input.Profile,
                                          session.CurrentProfileName() != input.Profile);
        if (!misfit.isEmpty())
            messages.ShowAppMessage({misfit, TMessageIcon::Warning, input.Input});
    }
    ReportUndatedRows(session, input, writing, messages);
    if (verbose)
        ReportRecognition(session, input, messages);
}

// Each group of account types is a separate pass over the list, so bank, card and investment
// statements are counted apart. Unchecked rows and rows without a transaction are skipped. Within
// a pass, a row opens a new statement when its account differs from the previous row of that
// group, or for every row when the target puts each transaction apart. For example, checked rows
// bank A, bank A, card C, bank B, bank A give 3 bank statements plus 1 card statement, 4 in all.
int CountStatements(const TTransactionList& list, TOFXTarget target) {
    const bool eachApart = OFXTargetTraits(target).StatementPerTransaction;
    const std::span<const quint8> groups[] = {kBankGroupTypes, kCreditCardGroupTypes,
                                              kInvestmentGroupTypes};
    int count = 0;
    for (const std::span<const quint8> types : groups) {
        const TParsedAccount* previous = nullptr;
        // open makes the first row of a group count even when its account is null, since previous
        // starts as null.
        bool open = false;
        for (const TListRow& row : list.Rows()) {
            if (!row.Transaction || !row.Checked)
                continue;
            const TParsedAccount* account = row.Transaction->Account();
            const quint8 type = TOFXParser::GroupTypeOf(account);
            if (std::find(types.begin(), types.end(), type) == types.end())
                continue;
            if (eachApart || !open || account != previous)
                ++count;
            previous = account;
            open = true;
        }
    }
    return count;
}

// For example: "12 transactions in 1 statement written to out.ofx".
QString ConversionSummary(int transactions, int statements, const QString& output) {
    return QStringLiteral("%1 in %2 written to %3")
        .arg(Plural(transactions, "transaction", "transactions"),
             Plural(statements, "statement", "statements"), output);
}

} // namespace ledgrin
