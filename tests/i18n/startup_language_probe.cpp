// Starts the translator the way the program does and prints what it chose:
// the language code, then the main window's Browse caption.
#include "app/app_storage.h"
#include "i18n/language_settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ledgrin::InitStorageFiles();
    ledgrin::TCorvaneTranslator& translator =
        ledgrin::StartTranslator(ledgrin::AppStorage(), ledgrin::UserLanguageFolder());
    std::printf("%s\n%s\n", qPrintable(translator.Language()),
                qPrintable(translator.Text("TfmMain", 10003, "Browse")));
    return 0;
}
