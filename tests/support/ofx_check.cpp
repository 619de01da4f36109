/*
 * Checks generated OFX files with whatever tools the machine has, and reads them back through
 * ofxparse. OfxValidates runs the project's own check when onsgmls, ofxdump, libofx's DTD folder
 * and a Python with ofxparse are all present, and the shared ofx-validate script when it is found
 * under the shared directory. When both are present both run, and their faults go into one
 * assertion message. Every external program runs through RunTool, which merges both output
 * streams. Tool presence, the DTD folder and the DTD's data types are each worked out once and
 * kept in function-local statics; ReadOfx runs an embedded Python script and turns its JSON into
 * OfxAccount records.
 */
#include "support/ofx_check.h"

#include "support/ofx_lint.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ledgrin::test {

namespace {

// Python comes from this fixed path rather than a PATH lookup, both for the shared validator and
// for ofxparse.
const QString kPython = QStringLiteral("/usr/bin/python3");

// An empty shared directory gives an empty path rather than the relative "/tools/ofx-validate",
// and SharedValidatorAvailable treats that as no validator.
QString ValidatorPath() {
    const QString shared = sharedDir();
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/tools/ofx-validate");
}

// Both the script and kPython must be executable. Unlike OwnOfxCheckAvailable, nothing is cached
// here, so each call checks the file system again.
bool SharedValidatorAvailable() {
    const QString validator = ValidatorPath();
    return !validator.isEmpty() && QFileInfo(validator).isExecutable() &&
           QFileInfo(kPython).isExecutable();
}

// libofx's DTD folder (Debian package libofx7, pulled in by ofx): the OFX 1.6
// DTD and the SGML declaration onsgmls reads it with.
QString FindDtdFolder() {
    const QDir share(QStringLiteral("/usr/share"));
    const QStringList libofx = share.entryList({QStringLiteral("libofx*")}, QDir::Dirs, QDir::Name);
    // The folders are listed by name and walked from the last, so the highest-sorting libofx*
    // folder that holds both files wins.
    for (auto it = libofx.crbegin(); it != libofx.crend(); ++it) {
        const QString dtd = share.filePath(*it + QStringLiteral("/libofx/dtd"));
        if (QFileInfo::exists(dtd + QStringLiteral("/ofx160.dtd")) &&
            QFileInfo::exists(dtd + QStringLiteral("/opensp.dcl")))
            return dtd;
    }
    // Empty when no folder holds both files, which makes OwnOfxCheckAvailable false.
    return QString();
}

const QString& DtdFolder() {
    // Searched once; every later call returns the same folder.
    static const QString folder = FindDtdFolder();
    return folder;
}

bool PythonReadsOfx() {
    // Importing ofxparse in a child interpreter is tried once. A missing interpreter, a failed
    // import, an abnormal exit or a run longer than 60 s all count as unable.
    static const bool reads = [] {
        if (!QFileInfo(kPython).isExecutable())
            return false;
        QProcess process;
        process.start(kPython, {QStringLiteral("-c"), QStringLiteral("import ofxparse")});
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }();
    return reads;
}

const OfxDataTypes& DataTypes() {
    static const OfxDataTypes types = ReadOfxDataTypes(DtdFolder() + QStringLiteral("/ofx160.dtd"));
    return types;
}

// libofx is super-linear in the number of transactions (10 000 take seconds,
// 100 000 minutes): larger files are left to the other readers.
constexpr qsizetype kOfxdumpMaxTransactions = 20000;

struct ToolRun {
    bool Finished = false;
    int ExitCode = -1;
    // Merged so that the lines each caller scans for errors include what the tool wrote to
    // standard error.
    QString Output; // standard output and error together
};

// Waits up to 300 s. Finished is false on a timeout or an abnormal exit, but ExitCode and Output
// are still read, so callers check Finished first.
ToolRun RunTool(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    ToolRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    run.Finished = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit;
    run.ExitCode = process.exitCode();
    run.Output = QString::fromUtf8(process.readAll());
    return run;
}

// Strict DTD validation. The header lines before <OFX> are blanked rather
// than removed, so the line numbers onsgmls reports are the file's. Characters
// outside ASCII are the header's business, not the DTD's: those reports alone
// pass.
QStringList OnsgmlsFaults(const QByteArray& document, const QString& dtdFolder) {
    // Every line before the first one holding <OFX> is emptied, and that line and all after it are
    // kept. A document with no <OFX> is blanked completely.
    QList<QByteArray> lines = document.split('\n');
    for (QByteArray& line : lines) {
        if (line.contains("<OFX>"))
            break;
        line.clear();
    }
    // The temporary file lasts until this function returns, which is long enough for onsgmls to
    // read it. The flush puts the bytes on disk before the child process opens the file by name.
    QTemporaryFile body;
    if (!body.open())
        return {QStringLiteral("cannot write a temporary file for onsgmls")};
    body.write(lines.join('\n'));
    body.flush();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // OpenSP takes its character-set handling and input encoding from these variables.
    env.insert(QStringLiteral("SP_CHARSET_FIXED"), QStringLiteral("1"));
    env.insert(QStringLiteral("SP_ENCODING"), QStringLiteral("ms-dos"));
    // -s keeps onsgmls from printing the parsed document, so only its messages come back. The SGML
    // declaration is given before the DTD and the body.
    const ToolRun run = RunTool(QStringLiteral("onsgmls"),
                                {QStringLiteral("-s"), dtdFolder + QStringLiteral("/opensp.dcl"),
                                 dtdFolder + QStringLiteral("/ofx160.dtd"), body.fileName()},
                                env);
    if (!run.Finished)
        return {QStringLiteral("onsgmls did not finish")};
    QStringList faults;
    // Only error lines, marked :E:, count, so warnings and the non-SGML-character reports are
    // dropped.
    for (const QString& line : run.Output.split(u'\n')) {
        if (line.contains(QLatin1String(":E:")) &&
            !line.contains(QLatin1String("non SGML character number")))
            faults.append(QStringLiteral("onsgmls: ") + line);
    }
    return faults;
}

QStringList OfxdumpFaults(const QString& file) {
    const ToolRun run = RunTool(QStringLiteral("ofxdump"), {file});
    if (!run.Finished)
        return {QStringLiteral("ofxdump did not finish")};
    QStringList faults;
    for (const QString& line : run.Output.split(u'\n')) {
        // A LibOFX ERROR line and a non-zero exit are reported separately, so one run can add
        // both.
        if (line.contains(QLatin1String("LibOFX ERROR")))
            faults.append(QStringLiteral("ofxdump: ") + line);
    }
    if (run.ExitCode != 0)
        faults.append(QStringLiteral("ofxdump ended with %1").arg(run.ExitCode));
    return faults;
}

// The project's own check: the lint, onsgmls against libofx's DTD, ofxdump
// and ofxparse (through ReadOfx).
QStringList OwnCheckFaults(const QString& file, OfxValidation how) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + file};
    const QByteArray document = input.readAll();
    QStringList faults;
    for (const QString& fault : LintOfx(document, DataTypes(), {how.LongNames}))
        faults.append(QStringLiteral("lint: ") + fault);
    faults += OnsgmlsFaults(document, DtdFolder());
    // Counting <STMTTRN> start tags gives the number of transactions. A file over the limit skips
    // ofxdump, as does any file when SkipLibofx is set.
    if (!how.SkipLibofx && document.count("<STMTTRN>") <= kOfxdumpMaxTransactions)
        faults += OfxdumpFaults(file);
    // ofxparse runs whatever the earlier tools found, and its failure comes last in the list.
    const OfxReadBack read = ReadOfx(file);
    if (!read.Ok())
        faults.append(QStringLiteral("ofxparse: ") + read.Error);
    return faults;
}

// The options travel as environment variables: LONG_NAME=1 for LongNames and OFXDUMP_MAX=0 for
// SkipLibofx. An unfinished run or a non-zero exit becomes a single fault that carries the whole
// output.
QStringList SharedValidatorFaults(const QString& file, OfxValidation how) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VERBOSE"), QStringLiteral("1"));
    if (how.LongNames)
        env.insert(QStringLiteral("LONG_NAME"), QStringLiteral("1"));
    if (how.SkipLibofx)
        env.insert(QStringLiteral("OFXDUMP_MAX"), QStringLiteral("0"));
    const ToolRun run = RunTool(ValidatorPath(), {file}, env);
    if (run.Finished && run.ExitCode == 0)
        return {};
    return {QStringLiteral("ofx-validate: ") + run.Output};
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

bool OwnOfxCheckAvailable() {
    // Cached after the first call. DtdFolder is tested before DataTypes, so through this path the
    // DTD is read only once a folder has been found.
    static const bool available =
        !DtdFolder().isEmpty() && !DataTypes().isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("onsgmls")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("ofxdump")).isEmpty() && PythonReadsOfx();
    return available;
}

bool OfxToolsAvailable() {
    return OwnOfxCheckAvailable() || SharedValidatorAvailable();
}

// When both checks are available, a file must pass each. With neither, the assertion fails instead
// of passing unchecked.
testing::AssertionResult OfxValidates(const QString& file, OfxValidation how) {
    QStringList faults;
    bool checked = false;
    if (OwnOfxCheckAvailable()) {
        faults += OwnCheckFaults(file, how);
        checked = true;
    }
    if (SharedValidatorAvailable()) {
        faults += SharedValidatorFaults(file, how);
        checked = true;
    }
    if (!checked)
        return testing::AssertionFailure() << "no OFX check: install onsgmls (opensp), ofxdump "
                                              "(ofx) and python3-ofxparse";
    if (faults.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << file.toStdString() << " is not valid OFX:\n"
                                       << faults.join(u'\n').toStdString();
}

// The script exits 0 even on a parse error, which it prints as JSON. The first two failure
// branches therefore catch a timeout or output that isn't JSON, such as the traceback from a
// failed ofxparse import, which happens outside the try.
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
        // Standard error comes first because that is where a Python traceback lands, while
        // standard output holds any partial answer.
        result.Error = QStringLiteral("no answer from ofxparse: ") +
                       QString::fromUtf8(process.readAllStandardError()) + QString::fromUtf8(out);
        return result;
    }
    const QJsonObject root = json.object();
    if (root.contains(QStringLiteral("error"))) {
        result.Error = root.value(QStringLiteral("error")).toString();
        return result;
    }
    // A missing key reads as an empty string through toString, the same way the script turns None
    // into "". A field ofxparse lacked and a field it left empty therefore look alike.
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
            // The seven values are given in the order date, type, amount, id, payee, memo,
            // checknum, and that must match what the element type of Transactions takes.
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

// Sums over all accounts. A failed read has no accounts and counts 0, so callers check Ok before
// trusting a count.
int CountTransactions(const OfxReadBack& read) {
    int n = 0;
    for (const OfxAccount& a : read.Accounts)
        n += int(a.Transactions.size());
    return n;
}

} // namespace ledgrin::test
