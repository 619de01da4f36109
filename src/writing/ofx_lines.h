#pragma once

#include "writing/ofx_clock.h"

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>

namespace ledgrin {

// The OFX document under construction: its lines, joined with CR LF as they
// are added, and what stays fixed while one document is written: the moment of
// writing (DTSERVER, time-based references, the zone suffix) and the
// deterministic references given so far.
//
// Without a sink the whole text stays here (Text, Lines). With a sink, the text
// is handed on in chunks of whole lines as it grows, so a large document never
// sits in memory twice.
class TOFXLines {
public:
    // Receives the next piece of text; false stops writing (the failure sticks).
    using TSink = std::function<bool(QStringView chunk)>;

    explicit TOFXLines(const TClockReading& moment);

    const TClockReading& Moment() const { return FMoment; }

    void AddLine(QLatin1StringView line);
    void AddLine(QStringView line);
    // One element line: the tag ("<TRNAMT>") directly followed by the value.
    void AddElement(QLatin1StringView tag, QLatin1StringView value);
    void AddElement(QLatin1StringView tag, QStringView value);

    // The text not yet handed to a sink, every line ending in CR LF.
    const QString& Text() const { return FText; }
    // The lines of Text, without their CR LF.
    QStringList Lines() const;
    qsizetype LineCount() const { return FLineCount; }

    // Hands the text on whenever it reaches chunkChars UTF-16 units.
    void SetSink(TSink sink, qsizetype chunkChars = 1 << 20);
    // Hands the pending text on; false once the sink has failed.
    bool Flush();
    bool SinkFailed() const { return FSinkFailed; }

    // Counts one more use of a deterministic reference hash in this document and
    // returns how often it has now been used (1 for the first use).
    int CountDeterministicReference(std::uint32_t hash) { return ++FReferenceUses[hash]; }

private:
    void EndLine();

    TClockReading FMoment;
    QString FText;
    qsizetype FLineCount = 0;
    TSink FSink;
    qsizetype FChunkChars = 0;
    bool FSinkFailed = false;
    QHash<std::uint32_t, int> FReferenceUses;
};

} // namespace ledgrin
