#include "app/storage.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace ledgrin {

namespace {

// Decimal with an optional sign, within the 32-bit range; anything else is no
// integer.
bool readInteger(const QString& text, int& result) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        result = value;
    return ok;
}

// Reads at most `limit` bytes of the open file into bytes, asking for the size
// it was measured at first and then for small pieces, so that room is taken for
// what the file holds and not for the limit. Reading up to the limit catches a
// file that grew since it was measured. False on a read error.
bool readUpTo(QFile& file, qint64 measured, qint64 limit, QByteArray& bytes) {
    constexpr qint64 kPieceBytes = 64 * 1024;
    bytes.clear();
    // One byte more than measured: the usual file then ends within the first read.
    qint64 want = std::min(measured + 1, limit);
    while (bytes.size() < limit) {
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(want));
        const qint64 got = file.read(bytes.data() + start, want);
        if (got < 0) {
            bytes.clear();
            return false;
        }
        bytes.resize(start + qsizetype(got));
        if (got == 0)
            break;
        want = std::min(kPieceBytes, limit - bytes.size());
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace

TStorage::~TStorage() {
    Flush();
}

void TStorage::AssignFile(const QString& aFileName) {
    Flush();
    FIniFileName = aFileName;
    FIni = TIniDocument();
    FPending = false;
    FLastError.clear();
    FReadError.clear();
    if (FIniFileName.isEmpty())
        return;
    FReadError = readFile();
    if (!FReadError.isEmpty())
        FIni = TIniDocument();
}

QString TStorage::readFile() {
    const QFileInfo info(FIniFileName);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    if (info.size() > MaxSettingsFileBytes)
        return QStringLiteral("it is larger than %1 MB").arg(MaxSettingsFileBytes >> 20);
    QFile file(FIniFileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QByteArray bytes;
    if (!readUpTo(file, info.size(), MaxSettingsFileBytes + 1, bytes))
        return file.errorString();
    if (bytes.size() > MaxSettingsFileBytes)
        return QStringLiteral("it is larger than %1 MB").arg(MaxSettingsFileBytes >> 20);
    bool lossless = true;
    FIni = TIniDocument::Parse(bytes, &lossless);
    if (!lossless)
        return QStringLiteral("its text cannot be decoded");
    return QString();
}

void TStorage::Close() {
    FIniFileName.clear();
    FIni = TIniDocument();
    FPending = false;
    FLastError.clear();
    FReadError.clear();
}

QString TStorage::ReadString(const QString& key, const QString& value) const {
    if (!HasFile())
        return value;
    const QString stored = FIni.Value(MainSection(), key);
    return stored.isNull() ? value : stored;
}

bool TStorage::WriteString(const QString& key, const QString& value) {
    if (!Writable(key))
        return false;
    FIni.SetValue(MainSection(), key, value);
    FPending = true;
    return Flush();
}

int TStorage::ReadInteger(const QString& key, int value) const {
    int result = value;
    readInteger(ReadString(key), result);
    return result;
}

bool TStorage::WriteInteger(const QString& key, int value) {
    return WriteString(key, QString::number(value));
}

bool TStorage::ReadBoolean(const QString& key, bool value) const {
    return ReadInteger(key, value ? 1 : 0) != 0;
}

bool TStorage::WriteBoolean(const QString& key, bool value) {
    return WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TStorage::ReadStringList(const QString& key, QStringList& value) const {
    if (!HasFile())
        return;
    value.clear();
    const int count = ReadInteger(key, 0);
    if (count <= 0)
        return;
    // The items are the lines "0" to count - 1; the first line with a key
    // counts. Walking the lines (not counting up to the stored count, which may
    // be huge) keeps this linear.
    QMap<int, QString> items;
    for (const TIniDocument::Section& s : FIni.Sections()) {
        if (s.name.compare(ListSection(key), Qt::CaseInsensitive) != 0)
            continue;
        for (const TIniDocument::Line& line : s.lines) {
            int index = -1;
            if (line.isValue && readInteger(line.key, index) && index >= 0 && index < count &&
                line.key == QString::number(index) && !items.contains(index))
                items.insert(index, line.value);
        }
    }
    for (const QString& item : std::as_const(items)) {
        if (!item.isEmpty())
            value.append(item);
    }
}

bool TStorage::WriteStringList(const QString& key, const QStringList& value) {
    if (!Writable(key))
        return false;
    const QString section = ListSection(key);
    if (value.isEmpty())
        FIni.RemoveValue(MainSection(), key);
    else
        FIni.SetValue(MainSection(), key, QString::number(value.size()));
    FIni.RemoveSection(section);
    for (qsizetype i = 0; i < value.size(); ++i)
        FIni.AppendValue(section, QString::number(i), value[i]);
    FPending = true;
    return Flush();
}

bool TStorage::DeleteValue(const QString& key) {
    if (!Writable(key))
        return false;
    if (FIni.RemoveValue(MainSection(), key))
        FPending = true;
    return Flush();
}

bool TStorage::Flush() {
    if (!HasFile() || !FPending)
        return true;
    // Unbuffered, so that a short write (full disk, size limit) shows in the
    // count: through the buffer Qt reports it as a success and the rename would
    // put a truncated file in place.
    QSaveFile file(FIniFileName);
    const QByteArray bytes = FIni.ToBytes();
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        reason = file.errorString();
    else if (file.write(bytes) != bytes.size() || file.size() != bytes.size())
        reason = QStringLiteral("the disk took only part of it");
    else if (!file.commit())
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.cancelWriting(); // the old file stays in place
        FLastError =
            QStringLiteral("Cannot write the settings file %1: %2").arg(FIniFileName, reason);
        return false;
    }
    FPending = false;
    FLastError.clear();
    return true;
}

bool TStorage::Writable(const QString& key) {
    if (!HasFile())
        return false;
    if (!FReadError.isEmpty()) {
        FLastError =
            QStringLiteral("The settings file %1 is not written: it could not be read (%2)")
                .arg(FIniFileName, FReadError);
        return false;
    }
    if (!TIniDocument::IsStorableKey(key)) {
        FLastError = QStringLiteral("Not a settings key: \"%1\"").arg(key);
        return false;
    }
    return true;
}

} // namespace ledgrin
