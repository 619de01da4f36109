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
// A settings file that exists but cannot be used (it cannot be read, is larger
// than MaxSettingsFileBytes, is no regular file, or its text cannot be decoded
// exactly) is never written: reads give their defaults, writes return false
// (LastError() says why) and the file keeps what it holds.
//
// Before a file is assigned, reads give their default and writes do nothing.
// Nothing here throws; unreadable values read as the default.
class TStorage {
public:
    TStorage() = default;
    ~TStorage(); // flushes what a failed write left pending
    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    // Settings files above this size are not read (nor written over).
    static constexpr qint64 MaxSettingsFileBytes = qint64(32) * 1024 * 1024;

    // Flushes the current file, then reads aFileName (a missing file reads as
    // empty and is created by the first write; one that cannot be used reads as
    // empty and is left alone, see ReadError).
    void AssignFile(const QString& aFileName);
    // Why the assigned file cannot be used ("it is larger than 32 MB"); empty
    // when it can (or is missing).
    const QString& ReadError() const { return FReadError; }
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
    // Reads the assigned file into FIni; why it cannot be used, or empty.
    QString readFile();

    QString FIniFileName;
    TIniDocument FIni;
    bool FPending = false;
    QString FLastError;
    QString FReadError;
};

} // namespace ledgrin
