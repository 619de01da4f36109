// Reads arbitrary bytes as a statement text file in each input encoding the
// user can choose, "[auto]" included: decoding, line splitting, the binary
// test and the line preparation a load runs next.
#include "app/input_encoding.h"
#include "app/text_loading.h"
#include "fuzz_support.h"
#include "model/codepage.h"
#include "reading/reading_context.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ledgrin;
    if (size == 0)
        return 0;
    // The first byte chooses the encoding, the rest is the file.
    const QStringList& entries = InputEncodingEntries();
    TInputEncoding encoding = TInputEncoding::Auto;
    fuzz::check(InputEncodingFromText(entries.at(data[0] % entries.size()), encoding));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    QStringList lines;
    const bool read = DecodeStatementBytes(bytes, encoding, lines);
    // Only UTF-8 refuses bytes, and never valid UTF-8.
    fuzz::check(read || (encoding == TInputEncoding::Utf8 && !IsValidUtf8(bytes)));
    if (!read)
        return 0;
    for (const QString& line : lines)
        fuzz::check(!line.contains(u'\n'));
    LooksLikeBinary(lines);

    TReadingContext context;
    DetectFieldSeparator(context, lines, kSystemListSeparator);
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
    return 0;
}
