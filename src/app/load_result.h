#pragma once

#include "app/messages.h"

#include <QtGlobal>

#include <functional>

namespace ledgrin {

// Why a load gave no transactions from its source.
enum class TLoadError {
    None,            // read and converted (Count may still be 0)
    NotFound,        // no such file
    UnsupportedType, // not a CSV, TXT or workbook file
    CannotOpen,      // the file could not be opened or read
    TooLarge,        // above the size a statement may have
    NotUtf8,         // "UTF8" chosen, the bytes are not UTF-8
    NotText,         // the bytes are no text (a program, an image)
    BadWorkbook,     // the workbook could not be opened or exported
    ClipboardEmpty,  // "Paste" without text on the clipboard
    Stopped,         // the progress callback stopped it; the list is as before
    Busy,            // another load was running; nothing was done
};

// What one load did. Message is what the user should be told (empty Text: nothing);
// the session shows it only through the calls that say so.
struct TLoadResult {
    int Count = 0; // transactions the source gave
    TLoadError Error = TLoadError::None;
    TAppMessage Message;

    // The source was read and converted.
    bool Read() const { return Error == TLoadError::None; }
};

// Where a load is: decoding the file's bytes, reading a workbook, or converting
// rows (Done of Total source lines).
enum class TLoadStage { Decoding, Workbook, Rows };
struct TLoadProgress {
    TLoadStage Stage = TLoadStage::Rows;
    qint64 Done = 0;
    qint64 Total = 0;
};

// Called now and then while a load runs; false stops it. Called on the thread
// that runs the load.
using TLoadProgressCallback = std::function<bool(const TLoadProgress&)>;

} // namespace ledgrin
