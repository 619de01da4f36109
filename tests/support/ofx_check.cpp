#include "support/ofx_check.h"

#include "support/test_env.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace ledgrin::test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString ValidatorPath() {
    const QString shared = sharedDir();
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/tools/ofx-validate");
}

// Prints what ofxparse understood, as JSON (no third-party module but ofxparse).
const char* const kReadScript = R"PY(
import json, sys
from ofxparse import OfxParser
def s(v):
    return "" if v is None else str(v)
try:
    with open(sys.argv[1], "rb") as fh:
        ofx = OfxParser.parse(fh, fail_fast=True)
except Exception as e:
    print(json.dumps({"error": "%s: %s" % (type(e).__name__, str(e).strip())}))
    sys.exit(0)
accounts = []
for a in ofx.accounts:
    st = a.statement
    txns = []
    for t in (st.transactions if st is not None else []):
        txns.append({"date": s(t.date), "type": s(t.type), "amount": s(t.amount),
                     "id": s(t.id), "payee": s(t.payee), "memo": s(t.memo),
                     "checknum": s(getattr(t, "checknum", None))})
    kind = {1: "bank", 2: "creditcard", 3: "investment"}.get(a.type, s(a.type))
    accounts.append({"type": kind, "id": s(a.account_id),
                     "routing": s(getattr(a, "routing_number", None)),
                     "currency": s(getattr(a, "curdef", None)),
                     "balance": s(getattr(st, "balance", None)) if st is not None else "",
                     "start": s(getattr(st, "start_date", None)) if st is not None else "",
                     "end": s(getattr(st, "end_date", None)) if st is not None else "",
                     "transactions": txns})
print(json.dumps({"accounts": accounts}))
)PY";

} // namespace

bool OfxToolsAvailable() {
    const QString validator = ValidatorPath();
    return !validator.isEmpty() && QFileInfo(validator).isExecutable() &&
           QFileInfo(kPython).isExecutable();
}

testing::AssertionResult OfxValidates(const QString& file, OfxValidation how) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VERBOSE"), QStringLiteral("1"));
    if (how.LongNames)
        env.insert(QStringLiteral("LONG_NAME"), QStringLiteral("1"));
    if (how.SkipLibofx)
        env.insert(QStringLiteral("OFXDUMP_MAX"), QStringLiteral("0"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ValidatorPath(), {file});
    if (!process.waitForFinished(300000))
        return testing::AssertionFailure()
               << "ofx-validate did not finish on " << file.toStdString();
    const QString report = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "ofx-validate rejects " << file.toStdString() << ":\n"
                                       << report.toStdString();
}

OfxReadBack ReadOfx(const QString& file) {
    OfxReadBack result;
    QProcess process;
    process.start(kPython, {QStringLiteral("-c"), QString::fromUtf8(kReadScript), file});
    if (!process.waitForFinished(300000)) {
        result.Error = QStringLiteral("ofxparse did not finish");
        return result;
    }
    const QByteArray out = process.readAllStandardOutput();
    const QJsonDocument json = QJsonDocument::fromJson(out);
    if (!json.isObject()) {
        result.Error = QStringLiteral("no answer from ofxparse: ") +
                       QString::fromUtf8(process.readAllStandardError()) + QString::fromUtf8(out);
        return result;
    }
    const QJsonObject root = json.object();
    if (root.contains(QStringLiteral("error"))) {
        result.Error = root.value(QStringLiteral("error")).toString();
        return result;
    }
    for (const QJsonValue& a : root.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject account = a.toObject();
        OfxAccount read;
        read.Type = account.value(QStringLiteral("type")).toString();
        read.AccountId = account.value(QStringLiteral("id")).toString();
        read.RoutingNumber = account.value(QStringLiteral("routing")).toString();
        read.Currency = account.value(QStringLiteral("currency")).toString();
        read.Balance = account.value(QStringLiteral("balance")).toString();
        read.StartDate = account.value(QStringLiteral("start")).toString();
        read.EndDate = account.value(QStringLiteral("end")).toString();
        for (const QJsonValue& t : account.value(QStringLiteral("transactions")).toArray()) {
            const QJsonObject txn = t.toObject();
            read.Transactions.append({txn.value(QStringLiteral("date")).toString(),
                                      txn.value(QStringLiteral("type")).toString(),
                                      txn.value(QStringLiteral("amount")).toString(),
                                      txn.value(QStringLiteral("id")).toString(),
                                      txn.value(QStringLiteral("payee")).toString(),
                                      txn.value(QStringLiteral("memo")).toString(),
                                      txn.value(QStringLiteral("checknum")).toString()});
        }
        result.Accounts.append(read);
    }
    return result;
}

int CountTransactions(const OfxReadBack& read) {
    int n = 0;
    for (const OfxAccount& a : read.Accounts)
        n += int(a.Transactions.size());
    return n;
}

} // namespace ledgrin::test
