#include "writing/ofx_document.h"

#include "model/codepage.h"
#include "writing/ofx_parser.h"
#include "writing/ofx_text.h"

#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
// Document text handed on per chunk while a document is written.
constexpr qsizetype kChunkBytes = 1 << 20;
// About what one transaction takes in a document (a STMTTRN of short texts).
constexpr qsizetype kBytesPerRowEstimate = 200;

// UTF-8 text is already the bytes of the "Unicode" encoding, and ASCII those of
// every encoding.
bool IsFinalBytes(QByteArrayView utf8, const TOFXEncoding& encoding) {
    return QByteArrayView(encoding.Charset) == "UTF-8" || IsASCIIBytes(utf8);
}

} // namespace

QString CannotSaveMessage() {
    return QStringLiteral("Cannot save to this file");
}

namespace {

// The final account type of each row, or kSkippedRow for a row that is not
// written (unchecked, without a transaction or without an account). One byte a
// row: the three group walks read it instead of each asking the row's account,
// and a million-row save holds a megabyte for it, not a copy of the rows.
constexpr quint8 kSkippedRow = 0xFF;

struct TRowTypes {
    std::vector<quint8> Types;
    // Which types any row has: a group none of whose types is here is not walked.
    bool Present[256] = {};
};

TRowTypes RowTypes(std::span<const TOFXRow> rows) {
    TRowTypes result;
    std::vector<quint8>& types = result.Types;
    types.assign(rows.size(), kSkippedRow);
    const TParsedAccount* looked = nullptr;
    quint8 type = UnknownAccount;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TOFXRow& row = rows[i];
        if (!row.Checked || row.Transaction == nullptr)
            continue;
        const TParsedAccount* A = row.Transaction->Account();
        if (A == nullptr)
            continue;
        if (A != looked) { // rows come in runs of one account
            looked = A;
            type = A->FinalAccountType();
            result.Present[type] = true;
        }
        types[i] = type;
    }
    return result;
}

// Transactions are read from all over the heap: fetching the object of a row
// a few rows ahead hides most of the wait for memory in long documents.
constexpr qsizetype kPrefetchDistance = 8;

void Prefetch(const TParsedTransaction* T) {
    const char* bytes = reinterpret_cast<const char*>(T);
    for (std::size_t offset = 0; offset < sizeof(TParsedTransaction); offset += 64)
        __builtin_prefetch(bytes + offset);
}

void AddGroup(TOFXLines& OFXLines, std::span<const TOFXRow> rows, const TRowTypes& typesOfRows,
              std::span<const quint8> types, TOFXTarget target) {
    if (std::none_of(types.begin(), types.end(),
                     [&](quint8 type) { return typesOfRows.Present[type]; }))
        return; // no row of the group
    const std::vector<quint8>& rowTypes = typesOfRows.Types;
    const bool eachOwnStatement = OFXTargetTraits(target).StatementPerTransaction;
    const bool investment =
        std::find(types.begin(), types.end(), quint8(InvestmentAccount)) != types.end();
    bool member[256] = {}; // kSkippedRow is in no group
    for (quint8 type : types)
        member[type] = true;
    const TParsedAccount* previous = nullptr;
    bool accepted = false;
    bool statementOpen = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!member[rowTypes[i]])
            continue;
        if (i + kPrefetchDistance < rows.size() && rowTypes[i + kPrefetchDistance] != kSkippedRow)
            Prefetch(rows[i + kPrefetchDistance].Transaction);
        TParsedTransaction* T = rows[i].Transaction;
        const TParsedAccount* A = T->Account();
        if (!accepted) {
            TOFXParser::AddAccountTypeHeader(OFXLines, A);
            accepted = true;
        }
        if (A != previous || eachOwnStatement) {
            if (statementOpen)
                TOFXParser::AddAccountFooter(OFXLines, previous);
            TOFXParser::AddAccountHeader(OFXLines, A);
            statementOpen = true;
        }
        TOFXParser::AddTransaction(OFXLines, T, investment);
        previous = A;
    }
    if (statementOpen)
        TOFXParser::AddAccountFooter(OFXLines, previous);
    if (accepted) {
        TOFXParser::AddAccountTypeFooter(OFXLines, previous);
        if (investment)
            TOFXParser::OFXSecurities(OFXLines);
    }
}

} // namespace

void PrepareOFXAccountType(TOFXLines& OFXLines, std::span<const TOFXRow> rows,
                           std::span<const quint8> types, TOFXTarget target) {
    AddGroup(OFXLines, rows, RowTypes(rows), types, target);
}

void BuildOFXDocument(TOFXLines& OFXLines, std::span<const TOFXRow> rows, TOFXTarget target) {
    const TRowTypes rowTypes = RowTypes(rows);
    TOFXParser::AddOFXHeader(OFXLines);
    AddGroup(OFXLines, rows, rowTypes, kBankGroupTypes, target);
    AddGroup(OFXLines, rows, rowTypes, kCreditCardGroupTypes, target);
    AddGroup(OFXLines, rows, rowTypes, kInvestmentGroupTypes, target);
    TOFXParser::AddOFXFooter(OFXLines);
}

QByteArray EncodeOFXText(QByteArrayView utf8, const TOFXEncoding& encoding) {
    if (IsFinalBytes(utf8, encoding))
        return utf8.toByteArray();
    return EncodeText(QString::fromUtf8(utf8), encoding.Charset);
}

TClockReading TOFXWriter::ReadClock() const {
    return Clock ? Clock() : ReadSystemClock();
}

TOFXLines TOFXWriter::NewDocument() {
    return TOFXLines(Options, ReadClock(), &FUniqueReferences);
}

QByteArray TOFXWriter::OFXDocumentBytes(std::span<const TOFXRow> rows, TOFXTarget target) {
    const TOFXEncoding& encoding = OFXEncoding(Options.Encoding);
    TOFXLines lines = NewDocument();
    QByteArray bytes;
    bytes.reserve(kChunkBytes + rows.size() * kBytesPerRowEstimate);
    if (encoding.ByteOrderMark)
        bytes.append(kUtf8ByteOrderMark);
    lines.SetSink(
        [&](QByteArrayView chunk, bool ascii) {
            if (ascii)
                bytes.append(chunk);
            else
                bytes.append(EncodeOFXText(chunk, encoding));
            return true;
        },
        kChunkBytes);
    BuildOFXDocument(lines, rows, target);
    lines.Flush();
    return bytes;
}

bool TOFXWriter::SaveOFXFile(const QString& fileName, std::span<const TOFXRow> rows,
                             TOFXTarget target, QString* message, QString* reason) {
    if (message != nullptr)
        message->clear();
    if (reason != nullptr)
        reason->clear();
    const TOFXEncoding& encoding = OFXEncoding(Options.Encoding);
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a file size limit, a disk filling up)
    // shows in the counts: through Qt's buffer it can pass for a success, and the
    // rename would put a cut-off document in place.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    qint64 total = 0;
    int writeError = 0; // errno of a short write, which Qt does not report
    const auto put = [&](const char* data, qint64 size) {
        errno = 0;
        if (file.write(data, size) != size) {
            writeError = errno;
            return false;
        }
        total += size;
        return true;
    };
    if (written && encoding.ByteOrderMark)
        written = put(kUtf8ByteOrderMark, 3);
    if (written) {
        TOFXLines lines = NewDocument();
        lines.SetSink(
            [&](QByteArrayView chunk, bool ascii) {
                if (ascii || IsFinalBytes(chunk, encoding))
                    return put(chunk.data(), chunk.size());
                const QByteArray bytes = EncodeOFXText(chunk, encoding);
                return put(bytes.constData(), bytes.size());
            },
            kChunkBytes);
        BuildOFXDocument(lines, rows, target);
        written = lines.Flush() && file.size() == total && file.commit();
    }
    if (!written) {
        if (reason != nullptr)
            *reason = file.error() != QFileDevice::NoError ? file.errorString()
                      : writeError != 0 ? QString::fromLocal8Bit(std::strerror(writeError))
                                        : QStringLiteral("the disk took only part of the file");
        file.cancelWriting();
        if (message != nullptr)
            *message = CannotSaveMessage();
    }
    return written;
}

} // namespace ledgrin
