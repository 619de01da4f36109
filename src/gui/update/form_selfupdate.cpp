/*
 * Builds the update-offer dialog in code and keeps it in step with a TSelfUpdater. The constructor
 * lays out the controls, fills the description and product link from the offer, and connects the
 * updater's progress and finish signals. "Update Now" disables itself and calls Proceed; "Later"
 * and closing the window go through reject, which cancels the updater. The updater's finish report
 * picks the result code passed to done, and Translate sets every caption and accessible name.
 */
#include "gui/update/form_selfupdate.h"

#include "update/update_texts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgrin {

namespace {

// Sets the Qt object name, so the control can be found by name, and returns the same widget so
// creating and naming fit in one expression.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfmSelfUpdate::TfmSelfUpdate(TSelfUpdater& updater, const TUpdateOffer& offer, QWidget* parent)
    : QDialog(parent), updater_(updater), offer_(offer) {
    setObjectName(QStringLiteral("TfmSelfUpdate"));
    // Default link handler; OpenUrl is a public member and can be replaced after construction,
    // before the link is clicked.
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    laNewVersion = Named(new QLabel(this), "laNewVersion");
    QFont large = laNewVersion->font();
    // Half again the label's font size, in bold: a 10 pt font becomes 15 pt.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    laNewVersion->setFont(large);
    laDetails = Named(new QLabel(this), "laDetails");
    meDescription = Named(new QPlainTextEdit(this), "meDescription");
    meDescription->setReadOnly(true);
    meDescription->setPlainText(offer_.Description);
    laDetails->setBuddy(meDescription);

    const QString page = offer_.ProductUrl.toString();
    laProductURL = Named(new QLabel(this), "laProductURL");
    // The address is HTML-escaped before it goes into the rich-text link, so characters such as &
    // or < cannot break the markup; tooltip and accessible name get the raw text.
    laProductURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
    laProductURL->setToolTip(page);
    laProductURL->setAccessibleName(page);
    laProductURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                          Qt::LinksAccessibleByKeyboard);
    // The href that linkActivated passes is ignored; the offer's URL itself goes to OpenUrl.
    connect(laProductURL, &QLabel::linkActivated, this, [this] { OpenUrl(offer_.ProductUrl); });

    pbProgress = Named(new QProgressBar(this), "pbProgress");
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    // Stays hidden until the updater's first progress report.
    pbProgress->setVisible(false);

    btUpdateNow = Named(new QPushButton(this), "btUpdateNow");
    btUpdateNow->setDefault(true);
    btLater = Named(new QPushButton(this), "btLater");
    connect(btUpdateNow, &QPushButton::clicked, this, &TfmSelfUpdate::UpdateNow);
    connect(btLater, &QPushButton::clicked, this, &TfmSelfUpdate::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btUpdateNow);
    buttons->addWidget(btLater);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laNewVersion);
    layout->addWidget(laDetails);
    layout->addWidget(meDescription, 1);
    layout->addWidget(laProductURL);
    layout->addWidget(pbProgress);
    layout->addLayout(buttons);
    resize(480, 320);

    // Every progress report shows the bar and sets its position within the 0 to 100 range set
    // above.
    connect(&updater_, &TSelfUpdater::ProgressChanged, this, [this](int position) {
        pbProgress->setVisible(true);
        pbProgress->setValue(position);
    });
    connect(&updater_, &TSelfUpdater::Finished, this, &TfmSelfUpdate::UpdaterFinished);
    // Captions are set last because Translate touches every control created above.
    Translate();
}

TfmSelfUpdate* TfmSelfUpdate::ShowUpdate(TSelfUpdater& updater, const TUpdateOffer& offer,
                                         QWidget* parent) {
    auto* dialog = new TfmSelfUpdate(updater, offer, parent);
    // The dialog deletes itself on close, so the returned pointer is only valid until then;
    // holders track it with a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal over parent, application-modal without one; show() returns at once instead of
    // running a local event loop.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

void TfmSelfUpdate::Translate() {
    setWindowTitle(UpdateText(TUpdateText::DialogCaption));
    laNewVersion->setText(
        UpdateText(TUpdateText::NewVersion).replace(QLatin1String("%s"), offer_.Version));
    laNewVersion->setAccessibleName(laNewVersion->text());
    laDetails->setText(UpdateText(TUpdateText::Details));
    laDetails->setAccessibleName(laDetails->text());
    // The description field reuses the details label's text as its accessible name.
    meDescription->setAccessibleName(laDetails->text());
    pbProgress->setAccessibleName(UpdateText(TUpdateText::Downloading));
    btUpdateNow->setText(UpdateText(TUpdateText::UpdateNow));
    btUpdateNow->setAccessibleName(btUpdateNow->text());
    btLater->setText(UpdateText(TUpdateText::Later));
    btLater->setAccessibleName(btLater->text());
}

void TfmSelfUpdate::UpdateNow() {
    // Disabled first so a second click cannot call Proceed again.
    btUpdateNow->setEnabled(false);
    updater_.Proceed();
}

void TfmSelfUpdate::reject() {
    // Stops a running download; the updater's finish then closes the dialog.
    updater_.Cancel();
    // If the updater's finish already closed the dialog during Cancel, it is no longer visible and
    // done is not called a second time; otherwise the dialog ends here with Cancel.
    if (isVisible())
        done(Cancel);
}

void TfmSelfUpdate::UpdaterFinished(const TUpdateReport& report) {
    // Started maps to Ok, Declined to Cancel, and every other outcome to Abort.
    switch (report.Outcome) {
    case TUpdateOutcome::Started:
        done(Ok);
        break;
    case TUpdateOutcome::Declined:
        done(Cancel);
        break;
    default:
        done(Abort);
        break;
    }
}

} // namespace ledgrin
