// Loading statements into the session: files by their extension, clipboard
// text, reloads with changed options.

#include "app/line_preparation.h"
#include "app/profile_names.h"
#include "app/session.h"
#include "app/text_loading.h"
#include "model/parsed_transaction.h"
#include "reading/column_recognition.h"
#include "reading/csv_config_file.h"
#include "reading/date_helper.h"
#include "reading/field_separator.h"
#include "reading/line_preparation.h"
#include "reading/workbook_source.h"

#include <QFileInfo>

namespace ledgrin {

namespace {

enum class TFileKind { Text, TabAlignedText, Workbook, Other };

TFileKind KindOfFile(const QString& path) {
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    if (suffix.contains(QLatin1String(".XLS")))
        return TFileKind::Workbook;
    if (suffix == QLatin1String(".CSV"))
        return TFileKind::Text;
    if (suffix == QLatin1String(".TXT"))
        return TFileKind::TabAlignedText;
    return TFileKind::Other;
}

// Separator candidates, quoted line breaks, leading blank lines.
void PrepareLines(QStringList& lines) {
    DetectFieldSeparator(lines, kSystemListSeparator); // puts the list separator first
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
}

QStringList CollectPayees(const QList<TParsedTransaction*>& transactions) {
    QStringList out;
    for (const TParsedTransaction* t : transactions)
        out.append(t->Payee());
    return out;
}

QStringList CollectCategories(const QList<TParsedTransaction*>& transactions) {
    QStringList out;
    for (const TParsedTransaction* t : transactions)
        out.append(t->RawJustCategory());
    return out;
}

} // namespace

int TSession::LoadSourceFile(const QString& path) {
    int result = -1;
    if (!QFileInfo(path).isFile()) {
        ShowMessage(msg::FileNotFound, TMessageIcon::Error, path);
    } else {
        switch (KindOfFile(path)) {
        case TFileKind::Workbook:
            result = LoadExcelFile(path);
            break;
        case TFileKind::Text:
        case TFileKind::TabAlignedText:
            result = LoadTextFile(path);
            break;
        case TFileKind::Other:
            ShowMessage(msg::UnsupportedFileType, TMessageIcon::Error, path);
            break;
        }
    }
    HelpText.clear();
    if (AddRuleRowsAfterLoad)
        FillPayeeCategoryMapping(Rules, CollectPayees(FList.Transactions()),
                                 CollectCategories(FList.Transactions()));
    // The rows were built by the conversion; the rules only gained empty rows,
    // which change no payee or category, so the rows need no second pass.
    if (qsizetype(FList.Rows().size()) != FList.Transactions().size())
        UpdateTransactionsView();
    Accounts.Update(FList.Transactions());
    return result;
}

int TSession::LoadTextFile(const QString& path) {
    TInputEncoding encoding = TInputEncoding::Auto;
    InputEncodingFromText(Options.InputEncoding, encoding);
    QStringList lines;
    switch (ReadStatementTextFile(path, encoding, lines)) {
    case TTextReadError::None:
        break;
    case TTextReadError::CannotOpen:
        ShowMessage(msg::CannotOpenFile, TMessageIcon::Error, path);
        return -1;
    case TTextReadError::TooLarge:
        ShowMessage(msg::FileTooLarge, TMessageIcon::Error, path);
        return -1;
    case TTextReadError::NotUtf8:
        ShowMessage(msg::NotUtf8, TMessageIcon::Error, path);
        return -1;
    case TTextReadError::NotText:
        ShowMessage(msg::NotText, TMessageIcon::Error, path);
        return -1;
    }
    PrepareLines(lines);
    if (KindOfFile(path) == TFileKind::TabAlignedText)
        AlignTextColumns(lines);
    FileName = path;
    return LoadTransactions(QFileInfo(path).fileName(), lines, CurrentProfileName(), true);
}

int TSession::LoadExcelFile(const QString& path) {
    QStringList lines;
    QString error;
    if (!LoadWorkbookSourceLines(path, kSystemListSeparator, lines, error)) {
        FMessages.ShowAppMessage({msg::CannotOpenExcel, TMessageIcon::Information, path, error,
                                  msg::CannotReadWorkbook});
        return -1;
    }
    FileName = path;
    return LoadTransactions(QFileInfo(path).fileName(), lines, CurrentProfileName(), true);
}

bool TSession::LoadClipboardText(const QString& text) {
    if (text.isEmpty()) {
        ShowMessage(msg::ClipboardEmpty, TMessageIcon::Information);
        return false;
    }
    ClearListView();
    FileName.clear();
    LoadTransactions(QStringLiteral("Clipboard"), SplitTextLines(text), CurrentProfileName(), true);
    return true;
}

void TSession::ReloadCSVFile() {
    if (FSourceLines.isEmpty())
        return;
    ClearListView();
    const QStringList lines = FSourceLines;
    LoadTransactions(FLastLabel, lines, CurrentProfileName(), false);
}

int TSession::LoadTransactions(const QString& label, const QStringList& lines,
                               const QString& profileName, bool remapOnEmpty) {
    FLastLabel = label;
    FSourceLines = lines;
    SetParseAsIs(Options.ParseAsIs);
    TDateHelper::SetPreferredDateFormat(Options.InputDateFormat);
    TDateHelper::ConsiderDotAsSeparator(true);
    if (Options.Year > 0)
        TDateHelper::SetDefaultYear(Options.Year);

    FProfileFit = {};
    if (!profileName.isEmpty()) {
        if (ProfileExists(FProfilesFolder, profileName)) {
            const QString path = ProfileFilePath(FProfilesFolder, profileName);
            const TProfileFileError error = ReadCSVConfigFile(path, FConfig);
            if (error == TProfileFileError::None) {
                FConfig.CDateFormat = TDateHelper::GetCurrentDateFormat();
                FProfileFit = CheckProfileFit(FSourceLines, FConfig);
            } else {
                // An empty or damaged profile would give rows without dates or amounts.
                ShowMessage(ProfileFileErrorMessage(error), TMessageIcon::Warning, path);
                DetectCSVStructure(FSourceLines, TDateHelper::GetCurrentDateFormat(), FConfig);
            }
        }
    } else {
        DetectCSVStructure(FSourceLines, TDateHelper::GetCurrentDateFormat(), FConfig);
    }

    const qsizetype firstNew = FList.Transactions().size();
    int result = ConvertSourceLines(label);
    if (result == 0) {
        // Nothing with this mapping: recognise the columns and try once more.
        SelectAutoProfile();
        DetectCSVStructure(FSourceLines, TDateHelper::GetCurrentDateFormat(), FConfig);
        result = ConvertSourceLines(label);
    }
    if (Options.ChargesPositive) {
        const QList<TParsedTransaction*>& all = FList.Transactions();
        for (qsizetype i = firstNew; i < all.size(); ++i)
            NegateAmounts(*all.at(i));
    }
    UpdateTransactionsView();
    if (remapOnEmpty && result == 0)
        ShowMessage(msg::NoTransactionsFound, TMessageIcon::None, FileName);
    Accounts.Update(FList.Transactions());
    FLoadList.append(QString::number(FList.Rows().size()));
    HelpText = result == 0 ? msg::LoadedNothingHint : msg::LoadedHint.arg(result);
    return result;
}

int TSession::ConvertSourceLines(const QString& label) {
    return ParseCSVLines(FSourceLines, FConfig, nullptr, label, OnRow, OnHeader,
                         &FList.Transactions());
}

} // namespace ledgrin
