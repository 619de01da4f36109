#pragma once

#include <QString>

namespace ledgrin {

// How a message to the user is marked: the window shows it as the icon of a
// message box, the command line as the word in front of the text.
enum class TMessageIcon { None, Information, Warning, Error };

// One message to the user. Text is the fixed, translatable text; Subject names
// what it is about (a file path, a profile name) where there is one, so a
// console can say which of several inputs failed. Cause is the reason a reader
// gave ("The ZIP archive is damaged"), where there is one. ConsoleText stands in
// for Text on the command line where Text speaks of the window ("click Paste").
// The window shows WindowText(), the command line ConsoleText or Text and Cause.
struct TAppMessage {
    QString Text;
    TMessageIcon Icon = TMessageIcon::None;
    QString Subject;
    QString Cause = {};
    QString ConsoleText = {};
};

// What a message box shows: Text, and the cause below it.
inline QString WindowText(const TAppMessage& message) {
    return message.Cause.isEmpty() ? message.Text
                                   : message.Text + QStringLiteral("\n\n") + message.Cause;
}

// Where the session's messages go. The window implements it with modal message
// boxes, the command line with standard error. A call returns once the user
// has been told (a box closed, a line written).
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowAppMessage(const TAppMessage& message) = 0;
};

// The messages' texts, exactly as the user sees them.
namespace msg {
inline const QString CannotOpenFile =
    QStringLiteral("Cannot open the file. If you have it opened in Excel, please close it first.");
inline const QString CannotOpenExcel = QStringLiteral(
    "It looks like I cannot open this excel file. Please make sure it is not opened in Excel "
    "right now, otherwise save it as CSV or copy to clipboard (press CTRL+A, then CTRL+C) and "
    "click Paste from clipboard here.");
// The command line's words for CannotOpenExcel; the reader's cause follows.
inline const QString CannotReadWorkbook = QStringLiteral("Cannot read this workbook");
inline const QString ClipboardEmpty =
    QStringLiteral("Clipboard appears to be empty. Please your data to clipboard first");
inline const QString ClipboardParseFailed = QStringLiteral("Could not parse what is in clipboard");
inline const QString NoTransactionsFound =
    QStringLiteral("I could not find any transactions in this file. Please check the source tab.");
inline const QString CannotSave = QStringLiteral("Cannot save to this file");
// %1: why (one of the reasons below, or the system's own words such as "No
// space left on device").
inline const QString CannotSaveBecause = QStringLiteral("Cannot save to this file: %1");
inline const QString OutputIsFolder = QStringLiteral("a folder of that name is in the way");
inline const QString OutputNotRegularFile = QStringLiteral(
    "it is not a regular file (a device, a pipe or a socket), so it is not replaced");
inline const QString OutputFolderMissing = QStringLiteral("its folder does not exist");
inline const QString LoadedNothingHint =
    QStringLiteral("The file is loaded, but no bank or credit card transactions are found.");
// %1: the number of transactions.
inline const QString LoadedHint =
    QStringLiteral("The file is loaded and %1 bank or credit card transactions are found.");
inline const QString FileTooLarge =
    QStringLiteral("This file is too large to be read as a statement.");
inline const QString NotUtf8 = QStringLiteral(
    "This file is not UTF-8 text. Please choose its encoding under \"Input encoding\".");
inline const QString NotText =
    QStringLiteral("This file is not a text file and cannot be read as a statement.");
inline const QString NoTransactionsWritten = QStringLiteral("No transactions were written.");
inline const QString UnsupportedFileType =
    QStringLiteral("This kind of file cannot be read: use a CSV, TXT or Excel file.");
inline const QString FileNotFound = QStringLiteral("The file does not exist.");
inline const QString IsAFolder =
    QStringLiteral("This is a folder, not a file: name the statement files in it.");
inline const QString BadProfileName =
    QStringLiteral("This profile name cannot be used: a profile name must not be empty and must "
                   "not contain \"/\", \"\\\" or \"..\".");
inline const QString ProfileCannotOpen = QStringLiteral("The profile cannot be read.");
inline const QString ProfileTooLarge =
    QStringLiteral("The profile is too large to be a column mapping.");
inline const QString ProfileNotText =
    QStringLiteral("The profile is not a text file of column settings.");
inline const QString ProfileNoSettings = QStringLiteral("The profile holds no column settings.");
// %1: why, as the settings store says it ("it is larger than 32 MB").
inline const QString SettingsNotRead =
    QStringLiteral("The settings file cannot be read (%1). It is left as it is, and the default "
                   "settings are used.");
} // namespace msg

} // namespace ledgrin
