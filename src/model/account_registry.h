#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace ledgrin {

class TParsedAccount;

// The process-wide account registry: every live TParsedAccount, in creation
// order. Accounts enter and leave it themselves (constructor, destructor); the
// registry deletes those left at the end of the program, last first.

// Every live account, in creation order.
const QList<TParsedAccount*>& RegisteredAccounts();

// The first account, in creation order, whose AccountLabel() equals label
// exactly (letter case matters); null when there is none.
TParsedAccount* FindAccountByLabel(const QString& label);

// A count that changes whenever an account comes, goes or changes its label:
// while it stands, every label lookup gives the answer it gave before.
quint64 AccountRegistryGeneration();

// Deletes every account, last first, with their transactions (what the end of
// the program does). For tests and a fresh start.
void DestroyAllAccounts();

namespace detail {
// Bookkeeping called by TParsedAccount only.
void RegisterAccount(TParsedAccount* account);
void UnregisterAccount(TParsedAccount* account);
void AccountLabelChanged(TParsedAccount* account);
} // namespace detail

} // namespace ledgrin
