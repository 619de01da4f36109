/*
 * Word lists of row conversion, each a function-local static built on its first call and then
 * handed out by reference, so every caller reads the same text.
 */
#include "reading/rows/row_keywords.h"

#include <QStringList>

namespace ledgrin {

// Commas before the first entry and after the last let V be found as ',' + V + ',': 'D' and 'DR'
// each match their own entry, while 'IT' matches none, since ',IT,' occurs nowhere.
const QString& DebitIndicatorValues() {
    // DBIT: the ISO 20022 debit code.
    static const QString values =
        QStringLiteral(",DIRECT DEBIT,DEBIT,DR,DB,D,0,AF,DŽBITO,D_BITO,DBITO,DÉBITO,CHK,DBIT,");
    return values;
}

const QString& BalanceAndTotalKeywords() {
    // The stored list repeats a few entries; they are kept as stored.
    static const QString keywords = QStringLiteral(
        R"("START BALANCE","CLOSING TOTAL","TOTAL OF","SUBTOTAL","SALDO AWAL","SALDO AKHIR",)"
        R"("CLOSING BALANCE","NEW BALANCE","OPENING BALANCE","TOTALS YEAR",)"
        R"("BALANCE BROUGHT FORWARD","Saldo oorgebring","Average credit balance",)"
        R"("SALDO ANTERIOR","SALDO INICIAL","Openingsaldo","Afsluitingsaldo","BALANCE FORWARD",)"
        R"("TOTALS","TOTAL WITHDRAWALS","TOTAL DEPOSITS","NET AMOUNT ACTIVITY","CLOSING TOTALS",)"
        R"("TOTAL CHECKS","TOTAL CHECKS PAID","Votre ancien solde","Votre nouveau solde",)"
        R"("TOTAL PAYMENT ACTIVITY","TOTAL PURCHASE ACTIVITY","TOTAL CHECKS PAID",)"
        R"("Total des opérations","Nouveau solde","TOTAL TRANSACTIONS THIS","TOTAL OTHER",)"
        R"("SALDO INIZIALE","SALDO FINALE","TOTAL ATM","TOTAL ATM","Zůstatek","ALANCE",)"
        R"("MINIMUM DUE","PLEASE PAY AT LEAST","OPEN BALANCE","CLOSE BALANCE","RESULTS TOTAL",)"
        R"("TOTAL TRANSACTIONS FOR","TOTAL PURCHASES","NET AMOUNT OF MONTHLY","CLOSING BALANCE",)"
        R"("CLOSING BALANCE","LESSTHAN","TOTAL DEBITS","TOTAL CREDITS","TOTAL INTEREST",)"
        R"("TOTAL DEPOSIT","TOTAL WITH","TOTAL CHAR","TOTAL PAY","TOTAL EL","TOTAL ADD",)"
        R"("TOTAL SUB","TOTAL NEW","TOTAL CHE","TOTAL FEE","TOTAL DES")");
    return keywords;
}

// There is one comma after each entry and none before it, so a V that ends an entry, such as
// 'SELL' or 'SALE', is found as V + ','; 'SEL' is not.
const QString& InvestmentActionValues() {
    static const QString values = QStringLiteral("BUY,SELL,PURCHASE,SALE,");
    return values;
}

// Each mark has a space on both sides, so ' CL A ' is absent from 'ACME CLASS A'.
const QStringList& SecurityNameCutMarks() {
    static const QStringList marks = {QStringLiteral(" WASH SALE "), QStringLiteral(" SPONS ADR "),
                                      QStringLiteral(" CL A ")};
    return marks;
}

} // namespace ledgrin
