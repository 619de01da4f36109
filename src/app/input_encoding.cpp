/*
 * Translates between the input-encoding enum, the texts the encoding list shows, and free texts
 * that mention an encoding. Entries sets the display order, and a compile-time check keeps each
 * entry at the index of its enum value. Marks is a separate table searched by substring, for texts
 * written loosely.
 */
#include "app/input_encoding.h"

#include <iterator>

namespace ledgrin {

namespace {

struct TEncodingEntry {
    TInputEncoding Encoding;
    const char* Entry;
};

// In the order the list shows them.
constexpr TEncodingEntry Entries[] = {
    {TInputEncoding::Auto, "[auto]"},       {TInputEncoding::Western, "Western (ANSI)"},
    {TInputEncoding::Utf8, "UTF8"},         {TInputEncoding::Unicode, "Unicode"},
    {TInputEncoding::Polish, "Polish"},     {TInputEncoding::Hebrew, "Hebrew"},
    {TInputEncoding::Japanese, "Japanese"},
};

constexpr bool EntriesInEnumOrder() {
    for (size_t i = 0; i < std::size(Entries); ++i) {
        if (static_cast<size_t>(Entries[i].Encoding) != i)
            return false;
    }
    return true;
}
// Reordering Entries or the enum now fails to compile, instead of silently changing what a list
// position selects.
static_assert(EntriesInEnumOrder(), "an entry's position is its encoding's value");

struct TEncodingMark {
    const char* Mark;
    TInputEncoding Encoding;
};

// In the order they are tested.
constexpr TEncodingMark Marks[] = {
    {"[AUTO]", TInputEncoding::Auto},   {"UTF8", TInputEncoding::Utf8},
    {"WEST", TInputEncoding::Western},  {"UNICODE", TInputEncoding::Unicode},
    {"HEBREW", TInputEncoding::Hebrew}, {"JAPAN", TInputEncoding::Japanese},
    {"POL", TInputEncoding::Polish},
};

} // namespace

const QStringList& InputEncodingEntries() {
    // Built once, on the first call; C++ runs the initialisation of a function-local static only
    // once, even with concurrent callers.
    static const QStringList entries = [] {
        QStringList list;
        for (const TEncodingEntry& e : Entries)
            list.append(QString::fromUtf8(e.Entry));
        return list;
    }();
    return entries;
}

bool InputEncodingFromText(const QString& text, TInputEncoding& encoding) {
    const QString upper = text.toUpper();
    for (const TEncodingMark& m : Marks) {
        // The first mark found wins. "Western (ANSI)" upper-cases to "WESTERN (ANSI)" and matches
        // "WEST"; "Polish" matches only through "POL".
        if (upper.contains(QLatin1String(m.Mark))) {
            encoding = m.Encoding;
            return true;
        }
    }
    return false;
}

QString InputEncodingEntry(TInputEncoding encoding) {
    for (const TEncodingEntry& e : Entries) {
        if (e.Encoding == encoding)
            return QString::fromUtf8(e.Entry);
    }
    return QString::fromUtf8(Entries[0].Entry);
}

TInputEncoding InputEncodingChoice(const QString& stored) {
    for (const TEncodingEntry& e : Entries) {
        // The comparison is exact and case-sensitive, so a stored "utf8" selects Auto, not Utf8.
        if (stored == QLatin1String(e.Entry))
            return e.Encoding;
    }
    return Entries[0].Encoding;
}

} // namespace ledgrin
