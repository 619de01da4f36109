#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace ledgrin {

// An INI file held in memory: sections of key=value lines, in file order.
//
//   [main]
//   language=English
//
//   [main_payeemapping]
//   0=AMAZON=Amazon
//
// Reading: lines are trimmed (codes up to 32); blank lines are skipped; "[name]"
// opens a section (a repeated name continues the first one); "key=value" splits
// at the first "=", both sides trimmed. Every other line (comments, lines
// without "=", lines before the first section) is kept as it is and written
// back, but never found as a key. Section names and keys ignore letter case.
// A UTF-8 or UTF-16 byte-order mark selects that encoding; without one the
// bytes are UTF-8 when they are valid UTF-8, else Windows-1252 (what older
// files hold: "Café" keeps its "é"). Parsing never fails and is linear in the
// input; *lossless (when given) is false when the text could not be decoded
// exactly (UTF-16 with a lone surrogate or an odd byte), so writing it back
// would change what the file holds.
//
// Writing: "[name]", its lines, then a blank line, for every section; line
// breaks are "\n"; no byte-order mark unless the text starts with U+FEFF. Values are stored as they
// read back: line breaks become blanks and the ends are trimmed, so a value can never start a new
// line.
class TIniDocument {
public:
    static TIniDocument Parse(const QByteArray& bytes, bool* lossless = nullptr);
    QByteArray ToBytes() const;

    // The value of the first line with that key, or null when there is none.
    QString Value(const QString& section, const QString& key) const;
    bool HasValue(const QString& section, const QString& key) const;
    // Replaces the first line with that key (keeping its spelling) or appends
    // one, creating the section at the end when it is missing.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Appends a line without looking for the key first (for a section being
    // filled afresh, where the key cannot be there yet).
    void AppendValue(const QString& section, const QString& key, const QString& value);
    // Removes every line with that key; true when one was there.
    bool RemoveValue(const QString& section, const QString& key);
    // Removes the section and its lines; true when it was there.
    bool RemoveSection(const QString& section);

    struct Line {
        QString key;   // for a key=value line
        QString value; // for a key=value line
        QString text;  // for any other line, as it was read
        bool isValue = true;
    };
    struct Section {
        QString name; // empty for the lines before the first section
        QList<Line> lines;
    };
    const QList<Section>& Sections() const { return FSections; }

    // The form a value takes in the file (and when read back).
    static QString StorableValue(const QString& value);
    // A key that reads back as itself: not empty, untrimmed, "=", "[", ";" or a
    // line break would make it another key or another kind of line.
    static bool IsStorableKey(const QString& key);

private:
    Section& SectionToWrite(const QString& name);
    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;

    void IndexSections();

    QList<Section> FSections;
    // Position of each section in FSections, by its case-folded name.
    QHash<QString, qsizetype> FSectionIndex;
};

} // namespace ledgrin
