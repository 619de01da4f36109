/*
 * Folds header text to bare upper-case letters and digits, then matches folded headers against two
 * families of word tables: the built-in multilingual lists here and the literal keyword tables
 * parsed from their comma text. Each family is folded on its first use into a static array indexed
 * by its enum value and kept from then on. A folded header always matches a word it equals. It
 * also matches a word it contains, unless the caller asks for whole headers or the word is flagged
 * whole-header-only. A word is flagged when its table entry says so or, for the built-in lists and
 * the amount-related literal tables, when it folds to four characters or fewer.
 */
#include "reading/recognition/folded_keywords.h"

#include "reading/text/cell_text.h"

#include <QList>

#include <array>
#include <initializer_list>
#include <vector>

namespace ledgrin {

namespace {

// One built-in table entry, written as a header would show it; fold turns it into a TFoldedWord.
struct TWord {
    const char16_t* word;
    // Matches only a whole header: 'Summa' must not catch 'Summary'.
    bool wholeHeader = false;
};

using Words = std::initializer_list<TWord>;

// Folded words of four letters or fewer hide inside longer headers ('AF' in
// 'AFSCHRIFT', 'SUMA' in 'SUMATRA'): they always match whole headers only.
constexpr qsizetype kLongestHidingWord = 4;

// matchesAny reports only whether some word fits, so the order of entries in these lists never
// changes a result.
const Words kAmount = {
    {u"Kwota"},       {u"Částka"},       {u"Importe"}, {u"Importo"},       {u"Beløb"},
    {u"Beløp"},       {u"Summa", true},  {u"Suma"},    {u"Összeg"},        {u"Iznos"},
    {u"Määrä", true}, {u"Umsatz", true}, {u"Sum"},     {u"Mutatie", true},
};

const Words kCredit = {
    {u"Haben"},       {u"Inflow"},       {u"Gutschrift"},    {u"Bij"},         {u"Wpływy"},
    {u"Uznania"},     {u"Příjem", true}, {u"Eingang", true}, {u"Insättning"},  {u"Indbetaling"},
    {u"Innbetaling"}, {u"Ingresos"},     {u"Ingreso", true}, {u"Avere", true}, {u"Credits"},
};

const Words kDebit = {
    {u"Outflow"},      {u"Af"},         {u"Obciążenia"},  {u"Wydatki"},
    {u"Výdaj", true},  {u"Uttag"},      {u"Udbetaling"},  {u"Utbetaling"},
    {u"Gastos", true}, {u"Dare", true}, {u"Debet", true}, {u"Lastschriften", true},
};

const Words kPayee = {
    {u"Auftraggeber/Empfänger"},
    {u"Empfänger"},
    {u"Auftraggeber"},
    {u"Begünstigter"},
    {u"Zahlungspflichtiger"},
    {u"Partnername"},
    {u"Partner név"},
    {u"Ellenoldali név"},
    {u"Partner neve"},
    {u"Nazwa kontrahenta"},
    {u"Nazwa odbiorcy"},
    {u"Nazwa", true},
    {u"Kontrahent"},
    {u"Odbiorca"},
    {u"Nadawca"},
    {u"Tegenpartij"},
    {u"Tegenrekeninghouder"},
    {u"Naam tegenrekening"},
    {u"Counterparty"},
    {u"Beneficiario"},
    {u"Beneficiary"},
    {u"Bénéficiaire"},
    {u"Destinatario"},
    {u"Ordinante"},
    {u"Gavėjas"},
    {u"Mokėtojas"},
    {u"Název protiúčtu"},
    {u"Příjemce"},
    {u"Mottaker"},
    {u"Modtager"},
    {u"Mottagare"},
    {u"Contraparte"},
    {u"Payer"},
    {u"Recipient"},
};

const Words kMemo = {
    {u"Verwendungszweck"},
    {u"Transactie", true},
    {u"Mededelingen"},
    {u"Mededeling"},
    {u"Opis"},
    {u"Tytuł"},
    {u"Tytułem"},
    {u"Zpráva"},
    {u"Concepto"},
    {u"Causale"},
    {u"Beschreibung"},
    {u"Umsatztext"},
    {u"Paaiškinimai"},
    {u"Paskirtis"},
    {u"Közlemény"},
    {u"Meddelande"},
    {u"Beskrivelse"},
    {u"Beskrivning"},
    {u"Vermerk"},
    {u"Motivo", true},
    {u"Detalle"},
    {u"Purpose"},
    {u"Narration"},
    {u"Remarks"},
    {u"Remarque"},
};

// Booking and transaction dates, asked only after the literal date words found nothing, so an
// exact value-date header still wins.
const Words kBookingDate = {
    {u"Buchungstag"},          {u"Buchung", true},    {u"Boekingsdatum"},    {u"Boekdatum"},
    {u"Data operacji"},        {u"Data księgowania"}, {u"Datum zaúčtování"}, {u"Datum transakce"},
    {u"Tranzakció időpontja"}, {u"Könyvelés dátuma"}, {u"Bokföringsdag"},    {u"Bogføringsdato"},
    {u"Data contabile"},       {u"Data operazione"},  {u"Wertstellung"},     {u"Booked"},
};

// Headers of a debit/credit indicator column ('D/C' folds to DC).
const Words kIndicatorHeader = {
    {u"Indicator"},  {u"Indikator"}, {u"CdtDbtInd"}, {u"Balance Impact"},
    {u"D/C"},        {u"C/D"},       {u"CR/DR"},     {u"DR/CR"},
    {u"D/K"},        {u"K/D"},       {u"S/H"},       {u"Soll/Haben"},
    {u"Haben/Soll"}, {u"Af/Bij"},    {u"Bij/Af"},    {u"Debit or Credit"},
};

// A header holding one word of each list names both sides: 'CreditDebet'.
const Words kIndicatorCredit = {{u"Credit"}, {u"Kredit"}, {u"Haben"}, {u"Inflow"}};
const Words kIndicatorDebit = {{u"Debit"}, {u"Debet"}, {u"Soll"}, {u"Outflow"}};

// The own account of each row, compared as whole headers only: 'Tegenrekening',
// 'Ellenoldali számlaszám' and 'Partner Iban' are the other party's.
const Words kAccountNumber = {
    {u"Account Number", true},   {u"Account No", true},       {u"Account ID", true},
    {u"Acct Number", true},      {u"Kontonummer", true},      {u"Rekeningnummer", true},
    {u"Numéro de compte", true}, {u"Número de cuenta", true}, {u"Numer rachunku", true},
    {u"Číslo účtu", true},       {u"Numero conto", true},
};
const Words kOwnAccount = {
    {u"Auftragskonto", true},
    {u"Eigenes Konto", true},
    {u"Own Account", true},
    {u"Számlaszám", true},
};
const Words kAccountName = {
    {u"Account", true},  {u"Account Name", true}, {u"Konto", true},  {u"Kontoname", true},
    {u"Rekening", true}, {u"Compte", true},       {u"Cuenta", true}, {u"Conto", true},
    {u"Számla", true},   {u"Rachunek", true},     {u"Účet", true},
};

// Written out before the accents are dropped: 'ü' is 'ue', not 'u'.
QString spellOutUmlauts(QStringView s) {
    // Runs before NFKD decomposition. Without it 'ä' would decompose to 'a' plus a mark and fold
    // to A, so 'Empfänger' and 'Empfaenger' would fold differently. Only the replaced letters come
    // out upper-case here; FoldHeaderText upper-cases the rest.
    QString out;
    out.reserve(s.size() + 4);
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'ä':
        case u'Ä':
            out += QLatin1String("AE");
            break;
        case u'ö':
        case u'Ö':
            out += QLatin1String("OE");
            break;
        case u'ü':
        case u'Ü':
            out += QLatin1String("UE");
            break;
        case u'ß':
        case u'ẞ':
            out += QLatin1String("SS");
            break;
        // Letters without a decomposition into a base letter and a mark.
        case u'ł':
        case u'Ł':
            out += QLatin1Char('L');
            break;
        case u'ø':
        case u'Ø':
            out += QLatin1Char('O');
            break;
        case u'đ':
        case u'Đ':
            out += QLatin1Char('D');
            break;
        case u'æ':
        case u'Æ':
            out += QLatin1String("AE");
            break;
        case u'œ':
        case u'Œ':
            out += QLatin1String("OE");
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct TFoldedWord {
    QString folded;
    bool wholeHeader;
};

// Length is counted after folding. 'D/C' folds to DC and 'Af' to AF (2 each), and 'Suma' to SUMA
// (4), so all three match whole headers only though none is flagged. 'Sum' (3) is treated the same
// way.
std::vector<TFoldedWord> fold(Words words) {
    std::vector<TFoldedWord> out;
    for (const TWord& w : words) {
        const QString folded = FoldHeaderText(QStringView(w.word));
        out.push_back({folded, w.wholeHeader || folded.size() <= kLongestHidingWord});
    }
    return out;
}

// Maps each enum value to its list. The closing empty return serves only values outside the enum.
Words wordsOf(TFoldedKeywords table) {
    switch (table) {
    case TFoldedKeywords::Amount:
        return kAmount;
    case TFoldedKeywords::Credit:
        return kCredit;
    case TFoldedKeywords::Debit:
        return kDebit;
    case TFoldedKeywords::Payee:
        return kPayee;
    case TFoldedKeywords::Memo:
        return kMemo;
    case TFoldedKeywords::BookingDate:
        return kBookingDate;
    case TFoldedKeywords::IndicatorHeader:
        return kIndicatorHeader;
    case TFoldedKeywords::IndicatorCredit:
        return kIndicatorCredit;
    case TFoldedKeywords::IndicatorDebit:
        return kIndicatorDebit;
    case TFoldedKeywords::AccountNumber:
        return kAccountNumber;
    case TFoldedKeywords::OwnAccount:
        return kOwnAccount;
    case TFoldedKeywords::AccountName:
        return kAccountName;
    }
    return {};
}

// The array size assumes the enum starts at zero, has no gaps and keeps AccountName as its last
// value.
constexpr int kTableCount = int(TFoldedKeywords::AccountName) + 1;

const std::vector<TFoldedWord>& foldedTable(TFoldedKeywords table) {
    // Built on the first call and kept for the program's life, so later calls only index the
    // array.
    static const std::array<std::vector<TFoldedWord>, kTableCount> tables = [] {
        std::array<std::vector<TFoldedWord>, kTableCount> built;
        for (int i = 0; i < kTableCount; ++i)
            built[i] = fold(wordsOf(TFoldedKeywords(i)));
        return built;
    }();
    return tables[int(table)];
}

// A literal table's comma text ("DATE","DATUM",...) as folded words.
std::vector<TFoldedWord> foldLiteral(TColumnKeywords table) {
    std::vector<TFoldedWord> out;
    // Splitting on "," between quotes leaves an outer quote on the first and last pieces:
    // "DATE","DATUM" gives "DATE and DATUM". The two loops strip these, giving DATE and DATUM.
    for (QStringView entry : QStringView(ColumnKeywords(table)).split(u"\",\"")) {
        while (entry.startsWith(u'"'))
            entry = entry.mid(1);
        while (entry.endsWith(u'"'))
            entry.chop(1);
        const QString folded = FoldHeaderText(entry);
        // 'wert' and 'net' hide in 'Wertstellung' and 'Internet': the short amount
        // words, and those of the header-line vocabulary that holds them, match
        // whole headers only here.
        const bool amountWords = table == TColumnKeywords::Amount ||
                                 table == TColumnKeywords::AmountWords ||
                                 table == TColumnKeywords::HeaderLineVocabulary;
        // In the other literal tables even a short word may match inside a longer header when the
        // caller allows containment.
        out.push_back({folded, amountWords && folded.size() <= kLongestHidingWord});
    }
    return out;
}

// As with kTableCount, HeaderLineVocabulary must stay the last value of TColumnKeywords, or the
// tables past it are never built.
constexpr int kLiteralTableCount = int(TColumnKeywords::HeaderLineVocabulary) + 1;

const std::vector<TFoldedWord>& foldedLiteralTable(TColumnKeywords table) {
    static const std::array<std::vector<TFoldedWord>, kLiteralTableCount> tables = [] {
        std::array<std::vector<TFoldedWord>, kLiteralTableCount> built;
        for (int i = 0; i < kLiteralTableCount; ++i)
            built[i] = foldLiteral(TColumnKeywords(i));
        return built;
    }();
    return tables[int(table)];
}

// Example: 'Umsatz Betrag' folds to UMSATZBETRAG. 'Umsatz' is flagged whole-header-only, so it
// does not match here even with containment allowed. 'Umsatz' alone folds to UMSATZ and matches by
// equality.
bool matchesAny(QStringView foldedHeader, const std::vector<TFoldedWord>& words,
                bool wholeHeaderOnly) {
    // A header of only punctuation or spaces folds to nothing and matches no table.
    if (foldedHeader.isEmpty())
        return false;
    for (const TFoldedWord& w : words) {
        // A table entry that folds to nothing is skipped, so it can never count as a match.
        if (w.folded.isEmpty())
            continue;
        if (foldedHeader == w.folded)
            return true;
        if (!wholeHeaderOnly && !w.wholeHeader && ContainsText(foldedHeader, w.folded))
            return true;
    }
    return false;
}

} // namespace

QString FoldHeaderText(QStringView header) {
    // NFKD splits accented letters into a base letter plus combining marks and turns compatibility
    // forms into plain letters. The letter-or-number filter then drops the marks along with spaces
    // and punctuation. 'Částka' gives CASTKA, and 'Tytuł' gives TYTUL through the ł-to-L step.
    const QString decomposed = spellOutUmlauts(header).normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

// The header must already be folded; a raw header with accents or spaces would never equal a
// folded word.
bool MatchesFoldedKeywords(QStringView foldedHeader, TFoldedKeywords table, bool wholeHeaderOnly) {
    return matchesAny(foldedHeader, foldedTable(table), wholeHeaderOnly);
}

// Same comparison against a literal keyword table, which is parsed and folded once on its first
// use.
bool MatchesFoldedKeywords(QStringView foldedHeader, TColumnKeywords literalTable,
                           bool wholeHeaderOnly) {
    return matchesAny(foldedHeader, foldedLiteralTable(literalTable), wholeHeaderOnly);
}

} // namespace ledgrin
