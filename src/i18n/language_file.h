#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ledgrin {

// A language file: UTF-8 text (a byte-order mark is skipped) of section lines
// and key=value lines, ending in CR LF, LF or CR:
//
//   [TfmMain]
//   10003 = Browse
//   10019=Date
//
// Only a line whose first non-blank character is "[" opens a section, so a
// value holding "[" ("[auto]") stays a value. Lines before the first section
// belong to "---default---". Values are literal: "%s"/"%d" are filled by the
// program, "&" marks a shortcut.

// The section that holds the lines before the first section line.
inline QString DefaultSectionName() {
    return QStringLiteral("---default---");
}

// A file larger than this is not read at all (a hostile file cannot fill memory).
constexpr qsizetype kMaxLanguageFileBytes = 1024 * 1024;

struct TLanguageSection {
    QString name;      // as written in the file
    QStringList lines; // the section's lines in file order, without the header
};
using TLanguageFileContent = QList<TLanguageSection>;

struct TLanguagePair {
    quint16 key = 0; // 0 for a key that is not a number (no window uses 0)
    QString value;   // trimmed; empty when the line has no "="
};

// The non-empty lines of the bytes (trimmed lines that are empty are dropped),
// after the byte-order mark. Never fails; invalid UTF-8 becomes U+FFFD.
QStringList SplitLanguageFileLines(const QByteArray& bytes);

// Whether the line opens a section: its first character above 32 is "[".
bool IsSectionLine(const QString& line);
// The name of a section line: the text after the first "[" up to the first "]"
// (to the end of the line when there is none), trimmed.
QString SectionNameOf(const QString& line);

// Groups the lines into sections in file order. A name that occurs again
// (letter case ignored) adds no second section: the first one wins, and the
// lines of the later one are dropped.
TLanguageFileContent SplitLanguageSections(const QStringList& lines);
// The lines of the section with that name (case ignored), or null.
const QStringList* FindLanguageSection(const TLanguageFileContent& content, const QString& name);

// The key and value of a line: key before the first "=", value after it, both
// trimmed. A key that is no decimal number reads as 0; a number outside 0 to
// 65535 gives nothing, so it can never wrap onto another window's key.
std::optional<TLanguagePair> ParseLanguagePair(const QString& line);

// Fills the placeholders "%s" and "%d" of text with values, in order, as plain
// text: nothing is formatted, a "%" in a value stays as it is, and a
// placeholder without a value is left in place.
QString FillPlaceholders(const QString& text, const QStringList& values);

// Reads a language file from disk or from the built-in resources (":/...").
// Empty when it is missing, unreadable or larger than kMaxLanguageFileBytes.
std::optional<QByteArray> ReadLanguageFileBytes(const QString& path);

} // namespace ledgrin
