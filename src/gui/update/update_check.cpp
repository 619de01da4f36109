/*
 * Drives one update check: Start runs the updater, its offer opens the self-deleting offer dialog
 * over the window, and its finish defers the user message, the end of the program and the Done
 * signal to the next event-loop turn. RunUpdateCheck creates a check parented to the window,
 * allows one at a time, and deletes it after Done.
 */
#include "gui/update/update_check.h"

#include "app/app_storage.h"
#include "gui/update/form_selfupdate.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace ledgrin {

TUpdateCheck::TUpdateCheck(TSelfUpdaterOptions options, IMessageSink& messages, QWidget* window,
                           TUpdateCheckKind kind, QObject* parent)
    : QObject(parent), updater_(std::move(options)), messages_(messages), window_(window),
      kind_(kind) {
    // Default ending: close every window, then leave the event loop.
    EndProgram = [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    };
    connect(&updater_, &TSelfUpdater::OfferReady, this, &TUpdateCheck::Offer);
    connect(&updater_, &TSelfUpdater::Finished, this, &TUpdateCheck::Finished);
}

TUpdateCheck::~TUpdateCheck() {
    // dialog_ is a QPointer, so data() is null once the dialog has deleted itself, and deleting
    // null does nothing.
    delete dialog_.data();
}

void TUpdateCheck::Start() {
    updater_.DoUpdate();
}

void TUpdateCheck::Offer(const TUpdateOffer& offer) {
    // ShowUpdate returns at once; dialog_ clears itself when the dialog deletes itself on close.
    dialog_ = TfmSelfUpdate::ShowUpdate(updater_, offer, window_);
}

void TUpdateCheck::Finished(const TUpdateReport& report) {
    // The dialog closes on the same signal; the message comes after it.
    QTimer::singleShot(0, this, [this, report] {
        // No message is shown when UpdateMessage gives none for this outcome and kind.
        if (const auto message = UpdateMessage(report, kind_))
            messages_.ShowAppMessage(*message);
        // An empty EndProgram leaves the program running even after the new one started.
        if (report.Outcome == TUpdateOutcome::Started && EndProgram)
            EndProgram();
        Q_EMIT Done(report);
    });
}

void RunUpdateCheck(QWidget* window, IMessageSink& messages) {
    // A second click while a check runs would only open a second offer.
    static QPointer<TUpdateCheck> running;
    // running is a QPointer, so it turns null again once the earlier check has been deleted after
    // Done.
    if (running)
        return;
    auto* check = new TUpdateCheck(ApplicationUpdaterOptions(AppStorage()), messages, window,
                                   TUpdateCheckKind::UserAsked, window);
    running = check;
    QObject::connect(check, &TUpdateCheck::Done, check, &QObject::deleteLater);
    check->Start();
}

} // namespace ledgrin
