// The window tests' main: the same pinned environment as every test program,
// with a widget application on the offscreen platform.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("LC_ALL", "C.UTF-8", 0);
    setenv("TZ", "UTC", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    std::setlocale(LC_ALL, "");

    QTemporaryDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ledgrin"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
