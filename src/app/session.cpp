/*
 * Carries out the session's profile selection, list commands and observer notices. Each list
 * command changes FList first and then tells every registered observer through Notify: ListReset
 * after rebuilds, sorts and option changes, or RowsChanged for the smallest span covering the
 * touched display rows after ticks and sign changes. Option setters store into Options and also
 * send OptionsChanged. The session holds observers as raw pointers in the order they were added,
 * and each must remove itself before it is destroyed.
 */
#include "app/session.h"

#include "app/profile_names.h"
#include "app/transaction_view.h"
#include "app/transaction_view_text.h"
#include "model/parsed_transaction.h"

#include <QDir>

#include <algorithm>

namespace ledgrin {

TSession::TSession(IMessageSink& messages) : FMessages(messages) {}

TSession::~TSession() {
    // Emptying the list here also sends ListReset and AccountsChanged to any observer still
    // registered.
    ClearListView();
}

void TSession::ShowMessage(const QString& text, TMessageIcon icon, const QString& subject) {
    FMessages.ShowAppMessage({text, icon, subject});
}

void TSession::SetProfilesFolder(const QString& folder) {
    // A non-empty folder is stored with a trailing "/"; an empty folder stays empty and nothing is
    // created.
    FProfilesFolder = folder;
    if (!FProfilesFolder.isEmpty() && !FProfilesFolder.endsWith(QLatin1Char('/')))
        FProfilesFolder += QLatin1Char('/');
    if (!FProfilesFolder.isEmpty())
        QDir().mkpath(FProfilesFolder);
}

void TSession::UpdateProfileList() {
    const QStringList names = ListProfileNames(FProfilesFolder);
    // A folder without profiles leaves the previous entries as they were instead of reducing them
    // to the auto entry alone.
    if (names.isEmpty())
        return;
    FProfileEntries = QStringList{AutoProfileEntry} + names;
}

bool TSession::SelectProfile(const QString& name) {
    // The name is checked before it is used with the folder; a bad name shows a message, a missing
    // file fails quietly, and in both cases FCurrentProfile keeps its old value.
    if (!IsSafeProfileName(name)) {
        ShowMessage(msg::BadProfileName, TMessageIcon::Error, name);
        return false;
    }
    if (!ProfileExists(FProfilesFolder, name))
        return false;
    FCurrentProfile = name;
    return true;
}

void TSession::ClearListView() {
    FList.Clear();
    FLoadList.clear();
    FSources.clear();
    Accounts.Clear();
    Notify([](ISessionObserver& o) { o.ListReset(); });
    Notify([](ISessionObserver& o) { o.AccountsChanged(); });
}

void TSession::UpdateTransactionsView() {
    FList.Rebuild(Options.List, Rules, FReading.Dates);
    Notify([](ISessionObserver& o) { o.ListReset(); });
}

void TSession::RepopulateItems() {
    // Unlike Rebuild in UpdateTransactionsView, Refill keeps the rows' ticks.
    FList.Refill(Options.List, Rules, FReading.Dates);
    Notify([](ISessionObserver& o) { o.ListReset(); });
}

void TSession::RulesEdited() {
    FList.RemapRules(Rules);
    Notify([](ISessionObserver& o) { o.ListReset(); });
}

void TSession::Notify(const std::function<void(ISessionObserver&)>& call) {
    // Observers may remove themselves while told: iterate over a copy.
    const std::vector<ISessionObserver*> observers = FObservers;
    for (ISessionObserver* o : observers)
        call(*o);
}

void TSession::AddObserver(ISessionObserver* observer) {
    // A null pointer or one already registered is ignored, so each observer hears a notice once.
    if (observer && std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
        FObservers.push_back(observer);
}

void TSession::RemoveObserver(ISessionObserver* observer) {
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}

namespace {

// The span of display positions a command touched, for one change notice.
std::pair<qsizetype, qsizetype> Span(const std::vector<qsizetype>& rows, qsizetype count) {
    // first starts at count and last at -1, so when no row is in range first ends above last and
    // callers send nothing. Rows {5, 2, 9} with count 8: 9 is skipped and the span is 2 to 5.
    qsizetype first = count, last = -1;
    for (qsizetype r : rows) {
        if (r < 0 || r >= count)
            continue;
        first = std::min(first, r);
        last = std::max(last, r);
    }
    return {first, last};
}

} // namespace

void TSession::SetRowsChecked(const std::vector<qsizetype>& rows, bool checked) {
    FList.SetChecked(rows, checked);
    // A pair, not a structured binding: clang 14 cannot capture bindings in a lambda.
    const std::pair<qsizetype, qsizetype> span = Span(rows, qsizetype(FList.Rows().size()));
    if (span.first <= span.second)
        Notify([&](ISessionObserver& o) { o.RowsChanged(span.first, span.second); });
}

void TSession::ReverseSigns(const std::vector<qsizetype>& rows) {
    FList.ReverseSigns(rows);
    // A pair, not a structured binding: clang 14 cannot capture bindings in a lambda.
    const std::pair<qsizetype, qsizetype> span = Span(rows, qsizetype(FList.Rows().size()));
    if (span.first <= span.second)
        Notify([&](ISessionObserver& o) { o.RowsChanged(span.first, span.second); });
}

void TSession::ReverseAmount(qsizetype row) {
    // The one-row form of the sign reversal, with the same span notice.
    ReverseSigns({row});
}

void TSession::SortList(int column, int direction) {
    const TSortKey key = SortKeyOfColumn(column);
    // The lambda reads each transaction's value through View, so the sort follows the view's
    // current column settings.
    FList.Sort(key, direction,
               [this, column](const TParsedTransaction& t) { return View.ColumnValue(t, column); });
    Notify([](ISessionObserver& o) { o.ListReset(); });
}

void TSession::SetListOptions(const TListOptions& options) {
    Options.List = options;
    // Derived again, not rebuilt: rows the user unticked stay unticked.
    RepopulateItems();
    Notify([](ISessionObserver& o) { o.OptionsChanged(); });
}

void TSession::SetShowDates(TShowDates display) {
    Options.ShowDates = display;
    ::ledgrin::SetShowDates(display, View);
    Notify([](ISessionObserver& o) { o.OptionsChanged(); });
    Notify([](ISessionObserver& o) { o.ListReset(); });
}

void TSession::NotifyOptionsChanged() {
    Notify([](ISessionObserver& o) { o.OptionsChanged(); });
}

void TSession::NotifyRulesChanged() {
    // TRuleTableModel answers this notice by resetting its grid.
    Notify([](ISessionObserver& o) { o.RulesChanged(); });
}

} // namespace ledgrin
