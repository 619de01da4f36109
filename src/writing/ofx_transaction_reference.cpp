// One transaction written through the plain text steps, one value at a time:
// the version AddTransaction must equal, byte for byte, for every transaction,
// target and encoding. Nothing here is tuned; tests compare the two.
#include "model/text.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"
#include "writing/ofx_transaction_limits.h"

#include <QByteArray>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

using namespace transaction_limits;

// Name or memo: cleaned, under "Western" reduced to ASCII (at most 255
// characters), escaped, cut to limit, trimmed.
QString PlainFinalText(const QString& text, qsizetype limit, bool western) {
    // Cleaning runs first, so "<br>" and angle brackets are removed from the source text. Under
    // Western, at most 255 characters of the trimmed text are reduced to ASCII, and this happens
    // before escaping, so entities do not count toward that first cut.
    QString value = CleanOFXText(text);
    if (western)
        value = ReduceToASCII(TrimText(value).left(kMemoLimit));
    // Escaping comes after the cut to limit is decided on the escaped text, and CutOFXText never
    // splits an entity: with limit 3, "a&b" escapes to "a&amp;b" and is cut to "a".
    value = EscapeOFXText(value);
    // The cut can leave trailing blanks, so the value is trimmed again.
    return TrimView(CutOFXText(TrimView(value), limit)).toString();
}

// Reference or check number: trimmed, without "<" and ">" and with control
// characters as blanks, cut to limit, escaped.
QString PlainIdentifier(const QString& text, qsizetype limit) {
    QString storage;
    // The value is trimmed again after stripping, because removing brackets can expose blanks at
    // the ends: "< 12" strips to " 12" and trims to "12".
    const QString stripped = TrimView(StripAngleBrackets(TrimView(text), storage)).toString();
    // The cut comes before escaping, so `limit` counts source characters and not entity units.
    return EscapeOFXText(TrimView(CutOFXText(stripped, limit)));
}

QString PlainReference(const QString& middle, std::uint64_t number, int suffix) {
    // Suffix 0 or 1 adds nothing, so the first use of a hash has no suffix. With an empty middle,
    // number 42 and suffix 3, the result is "R42-3".
    QString text = u'R' + middle + QString::number(number);
    if (suffix > 1)
        text += u'-' + QString::number(suffix);
    return text;
}

void AddPlainParts(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth);

void AddPlain(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth) {
    if (T->SplitParent()) {
        AddPlainParts(lines, T, investment, depth);
        return;
    }
    const TOFXOptions& options = lines.Options();
    const bool western = options.Encoding == TOutputEncoding::Western;
    const TOFXTargetTraits& target = OFXTargetTraits(options.Target);
    const double amount = T->OutputAmount();

    if (investment)
        lines.AddLine(u"<INVBANKTRAN>"_s);
    lines.AddLine(u"<STMTTRN>"_s);

    // Only emptiness is tested, so a non-numeric check number also counts.
    const bool isCheck = !T->CheckNum().isEmpty() && T->AccountType() != CreditCardAccount;
    // A positive amount gives CREDIT. A zero or negative amount gives DEBIT, unless it is a check
    // and the target writes checks as CHECK.
    QString type = u"DEBIT"_s;
    if (amount > 0)
        type = u"CREDIT"_s;
    else if (isCheck && target.ChecksAreCheck)
        type = u"CHECK"_s;
    TOFXParser::AddOFXTag(lines, "<TRNTYPE>"_L1, type);

    // The same date text is written and hashed, so the reference follows exactly what the element
    // carries.
    const QString posted = FormatOFXDate(T->Date(), target.Dates, lines.Moment()).ToString();
    TOFXParser::AddOFXTag(lines, "<DTPOSTED>"_L1, posted);
    const QString amountText = FormatOFXAmount(amount).ToString();
    TOFXParser::AddOFXTag(lines, "<TRNAMT>"_L1, amountText);

    // The cleaned check number is written back only when cleaning changed it.
    const QString checkNum = CleanOFXText(T->CheckNum());
    if (checkNum != T->CheckNum())
        T->SetCheckNum(checkNum);

    const QString name = PlainFinalText(T->MappedPayee(), target.NameLimit, western);
    const QString memo = PlainFinalText(T->Memo(), kMemoLimit, western);

    const QString sourceReference = PlainIdentifier(T->Reference(), kFitidLimit);
    QString fitid = sourceReference;
    // The hash key is the date text, the amount text and the ASCII-uppercased first 30 units of
    // the final name, taken as UTF-8 and fed one byte at a time.
    if (fitid.isEmpty() && options.DeterministicReference) {
        // A lone surrogate counts as U+FFFD.
        QString hashedName = UpperASCII(name.left(kReferenceNameLength));
        // Whole surrogate pairs are skipped; any other surrogate becomes U+FFFD. A pair split by
        // left(30) leaves a high surrogate at the end, which is replaced.
        for (qsizetype i = 0; i < hashedName.size(); ++i) {
            if (hashedName[i].isHighSurrogate() && i + 1 < hashedName.size() &&
                hashedName[i + 1].isLowSurrogate())
                ++i;
            else if (hashedName[i].isSurrogate())
                hashedName[i] = QChar::ReplacementCharacter;
        }
        const QByteArray key = posted.toUtf8() + amountText.toUtf8() + hashedName.toUtf8();
        TFnv1a hash;
        for (char c : key)
            hash.Add(QLatin1StringView(&c, 1));
        fitid = PlainReference(QString(), hash.Value(),
                               lines.CountDeterministicReference(hash.Value()));
    } else if (fitid.isEmpty()) {
        // Without a deterministic reference, the FITID is the moment stamp and the next counter,
        // with no "-n" suffix.
        fitid = PlainReference(lines.MomentStamp(),
                               static_cast<std::uint64_t>(lines.NextUniqueReference()), 0);
    }
    TOFXParser::AddOFXTag(lines, "<FITID>"_L1, fitid);

    if (target.CheckNumFromDateAndRow)
        TOFXParser::AddOFXTag(lines, "<CHECKNUM>"_L1,
                              FormatOFXDay(T->Date()).ToString() + QString::number(T->Row()));
    else if (isCheck)
        TOFXParser::AddOFXTag(lines, "<CHECKNUM>"_L1, PlainIdentifier(checkNum, kCheckNumLimit));

    TOFXParser::AddOFXTag(lines, "<REFNUM>"_L1, PlainIdentifier(T->Reference2(), kRefnumLimit));

    // The test runs on the final texts, after escaping and cutting.
    if (!name.isEmpty() && !(target.NameLeftOutWhenMemoBegins && memo.startsWith(name)))
        TOFXParser::AddOFXTag(lines, "<NAME>"_L1, name);
    TOFXParser::AddOFXTag(lines, "<MEMO>"_L1, memo);

    lines.AddLine(u"</STMTTRN>"_s);
    // SUBACCTFUND follows the closing STMTTRN but stays inside INVBANKTRAN.
    if (investment) {
        TOFXParser::AddOFXTag(lines, "<SUBACCTFUND>"_L1, u"CASH");
        lines.AddLine(u"</INVBANKTRAN>"_s);
    }
}

void AddPlainParts(TOFXLines& lines, TParsedTransaction* T, bool investment, int depth) {
    if (depth >= kMaxSplitDepth)
        return;
    const QList<TParsedTransaction*> parts = T->Split();
    for (TParsedTransaction* P : parts) {
        if (P == nullptr)
            continue;
        P->SetDate(T->Date());
        const QString category = P->RawCategory();
        // The parent payee "Shop" with category "Food" becomes "Food- Shop"; an empty category
        // gives "- Shop".
        P->SetMappedPayee(category + u"- "_s + T->MappedPayee());
        if (P->RawMemo().isEmpty())
            P->SetRawMemo(category.isEmpty() ? T->RawMemo() : category + u" - "_s + T->RawMemo());
        P->SetMemo(P->RawMemo());
        // Parts with a zero split amount are still given the date, payee and memo, but are not
        // written.
        if (P->SplitAmount() != 0)
            AddPlain(lines, P, investment, depth + 1);
    }
}

} // namespace

void TOFXParser::AddTransactionReference(TOFXLines& OFXLines, TParsedTransaction* T,
                                         bool investment) {
    // A null transaction writes nothing. Depth starts at 0, so split parts are followed at most
    // kMaxSplitDepth levels down.
    if (T != nullptr)
        AddPlain(OFXLines, T, investment, 0);
}

} // namespace ledgrin
