/*
 * Exercises TStorage, a key/value settings store that reads an INI-style file once AssignFile
 * names it and rewrites that file on each write, and the process-wide AppStorage and
 * CompanyStorage that InitStorageFiles places under XDG_CONFIG_HOME. The Storage fixture gives
 * each test a fresh temporary folder, and the raw byte helpers plant or inspect files behind
 * TStorage's back so the exact on-disk layout can be checked. Most cases pair a write with a
 * second TStorage on the same file to act as a restart. The failure cases check that a file
 * TStorage could not read, or a write it could not finish, leaves the bytes on disk as they were.
 * StorageFiles resets the global storages around each test so no assigned file carries over.
 */
#include "app/app_storage.h"
#include "app/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ledgrin;

namespace {

// A file that cannot be opened reads as an empty array, so a comparison against expected non-empty
// bytes also fails when the file is missing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates any earlier content; the result is true only when every byte went out, so
// ASSERTs on it catch a short write.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class Storage : public testing::Test {
protected:
    QTemporaryDir dir;
    // Nothing creates this file here; it exists only once a helper or a TStorage write makes it.
    QString path() const { return dir.filePath("Ledgrin.ini"); }
};

} // namespace

TEST_F(Storage, WithoutAFileReadsDefaultsAndWritesNothing) {
    // No AssignFile yet: reads give their defaults, writes report failure, and ReadStringList
    // leaves the caller's list as it was instead of clearing it.
    TStorage storage;
    EXPECT_EQ(storage.ReadString("k", "d"), "d");
    EXPECT_EQ(storage.ReadInteger("k", 7), 7);
    EXPECT_FALSE(storage.WriteString("k", "v"));
    QStringList list{"kept"};
    storage.ReadStringList("k", list);
    EXPECT_EQ(list, QStringList{"kept"});

    storage.AssignFile(path());
    EXPECT_EQ(storage.ReadString("k", "d"), "d") << "a missing file reads as defaults";
    EXPECT_FALSE(QFile::exists(path())) << "created by the first write only";
}

TEST_F(Storage, TypedValuesInTheFileFormat) {
    TStorage storage;
    storage.AssignFile(path());
    // The surrounding spaces are dropped on write, as the expected bytes below show
    // "language=English".
    ASSERT_TRUE(storage.WriteString("language", " English "));
    ASSERT_TRUE(storage.WriteInteger("formtop", -12));
    ASSERT_TRUE(storage.WriteBoolean("nobodydetection", true));
    ASSERT_TRUE(storage.WriteBoolean("ForceCurrency", false));
    ASSERT_TRUE(storage.WriteStringList("payeemapping", {"AMAZON=Amazon", "", "EBAY*=eBay"}));
    // Plain keys go under [main] in write order, booleans as 1 and 0; a list stores its item count
    // under its own key and its items in a section named main_ plus the key, indexed from 0, and
    // each section ends with a blank line. The empty middle item is still written, as "1=".
    EXPECT_EQ(readAll(path()), "[main]\nlanguage=English\nformtop=-12\nnobodydetection=1\n"
                               "ForceCurrency=0\npayeemapping=3\n\n"
                               "[main_payeemapping]\n0=AMAZON=Amazon\n1=\n2=EBAY*=eBay\n\n");

    // A restart reads the same back.
    TStorage again;
    again.AssignFile(path());
    // Keys match without regard to case: "LANGUAGE" finds the value written as "language".
    EXPECT_EQ(again.ReadString("LANGUAGE"), "English");
    EXPECT_EQ(again.ReadInteger("formtop", 0), -12);
    EXPECT_TRUE(again.ReadBoolean("nobodydetection", false));
    EXPECT_FALSE(again.ReadBoolean("ForceCurrency", true));
    QStringList rules;
    again.ReadStringList("payeemapping", rules);
    EXPECT_EQ(rules, QStringList({"AMAZON=Amazon", "EBAY*=eBay"})) << "empty items are skipped";
}

TEST_F(Storage, ValuesThatAreNoNumbersReadAsTheDefault) {
    // Values the integer reader must reject: trailing letters, an empty value, and one beyond the
    // int range.
    ASSERT_TRUE(writeAll(path(), "[main]\na=12x\nb=2\nc=\nd=99999999999\ne=-0\n"));
    TStorage storage;
    storage.AssignFile(path());
    struct Case {
        const char* key;
        int integer;  // default 5
        bool boolean; // default true
    };
    // ReadBoolean follows the integer reading: "2" is true, "-0" parses to 0 and so is false, and
    // every key that falls back to 5 as an integer falls back to true as a boolean.
    const Case cases[] = {
        {"a", 5, true}, {"b", 2, true},  {"c", 5, true},
        {"d", 5, true}, {"e", 0, false}, {"missing", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(storage.ReadInteger(c.key, 5), c.integer);
        EXPECT_EQ(storage.ReadBoolean(c.key, true), c.boolean);
    }
}

TEST_F(Storage, StringListsFromEditedFiles) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList items;
    };
    // Hand-edited lists: items come out in index order 0 to count-1 whatever their order in the
    // file; indices at or past the count and missing indices are skipped; "01", "-1" and "+1"
    // match no index while " 1 " is trimmed to 1; of two equal keys the first wins; a count of
    // 2147483647 still gives just the one item present; and without a count the list is empty.
    const Case cases[] = {
        {"items in any order", "[main]\nl=3\n[main_l]\n2=c\n0=a\n1=b\n", {"a", "b", "c"}},
        {"beyond the count", "[main]\nl=1\n[main_l]\n0=a\n1=b\n", {"a"}},
        {"gaps", "[main]\nl=5\n[main_l]\n4=e\n0=a\n", {"a", "e"}},
        {"odd keys", "[main]\nl=3\n[main_l]\n01=x\n-1=y\n+1=z\n 1 =b\n", {"b"}},
        {"first of two", "[main]\nl=1\n[main_l]\n0=a\n0=b\n", {"a"}},
        {"huge count", "[main]\nl=2147483647\n[main_l]\n0=a\n", {"a"}},
        {"no count", "[main_l]\n0=a\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path(), c.file));
        TStorage storage;
        storage.AssignFile(path());
        // Seeded with "stale" so each case also proves that, once a file is assigned,
        // ReadStringList replaces the list, down to empty for "no count".
        QStringList items{"stale"};
        storage.ReadStringList("l", items);
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(Storage, AnEmptiedListLeavesNoTrace) {
    TStorage storage;
    storage.AssignFile(path());
    // Writing an empty list removes both its count key and its main_categorymapping section, so
    // only other=x remains.
    ASSERT_TRUE(storage.WriteStringList("categorymapping", {"A=B", "C=D"}));
    ASSERT_TRUE(storage.WriteString("other", "x"));
    ASSERT_TRUE(storage.WriteStringList("categorymapping", {}));
    EXPECT_EQ(readAll(path()), "[main]\nother=x\n\n");
    ASSERT_TRUE(storage.DeleteValue("other"));
    // After DeleteValue the key is gone and the read falls back to its default.
    EXPECT_EQ(storage.ReadString("other", "gone"), "gone");
}

TEST_F(Storage, OutsideTextCannotAddKeysOrLines) {
    TStorage storage;
    storage.AssignFile(path());
    // The value holds a line break, a section header and a carriage return; the re-read below
    // finds no language key, so the stored form keeps them inside the one value, and a second
    // reader gets back what the first one holds.
    ASSERT_TRUE(storage.WriteString("loadpath", "a.csv\n[main]\nlanguage=Evil\r"));
    // A list item with a line break cannot plant memopayeeduplicate either.
    ASSERT_TRUE(storage.WriteStringList("payeemapping", {"X=Y\nmemopayeeduplicate=0"}));
    // A key holding "=" is refused with an error message rather than written.
    EXPECT_FALSE(storage.WriteString("bad=key", "v"));
    EXPECT_FALSE(storage.LastError().isEmpty());
    TStorage again;
    again.AssignFile(path());
    EXPECT_EQ(again.ReadString("language", "none"), "none");
    EXPECT_EQ(again.ReadString("memopayeeduplicate", "none"), "none");
    EXPECT_EQ(again.ReadString("loadpath"), storage.ReadString("loadpath"));
}

// Regression: a write that could not finish used to leave a truncated file.
TEST_F(Storage, AFileThatCannotBeUsedIsNeverWritten) {
    // What a file holds, and why it cannot be used: each stays byte for byte.
    struct Case {
        const char* name;
        // Planted as the whole file; it must be there byte for byte after every refused call.
        QByteArray bytes;
        // Applied after planting and before TStorage opens the file; read-write comes back only
        // for the final byte check.
        QFile::Permissions permissions;
        bool rootReadsIt; // root reads a file whatever its permissions
    };
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    // A well-formed file with one list item, so the write-only case fails on access alone, not on
    // content.
    const QByteArray rules = "[main]\npayeemapping=1\n\n[main_payeemapping]\n0=A*=B\n\n";
    // The second case fails on its content with read-write permissions, so it also runs as root.
    const Case cases[] = {
        {"write-only", rules, QFile::WriteOwner, true},
        {"lone surrogate in UTF-16", QByteArray("\xFF\xFE[\0m\0]\0\n\0k\0=\0\x00\xD8", 16),
         readWrite, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(path(), c.bytes));
        ASSERT_TRUE(QFile::setPermissions(path(), c.permissions));
        // As root the write-only file would read fine, so that case proves nothing and is skipped.
        if (c.rootReadsIt && geteuid() == 0)
            continue;
        TStorage storage;
        storage.AssignFile(path());
        // The read failure is recorded at AssignFile; afterwards reads give defaults and every
        // write or delete is refused, so the unread content is not replaced by a file built from
        // nothing, and the error names the file's path.
        EXPECT_FALSE(storage.ReadError().isEmpty());
        EXPECT_EQ(storage.ReadString("installed", "none"), "none");
        EXPECT_FALSE(storage.WriteString("installed", "46000"));
        EXPECT_FALSE(storage.WriteStringList("payeemapping", {"X=Y"}));
        EXPECT_FALSE(storage.DeleteValue("payeemapping"));
        EXPECT_TRUE(storage.LastError().contains(path())) << storage.LastError().toStdString();
        // Neither Flush nor Close may write out anything behind the refused calls.
        storage.Flush();
        storage.Close();
        QFile::setPermissions(path(), readWrite);
        EXPECT_EQ(readAll(path()), c.bytes);
    }

    // A pipe in the file's place is neither read (that would wait for a writer)
    // nor replaced.
    ASSERT_TRUE(QFile::remove(path()));
    // A FIFO with mode 0600 takes the file's place; opening it for reading would block until a
    // writer came, so AssignFile must decline it with a ReadError and the write must fail.
    ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    TStorage storage;
    storage.AssignFile(path());
    EXPECT_FALSE(storage.ReadError().isEmpty());
    EXPECT_FALSE(storage.WriteString("installed", "46000"));
    storage.Close();
    // After Close the path is still no regular file, so nothing was written over the pipe.
    EXPECT_FALSE(QFileInfo(path()).isFile());
}

TEST_F(Storage, ReadsFilesUpToTheSizeLimit) {
    // A file of exactly the limit is read; one byte more and it is left alone.
    for (qint64 size : {TStorage::MaxSettingsFileBytes, TStorage::MaxSettingsFileBytes + 1}) {
        SCOPED_TRACE(size);
        // The 25 header bytes end in ';' so the padding sits on its own line; size-26 'x' bytes
        // and a final newline bring the total to exactly size, so only the size differs between
        // the two runs.
        QByteArray bytes = "[main]\nlanguage=English\n;";
        bytes.append(QByteArray(size - bytes.size() - 1, 'x')).append('\n');
        ASSERT_EQ(bytes.size(), size);
        ASSERT_TRUE(writeAll(path(), bytes));
        TStorage storage;
        storage.AssignFile(path());
        // One byte past MaxSettingsFileBytes: ReadError is set, language reads empty, the write is
        // refused and the bytes stay as planted.
        const bool read = size <= TStorage::MaxSettingsFileBytes;
        EXPECT_EQ(storage.ReadError().isEmpty(), read);
        EXPECT_EQ(storage.ReadString("language"), read ? "English" : "");
        EXPECT_EQ(storage.WriteString("installed", "46000"), read);
        storage.Close();
        if (!read) {
            EXPECT_EQ(readAll(path()), bytes);
        }
    }
}

TEST_F(Storage, OlderWindows1252FilesKeepTheirTextWhenWritten) {
    // Bytes 0xC9 and 0xE9 here are not valid UTF-8; the file must load without a ReadError and,
    // after a rewrite, still give back É and é beside the new key.
    ASSERT_TRUE(
        writeAll(path(), "[main]\npayeemapping=1\n\n[main_payeemapping]\n0=CAF\xC9*=Caf\xE9\n"));
    TStorage storage;
    storage.AssignFile(path());
    EXPECT_TRUE(storage.ReadError().isEmpty());
    ASSERT_TRUE(storage.WriteString("installed", "46000"));
    TStorage again;
    again.AssignFile(path());
    QStringList rules;
    again.ReadStringList("payeemapping", rules);
    EXPECT_EQ(rules, QStringList{QString::fromUtf8("CAF\u00C9*=Caf\u00E9")});
    EXPECT_EQ(again.ReadString("installed"), "46000");
}

TEST_F(Storage, ManySectionsAreReadAndWritten) {
    // One list section per key: finding a section must not walk all the others.
    QByteArray bytes = "[main]\n";
    // 150,000 one-key sections come first, then the list section and a second [main] holding the
    // list's count, so the count is found in a repeated section name after all the others.
    for (int i = 0; i < 150'000; ++i)
        bytes += "[s" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    bytes += "[main_payeemapping]\n0=A=B\n[main]\npayeemapping=1\n";
    ASSERT_TRUE(writeAll(path(), bytes));
    TStorage storage;
    storage.AssignFile(path());
    QStringList rules;
    storage.ReadStringList("payeemapping", rules);
    EXPECT_EQ(rules, QStringList{"A=B"});
    // Rewriting the list and adding a key must leave both readable on a fresh load of this large
    // file.
    ASSERT_TRUE(storage.WriteStringList("payeemapping", {"C=D"}));
    ASSERT_TRUE(storage.WriteString("installed", "46000"));
    TStorage again;
    again.AssignFile(path());
    again.ReadStringList("payeemapping", rules);
    EXPECT_EQ(rules, QStringList{"C=D"});
    EXPECT_EQ(again.ReadString("installed"), "46000");
}

TEST_F(Storage, AFailedWriteKeepsTheOldFile) {
    TStorage storage;
    storage.AssignFile(path());
    ASSERT_TRUE(storage.WriteString("language", "English"));
    const QByteArray before = readAll(path());

    // A full disk: the file may grow no further than 64 bytes.
    struct rlimit old {};
    // RLIMIT_FSIZE caps file size for this process; with SIGXFSZ ignored, going past it makes the
    // write call fail instead of ending the process. Both are put back right after the one write
    // so gtest and later steps can write normally.
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    // 200 characters cannot fit within 64 bytes, so this write fails partway.
    const bool written = storage.WriteString("loadpath", QString(200, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(storage.LastError().contains(path())) << storage.LastError().toStdString();
    // The old bytes stay, no temporary file remains in the folder, and the value is kept in
    // memory, so the Flush after the limit is lifted writes it out.
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Ledgrin.ini"})
        << "no temporary file left behind";
    EXPECT_EQ(storage.ReadString("loadpath"), QString(200, 'x')) << "kept for the next write";
    EXPECT_TRUE(storage.Flush());
    TStorage again;
    again.AssignFile(path());
    EXPECT_EQ(again.ReadString("loadpath"), QString(200, 'x'));
}

TEST_F(Storage, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only folders";
    TStorage storage;
    storage.AssignFile(path());
    ASSERT_TRUE(storage.WriteString("language", "English"));
    // The folder loses write permission while the file keeps its own, yet the write fails and the
    // earlier content stays.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(storage.WriteString("language", "French"));
    // Write permission comes back so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readAll(path()), "[main]\nlanguage=English\n\n");
}

TEST_F(Storage, AMissingFolderFailsEveryWrite) {
    // "plain" is a regular file, so a path beneath it can be neither opened nor created: reads
    // give defaults and writes fail with a message.
    ASSERT_TRUE(writeAll(dir.filePath("plain"), "not a folder"));
    TStorage storage;
    storage.AssignFile(dir.filePath("plain/Ledgrin.ini"));
    EXPECT_EQ(storage.ReadInteger("k", 3), 3);
    EXPECT_FALSE(storage.WriteInteger("k", 4));
    EXPECT_FALSE(storage.LastError().isEmpty());
}

class StorageFiles : public testing::Test {
protected:
    void SetUp() override {
        // saved keeps the earlier value for TearDown; pointing the variable at the temporary home
        // makes InitStorageFiles pick its folders there, and ResetStorageFiles on both sides drops
        // whatever files the global storages held.
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        ResetStorageFiles();
    }
    void TearDown() override {
        ResetStorageFiles();
        qputenv("XDG_CONFIG_HOME", saved);
    }
    QTemporaryDir home;
    QByteArray saved;
};

TEST_F(StorageFiles, FirstStartUsesTheVellumcoreFolder) {
    // Before InitStorageFiles the global storage has no file: reads give defaults and writes fail.
    EXPECT_EQ(AppStorage().ReadString("installed", "none"), "none");
    EXPECT_FALSE(AppStorage().WriteString("installed", "45000")) << "no file assigned yet";

    // With an empty config home, a subfolder is created and both files are assigned inside it;
    // assigning does not create the company file.
    InitStorageFiles();
    const QString folder = home.filePath("Vellumcore");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(AppStorage().FileName(), folder + "/Ledgrin.ini");
    EXPECT_EQ(CompanyStorage().FileName(), folder + "/vellumcore.ini");
    ASSERT_TRUE(AppStorage().WriteString("installed", "45000"));
    EXPECT_EQ(readAll(folder + "/Ledgrin.ini"), "[main]\ninstalled=45000\n\n");
    EXPECT_FALSE(QFile::exists(folder + "/vellumcore.ini"));

    // Restarting restores what was chosen before.
    ResetStorageFiles();
    // A second start finds the file the first one wrote and reads its value back.
    InitStorageFiles();
    EXPECT_EQ(AppStorage().ReadString("installed"), "45000");
}

TEST_F(StorageFiles, FilesDirectlyInTheConfigFolderWinEachOnItsOwn) {
    // A settings file directly in the config home is used where it stands; a folder under the
    // company file's name is no file, so that storage still goes to the subfolder, each file being
    // chosen on its own.
    ASSERT_TRUE(writeAll(home.filePath("Ledgrin.ini"), "[main]\ninputencoding=UTF-8\n"));
    ASSERT_TRUE(QDir(home.path()).mkdir("vellumcore.ini")) << "a folder is no file";
    InitStorageFiles();
    EXPECT_EQ(AppStorage().FileName(), home.filePath("Ledgrin.ini"));
    EXPECT_EQ(AppStorage().ReadString("inputencoding"), "UTF-8");
    EXPECT_EQ(CompanyStorage().FileName(), home.filePath("Vellumcore/vellumcore.ini"));
}
