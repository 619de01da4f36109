// The main window's "Review Mapping": the column-mapping dialog, then the
// profile saved and the source text converted again with it.

#include "gui/main_window.h"

#include "app/profile_saving.h"
#include "app/session.h"
#include "gui/mapper/csv_mapper_dialog.h"

#include <QPushButton>

namespace ledgrin {

void TfmMain::ReviewMapping() {
    if (IsLoading() || FSession.LoadList().isEmpty())
        return;
    QString name = ProposedProfileName(FSession);
    // A copy: Cancel, or a profile that cannot be written, leaves the mapping
    // in force as it was.
    TCSVConfig config = FSession.Config();
    if (!TfmCSVMapper::DoCSVMapping(FDialogs, this, FSession.SourceLines(), config, name,
                                    FSession.Options.List, FSession.Rules, FSession.View,
                                    FSession.ReadingContext()) ||
        name.isEmpty())
        return;
    if (!StoreProfile(FSession, name, config))
        return;
    UpdateProfileBox();
    RunLoad([&](const TLoadProgressCallback& progress) {
        return std::vector<TLoadResult>{FSession.Reload(progress)};
    });
}

} // namespace ledgrin
