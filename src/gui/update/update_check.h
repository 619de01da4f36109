#pragma once

#include "app/messages.h"
#include "update/self_updater.h"
#include "update/update_outcome.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ledgrin {

class TfmSelfUpdate;

// One run of "Check For Updates...": checks the server, offers a newer
// version in the "Auto Update" dialog (window-modal over window, the window
// stays responsive), tells the user how it ended through messages and, when
// the new program was started, ends this one.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    TUpdateCheck(TSelfUpdaterOptions options, IMessageSink& messages, QWidget* window,
                 TUpdateCheckKind kind = TUpdateCheckKind::UserAsked, QObject* parent = nullptr);
    ~TUpdateCheck() override;

    void Start();

    // Ends the program once the new one runs: closes every window (their
    // close handlers save the settings) and leaves the event loop. Tests
    // replace it.
    std::function<void()> EndProgram;

    // The offer dialog while it is shown, else nullptr.
    TfmSelfUpdate* Dialog() const { return dialog_; }
    TSelfUpdater& Updater() { return updater_; }

Q_SIGNALS:
    void Done(const ledgrin::TUpdateReport& report);

private:
    void Offer(const TUpdateOffer& offer);
    void Finished(const TUpdateReport& report);

    TSelfUpdater updater_;
    IMessageSink& messages_;
    QPointer<QWidget> window_;
    TUpdateCheckKind kind_;
    QPointer<TfmSelfUpdate> dialog_;
};

// The main window's "Check For Updates..." command: a check with the running
// program's options and settings that deletes itself when done. Does nothing
// while an earlier check still runs.
void RunUpdateCheck(QWidget* window, IMessageSink& messages);

} // namespace ledgrin
