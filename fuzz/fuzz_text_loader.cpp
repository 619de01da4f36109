// Reads arbitrary bytes as a statement text file in each input encoding the
// user can choose, "[auto]" included: decoding, line splitting, the binary
// test and the line preparation a load runs next. The preparation a load runs,
// line by line into the compact source lines, must give the lines the list
// steps give.
#include "app/input_encoding.h"
#include "fuzz_support.h"
#include "model/codepage.h"
#include "reading/reading_context.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "reading/text/source_lines.h"
#include "reading/text/text_decoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ledgrin;
    if (size == 0)
        return 0;
    // The first byte chooses the encoding and the column alignment, the rest is
    // the file.
    const QStringList& entries = InputEncodingEntries();
    TInputEncoding encoding = TInputEncoding::Auto;
    fuzz::check(InputEncodingFromText(entries.at(data[0] % entries.size()), encoding));
    TLinePreparation how;
    how.AlignColumns = (data[0] & 0x80) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    TSourceLines prepared;
    const TTextReadError error = PrepareStatementBytes(bytes, encoding, how, prepared);

    QStringList lines;
    const bool read = DecodeStatementBytes(bytes, encoding, lines);
    // Only UTF-8 refuses bytes, and never valid UTF-8.
    fuzz::check(read || (encoding == TInputEncoding::Utf8 && !IsValidUtf8(bytes)));
    fuzz::check(read == (error != TTextReadError::NotUtf8));
    if (!read)
        return 0;
    for (const QString& line : lines)
        fuzz::check(!line.contains(u'\n'));
    const bool binary = HoldsOtherControlBytes(bytes) && LooksLikeBinary(lines);
    fuzz::check(binary == (error == TTextReadError::NotText));

    TReadingContext context;
    DetectFieldSeparator(context, lines.mid(0, kSeparatorLinesLooked), kSystemListSeparator);
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
    if (how.AlignColumns)
        AlignTextColumns(lines);
    if (!binary) {
        fuzz::check(prepared.size() == lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            fuzz::check(prepared.at(i) == lines.at(i));
    }
    return 0;
}
