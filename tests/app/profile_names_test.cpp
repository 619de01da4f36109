/*
 * Checks which profile names may become a file in the profiles folder and how that folder is read.
 * ProfileFilePath builds the folder, the name and ".csvmap" into one path and returns an empty
 * path for any name IsSafeProfileName refuses. ListProfileNames, NextMappingName and ProfileExists
 * are run against a temporary folder.
 */
#include "app/profile_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(ProfileNames, NamesThatLeaveTheFolderAreRefused) {
    struct Case {
        QString name;
        bool safe;
    };
    const Case cases[] = {
        {"MyBank", true},
        {"My Bank 2024", true},
        {"Banque Société", true},
        {".hidden", true},
        {"", false},
        {"   ", false},
        {"../secret", false},
        {"..", false},
        {"a..b", false},
        {"sub/name", false},
        {"/etc/passwd", false},
        {"C:\\profiles\\x", false},
        {QString("a") + QChar(0) + "b", false},
        {"tab\tname", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(IsSafeProfileName(c.name), c.safe);
        // A refused name never yields a path.
        EXPECT_EQ(ProfileFilePath("/p", c.name).isEmpty(), !c.safe);
    }
    // A trailing slash on the folder is not doubled.
    EXPECT_EQ(ProfileFilePath("/p/", "X"), "/p/X.csvmap");
    EXPECT_EQ(ProfileFilePath("/p", "X"), "/p/X.csvmap");
}

TEST(ProfileNames, ListsProfilesAndProposesTheNextMappingName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(ListProfileNames(dir.path()).isEmpty());
    EXPECT_EQ(NextMappingName(dir.path()), "Mapping1");
    // notes.txt and UPPER.CSVMAP are not listed, so only the lower-case suffix counts.
    for (const char* file : {"Mapping1.csvmap", "Mapping2.csvmap", "notes.txt", "UPPER.CSVMAP"}) {
        QFile f(dir.filePath(QString::fromUtf8(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names = ListProfileNames(dir.path());
    names.sort();
    EXPECT_EQ(names, QStringList({"Mapping1", "Mapping2"}));
    // Mapping1 and Mapping2 exist, so the next free number is 3.
    EXPECT_EQ(NextMappingName(dir.path()), "Mapping3");
    EXPECT_TRUE(ProfileExists(dir.path(), "Mapping2"));
    EXPECT_FALSE(ProfileExists(dir.path(), "Mapping9"));
    // A name that leaves and re-enters the same folder is refused even though the file exists.
    EXPECT_FALSE(ProfileExists(dir.path(), "../" + QDir(dir.path()).dirName() + "/Mapping1"));
}
