/*
 * Tests how the starting language is picked and how a later choice is stored. Start-up cases run a
 * probe program in a fresh process, so each gets its own locale environment and settings folder.
 * ChooseLanguage is tested in this process, with a temporary settings file and a window that
 * records every text it is given.
 */
#include "i18n/language_settings.h"

#include "app/storage.h"
#include "language_fixture.h"

#include "support/qt_print.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace ledgrin;
using ledgrin::test::TRecordingWindow;
using ledgrin::test::writeLanguageFile;

namespace {

// The probe's first two output lines: the chosen language code, then the Browse caption.
struct TStart {
    QString language, browse;
};

// The program's start in a fresh process: a locale from the environment and
// a settings folder of its own.
TStart startWith(const QStringList& environment, const QByteArray& settings = {},
                 const QByteArray& userFile = {}, const QString& userFileName = {}) {
    // Removed when this function returns, which comes only after the probe has finished.
    QTemporaryDir config;
    // Settings and user language files are written into a subfolder of the folder passed as
    // XDG_CONFIG_HOME.
    QDir(config.path()).mkpath("Vellumcore");
    if (!settings.isEmpty())
        writeLanguageFile(config.filePath("Vellumcore/Ledgrin.ini"), settings);
    if (!userFile.isEmpty())
        writeLanguageFile(config.filePath("Vellumcore/" + userFileName), userFile);
    // Starts from an empty environment so no LANG, LC_ALL or LANGUAGE leaks in from the test run.
    // PATH is copied, and the offscreen platform lets Qt start without a display.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(LEDGRIN_STARTUP_PROBE, {});
    EXPECT_TRUE(probe.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    // If the probe printed nothing, value() gives empty strings and the comparisons fail rather
    // than crash.
    return {lines.value(0), lines.value(1)};
}

} // namespace

// LC_ALL outranks LANG, and LANGUAGE picks the language under the C locale. A locale with no file
// gives "default". Installer identifier 4105 beats the environment, and a stored "language" beats
// the installer.
TEST(StartUpLanguage, FromTheEnvironmentTheInstallerAndTheStoredChoice) {
    const struct {
        QStringList environment;
        QByteArray settings;
        const char* language;
        const char* browse;
    } cases[] = {
        {{"LANG=de_DE.UTF-8"}, {}, "de", "Durchsuchen"},
        {{"LANG=en_US.UTF-8", "LC_ALL=pl_PL.UTF-8"}, {}, "pl", "Przeglądaj"},
        {{"LANG=C.UTF-8", "LANGUAGE=uk"}, {}, "uk", "Огляд"},
        {{"LANG=C.UTF-8"}, {}, "default", "Browse"},
        {{"LANG=nl_NL.UTF-8"}, {}, "default", "Browse"},
        {{"LANG=de_DE.UTF-8"}, "[main]\nInstallerLanguage=4105\n", "en-ca", "Browse"},
        {{"LANG=de_DE.UTF-8"}, "[main]\nInstallerLanguage=4105\nlanguage=fr\n", "fr", "Parcourir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.environment.join(' ') + " " + c.settings));
        const TStart start = startWith(c.environment, c.settings);
        EXPECT_EQ(start.language, c.language);
        EXPECT_EQ(start.browse, QString::fromUtf8(c.browse));
    }
}

TEST(StartUpLanguage, AStoredLanguageFromTheSettingsFolderApplies) {
    // Dutch has no built-in file, so it applies only because nl.lng lies in the settings folder.
    const TStart start = startWith({"LANG=de_DE.UTF-8"}, "[main]\nlanguage=nl\n",
                                   "[TfmMain]\n10003=Bladeren\n", "nl.lng");
    EXPECT_EQ(start.language, "nl");
    EXPECT_EQ(start.browse, "Bladeren");
}

TEST(LanguageSettings, ChoosingALanguageTranslatesAndStoresIt) {
    QTemporaryDir dir;
    TStorage settings;
    settings.AssignFile(dir.filePath("Ledgrin.ini"));
    TCorvaneTranslator translator{{dir.path()}};
    translator.SetLanguage("de");
    TRecordingWindow window;
    translator.Translate(window);

    // Choosing the current language again, even written "DE", returns false and stores nothing.
    EXPECT_FALSE(ChooseLanguage(translator, settings, "DE"));
    EXPECT_EQ(settings.ReadString("language"), "");
    // Choosing Polish returns true, retranslates the window handed to Translate earlier and stores
    // the code.
    EXPECT_TRUE(ChooseLanguage(translator, settings, "pl"));
    EXPECT_EQ(window.texts.value(10003), "Przeglądaj");
    EXPECT_EQ(settings.ReadString("language"), "pl");
}
