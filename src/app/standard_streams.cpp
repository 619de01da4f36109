/*
 * Bridges standard input and output to files. Standard input is copied into a named file whose
 * extension follows its first bytes, and a finished output file is copied to a stream.
 * TRenamingMessages rewrites message subjects for registered paths before passing them to another
 * sink.
 */
#include "app/standard_streams.h"

#include <QFile>

namespace ledgrin {

namespace {

// One leading signature selects the .xlsx name and another .xls. Anything else, including empty
// input, gets .csv.
QString NameForBytes(const QByteArray& head) {
    if (head.startsWith("PK\x03\x04"))
        return QStringLiteral("stdin.xlsx");
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return QStringLiteral("stdin.xls");
    return QStringLiteral("stdin.csv");
}

} // namespace

QString SaveStandardInput(std::FILE* in, const QString& folder, qint64 limit) {
    constexpr size_t kBlock = 1 << 16;
    QByteArray block(kBlock, Qt::Uninitialized);
    // This first block serves both for choosing the name and as the first write.
    size_t got = std::fread(block.data(), 1, kBlock, in);
    const QString path = folder + QLatin1Char('/') + NameForBytes(block.left(qsizetype(got)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    qint64 total = 0;
    // Empty input leaves an empty file and still returns its path.
    while (got > 0) {
        if (file.write(block.constData(), qint64(got)) != qint64(got))
            return QString();
        total += qint64(got);
        // Writing stops once the total passes limit, so an oversized input leaves a file larger
        // than limit without reading the rest.
        if (total > limit)
            break;
        got = std::fread(block.data(), 1, kBlock, in);
    }
    return file.flush() ? path : QString();
}

bool CopyFileToStream(const QString& path, std::FILE* out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        if (block.isEmpty() ||
            std::fwrite(block.constData(), 1, size_t(block.size()), out) != size_t(block.size()))
            return false;
    }
    return std::fflush(out) == 0;
}

void TRenamingMessages::ShowAppMessage(const TAppMessage& message) {
    TAppMessage shown = message;
    // Entries are tried in the order Rename added them, and each one sees the subject as earlier
    // entries rewrote it.
    for (const auto& [path, name] : FNames)
        if (shown.Subject.startsWith(path))
            shown.Subject = name + shown.Subject.mid(path.size());
    FInner.ShowAppMessage(shown);
}

} // namespace ledgrin
