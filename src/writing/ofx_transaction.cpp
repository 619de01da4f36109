// One transaction of a statement: the STMTTRN aggregate and its reference.
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

// OFX limits of the element values the source fills.
constexpr qsizetype kNameLimit = 32;
constexpr qsizetype kLongNameLimit = 255;
constexpr qsizetype kMemoLimit = 255;
constexpr qsizetype kFitidLimit = 255;
constexpr qsizetype kRefnumLimit = 32;
constexpr qsizetype kCheckNumLimit = 12;
// Characters of the name that go into a deterministic reference.
constexpr qsizetype kReferenceNameLength = 30;
// Split parts of split parts are written too, to this depth (a guard against a
// cycle of parts).
constexpr int kMaxSplitDepth = 8;

bool IsTarget(TOFXTarget target) {
    return TOFXParser::Options().Target == static_cast<int>(target);
}

// Name or memo as finally written: `text` has gone through CleanOFXText.
// Under "Western" it is first reduced to ASCII (at most 255 characters); then
// "&" becomes "&amp;" and the text is cut to `limit` without splitting an
// entity. Trailing blanks left by the cut are dropped, so the text is exactly
// what the element line carries.
QStringView FinalText(QStringView text, qsizetype limit, bool western, QString& ascii,
                      QString& escaped) {
    QStringView value = text;
    if (western) {
        const QStringView trimmed = TrimView(value);
        value = ReduceToASCII(trimmed.first(qMin(kMemoLimit, trimmed.size())), ascii);
    }
    value = EscapeOFXText(value, escaped);
    return TrimView(CutOFXText(TrimView(value), limit));
}

// An identifier from the source (reference, check number): at most `limit`
// characters of the cleaned text, with "&" as an entity.
QStringView IdentifierText(QStringView text, qsizetype limit, QString& cleaned, QString& escaped) {
    QStringView value = TrimView(StripAngleBrackets(TrimView(text), cleaned));
    value = CutOFXText(value, limit); // no entities yet: only keeps surrogate pairs whole
    return EscapeOFXText(value, escaped);
}

void AddSplitParts(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth);

void AddOne(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth) {
    if (T->SplitParent()) {
        AddSplitParts(lines, T, investment, depth);
        return;
    }
    const TOFXOptions& options = TOFXParser::Options();
    const bool western = options.Encoding == "Western"_L1;
    const bool dominio = IsTarget(TOFXTarget::DominioContabil);
    const double amount = T->OutputAmount();

    if (investment)
        lines.AddLine("<INVBANKTRAN>"_L1);
    lines.AddLine("<STMTTRN>"_L1);

    // A non-numeric check number counts; a credit card has no checks.
    const bool isCheck = !T->CheckNum().isEmpty() && T->AccountType() != CreditCardAccount;
    QLatin1StringView type = "DEBIT"_L1;
    if (amount > 0)
        type = "CREDIT"_L1;
    else if (isCheck && !IsTarget(TOFXTarget::Xero))
        type = "CHECK"_L1;
    lines.AddElement("<TRNTYPE>"_L1, type);

    const TDateText posted = FormatOFXDate(T->Date(), TOFXParser::DateStyle(), lines.Moment());
    lines.AddElement("<DTPOSTED>"_L1, posted.View());
    const TAmountText amountText = FormatOFXAmount(amount);
    lines.AddElement("<TRNAMT>"_L1, amountText.View());

    QString nameClean, memoClean, checkClean;
    const QStringView nameCleaned = CleanOFXText(T->MappedPayee(), nameClean);
    const QStringView memoCleaned = CleanOFXText(T->Memo(), memoClean);
    const QStringView checkCleaned = CleanOFXText(T->CheckNum(), checkClean);
    if (checkCleaned.size() != T->CheckNum().size() || checkCleaned != T->CheckNum())
        T->SetCheckNum(checkCleaned.toString());

    QString nameAscii, nameEscaped, memoAscii, memoEscaped;
    const qsizetype nameLimit = IsTarget(TOFXTarget::YNAB) ? kLongNameLimit : kNameLimit;
    const QStringView name = FinalText(nameCleaned, nameLimit, western, nameAscii, nameEscaped);
    const QStringView memo = FinalText(memoCleaned, kMemoLimit, western, memoAscii, memoEscaped);

    // FITID: the source's own reference when it has one.
    QString referenceClean, referenceEscaped;
    const QStringView sourceReference =
        IdentifierText(T->Reference(), kFitidLimit, referenceClean, referenceEscaped);
    if (!sourceReference.isEmpty()) {
        TOFXParser::TransactionItemToOFX(lines, "<FITID>"_L1, sourceReference);
    } else if (options.DeterministicReference) {
        // Same date, amount and payee give the same reference; a repeat within
        // the document gets "-2", "-3", … in document order, so two identical
        // transactions stay two and a new conversion gives the same references.
        TFnv1a hash;
        hash.Add(posted.View());
        hash.Add(amountText.View());
        hash.AddUtf16(UpperASCII(name.first(qMin(kReferenceNameLength, name.size()))));
        const int use = lines.CountDeterministicReference(hash.Value());
        QString fitid = u'R' + QString::number(hash.Value());
        if (use > 1)
            fitid += u'-' + QString::number(use);
        lines.AddElement("<FITID>"_L1, fitid);
    } else {
        QString fitid = u'R' + FormatClockStamp(lines.Moment()).ToString() +
                        QString::number(TOFXParser::NextUniqueReference());
        lines.AddElement("<FITID>"_L1, fitid);
    }

    if (dominio) {
        lines.AddElement("<CHECKNUM>"_L1,
                         FormatOFXDay(T->Date()).ToString() + QString::number(T->Row()));
    } else if (isCheck) {
        QString cleaned, escaped;
        TOFXParser::TransactionItemToOFX(
            lines, "<CHECKNUM>"_L1, IdentifierText(checkCleaned, kCheckNumLimit, cleaned, escaped));
    }

    QString refClean, refEscaped;
    TOFXParser::TransactionItemToOFX(
        lines, "<REFNUM>"_L1, IdentifierText(T->Reference2(), kRefnumLimit, refClean, refEscaped));

    if (!(dominio && memo.startsWith(name)))
        TOFXParser::TransactionItemToOFX(lines, "<NAME>"_L1, name);
    TOFXParser::TransactionItemToOFX(lines, "<MEMO>"_L1, memo);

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
