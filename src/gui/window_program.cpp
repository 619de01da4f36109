/*
 * Runs the windowed program: sets the application's name, desktop file and icon, routes session
 * messages to message boxes, starts storage, translator and session, then shows the main window
 * and defers loading the command line, restoring remembered accounts and the first-idle step until
 * the event loop is running. Both settings stores are flushed after the loop ends.
 */
#include "gui/window_program.h"

#include "app/app_storage.h"
#include "app/messages.h"
#include "app/session.h"
#include "app/session_start.h"
#include "gui/main_window.h"
#include "gui/user_dialogs.h"
#include "i18n/language_settings.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace ledgrin {

namespace {

// The session's messages as message boxes over the active window.
class TDialogMessages : public IMessageSink {
public:
    explicit TDialogMessages(IUserDialogs& dialogs) : FDialogs(dialogs) {}
    void ShowAppMessage(const TAppMessage& message) override {
        // Uses whichever window is active when the message arrives; that can be null, and the box
        // then has no parent.
        FDialogs.ShowMessage(QApplication::activeWindow(), message);
    }

private:
    IUserDialogs& FDialogs;
};

} // namespace

int RunWindow(int& argc, char** argv, const QStringList& arguments) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ledgrin"));
    QApplication::setDesktopFileName(QStringLiteral("ledgrin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ledgrin")));

    TStandardDialogs dialogs;
    TDialogMessages messages(dialogs);
    TSession session(messages);
    // Storage files are set up before anything below reads AppStorage.
    InitStorageFiles(QStringLiteral("Ledgrin"));
    StartTranslator(AppStorage(), UserLanguageFolder());
    // No "installed" day yet: the first run on this account (StartSession
    // stores the day; nothing is reported anywhere).
    const bool firstRun = AppStorage().ReadString(QStringLiteral("installed"), QString()).isEmpty();
    // Must come after firstRun has been read.
    StartSession(session);

    TfmMain window(session, dialogs);
    window.RestoreWindowSettings();
    window.show();
    // Zero-delay timer: runs on the first turn of the event loop, after the window is shown; the
    // reference capture relies on window and session outliving app.exec.
    QTimer::singleShot(0, &window, [&] {
        window.LoadCommandLine(arguments);
        RestoreRememberedAccounts(session);
        window.FirstIdle(firstRun);
    });
    const int status = app.exec();
    // Settings are written out after the event loop has ended, before the stores go away.
    AppStorage().Flush();
    CompanyStorage().Flush();
    return status;
}

} // namespace ledgrin
