// An archive is accepted only with the right digest and a signature by the
// release key.
#include "update/archive_signature.h"

#include "support/qt_print.h"
#include "update_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace ledgrin::test;

// Each case changes one input from the good one, and a case passes only when all five inputs
// match.
TEST(ArchiveSignature, AcceptsOnlyTheSignedArchiveWithItsDigest) {
    const TTestKeys keys = MakeTestKeys();
    const TTestKeys otherKeys = MakeTestKeys();
    ASSERT_EQ(keys.Public.size(), 32);
    // The two archives differ in one byte of their content.
    const QByteArray archive = ProgramArchive("program bytes");
    const QByteArray tampered = ProgramArchive("program bytez");
    const QString digest = Sha256Hex(archive);
    const QString signature = SignBase64(archive, keys);

    struct Case {
        const char* name;
        QByteArray file;
        QString digest;
        QString signature;
        QByteArray key;
        bool valid;
    };
    // The first two cases show that the digest is compared without regard to case.
    const Case cases[] = {
        {"good", archive, digest, signature, keys.Public, true},
        {"digest in capitals", archive, digest.toUpper(), signature, keys.Public, true},
        {"other archive", tampered, digest, signature, keys.Public, false},
        {"other archive, its digest", tampered, Sha256Hex(tampered), signature, keys.Public, false},
        {"wrong digest", archive, Sha256Hex("x"), signature, keys.Public, false},
        {"signed by another key", archive, digest, SignBase64(archive, otherKeys), keys.Public,
         false},
        {"other public key", archive, digest, signature, otherKeys.Public, false},
        {"no signature", archive, digest, "", keys.Public, false},
        {"no digest", archive, "", signature, keys.Public, false},
        {"digest not hex", archive, QString(64, 'g'), signature, keys.Public, false},
        {"signature not base64", archive, digest, "!!" + signature.mid(2), keys.Public, false},
        {"signature cut short", archive, digest, signature.left(40), keys.Public, false},
        {"key cut short", archive, digest, signature, keys.Public.left(31), false},
        {"empty archive", QByteArray(), Sha256Hex({}), SignBase64({}, keys), keys.Public, false},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, named after the case, in one temporary folder.
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteBytes(path, c.file));
        QString reason;
        EXPECT_EQ(VerifyArchive(path, c.digest, c.signature, c.key, reason), c.valid)
            << reason.toStdString();
        // A reason is given exactly when the archive is rejected.
        EXPECT_EQ(reason.isEmpty(), c.valid) << reason.toStdString();
        EXPECT_EQ(ReadBytes(path), c.file); // never changed
    }
    QString reason;
    // A file that does not exist is rejected, and a reason is given for it.
    EXPECT_FALSE(VerifyArchive(folder.filePath("missing"), digest, signature, keys.Public, reason));
    EXPECT_FALSE(reason.isEmpty());
}
