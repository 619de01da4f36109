// Writes one transaction made of arbitrary texts (payee, memo, check number,
// references, account number, currency) under every target and encoding, and
// checks what must hold for any OFX client: element values are character data
// (no "<", ">", control characters or bare "&"), and NAME, MEMO, CHECKNUM,
// REFNUM and FITID keep to their lengths.
#include "fuzz_support.h"
#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "writing/ofx_document.h"
#include "writing/ofx_parser.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using ledgrin::fuzz::check;

namespace {

using namespace ledgrin;

// The fields, as raw UTF-16 split at U+FFFF.
QStringList FieldsOf(const uint8_t* data, size_t size) {
    // An odd trailing byte is dropped; each pair of bytes becomes one UTF-16 unit in host byte
    // order, so lone surrogates can occur.
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    QStringList fields = text.split(QChar(0xFFFF));
    // Pads the list so fields 0 to 6 always exist, even when the input has no U+FFFF separator.
    while (fields.size() < 7)
        fields.append(QString());
    return fields;
}

// The value of an element line with entities decoded; checks its characters.
QString CheckedValue(QStringView value) {
    QString decoded;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        // Rejects C0 control characters, DEL and C1 control characters.
        check(c >= 32 && c != 0x7F && !(c >= 0x80 && c <= 0x9F));
        check(c != u'<' && c != u'>');
        if (c != u'&') {
            decoded.append(value[i]);
            continue;
        }
        // Each '&' must begin &amp;, &lt; or &gt;; any other text gives length 0 and fails the
        // check. For example, "&lt;x" appends '<' and then skips three more units, so the loop
        // goes on at 'x'.
        const QStringView rest = value.sliced(i);
        const qsizetype length = rest.startsWith(u"&amp;")                              ? 5
                                 : rest.startsWith(u"&lt;") || rest.startsWith(u"&gt;") ? 4
                                                                                        : 0;
        check(length != 0);
        decoded.append(rest[1] == u'a' ? u'&' : rest[1] == u'l' ? u'<' : u'>');
        i += length - 1;
    }
    return decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // data[0] also sets the account type and the date, and data[1] also sets the amount, so a
    // single byte varies several fields at once.
    const auto target = static_cast<TOFXTarget>(data[0] % kOFXTargetCount);
    const auto encoding = static_cast<TOutputEncoding>(data[1] % kOutputEncodingCount);
    const bool deterministic = (data[1] & 0x80) != 0;
    const QStringList fields = FieldsOf(data + 2, size - 2);

    TOFXOptions options;
    options.SetOFXVersion(target);
    options.SetEncoding(encoding);
    options.SetDeterministicReference(deterministic);
    // A fixed clock keeps the output independent of when the run happens.
    const TClockReading moment{QDate(2020, 1, 2), QTime(3, 4, 5), 3600};

    auto* account = new TParsedAccount(QStringLiteral("fuzz.csv"));
    account->SetAccountType(static_cast<quint8>(data[0] % 9));
    account->SetAccountID(fields[5]);
    account->SetCurrency(fields[6]);
    auto* t = new TParsedTransaction(account);
    t->SetDate(43831.5 + data[0]);
    // Amounts divisible by 3 produce 0; otherwise the value is (data[1] - 100) * 1.25. For
    // example, 101 gives 1.25 and 2 gives -122.5.
    t->SetAmount(data[1] % 3 == 0 ? 0 : (data[1] - 100) * 1.25);
    t->SetPayee(fields[0]);
    t->SetMemo(fields[1]);
    t->SetCheckNum(fields[2]);
    t->SetReference(fields[3]);
    t->SetReference2(fields[4]);

    const TOFXRow rows[] = {{t, true}};
    TOFXLines lines(options, moment);
    BuildOFXDocument(lines, rows, target);
    // NAME may have up to 255 characters for YNAB and only 32 for every other target.
    const qsizetype nameLimit = target == TOFXTarget::YNAB ? 255 : 32;
    const bool western = encoding == TOutputEncoding::Western;
    for (const QString& line : lines.Lines()) {
        if (!line.startsWith(u'<'))
            continue; // header lines
        // The tag includes its '>', and the value is everything after it on the line.
        const qsizetype close = line.indexOf(u'>');
        check(close > 0);
        const QStringView tag = QStringView(line).first(close + 1);
        const QString value = CheckedValue(QStringView(line).sliced(close + 1));
        if (tag == u"<NAME>") {
            check(value.size() <= nameLimit);
            // Under Western encoding, NAME must contain only ASCII.
            for (QChar c : value)
                check(!western || c.unicode() < 128);
        } else if (tag == u"<MEMO>") {
            check(value.size() <= 255);
        } else if (tag == u"<CHECKNUM>") {
            // Only the DominioContabil target may write a CHECKNUM longer than 12 characters.
            check(value.size() <= 12 || target == TOFXTarget::DominioContabil);
        } else if (tag == u"<REFNUM>") {
            check(value.size() <= 32);
        } else if (tag == u"<FITID>") {
            check(!value.isEmpty() && value.size() <= 255);
        }
    }
    // A second path produces the full document bytes with the same fixed clock and must yield
    // output.
    TOFXWriter writer;
    writer.Options = options;
    writer.Clock = [moment] { return moment; };
    check(!writer.OFXDocumentBytes(rows, target).isEmpty());
    // Clears the account registry so the next input starts without this account.
    DestroyAllAccounts();
    return 0;
}
