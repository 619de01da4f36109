#pragma once

#include <QString>

namespace ledgrin {

// A security of investment rows, as the security registry knows it.
struct TSecurity {
    QString ID;
    QString TypeID;
    QString Name;
    QString Ticker;
};

// The process-wide security registry: (key, security) pairs in the order they
// were added, owning the securities. Keys are upper-cased security names and
// compare without regard to letter case. Created on first use, freed at exit.

// The security filed under key; null when there is none. Never adds.
TSecurity* FindSecurity(const QString& key);
// Files a new, empty security under key (upper-cased) and returns it; a key
// already filed gives its security instead (keys stay unique).
TSecurity* AddSecurity(const QString& key);
// Number of securities; the security at a 0-based position (null outside).
qsizetype SecurityCount();
const TSecurity* SecurityAt(qsizetype index);
// Empties the registry (for tests and a fresh start); IDs start again at "1".
void ClearSecurityRegistry();

} // namespace ledgrin
