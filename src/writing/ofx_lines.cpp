#include "writing/ofx_lines.h"

namespace ledgrin {

namespace {
using namespace Qt::StringLiterals;
}

TOFXLines::TOFXLines(const TClockReading& moment) : FMoment(moment) {}

void TOFXLines::AddLine(QLatin1StringView line) {
    FText.append(line);
    EndLine();
}

void TOFXLines::AddLine(QStringView line) {
    FText.append(line);
    EndLine();
}

void TOFXLines::AddElement(QLatin1StringView tag, QLatin1StringView value) {
    FText.append(tag);
    FText.append(value);
    EndLine();
}

void TOFXLines::AddElement(QLatin1StringView tag, QStringView value) {
    FText.append(tag);
    FText.append(value);
    EndLine();
}

void TOFXLines::EndLine() {
    FText.append("\r\n"_L1);
    ++FLineCount;
    if (FSink && FText.size() >= FChunkChars)
        Flush();
}

QStringList TOFXLines::Lines() const {
    QStringList lines = FText.split("\r\n"_L1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TOFXLines::SetSink(TSink sink, qsizetype chunkChars) {
    FSink = std::move(sink);
    FChunkChars = chunkChars > 0 ? chunkChars : 1;
    FText.reserve(FChunkChars + 4096);
}

bool TOFXLines::Flush() {
    if (!FSink || FSinkFailed)
        return !FSinkFailed;
    if (!FText.isEmpty() && !FSink(FText))
        FSinkFailed = true;
    FText.resize(0); // keeps the capacity for the next chunk
    return !FSinkFailed;
}

} // namespace ledgrin
