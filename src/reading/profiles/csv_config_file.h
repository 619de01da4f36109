#pragma once

#include "reading/profiles/csv_config.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace ledgrin {

// Mapping profiles on disk: files of KEY=VALUE lines ended by CR LF. None of these throws.

// Config from the lines of a profile file. Keys are matched ignoring case and the first
// line with a key wins; values are taken untrimmed; lines without "=" and unknown keys
// are ignored; a missing key reads as empty. PAYEE stands in for an empty NAME;
// HASHEADER is true only for "1"; a missing, non-numeric or non-positive STARTLINE
// gives 1; an empty FIELDSEPARATOR keeps the system list separator. CDateFormat gets
// the default and ReadyWithoutReview stays false: neither is stored.
void ReadCSVConfig(const QStringList& lines, TCSVConfig& config);

// Replaces the lines with those of Config: every setting with a value, in the fixed key
// order; HASHEADER, STARTLINE and FIELDSEPARATOR always.
void WriteCSVConfig(const TCSVConfig& config, QStringList& lines);

// The lines of a profile file: a UTF-8 or UTF-16 byte-order mark selects that encoding;
// without one, bytes that are valid UTF-8 and hold a multi-byte sequence are UTF-8, any
// others Windows-1252. Lines end at CR LF, LF or CR.
QStringList DecodeCSVConfigFile(QByteArrayView bytes);

// The bytes of a profile file: each line ended by CR LF, in Windows-1252 without a
// byte-order mark; in UTF-8 with a byte-order mark only when some character has no
// Windows-1252 form (Hebrew or Japanese column names), so nothing is lost.
QByteArray EncodeCSVConfigFile(const QStringList& lines);

// Profile files above this size are not read: a profile holds some sixty short lines.
inline constexpr qint64 MaxProfileFileBytes = 1024 * 1024;

// Why a profile file gives no profile.
enum class TProfileFileError {
    None,
    CannotOpen, // missing, unreadable, or not a regular file
    TooLarge,   // above MaxProfileFileBytes
    NotText,    // a NUL or other control characters: not a profile someone saved
    NoSettings, // empty, or not one line sets a profile key
};

// Reads a profile file into Config; on any error Config is cleared. Never throws.
TProfileFileError ReadCSVConfigFile(const QString& path, TCSVConfig& config);

// The same, true exactly when there was no error.
bool LoadCSVConfigFile(const QString& path, TCSVConfig& config);

// Writes Config as a profile file through a temporary file that replaces the old one.
// False, with the reason in *errorMessage when given, when it cannot be written.
bool SaveCSVConfigFile(const QString& path, const TCSVConfig& config,
                       QString* errorMessage = nullptr);

} // namespace ledgrin
