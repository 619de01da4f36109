/*
 * Builds the translation editor's rows from a target file's lines and a base file's lines, turns
 * edited rows back into file lines, and writes them to disk. The rows keep every line in order, so
 * TranslationRowLines reproduces the file's layout with only the edited values changed.
 * SaveLanguageFile then writes them in the form SplitLanguageFileLines reads back.
 */
#include "i18n/translation_rows.h"

#include "i18n/language_file.h"
#include "model/text.h"

#include <QHash>
#include <QSaveFile>

namespace ledgrin {

QList<TTranslationRow> BuildTranslationRows(const QStringList& targetLines,
                                            const QStringList& baseLines) {
    QHash<quint16, QString> baseTexts;
    for (const QString& line : baseLines) {
        if (IsSectionLine(line) || !line.contains(u'='))
            continue;
        // A key that is out of range gives no pair and is skipped. When a key occurs again, only
        // its first base line counts.
        if (const auto pair = ParseLanguagePair(line); pair && !baseTexts.contains(pair->key))
            baseTexts.insert(pair->key, pair->value);
    }

    QList<TTranslationRow> rows;
    rows.reserve(targetLines.size());
    for (const QString& line : targetLines) {
        TTranslationRow row;
        const qsizetype equals = line.indexOf(u'=');
        if (IsSectionLine(line) || equals < 0) {
            row.Value = line;
            rows.append(row);
            continue;
        }
        row.Editable = true;
        row.KeyText = TrimText(line.left(equals));
        row.Value = TrimText(line.mid(equals + 1));
        const auto pair = ParseLanguagePair(line);
        // For example, target "10003=Bladeren" and base "10003 = Browse" give Original "Browse". A
        // key the base lacks, or one out of range, shows the row's own value.
        row.Original = pair ? baseTexts.value(pair->key, row.Value) : row.Value;
        rows.append(row);
    }
    return rows;
}

QStringList TranslationRowLines(const QList<TTranslationRow>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const TTranslationRow& row : rows) {
        if (!row.Editable) {
            lines.append(row.Value);
            continue;
        }
        QString value = row.Value;
        // Both CR and LF become blanks before the trim, so "a\r\nb" is saved as "a  b".
        value.replace(u'\r', u' ').replace(u'\n', u' ');
        lines.append(row.KeyText + u'=' + TrimText(value));
    }
    return lines;
}

bool SaveLanguageFile(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The byte-order mark comes first, and every line ends in CR LF, including the last one.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // After a short write or a failed commit, cancelWriting discards the temporary file and path
    // keeps its old contents.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace ledgrin
