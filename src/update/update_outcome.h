#pragma once

#include "app/messages.h"

#include <QString>

#include <optional>

namespace ledgrin {

// How an update check ended.
enum class TUpdateOutcome {
    UpToDate,      // the server names no later version
    Started,       // the new program is in place and started: end this one
    Failed,        // download, verification, unpacking or replacement failed
    SystemInstall, // a later version exists, but this user may not replace the program
    RestartByHand, // the new program is in place but could not be started
    CheckFailed,   // the version file could not be fetched or read
    Declined,      // "Later", or the dialog closed
};

// The end of one check: the outcome, the version offered (when there was
// one) and why it failed (when it did).
struct TUpdateReport {
    TUpdateOutcome Outcome = TUpdateOutcome::CheckFailed;
    QString Version;
    QString Reason;
};

// The result number of the check: 0 up to date, 1 the new program started,
// 2 the download or its installation failed, 3 nothing fetched or "Later".
int UpdateResultCode(TUpdateOutcome outcome);

// Who asked for the check: the user (the menu command), who wants to hear
// when the server cannot be reached, or the program on its own.
enum class TUpdateCheckKind { UserAsked, Automatic };

// What the user is told when the check has ended; nothing for a started
// update, for "Later" and, on a check the user did not ask for, for a server
// that could not be reached or a program already up to date.
std::optional<TAppMessage> UpdateMessage(const TUpdateReport& report, TUpdateCheckKind kind);

} // namespace ledgrin
