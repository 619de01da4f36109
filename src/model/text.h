#pragma once

// The short-text helpers every part shares: trimming as statements need it and
// upper case of ASCII letters. None of these allocates unless it returns a new
// QString, and none throws.

#include <QChar>
#include <QString>
#include <QStringView>

namespace ledgrin {

// Trimming as statements need it: removes leading and trailing characters whose
// code is 32 or below (spaces, tabs, line breaks and every other control character).
// Unlike QString::trimmed, non-breaking and other Unicode spaces stay.
QString TrimText(const QString& s);
QString TrimLeftText(const QString& s);
QString TrimRightText(const QString& s);

// The same trimming of a view, without a copy.
inline QStringView TrimView(QStringView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.sliced(first, last - first);
}

// 'a' to 'z' upper-cased; every other character stays, so every position of
// the result is the position of the same character in the input ("straße"
// gives "STRAßE", not "STRASSE").
inline QChar UpperASCII(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - (u'a' - u'A'))) : c;
}
QString UpperASCII(QStringView text);

// The plain versions the helpers above must equal, for tests: Qt's own upper
// case limited to ASCII, and trimming one character at a time.
QString UpperASCIIReference(QStringView text);
QStringView TrimViewReference(QStringView text);

} // namespace ledgrin
