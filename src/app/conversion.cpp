/*
 * Prepares and writes OFX output from a session. The name helpers cut the text after the last dot
 * that follows the last slash. ConvertSession chains the check for ticked rows, the copy of the
 * output panel into the writer's options, the save through SaveSessionOFX, and remembering the
 * accounts. SaveSessionOFX checks the path before the writer runs and reports any failure as an
 * error message naming the file.
 */
#include "app/conversion.h"

#include "app/messages.h"
#include "app/output_path.h"
#include "app/session.h"
#include "writing/ofx_document.h"
#include "writing/ofx_targets.h"

#include <QFileInfo>

#include <span>

namespace ledgrin {

namespace {

// The dot must come after the last slash: "dir.v2/file" has no extension, so it gives
// "dir.v2/file.ofx", while "a/b.csv" gives "a/b.ofx". Only '/' counts as a separator here.
QString ChangeExtension(const QString& name, const QString& extension) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return name.left(dot) + extension;
    return name + extension;
}

} // namespace

QString ProposedOutputName(const QString& fileBoxPath) {
    if (fileBoxPath.isEmpty())
        return QStringLiteral("file1.ofx");
    const QString fileName = QFileInfo(fileBoxPath).fileName();
    // bank.march.csv: without its extension bank.march, which still has one
    const QString proposed =
        ChangeExtension(ChangeExtension(fileName, QString()), QStringLiteral(".ofx"));
    // Compared without regard to case: "BANK.OFX" proposes "BANK.ofx", which equals it apart from
    // case, so the last four characters are cut and "BANK-new.ofx" results.
    if (proposed.toUpper() == fileName.toUpper())
        return proposed.left(proposed.size() - 4) + QStringLiteral("-new.ofx");
    return proposed;
}

QString WithOfxExtension(const QString& path) {
    return ChangeExtension(path, QStringLiteral(".ofx"));
}

void ApplyOutputOptions(const TOutputOptions& output, TOFXOptions& writer) {
    writer.SetEncoding(output.Encoding);
    writer.SetBalance(output.Balance);
    writer.SetDefaultCurrency(output.Currency);
    writer.SetForceCurrency(output.ForceCurrency, output.Currency);
    writer.SetDefaultBankID(output.BankID);
    writer.SetNonNumericChecks(true);
    writer.SetOFXVersion(output.Target);
    writer.SetCloseAllTags(false);
    writer.SetBranchID(output.BranchID);
    writer.SetDeterministicReference(output.DeterministicReference);
    writer.MakeSplitTransactionsSeparate(true);
}

bool SaveSessionOFX(TSession& session, const QString& fileName) {
    const std::span<const TOFXRow> rows = session.List().Rows();
    // Statements are grouped by the target the writer writes for.
    const TOFXTarget target = session.Writer.Options.Target;
    // An empty reason means the path may be written; only then is the writer called, and it may
    // fill reason on its own failure. With no reason from either, the generic CannotSave text is
    // shown.
    QString reason = OutputPathProblem(fileName);
    if (reason.isEmpty() && session.Writer.SaveOFXFile(fileName, rows, target, nullptr, &reason))
        return true;
    session.ShowMessage(reason.isEmpty() ? msg::CannotSave : msg::CannotSaveBecause.arg(reason),
                        TMessageIcon::Error, fileName);
    return false;
}

bool ConvertSession(TSession& session, const QString& chosenFileName) {
    if (session.List().CheckedTransactions().isEmpty())
        return false;
    ApplyOutputOptions(session.Options.Output, session.Writer.Options);
    const bool saved = SaveSessionOFX(session, WithOfxExtension(chosenFileName));
    // Accounts are memorized whether or not the save succeeded, but not when no row was ticked,
    // since that case returns earlier.
    session.Accounts.Memorize();
    return saved;
}

} // namespace ledgrin
