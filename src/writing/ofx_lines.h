#pragma once

#include "writing/ofx_clock.h"
#include "writing/ofx_format.h"

#include <QByteArrayView>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <string>

namespace ledgrin {

// The OFX document under construction: its lines, joined with CR LF as they
// are added, and what stays fixed while one document is written: the moment of
// writing (DTSERVER, time-based references, the zone suffix) and the
// deterministic references given so far.
//
// The text is kept as UTF-8, so the usual all-ASCII document is written in one
// pass. Without a sink the whole text stays here (Text, Lines). With a sink,
// it is handed on in chunks of whole lines as it grows, so a large document
// never sits in memory whole.
class TOFXLines {
public:
    // Receives the next piece of the document as UTF-8; false stops writing
    // (the failure sticks).
    using TSink = std::function<bool(QByteArrayView utf8)>;

    explicit TOFXLines(const TClockReading& moment);

    const TClockReading& Moment() const { return FMoment; }
    // The moment as "YYYYMMDDHHNNSSZZZ" (made once).
    QLatin1StringView MomentStamp() const { return FMomentStamp.View(); }
    // FormatOFXDate at the moment of this document; rows of one day share the
    // text, so the last one is kept.
    const TDateText& DateText(TDate d, TOFXDateStyle style) {
        if (d != FLastDate || style != FLastStyle || FLastDateText.Length == 0) {
            FLastDateText = FormatOFXDate(d, style, FMoment);
            FLastDate = d;
            FLastStyle = style;
        }
        return FLastDateText;
    }

    // A line of ASCII text (header lines, tags).
    void AddLine(QLatin1StringView line) {
        FText.append(line.data(), static_cast<std::size_t>(line.size()));
        EndLine();
    }
    void AddLine(QStringView line) {
        AppendText(line);
        EndLine();
    }
    // One element line: the tag ("<TRNAMT>") directly followed by the value.
    void AddElement(QLatin1StringView tag, QLatin1StringView value) {
        FText.append(tag.data(), static_cast<std::size_t>(tag.size()));
        FText.append(value.data(), static_cast<std::size_t>(value.size()));
        EndLine();
    }
    void AddElement(QLatin1StringView tag, QStringView value) {
        FText.append(tag.data(), static_cast<std::size_t>(tag.size()));
        AppendText(value);
        EndLine();
    }

    // The text not yet handed to a sink, every line ending in CR LF.
    QString Text() const;
    QByteArrayView Utf8() const { return QByteArrayView(FText.data(), FText.size()); }
    // The lines of Text, without their CR LF.
    QStringList Lines() const;
    qsizetype LineCount() const { return FLineCount; }

    // Hands the text on whenever it reaches chunkBytes.
    void SetSink(TSink sink, qsizetype chunkBytes = 1 << 20);
    // Hands the pending text on; false once the sink has failed.
    bool Flush();
    bool SinkFailed() const { return FSinkFailed; }

    // Counts one more use of a deterministic reference hash in this document and
    // returns how often it has now been used (1 for the first use).
    int CountDeterministicReference(std::uint32_t hash) { return ++FReferenceUses[hash]; }

private:
    void AppendText(QStringView text);
    void EndLine() {
        FText.append("\r\n", 2);
        ++FLineCount;
        if (FSink && FText.size() >= FChunkBytes)
            Flush();
    }

    TClockReading FMoment;
    TShortText<24> FMomentStamp;
    TDate FLastDate = 0;
    TOFXDateStyle FLastStyle = TOFXDateStyle::Milliseconds;
    TDateText FLastDateText;
    std::string FText;
    qsizetype FLineCount = 0;
    TSink FSink;
    std::size_t FChunkBytes = 0;
    bool FSinkFailed = false;
    QHash<std::uint32_t, int> FReferenceUses;
};

} // namespace ledgrin
