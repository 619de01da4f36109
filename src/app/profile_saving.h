#pragma once

#include <QString>

namespace ledgrin {

class TSession;
struct TCSVConfig;

// The name "Review Mapping" proposes for the mapping it saves: the selected
// profile, else "Mapping" with the smallest free number.
QString ProposedProfileName(const TSession& session);

// Saves config as the profile `name` in the profiles folder (replacing a file of
// that name), remembers it as the current profile ("CurrentProfile"), refreshes
// the profile list and selects it. A name that is empty or would leave the
// profiles folder ("../x", "a/b") is refused with a message, as is a file that
// cannot be written; false then, and nothing changes. The caller converts the
// source text again (the window with its progress bar).
bool StoreProfile(TSession& session, const QString& name, const TCSVConfig& config);

// StoreProfile, then the source text converted again with the profile.
bool SaveProfile(TSession& session, const QString& name, const TCSVConfig& config);

} // namespace ledgrin
