/*
 * Builds drop-down items and entry texts from CurrencyCodes, and keeps one code-to-description
 * table for the whole process. All reads and edits share that table, which is built on first
 * access from the built-in rows.
 */
#include "model/currencies.h"

namespace ledgrin {

void FillCurrencies(QStringList& items) {
    items.clear();
    for (const char* code : CurrencyCodes())
        items.append(QLatin1StringView(code));
}

QString CurrencyChoice(const QString& stored) {
    for (const char* code : CurrencyCodes()) {
        if (stored == QLatin1StringView(code))
            return stored;
    }
    // An unmatched stored value, the empty one included, falls back to the first listed code.
    return QString::fromLatin1(CurrencyCodes().front());
}

QString CurrencyEntryText(const QString& code) {
    return code + QLatin1StringView(" - ") + TCurrencyList::GetDescription(code);
}

QHash<QString, QString>& TCurrencyList::Table() {
    // The lambda runs once, on whichever of GetList, GetDescription, AddCurrency or RemoveCurrency
    // comes first.
    static QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        InitCurrencyList(built);
        return built;
    }();
    return table;
}

void TCurrencyList::InitCurrencyList(QHash<QString, QString>& table) {
    const auto rows = BuiltInCurrencyDescriptions();
    table.reserve(static_cast<qsizetype>(rows.size()));
    for (const TCurrencyDescription& row : rows)
        table.insert(QString::fromLatin1(row.Code), QString::fromUtf8(row.Description));
}

const QHash<QString, QString>& TCurrencyList::GetList() {
    return Table();
}

QString TCurrencyList::GetDescription(const QString& code) {
    return Table().value(code);
}

void TCurrencyList::AddCurrency(const QString& code, const QString& description) {
    Table().insert(code, description);
}

void TCurrencyList::RemoveCurrency(const QString& code) {
    Table().remove(code);
}

} // namespace ledgrin
