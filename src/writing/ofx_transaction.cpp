// One transaction of a statement: the STMTTRN aggregate and its reference.
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"
#include "writing/ofx_transaction_limits.h"
#include "writing/ofx_value.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

using namespace transaction_limits;

// Name or memo as finally written. `text` is the transaction's own text: it
// is cleaned (markup and control characters), under "Western" reduced to ASCII
// (at most 255 characters), "&" becomes "&amp;", and the text is cut to
// `limit` without splitting an entity. Trailing blanks left by the cut are
// dropped, so the result is exactly what the element line carries.
QStringView FinalText(QStringView text, qsizetype limit, bool western,
                      TOFXLines::TValueScratch& scratch) {
    if (IsPlainOFXText(text)) { // the usual case: only trimming and the cut apply
        const QStringView trimmed = TrimView(text);
        return TrimView(trimmed.first(qMin(limit, trimmed.size())));
    }
    QStringView value = CleanOFXText(text, scratch.Cleaned);
    if (western) {
        const QStringView trimmed = TrimView(value);
        value = ReduceToASCII(trimmed.first(qMin(kMemoLimit, trimmed.size())), scratch.ASCII);
    }
    value = EscapeOFXText(value, scratch.Escaped);
    return TrimView(CutOFXText(TrimView(value), limit));
}

// An identifier from the source (reference, check number): at most `limit`
// characters of the trimmed text without "<" and ">", "&" as an entity,
// control characters as blanks.
QStringView IdentifierText(QStringView text, qsizetype limit, QString& cleaned, QString& escaped) {
    QStringView value = TrimView(text);
    if (value.isEmpty()) // most sources have no reference of their own
        return value;
    if (!IsPlainOFXText(value))
        value = TrimView(StripAngleBrackets(value, cleaned));
    value = TrimView(CutOFXText(value, limit)); // no entities yet: keeps surrogate pairs whole
    return EscapeOFXText(value, escaped);
}

// "R", the decimal digits of a number and an optional "-n" suffix, or the
// moment stamp and the counter.
TShortText<48> ReferenceText(QLatin1StringView middle, std::uint64_t number, int suffix) {
    TShortText<48> text;
    char* out = text.Text;
    *out++ = 'R';
    if (!middle.isEmpty()) {
        std::memcpy(out, middle.data(), middle.size());
        out += middle.size();
    }
    out = PutDecimalDigits(out, number);
    if (suffix > 1) {
        *out++ = '-';
        out = PutDecimalDigits(out, static_cast<std::uint64_t>(suffix));
    }
    text.Length = static_cast<int>(out - text.Text);
    return text;
}

// ---- element lines written straight into the document's buffer

template <std::size_t N> char* Put(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}
char* Put(char* out, QLatin1StringView text) {
    std::memcpy(out, text.data(), static_cast<std::size_t>(text.size()));
    return out + text.size();
}
// A short text (a date, an amount, a reference) whose buffer holds at least 32
// bytes, into room that reaches 32 bytes past `out`: one copy of fixed length,
// which the compiler makes a few moves, instead of a call to memcpy.
template <int Capacity> char* PutShort(char* out, const TShortText<Capacity>& text) {
    static_assert(Capacity >= 32);
    if (text.Length > 32)
        return Put(out, text.View());
    std::memcpy(out, text.Text, 32);
    return out + text.Length;
}

char* EndLine(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// The units of a text (QString::utf16 is a call; its data is there already).
TTextView UnitsOf(const QString& text) {
    return {nullptr, reinterpret_cast<const char16_t*>(text.constData()), text.size()};
}

// The transaction read for the quick way, when every text it carries can go
// that way (writing/ofx_value.h) and no element needs the general rules: no
// source reference (the FITID is made here) and no second reference.
class TQuickTransaction {
public:
    TOFXQuickValue Name, Memo, CheckNum;
    bool HasCheckNum = false; // the check number as read is not empty

    bool Read(const TParsedTransaction& T, TOFXLines& lines) {
        if (!T.Reference().isEmpty() || !T.Reference2().isEmpty())
            return false;
        // A check number is an identifier: never reduced to ASCII. It must go
        // the quick way whole, as it is written back when cleaning changes it.
        const QString& checkNum = T.CheckNum();
        HasCheckNum = !checkNum.isEmpty();
        if (HasCheckNum &&
            !CheckNum.Read(UnitsOf(checkNum), kCheckNumLimit, TOFXValueCharset::UTF8))
            return false;
        const TOFXValueCharset charset = lines.TextCharset();
        if (!lines.NameCache().Read(T.MappedPayee(), Name))
            return false;
        // The memo where it is kept: it stays as it is while the row is written.
        return Memo.Read(T.MemoView(), kMemoLimit, charset);
    }
};

void AddSplitParts(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth);

// The type of the transaction: "CREDIT" for money in, "CHECK" for a check
// where the target writes checks so (a non-numeric check number counts; a
// credit card has no checks), "DEBIT" otherwise. Each name is padded to eight
// bytes, so that it can be copied whole.
struct TTypeName {
    char Text[8];
    qsizetype Length;
};
constexpr TTypeName kDebit = {"DEBIT", 5}, kCredit = {"CREDIT", 6}, kCheck = {"CHECK", 5};

const TTypeName& TransactionType(const TParsedTransaction& T, bool hasCheckNum, double amount,
                                 const TOFXTargetTraits& target) {
    if (amount > 0)
        return kCredit;
    const bool isCheck = hasCheckNum && T.AccountType() != CreditCardAccount;
    return isCheck && target.ChecksAreCheck ? kCheck : kDebit;
}

// The FITID made for a transaction without a reference of its own: a hash of
// date, amount and name with a count of its repeats, or the moment of writing
// and a counter.
const TShortText<48>& MadeReference(TOFXLines& lines, const TDateText& posted,
                                    const TAmountText& amountText, const TOFXQuickValue& name,
                                    TShortText<48>& storage) {
    if (lines.Options().DeterministicReference) {
        // Same date, amount and payee give the same reference; a repeat within
        // the document gets "-2", "-3", … in document order, so two identical
        // transactions stay two and a new conversion gives the same references.
        TFnv1a hash;
        hash.Add(posted.View());
        hash.Add(amountText.View());
        hash.AddUtf8(name.Utf8OfFirst(kReferenceNameLength), true);
        const int use = lines.CountDeterministicReference(hash.Value());
        storage = ReferenceText({}, hash.Value(), use);
        return storage;
    }
    return lines.NextMomentReference();
}

// The usual transaction (TQuickTransaction) in one go: every line is written
// straight into the document's buffer, with room taken once.
void AddQuickOne(TOFXLines& lines, const TParsedTransaction& T, const TQuickTransaction& quick) {
    const TOFXTargetTraits& target = lines.Target();
    const double amount = T.OutputAmount();
    const TDateText& posted = lines.DateText(T.Date(), target.Dates);
    const TAmountText amountText = FormatOFXAmount(amount);
    TShortText<48> madeReference;
    const TShortText<48>& fitid =
        MadeReference(lines, posted, amountText, quick.Name, madeReference);
    TShortText<40> dayAndRow;
    if (target.CheckNumFromDateAndRow) {
        const auto day = FormatOFXDay(T.Date());
        std::memcpy(dayAndRow.Text, day.Text, day.Length);
        dayAndRow.Length =
            static_cast<int>(std::to_chars(dayAndRow.Text + day.Length,
                                           dayAndRow.Text + sizeof dayAndRow.Text, T.Row())
                                 .ptr -
                             dayAndRow.Text);
    }
    // A credit card has no checks.
    const bool writeCheck = !target.CheckNumFromDateAndRow && !quick.CheckNum.IsEmpty() &&
                            T.AccountType() != CreditCardAccount;
    const bool writeName =
        !quick.Name.IsEmpty() &&
        !(target.NameLeftOutWhenMemoBegins && quick.Memo.Utf8().startsWith(quick.Name.Utf8()));

    // Tags, CR LFs and the short values take well under 256 bytes.
    char* out = lines.Room(256 + amountText.Length + quick.Name.Bytes() + quick.Memo.Bytes() +
                           quick.CheckNum.Bytes());
    qsizetype count = 6;
    out = Put(out, "<STMTTRN>\r\n<TRNTYPE>");
    const TTypeName& type = TransactionType(T, quick.HasCheckNum, amount, target);
    std::memcpy(out, type.Text, sizeof type.Text);
    out = EndLine(out + type.Length);
    out = EndLine(PutShort(Put(out, "<DTPOSTED>"), posted));
    out = EndLine(PutShort(Put(out, "<TRNAMT>"), amountText));
    out = EndLine(PutShort(Put(out, "<FITID>"), fitid));
    if (target.CheckNumFromDateAndRow) {
        out = EndLine(Put(Put(out, "<CHECKNUM>"), dayAndRow.View()));
        ++count;
    } else if (writeCheck) {
        out = EndLine(quick.CheckNum.Put(Put(out, "<CHECKNUM>")));
        ++count;
    }
    if (writeName) {
        out = EndLine(quick.Name.Put(Put(out, "<NAME>")));
        ++count;
    }
    if (!quick.Memo.IsEmpty()) {
        out = EndLine(quick.Memo.Put(Put(out, "<MEMO>")));
        ++count;
    }
    out = Put(out, "</STMTTRN>\r\n");
    lines.Commit(out, count,
                 (!writeName || quick.Name.IsASCII()) && quick.Memo.IsASCII() &&
                     (!writeCheck || quick.CheckNum.IsASCII()));
}

void AddOne(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth) {
    if (T->SplitParent()) {
        AddSplitParts(lines, T, investment, depth);
        return;
    }
    const TOFXOptions& options = lines.Options();
    const TOFXTargetTraits& target = lines.Target();
    if (!investment) {
        TQuickTransaction quick;
        if (quick.Read(*T, lines)) {
            AddQuickOne(lines, *T, quick);
            return;
        }
    }
    const bool western = options.Encoding == TOutputEncoding::Western;
    const double amount = T->OutputAmount();

    if (investment)
        lines.AddLine("<INVBANKTRAN>"_L1);
    lines.AddLine("<STMTTRN>"_L1);

    // A non-numeric check number counts; a credit card has no checks.
    const bool isCheck = !T->CheckNum().isEmpty() && T->AccountType() != CreditCardAccount;
    const TTypeName& type = TransactionType(*T, !T->CheckNum().isEmpty(), amount, target);
    lines.AddElement("<TRNTYPE>"_L1, QLatin1StringView(type.Text, type.Length));

    const TDateText posted = lines.DateText(T->Date(), target.Dates);
    lines.AddElement("<DTPOSTED>"_L1, posted.View());
    const TAmountText amountText = FormatOFXAmount(amount);
    lines.AddElement("<TRNAMT>"_L1, amountText.View());

    // Check number: cleaned and kept on the transaction.
    const QString& checkNum = T->CheckNum();
    QString checkClean;
    QStringView checkCleaned = checkNum;
    if (!IsPlainOFXText(checkNum)) {
        checkCleaned = CleanOFXText(checkNum, checkClean);
        if (checkCleaned != QStringView(checkNum))
            T->SetCheckNum(checkCleaned.toString());
    }

    const QStringView name =
        FinalText(T->MappedPayee(), target.NameLimit, western, lines.NameScratch);
    // The memo is made from its packed form: the view below reads this string.
    const QString memoText = T->Memo();
    const QStringView memo = FinalText(memoText, kMemoLimit, western, lines.MemoScratch);

    // FITID: the source's own reference when it has one.
    QString referenceClean, referenceEscaped;
    const QStringView sourceReference =
        IdentifierText(T->Reference(), kFitidLimit, referenceClean, referenceEscaped);
    if (!sourceReference.isEmpty()) {
        lines.AddElement("<FITID>"_L1, sourceReference);
    } else if (options.DeterministicReference) {
        // Same date, amount and payee give the same reference; a repeat within
        // the document gets "-2", "-3", … in document order, so two identical
        // transactions stay two and a new conversion gives the same references.
        TFnv1a hash;
        hash.Add(posted.View());
        hash.Add(amountText.View());
        hash.AddUtf16(name.first(qMin(kReferenceNameLength, name.size())), true);
        const int use = lines.CountDeterministicReference(hash.Value());
        lines.AddElement("<FITID>"_L1, ReferenceText({}, hash.Value(), use).View());
    } else {
        lines.AddElement("<FITID>"_L1, lines.NextMomentReference().View());
    }

    if (target.CheckNumFromDateAndRow) {
        TShortText<40> check;
        const auto day = FormatOFXDay(T->Date());
        std::memcpy(check.Text, day.Text, day.Length);
        check.Length = static_cast<int>(
            std::to_chars(check.Text + day.Length, check.Text + sizeof check.Text, T->Row()).ptr -
            check.Text);
        lines.AddElement("<CHECKNUM>"_L1, check.View());
    } else if (isCheck) {
        QString cleaned, escaped;
        TOFXParser::AddOFXTag(lines, "<CHECKNUM>"_L1,
                              IdentifierText(checkCleaned, kCheckNumLimit, cleaned, escaped));
    }

    if (!T->Reference2().isEmpty()) {
        QString refClean, refEscaped;
        TOFXParser::AddOFXTag(lines, "<REFNUM>"_L1,
                              IdentifierText(T->Reference2(), kRefnumLimit, refClean, refEscaped));
    }

    // Name and memo are final: trimmed, without markup or control characters.
    if (!name.isEmpty() && !(target.NameLeftOutWhenMemoBegins && memo.startsWith(name)))
        lines.AddElement("<NAME>"_L1, name);
    if (!memo.isEmpty())
        lines.AddElement("<MEMO>"_L1, memo);

    lines.AddLine("</STMTTRN>"_L1);
    if (investment) {
        lines.AddElement("<SUBACCTFUND>"_L1, "CASH"_L1);
        lines.AddLine("</INVBANKTRAN>"_L1);
    }
}

// A split parent is written as its parts: each takes the parent's date, a
// payee made of its category and the parent's payee, and a memo made of its
// category and the parent's memo (kept on the part).
void AddSplitParts(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth) {
    if (depth >= kMaxSplitDepth)
        return;
    const QList<TParsedTransaction*> parts = T->Split();
    for (TParsedTransaction* P : parts) {
        if (P == nullptr)
            continue;
        P->SetDate(T->Date());
        const QString category = P->RawCategory();
        P->SetMappedPayee(category + "- "_L1 + T->MappedPayee());
        if (P->RawMemo().isEmpty())
            P->SetRawMemo(category.isEmpty() ? T->RawMemo() : category + " - "_L1 + T->RawMemo());
        P->SetMemo(P->RawMemo());
        if (P->SplitAmount() != 0)
            AddOne(lines, P, investment, depth + 1);
    }
}

} // namespace

void TOFXParser::AddTransaction(TOFXLines& OFXLines, TParsedTransaction* T, bool investment) {
    if (T != nullptr)
        AddOne(OFXLines, T, investment, 0);
}

} // namespace ledgrin
