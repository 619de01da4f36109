/*
 * Reads the saved settings into a session at start and writes them back from the session's
 * options, rules and accounts. StartSession must run before the window uses the options. It
 * restores options and rules, applies the date display to the view and sets the profiles folder;
 * only after that does it select the stored profile. RestoreRememberedAccounts reads the
 * remembered accounts separately. Every setting is written under the key it is read from, and
 * choices are stored as their entry texts, not as ids.
 */
#include "app/session_start.h"

#include "app/app_storage.h"
#include "app/input_encoding.h"
#include "app/messages.h"
#include "app/profile_names.h"
#include "app/session.h"
#include "app/transaction_view_text.h"
#include "model/currencies.h"
#include "model/tdate.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

#include <QDate>
#include <QFileInfo>

namespace ledgrin {

namespace {

// The settings keys.
const QString kParseAsIs = QStringLiteral("nobodydetection");
// Each key is read at start and written by SaveSessionSettings under the same constant, so
// renaming one loses what earlier runs stored.
const QString kChargesSwitch = QStringLiteral("creditcardswitch");
const QString kInputDateFormat = QStringLiteral("inputdateformat");
const QString kInputEncoding = QStringLiteral("inputencoding");
const QString kOutputEncoding = QStringLiteral("ofxoutputencoding");
const QString kBankID = QStringLiteral("DefaultBankID");
const QString kBranchID = QStringLiteral("BranchNumber");
const QString kCurrency = QStringLiteral("DefaultCurrency");
const QString kForceCurrency = QStringLiteral("ForceCurrency");
const QString kDeterministic = QStringLiteral("deterministicreference");
const QString kMemoFromName = QStringLiteral("memopayeeduplicate");
const QString kAllowEmptyName = QStringLiteral("allowemptyname");
const QString kTarget = QStringLiteral("ofxversion");
const QString kShowDates = QStringLiteral("showdates");
const QString kInstalled = QStringLiteral("installed");
const QString kOpenAfterSave = QStringLiteral("OpenAfterSave");
const QString kCurrentProfile = QStringLiteral("CurrentProfile");
const QString kPayeeRules = QStringLiteral("payeemapping");
const QString kPayeeCategoryRules = QStringLiteral("payeecategorymapping");
const QString kCategoryRules = QStringLiteral("categorymapping");
const QString kMemorizedAccounts = QStringLiteral("memorizedaccountids");
const QString kAccountMapping = QStringLiteral("AccountMapping");

// Missing keys take the defaults given here, and date texts that match no entry fall back to the
// first entry. Year and FieldSeparator are never restored from settings.
void RestoreOptions(TSessionOptions& options, const TStorage& s) {
    options.ParseAsIs = s.ReadBoolean(kParseAsIs, false);
    // The switch is stored as an integer and only 1 turns it on; SaveSessionSettings writes 1 or
    // 0.
    options.ChargesPositive = s.ReadInteger(kChargesSwitch, 0) == 1;
    options.InputDateFormat = InputDateFormatChoice(s.ReadString(kInputDateFormat, QString()));
    TOutputOptions& out = options.Output;
    out.Encoding = OFXEncodingChoice(s.ReadString(kOutputEncoding, QString()));
    out.BankID = s.ReadString(kBankID, QString());
    out.BranchID = s.ReadString(kBranchID, QString());
    out.Currency = CurrencyChoice(s.ReadString(kCurrency, QStringLiteral("USD")));
    out.ForceCurrency = s.ReadBoolean(kForceCurrency, false);
    out.DeterministicReference = s.ReadBoolean(kDeterministic, false);
    // This is the only list option that defaults to on when its key is missing.
    options.List.MemoFromName = s.ReadBoolean(kMemoFromName, true);
    options.List.AllowEmptyName = s.ReadBoolean(kAllowEmptyName, false);
    out.Target = OFXTargetChoice(s.ReadString(kTarget, QString()));
    options.InputEncoding = InputEncodingChoice(s.ReadString(kInputEncoding, QString()));
    options.ShowDates = ShowDatesChoice(s.ReadString(kShowDates, QString()));
    out.OpenAfterSave = s.ReadBoolean(kOpenAfterSave, false);
}

} // namespace

// A settings read error is shown as a warning naming the settings file, and start then goes on
// with whatever values could be read.
void StartSession(TSession& session) {
    InitStorageFiles(QStringLiteral("Ledgrin"));
    const TStorage& settings = AppStorage();
    if (!settings.ReadError().isEmpty())
        session.ShowMessage(msg::SettingsNotRead.arg(settings.ReadError()), TMessageIcon::Warning,
                            settings.FileName());
    RestoreOptions(session.Options, settings);
    settings.ReadStringList(kPayeeRules, session.Rules.Payee);
    settings.ReadStringList(kPayeeCategoryRules, session.Rules.PayeeCategory);
    settings.ReadStringList(kCategoryRules, session.Rules.Category);

    // The date display is applied to the view right after the options are restored, so the list
    // uses the stored format from the start.
    SetShowDates(session.Options.ShowDates, session.View);

    const QDate today = QDate::currentDate();
    // The year used to fill missing years is always today's year and is never taken from the
    // settings.
    session.Options.Year = today.year();

    // This runs only on the first start, which stores the number of days from TDateEpoch to today
    // and flushes at once. Later starts find the key already set and leave it alone.
    if (settings.ReadString(kInstalled, QString()).isEmpty()) {
        AppStorage().WriteString(kInstalled, QString::number(TDateEpoch().daysTo(today)));
        AppStorage().Flush();
    }

    // The profiles folder sits beside the company storage file, for example "/cfg/company.ini"
    // gives "/cfg/CSV Mappings/". The list is refreshed before the stored name is selected so that
    // the name can be found.
    session.SetProfilesFolder(QFileInfo(CompanyStorage().FileName()).absolutePath() +
                              QStringLiteral("/CSV Mappings/"));
    session.UpdateProfileList();
    const QString current = settings.ReadString(kCurrentProfile, QString());
    if (!current.isEmpty())
        session.SelectProfile(current);
}

// Fills the session's remembered account lists from the settings. StartSession does not call this,
// so the caller decides when it runs.
void RestoreRememberedAccounts(TSession& session) {
    AppStorage().ReadStringList(kMemorizedAccounts, session.Accounts.MemorizedAccounts);
    AppStorage().ReadStringList(kAccountMapping, session.Accounts.MemorizedAccountMapping);
}

// Choices are written as their entry texts, which the Choice functions read back at the next
// start.
void SaveSessionSettings(TSession& session) {
    TStorage& s = AppStorage();
    const TSessionOptions& o = session.Options;
    s.WriteString(kInputDateFormat, InputDateFormatEntry(o.InputDateFormat));
    s.WriteBoolean(kOpenAfterSave, o.Output.OpenAfterSave);
    s.WriteBoolean(kDeterministic, o.Output.DeterministicReference);
    s.WriteString(kCurrency, o.Output.Currency);
    s.WriteBoolean(kForceCurrency, o.Output.ForceCurrency);
    s.WriteString(kBankID, o.Output.BankID);
    s.WriteString(kBranchID, o.Output.BranchID);
    s.WriteString(kOutputEncoding, OFXEncoding(o.Output.Encoding).Name);
    s.WriteBoolean(kMemoFromName, o.List.MemoFromName);
    s.WriteBoolean(kAllowEmptyName, o.List.AllowEmptyName);
    s.WriteString(kTarget, OFXTargetName(o.Output.Target));
    // A profile whose file is gone counts as no profile, so the key is removed and the next start
    // selects nothing.
    if (session.CurrentProfileName().isEmpty())
        s.DeleteValue(kCurrentProfile);
    else
        s.WriteString(kCurrentProfile, session.CurrentProfileName());
    s.WriteBoolean(kParseAsIs, o.ParseAsIs);
    s.WriteInteger(kChargesSwitch, o.ChargesPositive ? 1 : 0);
    s.WriteString(kInputEncoding, InputEncodingEntry(o.InputEncoding));
    // The rules are cleaned in place before they are written, so the session's own lists change
    // too.
    MappingCleanup(session.Rules.Payee);
    MappingCleanup(session.Rules.PayeeCategory);
    MappingCleanup(session.Rules.Category);
    s.WriteStringList(kPayeeRules, session.Rules.Payee);
    s.WriteStringList(kPayeeCategoryRules, session.Rules.PayeeCategory);
    s.WriteStringList(kCategoryRules, session.Rules.Category);
    s.WriteStringList(kMemorizedAccounts, session.Accounts.MemorizedAccounts);
    s.WriteStringList(kAccountMapping, session.Accounts.MemorizedAccountMapping);
    s.WriteString(kShowDates, ShowDatesEntry(o.ShowDates));
}

} // namespace ledgrin
