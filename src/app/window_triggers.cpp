/*
 * Decides how the window reacts when an input option changes, looking only at whether the last
 * load came from the clipboard and whether the file box names an existing file. Also picks the
 * folder the open-file dialog starts in.
 */
#include "app/window_triggers.h"

#include "app/session.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ledgrin {

TTriggerAction ActionForTrigger(TTrigger trigger, const TSession& session,
                                const QString& fileBoxPath) {
    switch (trigger) {
    case TTrigger::ProfileChanged:
    case TTrigger::InputDateFormatChanged:
    case TTrigger::ChargesChanged:
    case TTrigger::FieldSeparatorChanged:
        return TTriggerAction::Reload;
    case TTrigger::InputEncodingChanged:
    case TTrigger::ParseAsIsChanged:
    case TTrigger::YearChanged:
        if (session.LastLoadWasClipboard())
            return trigger == TTrigger::InputEncodingChanged ? TTriggerAction::Nothing
                                                             : TTriggerAction::Reload;
        // A file box that names a missing file or a folder gives Nothing, because there is no file
        // to read again.
        return QFileInfo(fileBoxPath).isFile() ? TTriggerAction::ReadFileAgain
                                               : TTriggerAction::Nothing;
    }
    return TTriggerAction::Nothing;
}

QString DownloadsFolder() {
    const QString downloads = QDir::home().filePath(QStringLiteral("Downloads"));
    if (QFileInfo(downloads).isDir())
        return downloads;
    // Documents comes from QStandardPaths, which gives an empty string when that location cannot
    // be determined.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString OpenDialogFolder(const QString& fileBoxPath) {
    if (!fileBoxPath.isEmpty()) {
        const QString folder = QFileInfo(fileBoxPath).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return DownloadsFolder();
}

} // namespace ledgrin
