/*
 * Word lists of the row rules, each a function-local static built on its first call and returned
 * by reference. How a list is matched (at a text's start, exactly, or anywhere) decides which
 * spellings it must hold, so several lists name more than one form of a word.
 */
#include "reading/rows/row_rule_words.h"

namespace ledgrin {

// Because phrases are matched at the start, 'SALDO' does not cover 'ANFANGSSALDO' or 'INGÅENDE
// SALDO', and 'BALANCE FORWARD' does not cover 'BALANCE BROUGHT FORWARD'; each needs its own
// entry.
const QString& BalanceRowPhrases() {
    // "SALDO" alone covers 'Saldo końcowe', 'Saldo finale', 'S A L D O' and the like;
    // "SOLDE" alone would also take 'Solde prix prestations', a fee.
    static const QString phrases = QStringLiteral(
        R"("SALDO","SALDEN","ANFANGSSALDO","ENDSALDO","SCHLUSSSALDO","KONTOSTAND",)"
        R"("BEGINNING BALANCE","ENDING BALANCE","OPENING BALANCE","CLOSING BALANCE",)"
        R"("STARTING BALANCE","PREVIOUS BALANCE","NEW BALANCE","BALANCE FORWARD",)"
        R"("BALANCE BROUGHT FORWARD","BALANCE CARRIED FORWARD","OPEN BALANCE","CLOSE BALANCE",)"
        R"("BEGINSALDO","EINDSALDO","BEGINSTAND","EINDSTAND","OPENINGSALDO","AFSLUITINGSALDO",)"
        R"("SOLDE INITIAL","SOLDE FINAL","SOLDE PRECEDENT","SOLDE PRÉCÉDENT","ANCIEN SOLDE",)"
        R"("NOUVEAU SOLDE","VOTRE ANCIEN SOLDE","VOTRE NOUVEAU SOLDE","LIKUTIS","ZŮSTATEK",)"
        R"("ZUSTATEK","POČÁTEČNÍ ZŮSTATEK","KONEČNÝ ZŮSTATEK","STAN KONTA","EGYENLEG",)"
        R"("NYITÓ EGYENLEG","ZÁRÓ EGYENLEG","INGÅENDE SALDO","UTGÅENDE SALDO")");
    return phrases;
}

// 'TOTAL TURNOVER' has its own entry because it does not begin with 'TURNOVER'.
const QString& TotalRowPhrases() {
    static const QString phrases = QStringLiteral(
        R"("APYVARTA","TURNOVER","TOTAL TURNOVER","OBROTY","OBRATY","APGROZĪJUMS","KÄIVE")");
    return phrases;
}

// An exact match on the first word needs every inflected form: 'TOTALE' takes 'Totale movimenti',
// which 'TOTAL' would not.
const QString& FooterTotalWords() {
    static const QString words = QStringLiteral(
        R"("TOTAL","TOTALS","TOTALE","TOTALI","TOTALES","TOTAUX","TOTAAL","TOTALT","SUMME",)"
        R"("GESAMT","GESAMTSUMME","SUMA","SUMMA","SOMMA","RAZEM","CELKEM","CELKOVĚ","SPOLU",)"
        R"("ÖSSZESEN","YHTEENSÄ","KOKKU","KOPĀ","UKUPNO","SKUPAJ","ИТОГО","ВСЕГО")");
    return words;
}

// A header must equal an entry, so 'Transaction Status' needs an entry apart from 'STATUS'.
const QString& StatusColumnHeaders() {
    static const QString headers = QStringLiteral(
        R"("STATE","STATUS","ESTADO","STAV","STATO","STATUT","ZUSTAND","TRANSACTION STATUS",)"
        R"("TRANSACTION STATE")");
    return headers;
}

// Both 'CANCELLED' and 'CANCELED' are listed, since a status must equal one of them.
const QString& FailedStatusValues() {
    static const QString values = QStringLiteral(
        R"("REVERTED","DECLINED","FAILED","CANCELLED","CANCELED","REJECTED","REVERSED",)"
        R"("STORNIERT","ABGELEHNT","ANULADO","RECHAZADO","CANCELADO","ZAMÍTNUTO","ZRUŠENO")");
    return values;
}

// Because these are found anywhere, a short entry also takes longer texts: 'PMT' takes 'AUTOPMT',
// and 'CREDIT' takes 'CREDIT ADJUSTMENT'.
const QString& CardPaymentWords() {
    static const QString words = QStringLiteral(
        R"("PAYMENT","THANK YOU","AUTOPAY","AUTO PAY","PYMT","PMT","REFUND","RETURN","CREDIT",)"
        R"("PAGAMENTO","ESTORNO","REEMBOLSO","DEVOLUCION","DEVOLUCIÓN","ABONO","PAGO",)"
        R"("RIMBORSO","REMBOURSEMENT","PAIEMENT","ZAHLUNG","GUTSCHRIFT","ERSTATTUNG",)"
        R"("BETALING","TERUGBOEKING","WPŁATA","SPŁATA","ZWROT")");
    return words;
}

// For an exact match, singular and plural each need an entry, and so does 'GEBUEHR' beside
// 'GEBÜHR'.
const QString& LoneFeeHeaders() {
    static const QString headers = QStringLiteral(
        R"("FEE","FEES","GEBÜHR","GEBÜHREN","GEBUEHR","GEBUEHREN","FRAIS","COMISIÓN","COMISION",)"
        R"("COMISIONES","COMMISSIONE","COMMISSIONI","POPLATEK","POPLATKY","PROWIZJA","OPŁATA")");
    return headers;
}

} // namespace ledgrin
