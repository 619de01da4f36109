#pragma once

#include <QString>

namespace ledgrin {

class TSession;

// The input options of the window whose change converts the statement again.
enum class TTrigger {
    ProfileChanged,
    InputDateFormatChanged,
    ChargesChanged,
    FieldSeparatorChanged,
    InputEncodingChanged,
    ParseAsIsChanged,
    YearChanged,
};

// What a change does: nothing, convert the source text of the list again, or
// read the file in the file box again (emptying the list first).
enum class TTriggerAction { Nothing, Reload, ReadFileAgain };

// The action for a trigger. Options that shape the conversion reload the
// source text. Reading options read the file in the file box again ("Parse as
// is", the year, and the input encoding, which would otherwise change nothing
// on screen); after a clipboard load those convert the pasted text again
// instead of replacing it by the file's rows (the encoding then has nothing to
// read again).
TTriggerAction ActionForTrigger(TTrigger trigger, const TSession& session,
                                const QString& fileBoxPath);

// The folder the file dialog starts in when it has none yet: the file box's
// folder when that exists, else the user's Downloads folder, else Documents.
QString OpenDialogFolder(const QString& fileBoxPath);
// "Downloads" in the home folder when it exists, else the Documents folder.
QString DownloadsFolder();

} // namespace ledgrin
