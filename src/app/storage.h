#pragma once

#include "app/ini_document.h"

#include <QString>
#include <QStringList>

namespace ledgrin {

// Typed settings in the section "main" of one INI file (see TIniDocument for
// the format). Integers are decimal, booleans "1" and "0" (any other integer
// reads as true), texts are stored flat and trimmed. A string list keeps its
// count under its key in "main" and its items under "0", "1", … in the section
// "main_" + key.
//
// The file is read once by AssignFile and kept in memory. Every write goes to
// disk before it returns: the whole file is written to a temporary file in the
// same folder and renamed over the old one, so a crash or a full disk leaves
// either the old file or the new one, never a part. When that fails the write
// returns false, LastError() says why, the old file stays as it was and the
// change is kept in memory for the next write or Flush.
//
// Before a file is assigned, reads give their default and writes do nothing.
// Nothing here throws; unreadable values read as the default.
class TStorage {
public:
    TStorage() = default;
    ~TStorage(); // flushes what a failed write left pending
    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    // Flushes the current file, then reads aFileName (a missing or unreadable
    // file reads as empty; it is created by the first write).
    void AssignFile(const QString& aFileName);
    // Forgets the file without writing it (for tests and a fresh start).
    void Close();
    const QString& FileName() const { return FIniFileName; }
    bool HasFile() const { return !FIniFileName.isEmpty(); }

    QString ReadString(const QString& key, const QString& value = QString()) const;
    bool WriteString(const QString& key, const QString& value);
    int ReadInteger(const QString& key, int value) const;
    bool WriteInteger(const QString& key, int value);
    bool ReadBoolean(const QString& key, bool value) const;
    bool WriteBoolean(const QString& key, bool value);
    // Clears value and fills it with the stored items in order, skipping empty
    // ones; leaves value untouched when no file is assigned.
    void ReadStringList(const QString& key, QStringList& value) const;
    // Stores the count (removing it for an empty list), replaces the items.
    bool WriteStringList(const QString& key, const QStringList& value);
    bool DeleteValue(const QString& key);
    // Writes pending changes; true when nothing is pending afterwards.
    bool Flush();

    // Why the last failed write failed; empty after a successful one.
    const QString& LastError() const { return FLastError; }

    // The section of the values and the prefix of the list sections.
    static QString MainSection() { return QStringLiteral("main"); }
    static QString ListSection(const QString& key) { return MainSection() + u'_' + key; }

private:
    bool Writable(const QString& key);

    QString FIniFileName;
    TIniDocument FIni;
    bool FPending = false;
    QString FLastError;
};

} // namespace ledgrin
