// Started with a German system locale and no stored choice, the window comes
// up in German. Run with LANG and LC_ALL set to de_DE.UTF-8.

#include "window_language_fixture.h"

#include <QLocale>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

class WindowStartLanguage : public WindowLanguageTest {};

TEST_F(WindowStartLanguage, GermanSystemShowsTheWindowInGerman) {
    ASSERT_EQ(QLocale::system().language(), QLocale::German) << "run with LANG=de_DE.UTF-8";
    Start();
    EXPECT_EQ(Translator().Language(), "de"); // no file for de-de
    EXPECT_EQ(Caption("btReadFile"), "Durchsuchen");
    EXPECT_EQ(Caption("btSave"), "Konvertieren");
    EXPECT_EQ(Find<QMenu>("mnLanguage")->title(), "Sprache");
    EXPECT_EQ(Find<QTabWidget>("pcMain")->tabText(0), "Buchungen");
    EXPECT_EQ(ColumnTitle(0), "Zeile");
    EXPECT_EQ(ColumnTitle(1), "Datum");
    EXPECT_TRUE(AppStorage().ReadString("language", QString()).isEmpty()); // nothing chosen
}

} // namespace
