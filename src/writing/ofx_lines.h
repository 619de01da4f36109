#pragma once

#include "writing/ofx_clock.h"
#include "writing/ofx_format.h"
#include "writing/ofx_options.h"
#include "writing/ofx_targets.h"
#include "writing/ofx_text.h"
#include "writing/ofx_value.h"

#include <QByteArrayView>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace ledgrin {

// The OFX document under construction: its lines, joined with CR LF as they
// are added, and what stays fixed while one document is written: its options,
// the moment of writing (DTSERVER, time-based references, the zone suffix) and
// the deterministic references given so far.
//
// The text is kept as UTF-8, so the usual all-ASCII document is written in one
// pass. Without a sink the whole text stays here (Text, Lines). With a sink,
// it is handed on in chunks of whole lines as it grows, so a large document
// never sits in memory whole.
class TOFXLines {
public:
    // Receives the next piece of the document as UTF-8, and whether all of it is
    // ASCII (then it is the same in every output encoding); false stops writing
    // (the failure sticks).
    using TSink = std::function<bool(QByteArrayView utf8, bool ascii)>;

    // A document with the options at start.
    explicit TOFXLines(const TClockReading& moment);
    // `uniqueReferences` is the counter of time-based references the document
    // goes on from (its writer's, so that references stay unique from one
    // document to the next); without one the document counts from 0 itself.
    TOFXLines(const TOFXOptions& options, const TClockReading& moment,
              int* uniqueReferences = nullptr);

    const TOFXOptions& Options() const { return FOptions; }
    // The traits of the options' target, and how characters outside ASCII are
    // written in names and memos under the options' encoding (looked up once).
    const TOFXTargetTraits& Target() const { return *FTarget; }
    TOFXValueCharset TextCharset() const { return FTextCharset; }
    const TClockReading& Moment() const { return FMoment; }
    // The next value of the unique-reference counter (1 for the first).
    int NextUniqueReference() {
        return FUniqueReferences != nullptr ? ++*FUniqueReferences : ++FOwnUniqueReferences;
    }
    // The moment as "YYYYMMDDHHNNSSZZZ" (made once).
    QLatin1StringView MomentStamp() const { return FMomentStamp.View(); }
    // "R", the moment stamp and the next value of the unique-reference counter:
    // the time-based FITID. The counter goes up by one from row to row, so its
    // digits are counted up in place; any other step writes them anew.
    const TShortText<48>& NextMomentReference() {
        const int value = NextUniqueReference();
        if (static_cast<unsigned>(value) - 1u != static_cast<unsigned>(FMomentReferenceValue) ||
            !CountUpMomentReference())
            WriteMomentReference(value);
        FMomentReferenceValue = value;
        return FMomentReference;
    }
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
    void AddLine(QLatin1StringView line) { EndLine(Put(Extend(line.size() + 2), line)); }
    void AddLine(QStringView line) {
        AppendText(line);
        EndLine(Extend(2));
    }
    // One element line: the tag ("<TRNAMT>") directly followed by the value.
    void AddElement(QLatin1StringView tag, QLatin1StringView value) {
        char* out = Extend(tag.size() + value.size() + 2);
        out = Put(out, tag);
        out = Put(out, value);
        EndLine(out);
    }
    void AddElement(QLatin1StringView tag, QStringView value) {
        char* out = Extend(tag.size() + value.size() + 2);
        out = Put(out, tag);
        if (!PutASCII(out, value)) {
            // Room for the ASCII case was taken; the UTF-8 bytes replace it.
            FSize -= static_cast<std::size_t>(value.size()) + 2;
            AppendText(value);
            out = Extend(2);
        } else {
            out += value.size();
        }
        EndLine(out);
    }
    // Writing whole lines straight into the text: Room(most) is where the next
    // byte goes, with room for `most` bytes; Commit(end, lines) then takes the
    // bytes up to `end` (at most `most` of them, UTF-8) as that many lines,
    // `ascii` telling whether they are all ASCII.
    char* Room(qsizetype most) {
        if (FCapacity - FSize < static_cast<std::size_t>(most))
            Grow(static_cast<std::size_t>(most));
        return FBuffer.get() + FSize;
    }
    void Commit(char* end, qsizetype lines, bool ascii = true) {
        FSize = static_cast<std::size_t>(end - FBuffer.get());
        FLineCount += lines;
        FPendingASCII &= ascii;
        if (FSize >= FChunkBytes && FSink)
            Flush();
    }

    // The text not yet handed to a sink, every line ending in CR LF.
    QString Text() const;
    QByteArrayView Utf8() const { return QByteArrayView(FBuffer.get(), qsizetype(FSize)); }
    // Whether the text not yet handed on is all ASCII. Known as it is written:
    // tags and numbers are ASCII, and a value is looked at once when it is copied.
    bool PendingIsASCII() const { return FPendingASCII; }
    // The lines of Text, without their CR LF.
    QStringList Lines() const;
    qsizetype LineCount() const { return FLineCount; }

    // Hands the text on whenever it reaches chunkBytes.
    void SetSink(TSink sink, qsizetype chunkBytes = 1 << 20);
    // Hands the pending text on; false once the sink has failed.
    bool Flush();
    bool SinkFailed() const { return FSinkFailed; }

    // Texts a value is prepared in (cleaned, reduced to ASCII, escaped), kept
    // from one transaction to the next so that their memory is reused.
    struct TValueScratch {
        QString Cleaned, ASCII, Escaped;
    };
    TValueScratch NameScratch, MemoScratch;
    // Names read for the quick way, under this document's limit and charset.
    TOFXValueCache& NameCache() { return FNameCache; }

    // Counts one more use of a deterministic reference hash in this document and
    // returns how often it has now been used (1 for the first use).
    int CountDeterministicReference(std::uint32_t hash) { return ++FReferenceUses[hash]; }

private:
    // Room for n more bytes at the end of the text, which now counts them.
    char* Extend(qsizetype n) {
        const auto count = static_cast<std::size_t>(n);
        if (FCapacity - FSize < count)
            Grow(count);
        char* out = FBuffer.get() + FSize;
        FSize += count;
        return out;
    }
    void Grow(std::size_t more);
    static char* Put(char* out, QLatin1StringView text) {
        std::memcpy(out, text.data(), static_cast<std::size_t>(text.size()));
        return out + text.size();
    }
    // Writes the text as bytes when it is all ASCII (false otherwise; what was
    // written is then to be dropped).
    static bool PutASCII(char* out, QStringView text) { return detail::PutASCIIUnits(out, text); }
    void AppendText(QStringView text);
    // Adds one to the digits of the moment reference; false when they are all
    // nines (the text grows) or there are none yet.
    bool CountUpMomentReference() {
        char* const first = FMomentReference.Text + FMomentDigits;
        char* digit = FMomentReference.Text + FMomentReference.Length;
        while (digit != first) {
            --digit;
            if (*digit != '9') {
                ++*digit;
                return true;
            }
            *digit = '0';
        }
        return false;
    }
    void WriteMomentReference(int value);
    // out is where the line's CR LF goes, inside room already taken.
    void EndLine(char* out) {
        out[0] = '\r';
        out[1] = '\n';
        ++FLineCount;
        if (FSize >= FChunkBytes && FSink)
            Flush();
    }

    TOFXOptions FOptions;
    const TOFXTargetTraits* FTarget;
    TOFXValueCharset FTextCharset;
    TOFXValueCache FNameCache;
    TClockReading FMoment;
    TShortText<24> FMomentStamp;
    int FOwnUniqueReferences = 0;
    // NextMomentReference's text, where its digits start and the counter value
    // they hold (0: none yet; the counter starts at 1).
    TShortText<48> FMomentReference;
    int FMomentDigits = 0;
    int FMomentReferenceValue = 0;
    int* FUniqueReferences = nullptr; // the writer's counter, or none
    TDate FLastDate = 0;
    TOFXDateStyle FLastStyle = TOFXDateStyle::Milliseconds;
    TDateText FLastDateText;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
    qsizetype FLineCount = 0;
    TSink FSink;
    // Without a sink the text only grows.
    std::size_t FChunkBytes = SIZE_MAX;
    bool FSinkFailed = false;
    bool FPendingASCII = true;
    QHash<std::uint32_t, int> FReferenceUses;
};

} // namespace ledgrin
