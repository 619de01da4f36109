#include "model/text.h"
#include "writing/ofx_parser.h"

namespace ledgrin {

namespace {

TClockSource& ClockSource() {
    static TClockSource source;
    return source;
}

int& UniqueReferenceCounter() {
    static int counter = 0;
    return counter;
}

} // namespace

TOFXOptions& TOFXParser::MutableOptions() {
    static TOFXOptions options;
    return options;
}

const TOFXOptions& TOFXParser::Options() {
    return MutableOptions();
}

void TOFXParser::Reset() {
    MutableOptions() = TOFXOptions();
    ClockSource() = nullptr;
    UniqueReferenceCounter() = 0;
}

void TOFXParser::SetEncoding(TOutputEncoding encoding) {
    MutableOptions().Encoding = encoding;
}

void TOFXParser::SetOFXVersion(TOFXTarget target) {
    MutableOptions().Target = target;
}

void TOFXParser::SetDefaultCurrency(const QString& currency) {
    MutableOptions().DefaultCurrency = currency;
}

void TOFXParser::SetForceCurrency(bool force, const QString& currency) {
    MutableOptions().ForceCurrency = force;
    MutableOptions().DefaultCurrency = currency;
}

void TOFXParser::SetDefaultBankID(const QString& bankID) {
    const QString trimmed = TrimText(bankID);
    MutableOptions().DefaultBankID = trimmed.isEmpty() ? QStringLiteral("122000661") : trimmed;
}

void TOFXParser::SetBranchID(const QString& branchID) {
    MutableOptions().BranchID = TrimText(branchID);
}

void TOFXParser::SetBalance(double balance) {
    MutableOptions().Balance = balance;
    MutableOptions().BalanceEntered = true;
}

void TOFXParser::SetDeterministicReference(bool deterministic) {
    MutableOptions().DeterministicReference = deterministic;
}

void TOFXParser::SetLimitMemo(bool limit, int length) {
    MutableOptions().LimitMemo = limit;
    MutableOptions().MemoLimit = length;
}

void TOFXParser::SetCloseAllTags(bool close) {
    MutableOptions().CloseAllTags = close;
}

void TOFXParser::SetNonNumericChecks(bool accept) {
    MutableOptions().NonNumericChecks = accept;
}

void TOFXParser::MakeSplitTransactionsSeparate(bool separate) {
    MutableOptions().SplitTransactionsSeparate = separate;
}

QString TOFXParser::GetDefaultAccountID() {
    return QStringLiteral("10000001");
}

QString TOFXParser::GetDefaultAccountType() {
    return QStringLiteral("CHECKING");
}

void TOFXParser::SetClock(TClockSource source) {
    ClockSource() = std::move(source);
}

TClockReading TOFXParser::ReadClock() {
    return ClockSource() ? ClockSource()() : ReadSystemClock();
}

int TOFXParser::NextUniqueReference() {
    return ++UniqueReferenceCounter();
}

} // namespace ledgrin
