#pragma once

#include "app/window_texts.h"
#include "reading/profiles/csv_config.h"

#include <QString>
#include <QStringList>

#include <span>

namespace ledgrin {

// The rows of the column-mapping dialog, as data: each field row names the
// mapping's column reference it reads and writes; the dialog builds one row per
// entry, in this order. Keys are those of the language files' "TfmCSVMapper"
// section.

struct TCSVMapperField {
    int Key;
    const char* Caption;
    QString TCSVConfig::*Field;
    const char* Name; // the reference's name, for the row's controls ("DateField")
};

// "Date", "Memo", ..., "Split 8", "Balance": the 23 field rows in order.
std::span<const TCSVMapperField> CSVMapperFields();

// The dialog's other texts.
enum class TCSVMapperText {
    Caption,           // "CSV Mapper"
    DoNotUse,          // "Do not use"
    OutputAccountType, // "Output account Type:"
    OutputAccountID,   // "Output Account ID:"
    OutputCurrency,    // "Output currency:"
    ProfilePlaceholder,
    Save,
    Cancel,
    Count_
};
QString CSVMapperText(TCSVMapperText text, const TTextLookup& lookup);
QString CSVMapperFieldCaption(const TCSVMapperField& field, const TTextLookup& lookup);

// The entries of "Output account Type:", as stored in a profile.
const QStringList& CSVMapperAccountTypes();

// The three output rows below the field rows.
inline constexpr int CSVMapperOutputRows = 3;

} // namespace ledgrin
