#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ledgrin {

// One row of the translation editor: one line of the language file being edited.
struct TTranslationRow {
    bool Editable = false; // a key=value line; section headers and other lines are read-only
    QString KeyText;       // the trimmed text before "=" (editable rows)
    QString Original;      // the base language's text of the same key, else the row's own value
    QString Value;         // the text being edited (editable rows); the whole line otherwise

    bool operator==(const TTranslationRow&) const = default;
};

// The rows for the target's lines, each with the base language's text beside
// it. The first line of a key in the base file gives its text.
QList<TTranslationRow> BuildTranslationRows(const QStringList& targetLines,
                                            const QStringList& baseLines);

// The rows as language-file lines: "KEY=VALUE" for editable rows (line breaks in
// a value become blanks, so a value can never start a line of its own), the
// line itself otherwise.
QStringList TranslationRowLines(const QList<TTranslationRow>& rows);

// Writes the lines as UTF-8 with a byte-order mark, one per line, through a
// temporary file renamed over path: the old file stays whole when writing
// fails. False with error set on failure.
bool SaveLanguageFile(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace ledgrin
