#pragma once

#include "i18n/language_file.h"
#include "i18n/translatable.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace ledgrin {

enum class TTranlationLanguageFileType {
    tlftFile,        // a file CODE.lng lies in one of the folders of PathList
    tlftResource,    // only the built-in file exists
    tlftNotAvailable // neither
};

// Looks a window's text up: the translation of key, or english when the current
// language has none (or an empty one). The same type as the windows' own
// text tables take.
using TTextLookup = std::function<QString(int key, const QString& english)>;

// Chooses the language, finds its file and hands each window its section.
//
// Search order for CODE.lng: the folders of PathList in order (the settings
// folder is put first at start), then the built-in file ":/languages/LNG_CODE".
// Every lookup reads the file again, so a file saved by the translation editor
// applies at once. Language "default" means no file: windows keep their texts.
//
// Windows use it in one of two ways:
//   - as ITranslatable: Translate(window) hands it every pair of its section and
//     remembers it, so a later SetLanguage translates it again;
//   - through a lookup: SectionLookup("TfmMain") reads the section once and
//     answers (key, English text) -> text.
// Nothing here shows a message or throws; an unreadable file changes nothing.
class TCorvaneTranslator {
public:
    // pathList: folders searched for language files, in order (each may or may
    // not end with "/"). resourceFolder: where the built-in files are.
    explicit TCorvaneTranslator(QStringList pathList = {},
                                QString resourceFolder = QStringLiteral(":/languages/"));

    const QString& Language() const { return FLanguage; }
    // Stores code (not checked) and translates every remembered window again. A
    // code without any file leaves their texts as they are (only PostTranslate runs).
    void SetLanguage(const QString& code);

    // One pass over the window: every pair of its section in file order (a key
    // given twice is applied twice), then PostTranslate; remembers the window.
    bool Translate(ITranslatable& form);
    void RemoveForm(ITranslatable& form);
    bool IsTranslated(const ITranslatable& form) const { return FTranslatedForms.contains(&form); }

    // The start-up choice: for the installer's locale the code with country when
    // that is available, else the plain code; then the same for the user's
    // locale; else "default". installerLanguage is the optional setting
    // "InstallerLanguage" (see LocaleFromInstallerLanguage).
    QString GetDefaultAvailableLanguage(const QString& installerLanguage) const;
    QLocale GetInstallerLocale(const QString& installerLanguage) const;
    static QString GetLanguageForLocale(const QLocale& locale, bool addCountry);

    // The user's locale (QLocale::system() unless set otherwise) and its codes.
    const QLocale& CurrentLocale() const { return FCurrentLocale; }
    void SetCurrentLocale(const QLocale& locale) { FCurrentLocale = locale; }
    QString GetDefaultLanguage() const { return GetLanguageForLocale(FCurrentLocale, true); }
    QString GetDefaultCountry() const;

    // folder + code + ".lng"; without a folder the first such file that exists
    // in PathList, else the candidate of the last folder (empty without folders).
    QString GetFileName(const QString& aLang, const QString& aPath = QString()) const;
    TTranlationLanguageFileType GetTranslationType(const QString& aLanguage) const;
    bool IsTranslationAvailable(const QString& aLanguage) const;

    // "EN_CA", ":/languages/LNG_EN_CA", whether it is built in.
    static QString GetResourceLanguageName(const QString& aLang);
    QString GetResourceLanguageFileName(const QString& aLang) const;
    bool IsResourceLanguageFileAvailable(const QString& aLang) const;

    // Reads and splits the current language's file (disk first, then built in).
    void LoadLanguageFile();
    // Reads the file again, then the lines of section name (case ignored), else
    // those of "---default---", else none.
    QStringList GetTranslateStrings(const QString& name);
    // The lines of any language's file, disk first, then built in; false when
    // there is neither (lines is then empty).
    bool GetLanguageFile(const QString& aLanguage, QStringList& lines) const;

    // The folder new language files are saved to: the first of PathList.
    QString GetPathToWrite() const;
    const QStringList& PathList() const { return FPathList; }
    // Puts folder at the front unless it is in the list already.
    void AddPathFront(const QString& folder);

    // The translated texts of a section (a later line of the same key wins).
    QHash<quint16, QString> SectionTexts(const QString& section);
    // A lookup over SectionTexts(section), read once now.
    TTextLookup SectionLookup(const QString& section);
    // One text: reads the file (see GetTranslateStrings); english when the
    // section has no such key or its value is empty.
    // A key outside 1 to 65535 gives english.
    QString Text(const QString& section, int key, const QString& english);

private:
    QString FLanguage = QStringLiteral("default");
    QLocale FCurrentLocale = QLocale::system();
    QList<ITranslatable*> FTranslatedForms;
    TLanguageFileContent FLanguageFileContent;
    QStringList FPathList;
    QString FResourceFolder;
};

// The process-wide translator. Made on first use: the program's folder as the
// one search folder, the user's locale from QLocale::system(), and Language set
// to the start-up choice (the setting "InstallerLanguage" is read then, so the
// settings files should be assigned first).
TCorvaneTranslator& Translator();
// The same, with folder put at the front of PathList when it is not in it.
TCorvaneTranslator& Translator(const QString& folder);

// The folder a user's language files are saved to and found first in: the
// folder of the maker-wide settings file.
QString UserLanguageFolder();

} // namespace ledgrin
