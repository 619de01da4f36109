/*
 * Helpers shared by the update tests. They build libsodium signing keys, SHA-256 digests, detached
 * signatures and the signed version files that combine them, and they build archives around the
 * marker program. They also write and read files, and WaitUntil runs the Qt event loop until a
 * condition holds or time runs out. TReadOnlyFolder makes a folder unwritable for its lifetime,
 * using the immutable flag when running as root, and restores write access when it is destroyed.
 */
#include "update_test_support.h"

#include "support/zip_builder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <sodium.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ledgrin::test {

TTestKeys MakeTestKeys() {
    // If libsodium cannot initialise, the keys are empty, so every later signature fails to
    // verify.
    if (sodium_init() < 0)
        return {};
    TTestKeys keys;
    keys.Public.resize(crypto_sign_PUBLICKEYBYTES);
    keys.Secret.resize(crypto_sign_SECRETKEYBYTES);
    // Each call makes a new random pair, so two calls never share a key.
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.Public.data()),
                        reinterpret_cast<unsigned char*>(keys.Secret.data()));
    return keys;
}

QString Sha256Hex(const QByteArray& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       quint64(bytes.size()));
    // Lowercase hex, 64 characters for the 32-byte digest.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

QString SignBase64(const QByteArray& bytes, const TTestKeys& keys) {
    unsigned char signature[crypto_sign_BYTES];
    // A detached signature covers only the bytes and is carried separately, base64-encoded in the
    // version file.
    crypto_sign_detached(
        signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
        quint64(bytes.size()), reinterpret_cast<const unsigned char*>(keys.Secret.constData()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(signature), sizeof signature).toBase64());
}

QByteArray SignedVersionFile(const QString& version, const QByteArray& archive,
                             const TTestKeys& keys) {
    // Lines end in CRLF, and the description line appears twice, so the parser must join the
    // repeats.
    return QStringLiteral("version=%1\r\ndescription=Faster loading\r\ndescription=Fewer "
                          "surprises\r\nsha256=%2\r\nsignature=%3\r\n")
        .arg(version, Sha256Hex(archive), SignBase64(archive, keys))
        .toUtf8();
}

QByteArray MarkerProgram() {
    // The marker program is read from the path compiled in as LEDGRIN_MARKER_PROGRAM. If that read
    // fails the result is empty, which the updater fixture asserts against.
    return ReadBytes(QStringLiteral(LEDGRIN_MARKER_PROGRAM));
}

QByteArray NewMarkerProgram() {
    // The appended text makes the newer program differ in bytes from the older one.
    return MarkerProgram() + QByteArrayLiteral("\n-- the newer build --\n");
}

QByteArray ProgramArchive(const QByteArray& program, const QByteArray& entry) {
    ZipBuilder zip;
    // A readme entry goes first, so the program is not the archive's only or first entry.
    zip.Add("readme.txt", "Ledgrin");
    zip.Add(entry, program);
    return zip.Build();
}

bool WriteBytes(const QString& path, const QByteArray& bytes, bool executable) {
    QFile file(path);
    // A short write counts as a failure, not just a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    if (executable)
        return file.setPermissions(file.permissions() | QFileDevice::ExeOwner |
                                   QFileDevice::ExeUser);
    return true;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        // Events are processed in 20 ms slices, with a short sleep so the loop does not spin at
        // full speed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // The condition is checked once more after the deadline, so one that became true in the last
    // slice still counts.
    return done();
}

namespace {

bool SetImmutable(const QString& folder, bool on) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so only the immutable bit changes. The call fails on filesystems
    // without these flags.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

TReadOnlyFolder::TReadOnlyFolder(const QString& folder) : folder_(folder) {
    // Removing the write bits alone does not stop root, which ignores them.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadUser | QFileDevice::ExeUser);
    // So for root the immutable flag is set as well. If that fails, IsReadOnly reports false and
    // the tests skip.
    if (::geteuid() == 0)
        immutable_ = SetImmutable(folder_, true);
}

TReadOnlyFolder::~TReadOnlyFolder() {
    // The immutable flag must be cleared first, because permissions cannot be changed on an
    // immutable folder.
    if (immutable_)
        SetImmutable(folder_, false);
    // Write access is restored so the temporary folder can be deleted afterwards.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                       QFileDevice::WriteUser | QFileDevice::ExeUser);
}

bool TReadOnlyFolder::IsReadOnly() const {
    // True when writing is refused for the real user; tests skip when the folder stayed writable.
    return ::access(QFile::encodeName(folder_).constData(), W_OK) != 0;
}

} // namespace ledgrin::test
