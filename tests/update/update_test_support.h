#pragma once

// What the update tests share: their own signing keys, signed archives and
// version files, a stand-in program that leaves a marker when started, and a
// folder this user cannot write to.

#include "update/self_updater.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace ledgrin::test {

// An Ed25519 key pair made for one test run.
struct TTestKeys {
    QByteArray Public;
    QByteArray Secret;
};
TTestKeys MakeTestKeys();

QString Sha256Hex(const QByteArray& bytes);
// The detached signature of bytes, base64.
QString SignBase64(const QByteArray& bytes, const TTestKeys& keys);

// A version file naming version, with a description, the digest of archive
// and its signature by keys.
QByteArray SignedVersionFile(const QString& version, const QByteArray& archive,
                             const TTestKeys& keys);

// The stand-in program (see marker_program.cpp) as built, and a copy of it
// with extra bytes behind, which runs the same but differs in content.
QByteArray MarkerProgram();
QByteArray NewMarkerProgram();
// A ZIP archive holding program under the name entry ("ledgrin").
QByteArray ProgramArchive(const QByteArray& program,
                          const QByteArray& entry = QByteArrayLiteral("ledgrin"));

// Writes bytes to path (made executable when executable); false on failure.
bool WriteBytes(const QString& path, const QByteArray& bytes, bool executable = false);
QByteArray ReadBytes(const QString& path);

// Waits, running the event loop, until done() holds or timeoutMs passed;
// returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// Makes folder unwritable for this user for the object's life: its mode, and
// for root (whom modes do not stop) the file system's immutable flag. IsReadOnly
// tells whether that worked here (tests skip when it did not).
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder);
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
    bool IsReadOnly() const;

private:
    QString folder_;
    bool immutable_ = false;
};

} // namespace ledgrin::test
