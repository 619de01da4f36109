#include "app/session.h"

#include "app/profile_names.h"

#include <QDir>

namespace ledgrin {

TSession::TSession(IMessageSink& messages) : FMessages(messages) {}

TSession::~TSession() {
    ClearListView();
}

void TSession::ShowMessage(const QString& text, TMessageIcon icon, const QString& subject) {
    FMessages.ShowAppMessage({text, icon, subject});
}

void TSession::SetProfilesFolder(const QString& folder) {
    FProfilesFolder = folder;
    if (!FProfilesFolder.isEmpty() && !FProfilesFolder.endsWith(QLatin1Char('/')))
        FProfilesFolder += QLatin1Char('/');
    if (!FProfilesFolder.isEmpty())
        QDir().mkpath(FProfilesFolder);
}

void TSession::UpdateProfileList() {
    const QStringList names = ListProfileNames(FProfilesFolder);
    if (names.isEmpty())
        return;
    FProfileEntries = QStringList{AutoProfileEntry} + names;
}

bool TSession::SelectProfile(const QString& name) {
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
    Accounts.Clear();
}

void TSession::UpdateTransactionsView() {
    FList.Rebuild(Options.List, Rules);
}

void TSession::RepopulateItems() {
    FList.Refill(Options.List, Rules);
}

} // namespace ledgrin
