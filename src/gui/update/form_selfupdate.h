#pragma once

#include "update/self_updater.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ledgrin {

// The "Auto Update" dialog: what is new in the offered version, the product
// page, a progress bar, "Update Now" and "Later". It shows what the updater
// reports and forwards the user's choices to it; it downloads nothing itself.
//
// Ends with Ok when the new program was started, Abort when the download or
// its installation failed, Cancel for "Later" (which also stops a running
// download) or a closed dialog.
class TfmSelfUpdate : public QDialog {
    Q_OBJECT
public:
    enum TModalResult { Cancel = QDialog::Rejected, Ok = QDialog::Accepted, Abort = 2 };

    TfmSelfUpdate(TSelfUpdater& updater, const TUpdateOffer& offer, QWidget* parent = nullptr);

    // Shows the offer modal to parent (to the application without one) and
    // returns at once; the dialog deletes itself when it closes, and its
    // finished() signal carries the TModalResult.
    static TfmSelfUpdate* ShowUpdate(TSelfUpdater& updater, const TUpdateOffer& offer,
                                     QWidget* parent);

    // Sets every caption from the current language's texts.
    void Translate();

    // Opens the product page (the default browser); tests replace it.
    std::function<void(const QUrl&)> OpenUrl;

    void reject() override;

private:
    void UpdateNow();
    void UpdaterFinished(const TUpdateReport& report);

    TSelfUpdater& updater_;
    TUpdateOffer offer_;
    QLabel* laNewVersion = nullptr;
    QLabel* laDetails = nullptr;
    QPlainTextEdit* meDescription = nullptr;
    QLabel* laProductURL = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* btUpdateNow = nullptr;
    QPushButton* btLater = nullptr;
};

} // namespace ledgrin
