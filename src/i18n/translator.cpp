/*
 * Holds the current language code, an ordered list of folders searched for "<code>.lng" files, a
 * resource folder of built-in files, and the windows translated so far. SetLanguage runs Translate
 * again on every registered window. Translate reloads the language file, takes the window's
 * section (or else the default section), feeds each pair to the window and registers it. A file is
 * looked for in the folders first, then among the resources named "LNG_" plus the upper-case code.
 * Translator() builds one process-wide instance on first use, with a start-up language chosen from
 * the installer setting and the system locale.
 */
#include "i18n/translator.h"

#include "app/app_storage.h"
#include "i18n/language_locale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ledgrin {

namespace {

QString WithSeparator(const QString& folder) {
    // An empty folder stays empty, so callers can still tell that it is missing.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

} // namespace

TCorvaneTranslator::TCorvaneTranslator(QStringList pathList, QString resourceFolder)
    : FResourceFolder(WithSeparator(resourceFolder)) {
    for (const QString& folder : pathList)
        FPathList.append(WithSeparator(folder));
}

void TCorvaneTranslator::SetLanguage(const QString& code) {
    // The code is stored before the walk, so later passes and later windows use it even when no
    // window is registered.
    FLanguage = code;
    // A window may leave the list while another is translated: walk a copy.
    const QList<ITranslatable*> forms = FTranslatedForms;
    for (ITranslatable* form : forms) {
        // A window that an earlier window's pass removed is skipped rather than touched after its
        // removal.
        if (FTranslatedForms.contains(form))
            Translate(*form);
    }
}

bool TCorvaneTranslator::Translate(ITranslatable& form) {
    // The file is read again on each pass, so edits on disk show on the next change of language.
    const QStringList lines = GetTranslateStrings(form.GetTranslateSectionName());
    for (const QString& line : lines) {
        // A key out of range is skipped; a key that is not a number reaches the window as 0.
        if (const auto pair = ParseLanguagePair(line))
            form.Translate(pair->key, pair->value);
    }
    form.PostTranslate();
    // A window is registered after its first pass and never twice.
    if (!FTranslatedForms.contains(&form))
        FTranslatedForms.append(&form);
    return true;
}

void TCorvaneTranslator::RemoveForm(ITranslatable& form) {
    FTranslatedForms.removeAll(&form);
}

QString TCorvaneTranslator::GetDefaultAvailableLanguage(const QString& installerLanguage) const {
    // The order is the installer locale, then the current locale, each first with its country and
    // then without. An installer value of "4105" tries "en-ca" and then "en". "default" comes back
    // when none of these has a file.
    for (const QLocale& locale : {GetInstallerLocale(installerLanguage), FCurrentLocale}) {
        for (const bool addCountry : {true, false}) {
            const QString code = GetLanguageForLocale(locale, addCountry);
            if (!code.isEmpty() && IsTranslationAvailable(code))
                return code;
        }
    }
    return QStringLiteral("default");
}

QLocale TCorvaneTranslator::GetInstallerLocale(const QString& installerLanguage) const {
    // An empty or unreadable installer value gives the current locale, which the loop above then
    // tries a second time.
    return LocaleFromInstallerLanguage(installerLanguage).value_or(FCurrentLocale);
}

QString TCorvaneTranslator::GetLanguageForLocale(const QLocale& locale, bool addCountry) {
    if (locale.language() == QLocale::C)
        return QString(); // the "C" locale names no language
    return LanguageCodeOf(locale, addCountry);
}

QString TCorvaneTranslator::GetDefaultCountry() const {
    return CountryCodeOf(FCurrentLocale);
}

QString TCorvaneTranslator::GetFileName(const QString& aLang, const QString& aPath) const {
    const QString name = aLang + QStringLiteral(".lng");
    // With an explicit folder there is no check that the file exists.
    if (!aPath.isEmpty())
        return WithSeparator(aPath) + name;
    QString candidate;
    // The first folder that holds the file wins. When none does, the last folder's path is
    // returned, or an empty name when there are no folders.
    for (const QString& folder : FPathList) {
        candidate = folder + name;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidate;
}

TTranlationLanguageFileType TCorvaneTranslator::GetTranslationType(const QString& aLanguage) const {
    const QString file = GetFileName(aLanguage);
    // A file on disk takes precedence over a built-in resource for the same code.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return TTranlationLanguageFileType::tlftFile;
    if (IsResourceLanguageFileAvailable(aLanguage))
        return TTranlationLanguageFileType::tlftResource;
    return TTranlationLanguageFileType::tlftNotAvailable;
}

bool TCorvaneTranslator::IsTranslationAvailable(const QString& aLanguage) const {
    return GetTranslationType(aLanguage) != TTranlationLanguageFileType::tlftNotAvailable;
}

QString TCorvaneTranslator::GetResourceLanguageName(const QString& aLang) {
    // "de-de" becomes "DE_DE", so the resource name is "LNG_DE_DE"; only the first dash is
    // replaced.
    QString name = aLang.toUpper();
    const qsizetype dash = name.indexOf(u'-');
    if (dash >= 0)
        name[dash] = u'_';
    return name;
}

QString TCorvaneTranslator::GetResourceLanguageFileName(const QString& aLang) const {
    return FResourceFolder + QStringLiteral("LNG_") + GetResourceLanguageName(aLang);
}

bool TCorvaneTranslator::IsResourceLanguageFileAvailable(const QString& aLang) const {
    return !aLang.isEmpty() && QFileInfo(GetResourceLanguageFileName(aLang)).isFile();
}

void TCorvaneTranslator::LoadLanguageFile() {
    // The content is cleared first, so a failed read leaves no sections of the previous language
    // behind.
    FLanguageFileContent.clear();
    QStringList lines;
    if (GetLanguageFile(FLanguage, lines))
        FLanguageFileContent = SplitLanguageSections(lines);
}

QStringList TCorvaneTranslator::GetTranslateStrings(const QString& name) {
    LoadLanguageFile();
    // Without the window's section, the default section is used; without either, the window only
    // gets PostTranslate.
    if (const QStringList* lines = FindLanguageSection(FLanguageFileContent, name))
        return *lines;
    if (const QStringList* lines = FindLanguageSection(FLanguageFileContent, DefaultSectionName()))
        return *lines;
    return {};
}

bool TCorvaneTranslator::GetLanguageFile(const QString& aLanguage, QStringList& lines) const {
    lines.clear();
    if (aLanguage.isEmpty())
        return false;
    std::optional<QByteArray> bytes;
    switch (GetTranslationType(aLanguage)) {
    case TTranlationLanguageFileType::tlftFile:
        bytes = ReadLanguageFileBytes(GetFileName(aLanguage));
        break;
    case TTranlationLanguageFileType::tlftResource:
        bytes = ReadLanguageFileBytes(GetResourceLanguageFileName(aLanguage));
        break;
    case TTranlationLanguageFileType::tlftNotAvailable:
        break;
    }
    // A file that is too large or unreadable gives false with lines left empty.
    if (!bytes)
        return false;
    lines = SplitLanguageFileLines(*bytes);
    return true;
}

QString TCorvaneTranslator::GetPathToWrite() const {
    // AddPathFront puts the user's folder first, so new files are written there.
    return FPathList.isEmpty() ? QString() : FPathList.first();
}

void TCorvaneTranslator::AddPathFront(const QString& folder) {
    const QString path = WithSeparator(folder);
    // A folder already in the list keeps its position and is not moved to the front.
    if (!path.isEmpty() && !FPathList.contains(path))
        FPathList.prepend(path);
}

QHash<quint16, QString> TCorvaneTranslator::SectionTexts(const QString& section) {
    QHash<quint16, QString> texts;
    for (const QString& line : GetTranslateStrings(section)) {
        const auto pair = ParseLanguagePair(line);
        // Key 0 and empty values are left out, so the lookup falls back to the English text for
        // them.
        if (pair && pair->key != 0 && !pair->value.isEmpty())
            texts.insert(pair->key, pair->value);
    }
    return texts;
}

TTextLookup TCorvaneTranslator::SectionLookup(const QString& section) {
    // The texts are captured by value: a lookup is a snapshot and ignores later changes of
    // language.
    return [texts = SectionTexts(section)](int key, const QString& english) {
        // Keys outside 1 to 65535 give the English text directly. For example, the lookup for
        // "TfmMain" called with (10003, "Browse") gives the file's text for 10003, or "Browse"
        // when the file has none.
        return key > 0 && key <= 65535 ? texts.value(quint16(key), english) : english;
    };
}

QString TCorvaneTranslator::Text(const QString& section, int key, const QString& english) {
    // Each call reads the language file again, so a lookup kept by the caller is cheaper when many
    // texts are needed.
    return SectionLookup(section)(key, english);
}

namespace {

TCorvaneTranslator MakeProcessTranslator() {
    // Without a QCoreApplication there is no program folder, and only the resources can supply
    // files.
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    TCorvaneTranslator translator(programFolder.isEmpty() ? QStringList()
                                                          : QStringList{programFolder});
    // The language is set before any window registers, so this SetLanguage translates nothing.
    translator.SetLanguage(translator.GetDefaultAvailableLanguage(
        AppStorage().ReadString(QStringLiteral("InstallerLanguage"))));
    return translator;
}

} // namespace

TCorvaneTranslator& Translator() {
    // A function-local static: it is built once on first use, and C++ makes that initialisation
    // thread-safe.
    static TCorvaneTranslator instance = MakeProcessTranslator();
    return instance;
}

TCorvaneTranslator& Translator(const QString& folder) {
    TCorvaneTranslator& translator = Translator();
    // Repeated calls with the same folder add it only once.
    translator.AddPathFront(folder);
    return translator;
}

QString UserLanguageFolder() {
    const QString settingsFile =
        CompanyStorage().HasFile() ? CompanyStorage().FileName() : CompanyStorageFileName();
    return QFileInfo(settingsFile).absolutePath() + u'/';
}

} // namespace ledgrin
