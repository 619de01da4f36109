/*
 * Maps an update check's outcome to a result number and to the message, if any, that the user is
 * shown. Automatic checks stay silent when the program is up to date or the check failed.
 */
#include "update/update_outcome.h"

#include "update/update_texts.h"

namespace ledgrin {

int UpdateResultCode(TUpdateOutcome outcome) {
    switch (outcome) {
    case TUpdateOutcome::UpToDate:
        return 0;
    case TUpdateOutcome::Started:
        return 1;
    case TUpdateOutcome::Failed:
    case TUpdateOutcome::SystemInstall:
    case TUpdateOutcome::RestartByHand:
        // RestartByHand also gives 2, even though its program is already replaced, because the new
        // program is not running.
        return 2;
    case TUpdateOutcome::CheckFailed:
    case TUpdateOutcome::Declined:
        return 3;
    }
    // Reached only for a value outside the enumeration, which counts as nothing fetched.
    return 3;
}

std::optional<TAppMessage> UpdateMessage(const TUpdateReport& report, TUpdateCheckKind kind) {
    const bool userAsked = kind == TUpdateCheckKind::UserAsked;
    switch (report.Outcome) {
    case TUpdateOutcome::UpToDate:
        if (!userAsked)
            return std::nullopt;
        return TAppMessage{UpdateText(TUpdateText::UpToDate), TMessageIcon::Information, {}};
    case TUpdateOutcome::Failed:
        return TAppMessage{UpdateText(TUpdateText::NotAvailable), TMessageIcon::Information,
                           report.Reason};
    case TUpdateOutcome::SystemInstall:
        return TAppMessage{
            UpdateText(TUpdateText::SystemInstall).replace(QLatin1String("%s"), report.Version),
            TMessageIcon::Information, report.Reason};
    case TUpdateOutcome::RestartByHand:
        return TAppMessage{UpdateText(TUpdateText::RestartByHand), TMessageIcon::Information, {}};
    case TUpdateOutcome::CheckFailed:
        if (!userAsked)
            return std::nullopt;
        // The window shows Text only: the reason goes on its own line.
        return TAppMessage{UpdateText(TUpdateText::CheckFailed) + QLatin1Char('\n') + report.Reason,
                           TMessageIcon::Warning, report.Reason};
    case TUpdateOutcome::Started:
    case TUpdateOutcome::Declined:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ledgrin
