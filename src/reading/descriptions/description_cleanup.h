#pragma once

#include <QString>

#include <memory>

namespace ledgrin {

class TDateHelper;
class TSharedTexts;

// Cleaning of bank descriptions: the check number behind a keyword, and the payee
// buried among transaction codes, card numbers, dates and times. None of these
// functions fails; an empty text means "nothing found".

// The check number in a text: 'CHECK #1234' gives '1234', 'CHQ NO. 0045 PAID' gives
// '0045'; 'DEPOSIT FOR CHECK 12' and 'CHECK 0' give an empty text.
QString ExtractCheckNumber(const QString& text);
// The same without the quick look for a keyword first and with every step made
// on a QString; tests compare the two.
QString ExtractCheckNumberReference(const QString& text);

// A check number without its marks: stars, " T" pairs, ^ < > | and bullets; trimmed.
QString CleanCheckNumber(const QString& text);

// A description without payment phrases ("BILL PAYMENT TO ...") and without a
// leading or trailing date, as `dates` read dates (ReadsAsDate: their state
// stays as it is).
QString StripDescriptionNoise(const TDateHelper& dates, const QString& text);

// The payee cut out of a bank description:
// 'POS PURCHASE 0412 12:31 STARBUCKS STORE 123 SEATTLE WA' gives
// 'STARBUCKS STORE SEATTLE WA'. Never empty for a non-empty description: when the
// clean-up removes everything, the last non-empty stage is returned.
QString ExtractPayeeFromDescription(const TDateHelper& dates, const QString& description);
// The same for a description CleanTransactionText would hand back unchanged (a
// stored memo), which is then not cleaned again.
QString ExtractPayeeFromCleanDescription(const TDateHelper& dates, const QString& description);
// The same, the payee taken from `payees` when an equal text is kept there
// (looked up before any string is made for it), else kept there.
QString ExtractPayeeFromCleanDescription(const TDateHelper& dates, const QString& description,
                                         TSharedTexts& payees);

// ExtractPayeeFromCleanDescription for one description after another, its
// working space kept from one to the next: the converter's way through a list.
class TPayeeCutter {
public:
    explicit TPayeeCutter(const TDateHelper& dates);
    ~TPayeeCutter();
    TPayeeCutter(const TPayeeCutter&) = delete;
    TPayeeCutter& operator=(const TPayeeCutter&) = delete;

    // ExtractPayeeFromCleanDescription(dates, description, payees).
    QString FromCleanDescription(const QString& description, TSharedTexts& payees);

private:
    struct TWork;
    const TDateHelper& FDates;
    std::unique_ptr<TWork> FWork;
};

// ExtractPayeeFromDescription without its shortcut for texts below U+0100
// (ASCII letter case only, the payee words found in one pass): every text
// takes the general way. The shortcut must give the same payee; tests compare
// them. Slower, and never used by the converter.
QString ExtractPayeeFromDescriptionReference(const TDateHelper& dates, const QString& description);

} // namespace ledgrin
