/*
 * Reads an INI file's bytes into ordered sections of lines, looks up, sets and removes values by
 * case-insensitive section and key, and writes the document back. Sections live in FSections in
 * file order, and FSectionIndex maps each case-folded name to its position there; SectionToWrite
 * and RemoveSection keep the two in step. Section pointers and references point into the QList, so
 * they stay valid only until a section is appended or removed.
 */
#include "app/ini_document.h"

#include "model/codepage.h"
#include "model/text.h"

namespace ledgrin {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

QString nameKey(const QString& name) {
    return name.toCaseFolded();
}

// The text of the bytes; lossless is false when decoding them changed them.
QString decode(const QByteArray& bytes, bool& lossless) {
    // Only the UTF-16 branch can clear lossless: it re-encodes the decoded text and compares the
    // result with the body. UTF-8 and the ANSI fallback always leave lossless true.
    lossless = true;
    const ByteOrderMark mark = DetectByteOrderMark(bytes);
    const QByteArrayView body = QByteArrayView(bytes).sliced(ByteOrderMarkLength(mark));
    if (mark == ByteOrderMark::Utf16LE || mark == ByteOrderMark::Utf16BE) {
        const char* charset = ByteOrderMarkCharset(mark);
        const QString text = DecodeText(body, charset);
        lossless = EncodeText(text, charset) == body;
        return text;
    }
    if (IsValidUtf8(body))
        return DecodeText(body, "UTF-8");
    return DecodeText(body, kAnsiCharset);
}

} // namespace

TIniDocument TIniDocument::Parse(const QByteArray& bytes, bool* lossless) {
    TIniDocument document;
    bool exact = true;
    const QString text = decode(bytes, exact);
    if (lossless != nullptr)
        *lossless = exact;
    Section* current = nullptr;
    qsizetype start = 0;
    while (start < text.size()) {
        // Lines are scanned by hand so that "\r", "\n" and "\r\n" all end a line. For "a\r\nb",
        // end stops at 1, start becomes 2 and then 3, so "b" is read next with no empty line in
        // between.
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        const QString line = TrimText(text.mid(start, end - start));
        // "\r\n" is one break; a lone "\r" or "\n" is one too.
        start = end + 1;
        if (end + 1 < text.size() && text[end] == QLatin1Char('\r') &&
            text[end + 1] == QLatin1Char('\n'))
            ++start;

        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && line.front() == QLatin1Char('[') &&
            line.back() == QLatin1Char(']')) {
            const QString name = TrimText(line.mid(1, line.size() - 2));
            current = document.FindSection(name);
            if (!current)
                current = &document.SectionToWrite(name);
            continue;
        }
        // The nameless section is created only when a non-header line comes first, so a file that
        // starts with a header has no nameless section.
        if (!current)
            current = &document.SectionToWrite(QString());
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        Line entry;
        // equals > 0 keeps a line starting with "=" as plain text, since its key would be empty. A
        // line starting with ";" stays a comment even if it holds "=". "0=AMAZON=Amazon" splits at
        // the first "=", into key "0" and value "AMAZON=Amazon".
        if (equals > 0 && line.front() != QLatin1Char(';')) {
            entry.key = TrimText(line.left(equals));
            entry.value = TrimText(line.mid(equals + 1));
        } else {
            entry.isValue = false;
            entry.text = line;
        }
        current->lines.append(entry);
    }
    return document;
}

QByteArray TIniDocument::ToBytes() const {
    QString text;
    for (const Section& section : FSections) {
        // The lines before the first section have no header (and an empty
        // nameless first section leaves no blank line either).
        const bool headless = section.name.isEmpty() && &section == &FSections.front();
        if (headless && section.lines.isEmpty())
            continue;
        if (!headless)
            text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const Line& line : section.lines) {
            if (line.isValue)
                text += line.key + QLatin1Char('=') + line.value + QLatin1Char('\n');
            else
                text += line.text + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    // A text that starts with U+FEFF gets a byte-order mark, or the reader would
    // take that character for the mark and drop it.
    const QByteArray bom = text.startsWith(QChar(0xFEFF)) ? "\xEF\xBB\xBF" : "";
    // The UTF-8 mark is added only here. Decoding strips one mark, so a U+FEFF at the start of the
    // text survives being read back.
    return bom + text.toUtf8();
}

TIniDocument::Section* TIniDocument::FindSection(const QString& name) {
    const auto found = FSectionIndex.constFind(nameKey(name));
    return found == FSectionIndex.constEnd() ? nullptr : &FSections[found.value()];
}

void TIniDocument::IndexSections() {
    FSectionIndex.clear();
    for (qsizetype i = 0; i < FSections.size(); ++i)
        FSectionIndex.insert(nameKey(FSections[i].name), i);
}

const TIniDocument::Section* TIniDocument::FindSection(const QString& name) const {
    return const_cast<TIniDocument*>(this)->FindSection(name);
}

QString TIniDocument::Value(const QString& section, const QString& key) const {
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isValue && sameName(line.key, key))
                return line.value.isNull() ? QStringLiteral("") : line.value;
        }
    }
    return QString();
}

bool TIniDocument::HasValue(const QString& section, const QString& key) const {
    return !Value(section, key).isNull();
}

TIniDocument::Section& TIniDocument::SectionToWrite(const QString& name) {
    if (Section* found = FindSection(name))
        return *found;
    // The new section's position is the list size before appending, so the index entry is inserted
    // first and matches the element appended next.
    FSectionIndex.insert(nameKey(name), FSections.size());
    FSections.append(Section{name, {}});
    return FSections.last();
}

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    Section& target = SectionToWrite(section);
    for (Line& line : target.lines) {
        if (line.isValue && sameName(line.key, key)) {
            // Only the first matching line changes, in place, keeping the key spelling it was read
            // with; later duplicate lines stay as they are.
            line.value = StorableValue(value);
            return;
        }
    }
    AppendValue(section, key, value);
}

void TIniDocument::AppendValue(const QString& section, const QString& key, const QString& value) {
    Line line;
    line.key = key;
    line.value = StorableValue(value);
    SectionToWrite(section).lines.append(line);
}

bool TIniDocument::RemoveValue(const QString& section, const QString& key) {
    Section* found = FindSection(section);
    if (!found)
        return false;
    return found->lines.removeIf(
               [&key](const Line& line) { return line.isValue && sameName(line.key, key); }) > 0;
}

bool TIniDocument::RemoveSection(const QString& section) {
    const auto found = FSectionIndex.constFind(nameKey(section));
    if (found == FSectionIndex.constEnd())
        return false;
    // Removing a section shifts every later one down by one, so the whole index is rebuilt rather
    // than erasing a single entry.
    FSections.removeAt(found.value());
    IndexSections();
    return true;
}

QString TIniDocument::StorableValue(const QString& value) {
    QString flat = value;
    // Each line-break character becomes one blank before trimming, so "a\r\nb" is stored as "a  b"
    // with two blanks, and a trailing "\n" disappears.
    for (QChar& c : flat) {
        if (isLineBreak(c))
            c = QLatin1Char(' ');
    }
    return TrimText(flat);
}

bool TIniDocument::IsStorableKey(const QString& key) {
    if (key.isEmpty() || TrimText(key) != key)
        return false;
    if (key.front() == QLatin1Char('[') || key.front() == QLatin1Char(';'))
        return false;
    for (QChar c : key) {
        if (c == QLatin1Char('=') || isLineBreak(c))
            return false;
    }
    return true;
}

} // namespace ledgrin
