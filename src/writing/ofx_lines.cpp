#include "writing/ofx_lines.h"

#include <algorithm>

namespace ledgrin {

TOFXLines::TOFXLines(const TClockReading& moment) : TOFXLines(TOFXOptions(), moment) {}

TOFXLines::TOFXLines(const TOFXOptions& options, const TClockReading& moment, int* uniqueReferences)
    : FOptions(options), FTarget(&OFXTargetTraits(options.Target)),
      // Under "Western" texts are reduced to ASCII; every other encoding takes
      // the document's UTF-8 as it is.
      FTextCharset(options.Encoding == TOutputEncoding::Western ? TOFXValueCharset::ReducedToASCII
                                                                : TOFXValueCharset::UTF8),
      FNameCache(FTarget->NameLimit, FTextCharset), FMoment(moment),
      FMomentStamp(FormatClockStamp(moment)), FUniqueReferences(uniqueReferences) {}

void TOFXLines::WriteMomentReference(int value) {
    char* out = FMomentReference.Text;
    *out++ = 'R';
    std::memcpy(out, FMomentStamp.Text, static_cast<std::size_t>(FMomentStamp.Length));
    out += FMomentStamp.Length;
    FMomentDigits = static_cast<int>(out - FMomentReference.Text);
    // A negative value (the counter gone past its range) as the general way
    // writes it: its bits as an unsigned number.
    out = PutDecimalDigits(out, static_cast<std::uint64_t>(value));
    FMomentReference.Length = static_cast<int>(out - FMomentReference.Text);
}

void TOFXLines::Grow(std::size_t more) {
    const std::size_t capacity = std::max({FSize + more, FCapacity * 2, std::size_t(4096)});
    std::unique_ptr<char[]> buffer(new char[capacity]);
    if (FSize > 0)
        std::memcpy(buffer.get(), FBuffer.get(), FSize);
    FBuffer = std::move(buffer);
    FCapacity = capacity;
}

void TOFXLines::AppendText(QStringView text) {
    char* out = Extend(text.size());
    if (PutASCII(out, text))
        return;
    FSize -= static_cast<std::size_t>(text.size());
    FPendingASCII = false;
    // A lone surrogate becomes U+FFFD, which every code page writes as its
    // substitute.
    const QByteArray utf8 = text.toUtf8();
    std::memcpy(Extend(utf8.size()), utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString TOFXLines::Text() const {
    return QString::fromUtf8(FBuffer.get(), qsizetype(FSize));
}

QStringList TOFXLines::Lines() const {
    QStringList lines = Text().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TOFXLines::SetSink(TSink sink, qsizetype chunkBytes) {
    FSink = std::move(sink);
    FChunkBytes = chunkBytes > 0 ? static_cast<std::size_t>(chunkBytes) : 1;
    // A chunk ends behind the line that reaches chunkBytes.
    if (FCapacity < FChunkBytes + 4096)
        Grow(FChunkBytes + 4096 - FSize);
}

bool TOFXLines::Flush() {
    if (!FSink)
        return true;
    // After a failure the rest of the document goes nowhere.
    if (!FSinkFailed && FSize > 0 && !FSink(Utf8(), FPendingASCII))
        FSinkFailed = true;
    FSize = 0; // keeps the buffer for the next chunk
    FPendingASCII = true;
    return !FSinkFailed;
}

} // namespace ledgrin
