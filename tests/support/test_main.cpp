// Every test program starts here: it pins the environment the code under test
// reads (locale, time zone, config folder) before anything else runs.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // CTest sets these too; a test program started by hand gets the same.
    setenv("LC_ALL", "C.UTF-8", 0);
    setenv("TZ", "UTC", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    std::setlocale(LC_ALL, "");

    QTemporaryDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);

    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
