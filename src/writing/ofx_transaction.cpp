// One transaction of a statement: the STMTTRN aggregate and its reference.
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

// OFX limits of the element values the source fills.
constexpr qsizetype kMemoLimit = 255;
constexpr qsizetype kFitidLimit = 255;
constexpr qsizetype kRefnumLimit = 32;
constexpr qsizetype kCheckNumLimit = 12;
// Characters of the name that go into a deterministic reference.
constexpr qsizetype kReferenceNameLength = 30;
// Split parts of split parts are written too, to this depth (a guard against a
// cycle of parts).
constexpr int kMaxSplitDepth = 8;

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
    char* const end = text.Text + sizeof text.Text;
    *out++ = 'R';
    if (!middle.isEmpty()) {
        std::memcpy(out, middle.data(), middle.size());
        out += middle.size();
    }
    out = std::to_chars(out, end, number).ptr;
    if (suffix > 1) {
        *out++ = '-';
        out = std::to_chars(out, end, suffix).ptr;
    }
    text.Length = static_cast<int>(out - text.Text);
    return text;
}

void AddSplitParts(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth);

void AddOne(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth) {
    if (T->SplitParent()) {
        AddSplitParts(lines, T, investment, depth);
        return;
    }
    const TOFXOptions& options = lines.Options();
    const bool western = options.Encoding == TOutputEncoding::Western;
    const TOFXTargetTraits& target = OFXTargetTraits(options.Target);
    const double amount = T->OutputAmount();

    if (investment)
        lines.AddLine("<INVBANKTRAN>"_L1);
    lines.AddLine("<STMTTRN>"_L1);

    // A non-numeric check number counts; a credit card has no checks.
    const bool isCheck = !T->CheckNum().isEmpty() && T->AccountType() != CreditCardAccount;
    QLatin1StringView type = "DEBIT"_L1;
    if (amount > 0)
        type = "CREDIT"_L1;
    else if (isCheck && target.ChecksAreCheck)
        type = "CHECK"_L1;
    lines.AddElement("<TRNTYPE>"_L1, type);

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
        lines.AddElement("<FITID>"_L1,
                         ReferenceText(lines.MomentStamp(),
                                       static_cast<std::uint64_t>(lines.NextUniqueReference()), 0)
                             .View());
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
