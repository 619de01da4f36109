#pragma once

#include <QtGlobal>

namespace ledgrin {

// Told about changes to a session, so a view updates only what changed. Every
// call comes after the change, on the thread that made it.
class ISessionObserver {
public:
    virtual ~ISessionObserver() = default;
    // A load or reload began (true) or ended (false). While one runs the list's
    // rows must not be read: the conversion is still filling them.
    virtual void LoadingChanged(bool /*loading*/) {}
    // The rows were rebuilt, sorted, cleared or refilled: read them all again.
    virtual void ListReset() {}
    // Ticks or values of the rows at display positions first..last changed.
    virtual void RowsChanged(qsizetype /*first*/, qsizetype /*last*/) {}
    // The source text and column mapping changed (a load or reload).
    virtual void SourceChanged() {}
    // The options (Options) were changed through the session.
    virtual void OptionsChanged() {}
    // The payee and category rules changed.
    virtual void RulesChanged() {}
    // The account panel's accounts changed.
    virtual void AccountsChanged() {}
    // The profile list or the selected profile changed.
    virtual void ProfilesChanged() {}
};

} // namespace ledgrin
