#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

namespace ledgrin {

// The codes of the currency drop-downs, in order: the seven common codes first,
// then every code alphabetically (so those seven appear twice).
std::span<const char* const> CurrencyCodes();
// Replaces the items with the codes of CurrencyCodes, in order.
void FillCurrencies(QStringList& items);
// The code a stored choice selects: itself when it is in the list, else "USD".
QString CurrencyChoice(const QString& stored);
// How a drop-down entry shows a code: "EUR - Euro Member Countries"; a code
// without description reads "JAD - ".
QString CurrencyEntryText(const QString& code);

// English descriptions of currency codes ("United States Dollar"), country or
// area first. The table is built on first use and kept for the process.
class TCurrencyList {
public:
    // The table (built on the first call).
    static const QHash<QString, QString>& GetList();
    // The description of a code, or an empty text for an unknown code.
    static QString GetDescription(const QString& code);
    // Sets the description of one code.
    static void AddCurrency(const QString& code, const QString& description);
    // Takes one code out of the table, so that it reads as unknown again; a
    // built-in code taken out stays out for the rest of the process.
    static void RemoveCurrency(const QString& code);

private:
    static QHash<QString, QString>& Table();
    static void InitCurrencyList(QHash<QString, QString>& table);
};

// The built-in descriptions, one row per code (kept in currency_descriptions.cpp).
struct TCurrencyDescription {
    const char* Code;
    const char* Description; // UTF-8
};
std::span<const TCurrencyDescription> BuiltInCurrencyDescriptions();

} // namespace ledgrin
