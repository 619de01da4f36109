#pragma once

// The document assembly: which transactions go into the OFX file, grouped how,
// and the saving of the file. Free of any window: the caller passes the rows of
// its list (transaction and tick, in display order) and the chosen target; the
// options come with the document (TOFXLines) or its writer.

#include "model/parsed_transaction.h"
#include "writing/ofx_clock.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_lines.h"
#include "writing/ofx_options.h"
#include "writing/ofx_targets.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

namespace ledgrin {

// One row of the transaction list as the writer sees it (the list keeps its
// rows in this form, so a save reads them where they are).
struct TOFXRow {
    TParsedTransaction* Transaction = nullptr; // a row without one is skipped
    bool Checked = true;                       // unchecked rows are not written
};

// The account types of each message set, in the order they are written.
inline constexpr quint8 kBankGroupTypes[] = {1, 8, 7, 3, 5, 6};
inline constexpr quint8 kCreditCardGroupTypes[] = {2};
inline constexpr quint8 kInvestmentGroupTypes[] = {4};

// The translatable message of a failed save (main window key 10063).
inline constexpr int kCannotSaveMessageKey = 10063;
QString CannotSaveMessage(); // "Cannot save to this file"

// Appends the message set of one group: the ticked rows whose account's final
// type is in `types`, in row order, one statement per run of rows of the same
// account (one per transaction for a target whose traits say so).
// A group without such rows appends nothing.
void PrepareOFXAccountType(TOFXLines& OFXLines, std::span<const TOFXRow> rows,
                           std::span<const quint8> types, TOFXTarget target);

// Header, the bank, credit-card and investment groups, footer.
void BuildOFXDocument(TOFXLines& OFXLines, std::span<const TOFXRow> rows, TOFXTarget target);

// The bytes of document text (UTF-8, as TOFXLines keeps it) in an output
// encoding, without byte-order mark; characters the code page lacks become its
// substitute ("?").
QByteArray EncodeOFXText(QByteArrayView utf8, const TOFXEncoding& encoding);

// Writes whole documents with the options it holds. One writer serves a run of
// the program: its counter of time-based references goes on from one document
// to the next, so two files saved in the same millisecond still get different
// references.
class TOFXWriter {
public:
    TOFXOptions Options;
    // Where the moment of writing comes from; empty: the system clock.
    TClockSource Clock;

    TClockReading ReadClock() const;
    // An empty document with these options at the clock's moment now.
    TOFXLines NewDocument();

    // The whole file as bytes, byte-order mark included.
    QByteArray OFXDocumentBytes(std::span<const TOFXRow> rows, TOFXTarget target);

    // Builds the document and saves it: the bytes go to a temporary file in the
    // target's folder, which then replaces the target, so a failed save leaves an
    // existing file as it was. False on failure, with CannotSaveMessage() in
    // *message and the system's reason ("No space left on device") in *reason
    // (and nothing in them on success).
    bool SaveOFXFile(const QString& fileName, std::span<const TOFXRow> rows, TOFXTarget target,
                     QString* message = nullptr, QString* reason = nullptr);

private:
    int FUniqueReferences = 0;
};

} // namespace ledgrin
