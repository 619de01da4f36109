/*
 * Keeps the header vocabulary of column recognition as fixed lists of UTF-16 literals and turns
 * them into the double-quoted comma texts the matcher takes. ColumnKeywords builds every table on
 * its first call by running buildTable over each enumerator in order, and afterwards hands out
 * references into that store, so later calls cost only an index. buildTable maps a role to the
 * lists it joins: most roles take one list, while Amount, DateExclusions and HeaderLineVocabulary
 * join several, so one word can sit in many tables. The cell-value texts for indicators and
 * currencies are separate literals with a comma after every value.
 */
#include "reading/recognition/column_keywords.h"

#include <QStringList>

#include <array>
#include <initializer_list>

namespace ledgrin {

namespace {

using Words = std::initializer_list<const char16_t*>;

// Headers that get no role even though they contain words of other lists: 'PAYMENT METHOD' holds
// the debit word 'PAYMENT', and 'PAYMENT DUE DATE' holds both 'PAYMENT' and the date word 'DATE'.
const Words kHeaderExclusions = {u"Debit Card No.", u"vreemde valuta", u"in euro's",
                                 u"PAYMENT METHOD", u"PAYMENT DUE DATE"};

// Whole-header names for the exact pass; short stems such as 'EFF', 'MMDD' and 'Txn' appear only
// in the starts-with and contains lists, where a partial header can reach them.
const Words kDateExact = {u"DATE",
                          u"DATUM",
                          u"POST",
                          u"TRANS",
                          u"TRAN",
                          u"DIA",
                          u"Data Mov",
                          u"Data do",
                          u"DATE OF TRANSACTION",
                          u"POST DATE",
                          u"EFF DATE",
                          u"DATE OF",
                          u"OKFDATUM",
                          u"COMPLETION TIME",
                          u"TRANSACTION DATE",
                          u"POSTING DATE",
                          u"ENTRY DATE",
                          u"VALUEDATE",
                          u"Dt balancete",
                          u"Dt. movimento",
                          u"DATA",
                          u"DATE DE L'OPÉRATION",
                          u"DATE D'INSCRIPTION",
                          u"POSTED",
                          u"DATEDE",
                          u"EFFECTIVE",
                          u"TRANS DATE",
                          u"Дата",
                          u"日付",
                          u"TXN DATE",
                          u"BOKFDATUM",
                          u"FECHA",
                          u"DATE PAID",
                          u"TRANSMMDD",
                          u"RECEIVED BY US",
                          u"DUE DATE",
                          u"Dt. Contábil",
                          u"DATE POSTED",
                          u"Buchungsdatum",
                          u"Valutadatum",
                          u"VALUATIONDATE",
                          u"FECHAPROC",
                          u"FECHAVALOR",
                          u"FECHATRANS",
                          u"FECHAENTRADA"};

const Words kDateStartsWith = {
    u"DATE",    u"DATUM",     u"DIA",      u"Data Mov",   u"Data do",        u"data",
    u"DATE DE", u"BOKFDATUM", u"OKFDATUM", u"EFF",        u"TRANS",          u"FECHA",
    u"MMDD",    u"EFFECT",    u"Txn",      u"DtContábil", u"COMPLETION TIME"};

// Contains pass: mostly the starts-with words again, plus entries found in neither earlier list,
// such as 'TANGGAL' and 'Data Valuta', which only need to occur somewhere in the header.
const Words kDateContains = {
    u"DATE",           u"DATUM",     u"DIA",      u"Data Mov",         u"Data do",
    u"DATE DE",        u"BOKFDATUM", u"OKFDATUM", u"TRANSACTION DATE", u"Data Valuta",
    u"FECHA",          u"MMDD",      u"TANGGAL",  u"Buchungsdatum",    u"Valutadatum",
    u"COMPLETION TIME"};

// Handed out alone as DateWords and joined right after kDateExact into HeaderLineVocabulary; stems
// like 'TRAN', 'OPER' and 'LIQ' make a line read as a header without naming a date column.
const Words kDateWords = {
    u"DATE",   u"EFF",   u"POST",       u"TRANS",      u"TRAN",      u"OF TRANSACTION", u"POSTING",
    u"POSTED", u"Datum", u"transactie", u"boeking",    u"DATE DE",   u"EFFECTIVE",      u"TXN",
    u"OPER",   u"LIQ",   u"BOOKED AND", u"OPERAZIONE", u"COMPLETION"};

// Money-in words, also joined into DateExclusions and HeaderLineVocabulary. One word often appears
// in several cases ('Deposit', 'DEPOSIT'); each copy lengthens every comma text that includes this
// list.
const Words kCredit = {u"PAYMENTS",       u"CREDIT",
                       u"DEPOSIT",        u"MONEY IN",
                       u"ADDED",          u"ADDITION",
                       u"TO YOUR",        u"RECEIPT",
                       u"Dépôt",          u"PAID IN",
                       u"CRÉDITO",        u"DepositsCredits",
                       u"DEPOSIT CREDIT", u"entrada",
                       u"créditos",       u"Crédit",
                       u"CRÉDIT",         u"ABONOS",
                       u"CREDIT AMOUNT",  u"ENTRATE",
                       u"CREDITS",        u"MONTO DEL DEPOSITO",
                       u"DEPOSIT/CREDIT", u"entradas",
                       u"Kredit",         u"CRŽDITO",
                       u"CR_DITO",        u"CRDITO",
                       u"Credit Amount",  u"Amount credit",
                       u"paid in",        u"money in",
                       u"Deposit",        u"Приход",
                       u"amount added"};

// Money-out words. 'PAYMENT' is here while 'PAYMENTS' is in kCredit, so for a header 'PAYMENTS'
// the role found depends on how the matcher compares the two tables.
const Words kDebit = {u"CHARGES",      u"DEBIT",         u"WITHDRAWAL",       u"WTHDRAWAL",
                      u"WITHDRAWN",    u"MONEY OUT",     u"SUBTRACT",         u"FROM YOUR",
                      u"PAYMENT",      u"Retrait",       u"PAID OUT",         u"Subtractions",
                      u"DÉBIT",        u"ChequesDebits", u"CHEQUE DEBIT",     u"saídas",
                      u"débitos",      u"Débit",         u"CARGOS",           u"DEBIT AMOUNT",
                      u"USCITE",       u"DEBITS",        u"MONTO DEL RETIRO", u"RETIRO",
                      u"CHEQUE/DEBIT", u"DŽBITO",        u"D_BITO",           u"DBITO",
                      u"AMOUNT DEBIT", u"Zahlung",       u"zurücktreten",     u"Расход",
                      u"soll",         u"Ausgabe",       u"subtract",         u"支払総額",
                      u"DÉBITO",       u"EXPENSE"};

// Amount words without currency codes: the AmountWords table is this list alone, and the Amount
// table appends kAmountCurrencyCodes. 'USD' is the one code kept in this list, so it is in both
// tables and in HeaderLineVocabulary too.
const Words kAmountWords = {
    u"AMOUNT", u"transaksiebedrag", u"Valor",    u"Bedrag",       u"MONTANT", u"TRANSACTION AMOUNT",
    u"BELOPP", u"Připsáno",         u"Cantidad", u"TRANS AMOUNT", u"menge",   u"wert",
    u"net",    u"MUTASI",           u"量",       u"Betrag",       u"USD",     u"Movimento"};

// Appended only in the Amount table; neither DateExclusions nor HeaderLineVocabulary includes
// these codes.
const Words kAmountCurrencyCodes = {u"EUR", u"GBP", u"CAD", u"AUD", u"NZD", u"BRL", u"AED"};

// Also joined into DateExclusions and placed last in HeaderLineVocabulary.
const Words kBalance = {
    u"BALANCE",      u"SOLDE",          u"saldo",      u"RESULTING BALANCE", u"STATEMENT BALANCE",
    u"ANCIEN SOLDE", u"BOOKED BALANCE", u"NEWBALANCE", u"ACCOUNTBALANCE"};

// 'NUMBER' and 'SERIAL' are broad: 'account number' contains 'NUMBER', which is why that header
// and its spellings are listed in kCheckExclusions.
const Words kCheck = {u"CHECK",
                      u"CHEQUE",
                      u"SERIAL NO",
                      u"SERIAL",
                      u"Nr. Doc.",
                      u"NUMBER",
                      u"CHECK NO.",
                      u"CHECK NUMBER",
                      u"chkref",
                      u"docnum",
                      u"Schecknummer",
                      u"Numéro de mouvement",
                      u"Nœmero de Referencia",
                      u"Nmero de Referencia",
                      u"N_mero de Referencia",
                      u"Dcto",
                      u"Instrument No",
                      u"DRAFTNUMBER",
                      u"CK NUM",
                      u"CHECKNBR"};

const Words kCheckExclusions = {u"VENDOR",      u"account #",    u"account number", u"acc. #",
                                u"acc. number", u"acct. number", u"accountnumber"};

// 'Transaktion' is also in kMemo and kMemoWords, so a header of that name is found in the payee,
// memo and header-line tables alike.
const Words kPayee = {u"payee",    u"name",       u"VENDOR NAME",   u"vendor",
                      u"Naam",     u"Empfaenger", u"Beguenstigter", u"Zahlungspflichtiger",
                      u"merchant", u"Transaktion"};

// Memo table for column roles. kMemoWords below is a near copy for the header-line search, but
// short entries such as 'DESC', 'NOM' and 'DETAIL' are only here, so a word added to one list is
// not in the other.
const Words kMemo = {u"DETAILS",
                     u"DESCRIPTION",
                     u"MEMO",
                     u"NARRATIVE",
                     u"Merchant Name",
                     u"SOURCE",
                     u"LOCATION",
                     u"TRANSACTION",
                     u"beskrywing",
                     u"HISTÓRICO",
                     u"Histórico",
                     u"PARTICULARS",
                     u"Descrição",
                     u"ACTIVITY DESCRIPTION",
                     u"Payment type and details",
                     u"Payments Credits",
                     u"Purchases Cash Advances",
                     u"Favorecido",
                     u"DESCRIPTION DE L'OPÉRATION",
                     u"Omschrijving",
                     u"Libell",
                     u"Destination",
                     u"MERCHANT NAME OR TRANSACTION DESCRIPTION",
                     u"eskrivning",
                     u"TEXT",
                     u"DESCRIZIONE",
                     u"Popis transakce",
                     u"Descripción",
                     u"PAYMENT PURPOSE",
                     u"ACTIVITY",
                     u"Transaktion",
                     u"TRANSACTION DESCRIPTION",
                     u"DETAIL",
                     u"ADDITIONAL",
                     u"Lançamento",
                     u"KETERANGAN",
                     u"NOM",
                     u"DESC",
                     u"Buchungstext",
                     u"Opération",
                     u"Nome do",
                     u"DESCRIPCION",
                     u"DESCRIÇÃO",
                     u"descrição"};

// The memo words that enter HeaderLineVocabulary; kMemo itself is never joined into it.
const Words kMemoWords = {u"DETAILS",
                          u"DESCRIPTION",
                          u"MEMO",
                          u"NARRATIVE",
                          u"Merchant Name",
                          u"SOURCE",
                          u"LOCATION",
                          u"TRANSACTION",
                          u"beskrywing",
                          u"eskrivning",
                          u"HISTÓRICO",
                          u"PARTICULARS",
                          u"ACTIVITY DESCRIPTION",
                          u"Payment type and details",
                          u"Nome do",
                          u"Favorecido",
                          u"Libell",
                          u"Merchant Name or Transaction Description",
                          u"TEXT",
                          u"DESCRIZIONE",
                          u"Descripción",
                          u"DESCRIPCION",
                          u"ACTIVITY",
                          u"DESCRIÇÃO",
                          u"Transaktion",
                          u"Lançamento",
                          u"descrição"};

// 'TYPE' is also in kIndicator, so a header 'TYPE' is found in the type table and the indicator
// table.
const Words kTypeWords = {u"TRANSACTION TYPE", u"TYPE", u"GST TYPE"};
const Words kCategoryWords = {u"CATEGORY", u"Ledger", u"CODE", u"Kategori"};

const Words kCurrency = {u"CCY", u"Currency", u"MONEDA", u"DEVISE", u"Валюта"};
const Words kAccountType = {u"ACCOUNT TYPE", u"Тип счета"};
const Words kAddress = {u"ADDRESS"};
const Words kBankID = {u"BANKID"};
const Words kGross = {u"GROSS"};
const Words kFee = {u"FEE"};
// Header names of indicator columns; the values such columns hold are in IndicatorCellValues, not
// here.
const Words kIndicator = {u"TRANSACTIONTYPE",
                          u"CRDR",
                          u"DRCR",
                          u"CrŽditoDŽbito",
                          u"CrditoDbito",
                          u"Cr_ditoD_bito",
                          u"DEBITCREDIT",
                          u"DEBITCREDITFLAG",
                          u"TYPE",
                          u"BAICODE"};
const Words kCleared = {u"CLEARED", u"RECONCILED"};
const Words kReference = {u"FITID",    u"Reference ID", u"Transaction ID", u"Reference", u"Ref",
                          u"Референс", u"Referenz",     u"REFERENCIA",     u"REF"};
const Words kReimbursed = {u"reimbursed"};
const Words kInvestmentAction = {u"investmentaction", u"action"};
const Words kPrice = {u"price", u"COURS", u"unit value"};
const Words kSecurityName = {u"security name", u"symbol", u"fund", u"investment option",
                             u"security"};
const Words kQuantity = {u"quantity", u"qty", u"shares", u"QUANTITE", u"UNITS"};
const Words kCommission = {u"commission", u"fees"};
const Words kTransferred = {u"transferred"};
const Words kInventoryItem = {u"ITEM"};
// 'SYMBOL' is also in kSecurityName (as 'symbol'), so one header matches two roles here.
const Words kTicker = {u"TICKER", u"SYMBOL"};

// "A","B","C": the comma text of one or more word lists, in order.
QString commaText(std::initializer_list<Words> lists) {
    // Words go in list order, each between double quotes and nothing escaped, so no keyword may
    // itself contain a double quote without breaking the comma text.
    QStringList quoted;
    for (const Words& words : lists)
        for (const char16_t* word : words)
            quoted.append(QLatin1Char('"') + QString::fromUtf16(word) + QLatin1Char('"'));
    // Commas go only between entries, with none at the end, unlike the comma-ended cell-value
    // texts further down.
    return quoted.join(QLatin1Char(','));
}

QString buildTable(TColumnKeywords table) {
    // Every enumerator needs a case; one without a case reaches the empty return below and its
    // table is empty.
    switch (table) {
    case TColumnKeywords::HeaderExclusions:
        return commaText({kHeaderExclusions});
    case TColumnKeywords::DateExact:
        return commaText({kDateExact});
    case TColumnKeywords::DateStartsWith:
        return commaText({kDateStartsWith});
    case TColumnKeywords::DateContains:
        return commaText({kDateContains});
    case TColumnKeywords::DateWords:
        return commaText({kDateWords});
    case TColumnKeywords::Credit:
        return commaText({kCredit});
    case TColumnKeywords::Debit:
        return commaText({kDebit});
    case TColumnKeywords::AmountWords:
        return commaText({kAmountWords});
    case TColumnKeywords::Amount:
        // The same words as AmountWords, followed by the currency codes: the header 'EUR' is in
        // this table but not in AmountWords.
        return commaText({kAmountWords, kAmountCurrencyCodes});
    case TColumnKeywords::Balance:
        return commaText({kBalance});
    case TColumnKeywords::DateExclusions:
        // Four lists in one: every money and balance word, so a header holding one of them is kept
        // off the date role even when it also contains 'DATE'.
        return commaText({kCredit, kDebit, kAmountWords, kBalance});
    case TColumnKeywords::Check:
        return commaText({kCheck});
    case TColumnKeywords::CheckExclusions:
        return commaText({kCheckExclusions});
    case TColumnKeywords::Payee:
        return commaText({kPayee});
    case TColumnKeywords::Memo:
        return commaText({kMemo});
    case TColumnKeywords::MemoWords:
        return commaText({kMemoWords});
    case TColumnKeywords::TypeWords:
        return commaText({kTypeWords});
    case TColumnKeywords::CategoryWords:
        return commaText({kCategoryWords});
    case TColumnKeywords::Currency:
        return commaText({kCurrency});
    case TColumnKeywords::AccountType:
        return commaText({kAccountType});
    case TColumnKeywords::Address:
        return commaText({kAddress});
    case TColumnKeywords::BankID:
        return commaText({kBankID});
    case TColumnKeywords::Gross:
        return commaText({kGross});
    case TColumnKeywords::Fee:
        return commaText({kFee});
    case TColumnKeywords::Indicator:
        return commaText({kIndicator});
    case TColumnKeywords::Cleared:
        return commaText({kCleared});
    case TColumnKeywords::Reference:
        return commaText({kReference});
    case TColumnKeywords::Reimbursed:
        return commaText({kReimbursed});
    case TColumnKeywords::InvestmentAction:
        return commaText({kInvestmentAction});
    case TColumnKeywords::Price:
        return commaText({kPrice});
    case TColumnKeywords::SecurityName:
        return commaText({kSecurityName});
    case TColumnKeywords::Quantity:
        return commaText({kQuantity});
    case TColumnKeywords::Commission:
        return commaText({kCommission});
    case TColumnKeywords::Transferred:
        return commaText({kTransferred});
    case TColumnKeywords::InventoryItem:
        return commaText({kInventoryItem});
    case TColumnKeywords::Ticker:
        return commaText({kTicker});
    case TColumnKeywords::HeaderLineVocabulary:
        // Date words (exact table and the further ones), amount words, debit, credit,
        // memo words, type and category words, payee, check and balance.
        return commaText({kDateExact, kDateWords, kAmountWords, kDebit, kCredit, kMemoWords,
                          kTypeWords, kCategoryWords, kPayee, kCheck, kBalance});
    }
    // Reached only for a value outside the enumerators; ColumnKeywords passes 0 through
    // kTableCount - 1, each of which has a case.
    return QString();
}

// The last enumerator's value plus one: HeaderLineVocabulary must stay last and the enumerators
// must run from zero without gaps, or the array size no longer matches the set of tables.
constexpr int kTableCount = static_cast<int>(TColumnKeywords::HeaderLineVocabulary) + 1;

} // namespace

const QString& ColumnKeywords(TColumnKeywords table) {
    // A function-local static set by the lambda: the language runs the initialisation once, on the
    // first call, and every later call returns a reference into the same array, valid until
    // program exit.
    static const std::array<QString, kTableCount> tables = [] {
        std::array<QString, kTableCount> built;
        // Slot i holds the table of enumerator i, which is what the index on return relies on.
        for (int i = 0; i < kTableCount; ++i)
            built[i] = buildTable(static_cast<TColumnKeywords>(i));
        return built;
    }();
    return tables[static_cast<int>(table)];
}

const QString& IndicatorCellValues() {
    // Each value is followed by a comma, so a caller's search for V + ',' finds it: 'CRDT' is
    // looked up as 'CRDT,' and found in the last group. column_checks upper-cases the ASCII
    // letters of a cell before this lookup.
    static const QString values = QStringLiteral(
        "CRDITO,DBITO,CRŽDITO,DŽBITO,DÉBIT,CRÉDIT,DEBIT,CREDIT,CHARGE,CR,DR,KREDIT,D,BIJ,AF,"
        "CRÉDITO,DÉBITO,CHK,DEP,"
        // ISO 20022 credit/debit codes and the bare C beside D.
        "C,CRDT,DBIT,");
    return values;
}

const QString& CurrencyCellValues() {
    // The same comma-ended form, holding 'USD', which kAmountCurrencyCodes lacks, and none of that
    // list's 'NZD', 'BRL' or 'AED'.
    static const QString values = QStringLiteral("EUR,USD,CAD,AUD,GBP,");
    return values;
}

} // namespace ledgrin
