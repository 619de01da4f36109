#include "writing/ofx_document.h"

#include "model/codepage.h"
#include "writing/ofx_parser.h"

#include <QSaveFile>

#include <algorithm>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
// Text handed to the file per chunk while a document is saved.
constexpr qsizetype kSaveChunkChars = 1 << 20;

bool IsASCII(QStringView text) {
    char16_t any = 0;
    for (QChar ch : text)
        any |= ch.unicode();
    return any < 0x80;
}

} // namespace

QString CannotSaveMessage() {
    return QStringLiteral("Cannot save to this file");
}

void PrepareOFXAccountType(TOFXLines& OFXLines, const QList<TOFXRow>& rows,
                           std::span<const quint8> types, const QString& targetName) {
    const bool eachOwnStatement = targetName == "Ariett"_L1;
    const bool investment =
        std::find(types.begin(), types.end(), quint8(InvestmentAccount)) != types.end();
    const TParsedAccount* previous = nullptr;
    bool accepted = false;
    bool statementOpen = false;
    for (const TOFXRow& row : rows) {
        if (!row.Ticked || row.Transaction == nullptr)
            continue;
        const TParsedAccount* A = row.Transaction->Account();
        if (A == nullptr ||
            std::find(types.begin(), types.end(), A->FinalAccountType()) == types.end())
            continue;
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
        TOFXParser::AddTransaction(OFXLines, row.Transaction, investment);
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

void BuildOFXDocument(TOFXLines& OFXLines, const QList<TOFXRow>& rows, const QString& targetName) {
    TOFXParser::AddOFXHeader(OFXLines);
    PrepareOFXAccountType(OFXLines, rows, kBankGroupTypes, targetName);
    PrepareOFXAccountType(OFXLines, rows, kCreditCardGroupTypes, targetName);
    PrepareOFXAccountType(OFXLines, rows, kInvestmentGroupTypes, targetName);
    TOFXParser::AddOFXFooter(OFXLines);
}

QByteArray EncodeOFXText(QStringView text, const TOFXEncoding& encoding) {
    // ASCII is the same bytes in every output encoding.
    if (IsASCII(text))
        return text.toLatin1();
    return EncodeText(text, encoding.Charset);
}

QByteArray OFXDocumentBytes(const QList<TOFXRow>& rows, const QString& targetName) {
    const TOFXEncoding& encoding = FindOFXEncoding(TOFXParser::Options().Encoding);
    TOFXLines lines(TOFXParser::ReadClock());
    BuildOFXDocument(lines, rows, targetName);
    QByteArray bytes;
    if (encoding.ByteOrderMark)
        bytes.append(kUtf8ByteOrderMark);
    bytes.append(EncodeOFXText(lines.Text(), encoding));
    return bytes;
}

bool SaveOFXFile(const QString& fileName, const QList<TOFXRow>& rows, const QString& targetName,
                 QString* message) {
    if (message != nullptr)
        message->clear();
    const TOFXEncoding& encoding = FindOFXEncoding(TOFXParser::Options().Encoding);
    QSaveFile file(fileName);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && encoding.ByteOrderMark)
        written = file.write(kUtf8ByteOrderMark, 3) == 3;
    if (written) {
        TOFXLines lines(TOFXParser::ReadClock());
        lines.SetSink(
            [&](QStringView chunk) {
                const QByteArray bytes = EncodeOFXText(chunk, encoding);
                return file.write(bytes) == bytes.size();
            },
            kSaveChunkChars);
        BuildOFXDocument(lines, rows, targetName);
        written = lines.Flush() && file.commit();
    }
    if (!written) {
        file.cancelWriting();
        if (message != nullptr)
            *message = CannotSaveMessage();
    }
    return written;
}

} // namespace ledgrin
