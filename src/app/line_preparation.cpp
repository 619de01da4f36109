#include "app/line_preparation.h"

namespace ledgrin {

namespace {

bool IsBlankOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Turns the first blank of every occurrence of pattern (which starts with a
// blank) into a tab when the character in front of it is neither blank nor tab.
// The search goes on two characters behind a replacement, one behind other hits.
void ReplaceLeadingBlank(QString& line, QLatin1String pattern) {
    qsizetype from = 0;
    while (true) {
        const qsizetype pos = line.indexOf(pattern, from);
        if (pos < 0)
            return;
        if (pos > 0 && !IsBlankOrTab(line.at(pos - 1))) {
            line[pos] = QLatin1Char('\t');
            from = pos + 2;
        } else {
            from = pos + 1;
        }
    }
}

} // namespace

QString AlignTextColumnsLine(const QString& line) {
    if (line.contains(QLatin1Char('\t')))
        return line;
    QString out = line;
    ReplaceLeadingBlank(out, QLatin1String("  "));
    ReplaceLeadingBlank(out, QLatin1String(" $"));
    return out;
}

void AlignTextColumns(QStringList& lines) {
    for (QString& line : lines) {
        if (!line.contains(QLatin1Char('\t')) && line.contains(QLatin1Char(' ')))
            line = AlignTextColumnsLine(line);
    }
}

} // namespace ledgrin
