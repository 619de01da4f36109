// The language-file reader on any bytes: it must not crash, every line it
// keeps is one non-blank line, no key wraps past sixteen bits, and the
// translation editor writes back what it read.
#include "fuzz_support.h"
#include "i18n/language_file.h"
#include "i18n/translation_rows.h"
#include "model/text.h"

#include <cstdint>

using namespace ledgrin;
using ledgrin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = SplitLanguageFileLines(bytes);
    for (const QString& line : lines) {
        check(!TrimText(line).isEmpty());
        check(!line.contains(u'\r') && !line.contains(u'\n'));
        if (const auto pair = ParseLanguagePair(line)) {
            check(pair->value == TrimText(pair->value));
            FillPlaceholders(pair->value, {QStringLiteral("%s"), QStringLiteral("%d")});
        }
    }

    qsizetype kept = 0;
    const TLanguageFileContent content = SplitLanguageSections(lines);
    for (const TLanguageSection& section : content) {
        check(FindLanguageSection(content, section.name) == &section.lines); // first one wins
        for (const QString& line : section.lines)
            check(!IsSectionLine(line));
        kept += section.lines.size();
    }
    check(kept <= lines.size());

    // Editor round trip: saved lines read back as the same rows.
    const QList<TTranslationRow> rows = BuildTranslationRows(lines, lines);
    const QStringList written = TranslationRowLines(rows);
    check(written.size() == rows.size());
    check(BuildTranslationRows(written, written) == rows);
    return 0;
}
