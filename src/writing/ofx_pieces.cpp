// The document pieces around the transactions: header and sign-on, message
// sets, statement opening and closing, security list, element lines.
#include "model/text.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

// A Target outside the list gets Regular OFX's row from OFXTargetTraits.
const TOFXTargetTraits& Traits(const TOFXLines& lines) {
    return OFXTargetTraits(lines.Options().Target);
}

// The aggregate names of one statement, by group.
struct TStatementNames {
    QLatin1StringView WrapperStart, WrapperEnd;
    QLatin1StringView StatementStart, StatementEnd;
    QLatin1StringView AccountStart, AccountEnd;
    QLatin1StringView ListStart, ListEnd;
};

// Credit-card statements reuse BANKTRANLIST. Only the wrapper, the statement and the account
// aggregate differ from the bank names.
const TStatementNames kBankNames = {
    "<STMTTRNRS>"_L1,    "</STMTTRNRS>"_L1,    "<STMTRS>"_L1,       "</STMTRS>"_L1,
    "<BANKACCTFROM>"_L1, "</BANKACCTFROM>"_L1, "<BANKTRANLIST>"_L1, "</BANKTRANLIST>"_L1,
};
const TStatementNames kCreditCardNames = {
    "<CCSTMTTRNRS>"_L1, "</CCSTMTTRNRS>"_L1, "<CCSTMTRS>"_L1,     "</CCSTMTRS>"_L1,
    "<CCACCTFROM>"_L1,  "</CCACCTFROM>"_L1,  "<BANKTRANLIST>"_L1, "</BANKTRANLIST>"_L1,
};
const TStatementNames kInvestmentNames = {
    "<INVSTMTTRNRS>"_L1, "</INVSTMTTRNRS>"_L1, "<INVSTMTRS>"_L1,   "</INVSTMTRS>"_L1,
    "<INVACCTFROM>"_L1,  "</INVACCTFROM>"_L1,  "<INVTRANLIST>"_L1, "</INVTRANLIST>"_L1,
};

// Any group other than credit card or investment, including savings and credit line, gets the bank
// names.
const TStatementNames& NamesOf(quint8 groupType) {
    switch (groupType) {
    case CreditCardAccount:
        return kCreditCardNames;
    case InvestmentAccount:
        return kInvestmentNames;
    default:
        return kBankNames;
    }
}

void AddDate(TOFXLines& lines, QLatin1StringView tag, TDate d) {
    // Every date uses the target's style and the same clock reading held by the lines, so the
    // dates of one document agree.
    lines.AddElement(
        tag, FormatOFXDate(d, TOFXParser::DateStyle(lines.Options()), lines.Moment()).View());
}

// The status block of the sign-on and of every statement.
void AddStatus(TOFXLines& lines) {
    lines.AddLine("<STATUS>"_L1);
    lines.AddElement("<CODE>"_L1, "0"_L1);
    lines.AddElement("<SEVERITY>"_L1, "INFO"_L1);
    // The MESSAGE element depends on the target; Dominio Contabil's row turns it off.
    if (Traits(lines).StatusMessage)
        lines.AddElement("<MESSAGE>"_L1, "OK"_L1);
    lines.AddLine("</STATUS>"_L1);
}

// An identifier from the account or the options as character data.
void AddIdentifier(TOFXLines& lines, QLatin1StringView tag, QStringView value) {
    QString storage;
    // storage receives the escaped copy only when the text holds "&", "<" or ">". It must live
    // until AddOFXTag returns, because the view may point into it.
    TOFXParser::AddOFXTag(lines, tag, EscapeOFXText(TrimView(value), storage));
}

// TargetAccountID, else AccountID, else the default account ID; without "-".
QString AccountNumberOf(const TParsedAccount* A) {
    QString number = TrimText(A->TargetAccountID());
    if (number.isEmpty())
        number = TrimText(A->AccountID());
    // Hyphens are removed after trimming, so " 12-34 " becomes "1234".
    number.remove(u'-');
    // An ACCTID line is required: a number made only of blanks or hyphens
    // falls back to the default as an empty one does.
    if (TrimText(number).isEmpty())
        number = TOFXParser::GetDefaultAccountID();
    return number;
}

QString CurrencyOf(const TParsedAccount* A, const TOFXOptions& options) {
    // ForceCurrency overrides the account's currency. An account without a currency also falls
    // back to DefaultCurrency. The chosen code then goes through UpperASCII.
    const QString& currency = (A->Currency().isEmpty() || options.ForceCurrency)
                                  ? options.DefaultCurrency
                                  : A->Currency();
    return UpperASCII(currency);
}

} // namespace

QString TOFXParser::GetDefaultAccountID() {
    return QStringLiteral("10000001");
}

QString TOFXParser::GetDefaultAccountType() {
    return QStringLiteral("CHECKING");
}

TOFXDateStyle TOFXParser::DateStyle(const TOFXOptions& options) {
    return OFXTargetTraits(options.Target).Dates;
}

QString TOFXParser::OFXDateToStr(TDate d, const TOFXOptions& options, const TClockReading& moment) {
    return FormatOFXDate(d, DateStyle(options), moment).ToString();
}

QString TOFXParser::NormalizeASCII(const QString& text, const TOFXOptions& options) {
    if (options.Encoding != TOutputEncoding::Western)
        return text;
    return ReduceToASCII(text);
}

QString TOFXParser::EscapeOFXText(const QString& text) {
    return ledgrin::EscapeOFXText(text);
}

quint8 TOFXParser::GroupTypeOf(const TParsedAccount* A) {
    // A null account is read as unknown, so it groups as chequing like an account of unknown type.
    const quint8 type = A != nullptr ? A->FinalAccountType() : quint8(UnknownAccount);
    return type == UnknownAccount ? TParsedAccount::GetAccountType(GetDefaultAccountType()) : type;
}

void TOFXParser::AddOFXTag(TOFXLines& OFXLines, QLatin1StringView OFXTag, QStringView value) {
    QStringView trimmed = TrimView(value);
    if (trimmed.isEmpty())
        return;
    QString storage;
    // The scan stops at the first control character. Only then is the value copied, with every
    // control character in the copy becoming a blank, e.g. "A\tB" → "A B". A value without control
    // characters is written from the original view with no copy.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (!IsOFXControl(trimmed[i].unicode()))
            continue;
        storage = trimmed.toString();
        for (QChar& ch : storage) {
            if (IsOFXControl(ch.unicode()))
                ch = u' ';
        }
        trimmed = storage;
        break;
    }
    OFXLines.AddElement(OFXTag, trimmed);
}

void TOFXParser::TransactionItemToOFX(TOFXLines& OFXLines, QLatin1StringView OFXType,
                                      QStringView OFXValue) {
    QString storage;
    // StripAngleBrackets drops "<" and ">" and blanks control characters. Its storage must outlive
    // the AddOFXTag call.
    AddOFXTag(OFXLines, OFXType, StripAngleBrackets(TrimView(OFXValue), storage));
}

void TOFXParser::AddOFXHeader(TOFXLines& OFXLines) {
    // The encoding and charset header lines come from the table entry for the Encoding option.
    const TOFXEncoding& encoding = OFXEncoding(OFXLines.Options().Encoding);
    OFXLines.AddLine("OFXHEADER:100"_L1);
    OFXLines.AddLine("DATA:OFXSGML"_L1);
    OFXLines.AddLine("VERSION:102"_L1);
    OFXLines.AddLine("SECURITY:NONE"_L1);
    OFXLines.AddLine(encoding.EncodingLine);
    OFXLines.AddLine(encoding.CharsetLine);
    OFXLines.AddLine("COMPRESSION:NONE"_L1);
    OFXLines.AddLine("OLDFILEUID:NONE"_L1);
    OFXLines.AddLine("NEWFILEUID:NONE"_L1);
    // An OFX 1.x SGML header ends with an empty line before the body starts.
    OFXLines.AddLine(""_L1);
    OFXLines.AddLine("<OFX>"_L1);
    OFXLines.AddLine("<SIGNONMSGSRSV1>"_L1);
    OFXLines.AddLine("<SONRS>"_L1);
    AddStatus(OFXLines);
    const TClockReading& now = OFXLines.Moment();
    // DTSERVER is the moment held by the lines, not a fresh clock reading.
    AddDate(OFXLines, "<DTSERVER>"_L1, ToTDate(now.Date, now.Time));
    OFXLines.AddElement("<LANGUAGE>"_L1, QLatin1StringView(Traits(OFXLines).Language));
    OFXLines.AddLine("</SONRS>"_L1);
    OFXLines.AddLine("</SIGNONMSGSRSV1>"_L1);
}

void TOFXParser::AddAccountTypeHeader(TOFXLines& OFXLines, const TParsedAccount* A) {
    switch (GroupTypeOf(A)) {
    case CreditCardAccount:
        OFXLines.AddLine("<CREDITCARDMSGSRSV1>"_L1);
        break;
    case InvestmentAccount:
        OFXLines.AddLine("<INVSTMTMSGSRSV1>"_L1);
        break;
    default:
        OFXLines.AddLine("<BANKMSGSRSV1>"_L1);
    }
}

void TOFXParser::AddAccountTypeFooter(TOFXLines& OFXLines, const TParsedAccount* A) {
    switch (GroupTypeOf(A)) {
    case CreditCardAccount:
        OFXLines.AddLine("</CREDITCARDMSGSRSV1>"_L1);
        break;
    case InvestmentAccount:
        OFXLines.AddLine("</INVSTMTMSGSRSV1>"_L1);
        break;
    default:
        OFXLines.AddLine("</BANKMSGSRSV1>"_L1);
    }
}

void TOFXParser::AddAccountHeader(TOFXLines& OFXLines, const TParsedAccount* A) {
    // The lines written here stay open; AddAccountFooter for the same account must follow after
    // the transactions. The order is: wrapper, TRNUID, status, statement start, optional DTASOF,
    // CURDEF, account aggregate, and the opened transaction list with DTSTART and DTEND.
    const quint8 type = GroupTypeOf(A);
    const TStatementNames& names = NamesOf(type);
    // Checking, savings and credit line accounts, plus any other type outside the two named
    // groups, count as bank.
    const bool bank = type != CreditCardAccount && type != InvestmentAccount;

    OFXLines.AddLine(names.WrapperStart);
    OFXLines.AddElement("<TRNUID>"_L1, "0"_L1);
    AddStatus(OFXLines);
    OFXLines.AddLine(names.StatementStart);
    if (type == InvestmentAccount)
        AddDate(OFXLines, "<DTASOF>"_L1, A->MaxDate());
    AddIdentifier(OFXLines, "<CURDEF>"_L1, CurrencyOf(A, OFXLines.Options()));
    OFXLines.AddLine(names.AccountStart);
    if (bank) {
        const TOFXOptions& options = OFXLines.Options();
        AddIdentifier(OFXLines, "<BANKID>"_L1, options.DefaultBankID);
        if (!options.BranchID.isEmpty())
            AddIdentifier(OFXLines, "<BRANCHID>"_L1, options.BranchID);
    } else if (type == InvestmentAccount) {
        OFXLines.AddElement("<BROKERID>"_L1, "1"_L1);
    }
    AddIdentifier(OFXLines, "<ACCTID>"_L1, AccountNumberOf(A));
    if (bank) {
        // Example: SavingAccount writes SAVINGS, CreditLineAccount writes CREDITLINE, and every
        // other bank-group type writes CHECKING.
        OFXLines.AddElement("<ACCTTYPE>"_L1, type == CreditLineAccount ? "CREDITLINE"_L1
                                             : type == SavingAccount   ? "SAVINGS"_L1
                                                                       : "CHECKING"_L1);
    }
    OFXLines.AddLine(names.AccountEnd);
    OFXLines.AddLine(names.ListStart);
    // The transaction list stays open here; the transactions are written into it next.
    AddDate(OFXLines, "<DTSTART>"_L1, A->MinDate());
    AddDate(OFXLines, "<DTEND>"_L1, A->MaxDate());
}

void TOFXParser::AddAccountFooter(TOFXLines& OFXLines, const TParsedAccount* A) {
    const quint8 type = GroupTypeOf(A);
    const TStatementNames& names = NamesOf(type);
    // Closes the list that AddAccountHeader opened, before any balance is written.
    OFXLines.AddLine(names.ListEnd);
    // Investment statements get no LEDGERBAL.
    if (type != InvestmentAccount) {
        const TOFXOptions& options = OFXLines.Options();
        // An entered nonzero balance, e.g. 12.5, is written for every account. An entered 0 falls
        // back to each account's own balance.
        const double balance =
            (options.BalanceEntered && options.Balance != 0) ? options.Balance : A->Balance();
        OFXLines.AddLine("<LEDGERBAL>"_L1);
        // FormatOFXAmount writes "." as the decimal point whatever the process locale.
        OFXLines.AddElement("<BALAMT>"_L1, FormatOFXAmount(balance).View());
        AddDate(OFXLines, "<DTASOF>"_L1, A->MaxDate());
        OFXLines.AddLine("</LEDGERBAL>"_L1);
    }
    OFXLines.AddLine(names.StatementEnd);
    OFXLines.AddLine(names.WrapperEnd);
}

// The security list is always written empty.
void TOFXParser::OFXSecurities(TOFXLines& OFXLines) {
    OFXLines.AddLine("<SECLISTMSGSRSV1>"_L1);
    OFXLines.AddLine("<SECLIST>"_L1);
    OFXLines.AddLine("</SECLIST>"_L1);
    OFXLines.AddLine("</SECLISTMSGSRSV1>"_L1);
}

void TOFXParser::AddOFXFooter(TOFXLines& OFXLines) {
    // Closes the OFX element that AddOFXHeader opened.
    OFXLines.AddLine("</OFX>"_L1);
}

} // namespace ledgrin
