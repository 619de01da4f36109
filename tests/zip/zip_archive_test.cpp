/*
 * Tests for the ZIP reader, run on archives built in memory by the test builder or written to a
 * temporary file. Each test opens an archive, walks its entry listing, then reads entries whole or
 * streams them to a sink. Together they cover stored, deflated and ZIP64 entries, the error text
 * for each crafted fault, the size and ratio limits, damaged archives and the entry and directory
 * limits at and just past their values. An open that fails leaves the listing empty, and a read
 * that fails leaves the output empty.
 */
#include "zip/zip_archive.h"

#include "support/zip_builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;
using ledgrin::test::ZipBuilder;

namespace {

// Thirty bytes repeated 50 times, 1500 bytes in all, so the repeats deflate well and the deflated
// entries have real compressed data to check.
const QByteArray kText = QByteArray("Date,Amount\n2024/01/15,-12.34\n").repeated(50);

// The first entry is added with the flag false and the second without it, and the listing test
// expects the second to be deflated. The folder comes last, so it is entry 2.
QByteArray SampleArchive() {
    ZipBuilder zip;
    zip.Add("stored.txt", "plain bytes", false);
    zip.Add("xl/worksheets/sheet1.xml", kText);
    zip.AddFolder("xl/");
    return zip.Build();
}

// A failed read must still leave the buffer empty, not half filled, and it returns the message
// that the failure set.
QString Error(ZipArchive& archive, const ZipEntry& entry) {
    QByteArray data;
    EXPECT_FALSE(archive.ReadEntry(entry, data));
    EXPECT_TRUE(data.isEmpty());
    return archive.ErrorText();
}

} // namespace

TEST(ZipArchive, ListsAndReadsStoredAndDeflatedEntries) {
    ZipArchive archive;
    ASSERT_TRUE(archive.OpenBytes(SampleArchive())) << archive.ErrorText().toStdString();
    ASSERT_EQ(archive.Entries().size(), 3u);
    EXPECT_EQ(archive.Entries()[0].name, "stored.txt");
    EXPECT_EQ(archive.Entries()[1].method, ZipArchive::kDeflated);
    EXPECT_TRUE(archive.Entries()[2].IsFolder());

    QByteArray data;
    ASSERT_TRUE(archive.ReadEntry(archive.Entries()[0], data));
    EXPECT_EQ(data, "plain bytes");
    // The stored name is lower case with forward slashes, so this lookup passes only if Find
    // ignores case and takes backslashes as separators.
    const ZipEntry* sheet = archive.Find("XL\\Worksheets\\Sheet1.xml");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(archive.ReadEntry(*sheet, data)) << archive.ErrorText().toStdString();
    EXPECT_EQ(data, kText);
    EXPECT_EQ(archive.Find("missing.xml"), nullptr);
}

// The entry is marked ZIP64 and the archive is built with the ZIP64 flag, so the sizes come from
// the ZIP64 records. The archive also goes through a real file path rather than OpenBytes.
TEST(ZipArchive, ReadsZip64RecordsAndFilesOnDisk) {
    ZipBuilder zip;
    zip.Add("a.txt", kText).zip64 = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("update.zip");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip.Build(true));
    file.close();

    ZipArchive archive;
    ASSERT_TRUE(archive.Open(path)) << archive.ErrorText().toStdString();
    ASSERT_EQ(archive.Entries().size(), 1u);
    QByteArray data;
    ASSERT_TRUE(archive.ReadEntry(archive.Entries()[0], data));
    EXPECT_EQ(data, kText);

    // The archive opened above is reused here: a failed Open must drop the earlier listing, not
    // keep it.
    EXPECT_FALSE(archive.Open(dir.filePath("absent.zip")));
    EXPECT_FALSE(archive.ErrorText().isEmpty());
    EXPECT_TRUE(archive.Entries().empty());
}

// Each case changes one field of the single entry before it is built. The archive still opens,
// because the fault lives in the entry, and only ReadEntry reports it.
TEST(ZipArchive, RefusesEntriesItCannotOrMustNotUnpack) {
    struct Case {
        const char* what;
        void (*craft)(ZipBuilder::Entry&);
        const char* error;
    };
    const Case cases[] = {
        {"folder", [](ZipBuilder::Entry& e) { e.name = "xl/"; }, "Can't get the stream for folder"},
        {"bzip2", [](ZipBuilder::Entry& e) { e.method = 12; }, "Unsupported compression method"},
        {"crc", [](ZipBuilder::Entry& e) { e.crc32 ^= 1; }, "CRC mismatch in the ZIP entry a.xml"},
        {"encrypted", [](ZipBuilder::Entry& e) { e.flags = 1; },
         "Encrypted ZIP entries are not supported"},
        {"declared beyond 256 MB",
         [](ZipBuilder::Entry& e) { e.uncompressedSize = ZipArchive::kMaxEntrySize + 1; },
         "The ZIP entry a.xml is too large to unpack"},
        {"declared ratio above 1000:1",
         [](ZipBuilder::Entry& e) { e.uncompressedSize = e.compressedSize * 1001; },
         "The ZIP entry a.xml is too large to unpack"},
        {"inflates beyond its declared size", [](ZipBuilder::Entry& e) { e.uncompressedSize -= 1; },
         "The ZIP archive is damaged (entry a.xml)"},
        {"inflates short of its declared size",
         [](ZipBuilder::Entry& e) { e.uncompressedSize += 1; },
         "The ZIP archive is damaged (entry a.xml)"},
        {"deflate data cut short",
         [](ZipBuilder::Entry& e) {
             // The payload and its declared size shrink together, so the headers stay consistent
             // and only the deflate stream itself ends early.
             e.payload.chop(4);
             e.compressedSize -= 4;
         },
         "The ZIP archive is damaged (entry a.xml)"},
        {"garbage deflate data", [](ZipBuilder::Entry& e) { e.payload.fill('\xff'); },
         "The ZIP archive is damaged (entry a.xml)"},
        {"stored sizes disagree",
         [](ZipBuilder::Entry& e) {
             // A stored entry must have equal sizes: here 3 bytes stored against 2 declared, which
             // is refused as damage.
             e.method = 0;
             e.payload = "abc";
             e.compressedSize = 3;
             e.uncompressedSize = 2;
         },
         "The ZIP archive is damaged (entry a.xml)"},
        {"compressed size past the end of the file",
         [](ZipBuilder::Entry& e) { e.compressedSize = 0xfffffff0u; },
         "The ZIP archive is damaged (entry a.xml)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipBuilder zip;
        c.craft(zip.Add("a.xml", kText));
        ZipArchive archive;
        ASSERT_TRUE(archive.OpenBytes(zip.Build())) << archive.ErrorText().toStdString();
        EXPECT_EQ(Error(archive, archive.Entries()[0]), c.error);
    }
}

// The declared sizes here are true, yet the entry is still refused with the too-large message.
TEST(ZipArchive, StopsZipBombsBeforeTheyFillMemory) {
    // 16 MiB of zeros deflate to about 16 KiB: a ratio of about 1000:1.
    const QByteArray zeros(16 * 1024 * 1024, '\0');
    ZipBuilder honest;
    honest.Add("bomb.xml", zeros);
    ZipArchive archive;
    ASSERT_TRUE(archive.OpenBytes(honest.Build()));
    EXPECT_EQ(Error(archive, archive.Entries()[0]),
              "The ZIP entry bomb.xml is too large to unpack");

    // The same data declared as 1 KiB: reading stops after the first piece.
    ZipBuilder lying;
    // Inflating makes far more than the 1024 bytes declared. The count of delivered bytes staying
    // 0 shows that no inflated bytes reach the sink before the overrun is caught.
    lying.Add("bomb.xml", zeros).uncompressedSize = 1024;
    ASSERT_TRUE(archive.OpenBytes(lying.Build()));
    qsizetype delivered = 0;
    EXPECT_FALSE(archive.StreamEntry(archive.Entries()[0], [&](const char*, qsizetype n) {
        delivered += n;
        return true;
    }));
    EXPECT_EQ(archive.ErrorText(), "The ZIP archive is damaged (entry bomb.xml)");
    EXPECT_EQ(delivered, 0);
}

// A sink that returns false makes StreamEntry return false but sets no error text, which is how a
// stop by the caller differs from a failure.
TEST(ZipArchive, SinkCanStopTheReading) {
    ZipArchive archive;
    ASSERT_TRUE(archive.OpenBytes(SampleArchive()));
    EXPECT_FALSE(
        archive.StreamEntry(archive.Entries()[1], [](const char*, qsizetype) { return false; }));
    EXPECT_TRUE(archive.ErrorText().isEmpty());
}

// With no archive comment, the end record is the last 22 bytes. The patches use the standard ZIP
// offsets within it: 4 for the disk number, 10 for the total entry count, 12 for the directory
// size and 16 for the directory offset.
TEST(ZipArchive, RejectsDamagedArchivesWithAMessage) {
    const QByteArray good = SampleArchive();
    const qsizetype endRecord = good.size() - 22;
    auto patched = [&](qsizetype at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    // Cutting 40 bytes off the front keeps the end record whole, but every offset it holds now
    // points 40 bytes too far.
    const Case cases[] = {
        {"empty", QByteArray(), "Not a ZIP archive"},
        {"text", "Date,Amount\n2024/01/15,1.00\n", "Not a ZIP archive"},
        {"end record cut off", good.left(good.size() - 1),
         "The ZIP archive is cut short or damaged"},
        {"directory offset past the end", patched(endRecord + 16, "\xff\xff\xff\x7f"),
         "The ZIP archive is damaged"},
        {"directory size past the end", patched(endRecord + 12, "\xff\xff\xff\x7f"),
         "The ZIP archive is damaged"},
        {"entry count beyond the directory", patched(endRecord + 10, "\xff\xff"),
         "The ZIP archive is damaged"},
        {"multi-volume", patched(endRecord + 4, "\x01\x00"),
         "Multi-volume ZIP archives are not supported"},
        {"front cut off", good.mid(40), "The ZIP archive is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipArchive archive;
        EXPECT_FALSE(archive.OpenBytes(c.bytes));
        EXPECT_EQ(archive.ErrorText(), c.error);
        EXPECT_TRUE(archive.Entries().empty());
    }
}

// The checks run on every prefix length from 0 to one short of the full size, and on every single
// byte XORed with 0x5a. An empty read is allowed because the folder entry reads back empty.
TEST(ZipArchive, SurvivesEveryTruncationAndByteFlip) {
    // Whatever is damaged, the reader answers: every entry either reads back its
    // true bytes or fails with a message.
    const QByteArray good = SampleArchive();
    auto check = [](const QByteArray& bytes) {
        ZipArchive archive;
        if (!archive.OpenBytes(bytes)) {
            EXPECT_FALSE(archive.ErrorText().isEmpty());
            return;
        }
        for (const ZipEntry& entry : archive.Entries()) {
            QByteArray data;
            if (archive.ReadEntry(entry, data))
                EXPECT_TRUE(data == "plain bytes" || data == kText || data.isEmpty());
            else
                EXPECT_FALSE(archive.ErrorText().isEmpty());
        }
    };
    for (qsizetype n = 0; n < good.size(); ++n)
        check(good.left(n));
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bytes = good;
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        check(bytes);
    }
}

// The loop adds 65536 empty entries to reach the count past the limit, and any count above 0xffff
// makes the builder write the ZIP64 end records.
TEST(ZipArchive, LimitsHoldAtTheirValueAndEndJustPast) {
    // Entries: 65535 fit the classic end record; one more needs ZIP64 and is refused
    // before the directory is read.
    for (const quint64 count : {ZipArchive::kMaxEntries, ZipArchive::kMaxEntries + 1}) {
        SCOPED_TRACE(count);
        ZipBuilder zip;
        for (quint64 i = 0; i < count; ++i)
            zip.Add(QByteArray::number(i), QByteArray(), false);
        ZipArchive archive;
        const bool opened = archive.OpenBytes(zip.Build(count > 0xffff));
        if (count <= ZipArchive::kMaxEntries) {
            EXPECT_TRUE(opened) << archive.ErrorText().toStdString();
            EXPECT_EQ(archive.Entries().size(), count);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_EQ(archive.ErrorText(), "The ZIP archive holds more than 65535 entries");
        }
    }

    // The directory: an end record that spans zeros of exactly the limit (an empty
    // directory, nothing in it) opens; one byte more is refused unread.
    for (const quint64 size : {ZipArchive::kMaxDirectorySize, ZipArchive::kMaxDirectorySize + 1}) {
        SCOPED_TRACE(size);
        // The directory offset at 16 stays zero, so the declared directory starts at byte 0 and
        // covers exactly the zeros before the end record. The entry count stays zero too.
        QByteArray bytes(static_cast<qsizetype>(size), '\0');
        QByteArray end(22, '\0');
        end.replace(0, 4, "PK\x05\x06");
        // Writes the directory size little-endian into bytes 12 to 15 of the end record.
        for (int i = 0; i < 4; ++i)
            end[12 + i] = static_cast<char>(size >> (8 * i));
        bytes += end;
        ZipArchive archive;
        const bool opened = archive.OpenBytes(bytes);
        if (size <= ZipArchive::kMaxDirectorySize) {
            EXPECT_TRUE(opened) << archive.ErrorText().toStdString();
            EXPECT_TRUE(archive.Entries().empty());
        } else {
            EXPECT_FALSE(opened);
            EXPECT_EQ(archive.ErrorText(), "The ZIP archive's directory is larger than 64 MiB");
        }
    }
}
