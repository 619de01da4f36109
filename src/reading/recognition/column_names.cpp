#include "reading/recognition/column_names.h"

#include "model/text.h"
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace ledgrin {

namespace {

QString generatedName(qsizetype columnNumber) {
    return QStringLiteral("Field") + QString::number(columnNumber);
}

// The form in which two names count as the same: trimmed, ASCII letters upper-cased.
QString nameKey(const QString& name) {
    QString key = TrimText(name);
    for (QChar& c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return key;
}

// For each name in turn, every later name equal to it gets its own 0-based index
// appended; later comparisons see the changed names (Amount, Amount, Amount1 →
// Amount, Amount1, Amount12). Buckets of equal keys keep this linear for wide headers.
void makeNamesUnique(QStringList& names) {
    std::vector<QString> keys;
    keys.reserve(names.size());
    for (const QString& name : std::as_const(names))
        keys.push_back(nameKey(name));
    // Mostly every name is unique already: one look at the keys settles that.
    {
        QSet<QStringView> seen;
        seen.reserve(qsizetype(keys.size()));
        bool repeated = false;
        for (const QString& key : keys) {
            if (seen.contains(key)) {
                repeated = true;
                break;
            }
            seen.insert(key);
        }
        if (!repeated)
            return;
    }
    QHash<QString, std::vector<qsizetype>> byKey;
    for (qsizetype i = 0; i < names.size(); ++i)
        byKey[keys[size_t(i)]].push_back(i);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto bucket = byKey.find(keys[i]);
        if (bucket == byKey.end())
            continue;
        // Holds the indexes that had this key when they were filed; those already
        // handled or renamed since are passed over.
        const std::vector<qsizetype> holders = std::move(bucket.value());
        byKey.erase(bucket);
        for (qsizetype c : holders) {
            if (c <= i || keys[c] != keys[i])
                continue;
            names[c] += QString::number(c);
            keys[c] = nameKey(names[c]);
            byKey[keys[c]].push_back(c);
        }
    }
}

} // namespace

bool GetColumnNames(TReadingContext& context, const TSourceLines& lines, QStringList& columnNames,
                    const TCSVConfig& config) {
    return GetColumnNames(context, lines, columnNames, config, kAllCells);
}

bool GetColumnNames(TReadingContext& context, const TSourceLines& lines, QStringList& columnNames,
                    const TCSVConfig& config, qsizetype maxColumns) {
    columnNames.clear();
    // Line numbers below 1 mean the first line.
    const qsizetype headerIndex = config.StartLine > 0 ? config.StartLine - 1 : 0;
    if (headerIndex >= lines.size())
        return false;

    context.SplitLine(lines[headerIndex], columnNames, config.CFieldSeparator, maxColumns);
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        if (!config.CHasHeader || columnNames[i].isEmpty())
            columnNames[i] = generatedName(i + 1);
    }

    // The line after the header may hold more cells than the header names.
    const qsizetype startLine = std::max<qsizetype>(config.StartLine, 0);
    if (lines.size() > startLine + 1) {
        QStringList next;
        context.SplitLine(lines[startLine], next, config.CFieldSeparator, maxColumns);
        const qsizetype cells = next.size();
        while (columnNames.size() < cells)
            columnNames.append(generatedName(columnNames.size() + 1));
    }

    makeNamesUnique(columnNames);
    return true;
}

qsizetype IndexOfColumn(QStringView columnName, const QStringList& columnNames) {
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        if (QStringView(columnNames[i]).compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TryGetCellValue(QStringView columnName, const QStringList& columnNames,
                     const QStringList& fields, QString& value) {
    const qsizetype column = IndexOfColumn(columnName, columnNames);
    if (column < 0) {
        value.clear();
        return false;
    }
    value = column < fields.size() ? TrimText(fields[column]) : QString();
    return true;
}

QString GetCellValue(QStringView columnName, const QStringList& columnNames,
                     const QStringList& fields) {
    QString value;
    TryGetCellValue(columnName, columnNames, fields, value);
    return value;
}

} // namespace ledgrin
