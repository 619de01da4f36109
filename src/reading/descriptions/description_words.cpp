/*
 * Supplies the fixed word lists that description clean-up works through. Each accessor builds its
 * QStringList once, on its first call, from UTF-8 literals through toList. It then returns a
 * reference to that same static list on every later call. C++ initialises function-local statics
 * only once, even when several threads make the first call together. The lists share no state and
 * may be fetched in any order; only the order inside each list differs between entries.
 */
#include "reading/descriptions/description_words.h"

namespace ledgrin {

namespace {
// Each literal is decoded as UTF-8 into a QString. Reserving the final count first means the
// append loop never has to grow the list. Every literal in this file is plain ASCII, so decoding
// changes no character.
QStringList toList(std::initializer_list<const char*> words) {
    QStringList list;
    list.reserve(qsizetype(words.size()));
    for (const char* word : words)
        list.append(QString::fromUtf8(word));
    return list;
}
} // namespace

const QStringList& CheckKeywords() {
    // The static is built on the first call only, so every caller receives the same object and may
    // keep the reference for the whole program.
    static const QStringList words = toList({"CHECK", "CHEQUE", "CHQ", "CHK"});
    return words;
}

const QStringList& CheckNumberNoise() {
    // Besides the short forms of the word, the list holds single punctuation marks such as '.',
    // '#' and '/'. These are whole entries of one character each.
    static const QStringList words =
        toList({"NUMBER", "NBR", "NUM", "NO", ".", ",", "#", ":", "-", "/"});
    return words;
}

const QStringList& PayeePrefixes() {
    // Longer phrases stand before the shorter ones they begin with. For example, 'POS PURCHASE
    // RECORD NO' and 'POS PURCHASE W/PIN RECORD NO' come before 'POS PURCHASE', and 'REF NO' and
    // 'REF. NO.' come before 'REF'. The entry 'AT ' keeps its trailing space. The month and
    // currency entries are bare three-letter words.
    static const QStringList words = toList({
        "REF NO",
        "PURCHASE-VISA",
        "VISA DDA PUR AUT",
        "VISA DDA REF AUT",
        "VISA DDA PUR",
        "VISA DDA REF",
        "ACH DEPOSIT",
        "ACH DEBITT",
        "TELLER DEPOSIT",
        "MOBILE DEPOSIT",
        "CASH WITHDRAWAL",
        "DDA WITHDRAW AUT",
        "DDA PURCHASE AUT",
        "VISA DEBIT AUTHORIZATION EXPIRED",
        "VISA DEBIT AUTHORIZATION",
        "VISA DEBIT PURCHASE",
        "VISA DEBIT AUTH REVERSAL EXPIRED",
        "ONLINE BANKING PAYMENT",
        "ONLINE BANKING INTERAC PURCHASE",
        "ONLINE BANKING PURCHASE",
        "ONLINE BANKING 3RD PARTY DEPOSIT",
        "ONLINE BANKING THIRD PARTY DEPOSIT",
        "CONTACTLESS INTERAC PURCHASE",
        "INTERAC PURCHASE",
        "DEBIT CARD PURCHASE, AUT",
        "DEBIT CARD PAYMENT, AUT",
        "DEBIT CARD PURCHASE",
        "PENDING DEBIT PIN PURCHASE",
        "PENDING MOBILE WALLET AUTHORIZATION",
        "PENDING MOBILE WALLET PURCHASE",
        "MOBILE PURCHASE SIGN BASED",
        "MOBILE PURCHASE",
        "DEBIT POS, AUT",
        "DIRECT DEPOSIT",
        "RETURNED MERCHANDISE",
        "POS PURCHASE RECORD NO",
        "POS PURCHASE W/PIN RECORD NO",
        "POS PURCHASE",
        "CHECK CRD PURCHASE",
        "RECURRING CARD PURCHASE",
        "CARD PURCHASE RETURN",
        "CARD PURCHASE",
        "PAYPAL TRANSFER",
        "ONLINE TRANSFER FROM",
        "ONLINE TRANSFER TO",
        "ONLINE TRANSFER",
        "ONLINE PURCHASE",
        "RECURRING TRANSFER FROM",
        "RECURRING TRANSFER TO",
        "ONLINE WIRE TRANSFER VIA",
        "KARTU DEBIT",
        "TRSF E-BANKING DB",
        "REF. NO.",
        "ABM DEPOSIT",
        "ABM WITHDRAWAL",
        "XXXXXX",
        "DBT CRD",
        "CARD NO",
        "DEPOSIT",
        "MACH ID",
        "CHECKCARD",
        "NO.",
        "AUT",
        "AT ",
        "JAN",
        "FEB",
        "MAR",
        "APR",
        "MAY",
        "JUN",
        "JUL",
        "AUG",
        "SEP",
        "OCT",
        "NOV",
        "DEC",
        "EUR",
        "MYR",
        "GBP",
        "KRW",
        "USD",
        "AUD",
        "?MCC=",
        "REF",
    });
    return words;
}

const QStringList& DescriptionNoisePhrases() {
    // The entries keep mixed case. 'Direct Debit to' and 'DIRECT DEBIT PAYMENT TO' are separate
    // entries, and the last entry is the single character '^'.
    static const QStringList words = toList({
        "On-line Banking bill payment to",
        "DIRECT DEBIT PAYMENT TO",
        "BILL PAYMENT TO",
        "TRANSFER REFERENCE",
        "CARD PAYMENT TO",
        "BILL PAYMENT VIA FASTER PAYMENT TO",
        "Direct Debit to",
        "Credit Payment to",
        "Debit Card Purchase at",
        "Debit Card Purchase,",
        "Online Bill Payment,",
        "^",
    });
    return words;
}

const QStringList& PayeeNoiseWords() {
    // The list opens with the single character '*' and ends with the bare words 'DEBIT' and
    // 'CARD'. Phrases that contain those words, such as 'DEBIT CARD PURCHASE' and 'CARD PURCHASE
    // RETURN', stand earlier in the list.
    static const QStringList words = toList({
        "*",
        "VISA DDA REF AUT",
        "VISA DDA PUR AUT",
        "VISA DDA PUR",
        "DDA PURCHASE AUT",
        "DDA WITHDRAW AUT",
        "DDA WITHDRAW",
        "DDA PURCHASE",
        "CCD DEBIT",
        "WITHDRAWAL DEBIT CARD VISA CHECK",
        "RECURRING WITHDRAWAL",
        "CCD DEPOSIT",
        "ACH DEBIT",
        "ACH CREDIT",
        "POS DEBIT",
        "ACH ELECTRONIC DEBIT",
        "ACH ELECTRONIC CREDIT",
        "Bill Payment",
        "Incoming wire Transfer",
        "Incoming Wire Transactions",
        "Wire From",
        "ELECTRONIC PMT-WEB",
        "eTransfer Debit",
        "Store Purchase",
        "DEBIT CARD PURCHASE",
        "CARD PURCHASE RETURN",
        "CARD PURCHASE",
        "DEBIT PIN PURCHASE",
        "ACH PMT",
        "Pending DEBIT PURCHASE",
        "DIRECT DEBIT",
        "PENDING AUTHORIZATION",
        "PENDING DEBIT PIN PURCHASE",
        "PENDING PIN PURCHASE",
        "PENDING MOBILE WALLET AUTHORIZATION",
        "ACB CREDIT",
        "IBANK PAYMENT TO ABSA BANK",
        "LOAN PAYMENT",
        "CREDIT TRANSFER",
        "PAYMENT RECEIVED",
        "PAYMENT FROM",
        "PAYMENT TO",
        "CHECKCARD",
        "CKCD",
        "XXXX",
        "DEBIT",
        "CARD",
    });
    return words;
}

const QStringList& PayeeNoiseWordsAfterPurchase() {
    // This is a separate list from PayeeNoiseWords. It holds direction words and the ')))' mark,
    // which the header places after the conditional removal of 'PURCHASE'.
    static const QStringList words = toList({"OUTWARD", "INWARD", "RECEIVED", ")))"});
    return words;
}

} // namespace ledgrin
