#include "writing/ofx_lines.h"

namespace ledgrin {

TOFXLines::TOFXLines(const TClockReading& moment)
    : FMoment(moment), FMomentStamp(FormatClockStamp(moment)) {}

void TOFXLines::AppendText(QStringView text) {
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= units[i];
    if (any < 0x80) {
        const std::size_t at = FText.size();
        FText.resize(at + static_cast<std::size_t>(n));
        char* out = FText.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = static_cast<char>(units[i]);
        return;
    }
    // A lone surrogate becomes U+FFFD, which every code page writes as its
    // substitute.
    const QByteArray utf8 = text.toUtf8();
    FText.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString TOFXLines::Text() const {
    return QString::fromUtf8(FText.data(), static_cast<qsizetype>(FText.size()));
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
    FText.reserve(FChunkBytes + 4096);
}

bool TOFXLines::Flush() {
    if (!FSink || FSinkFailed)
        return !FSinkFailed;
    if (!FText.empty() && !FSink(Utf8()))
        FSinkFailed = true;
    FText.clear(); // keeps the capacity for the next chunk
    return !FSinkFailed;
}

} // namespace ledgrin
