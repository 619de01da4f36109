/*
 * Holds the two process-wide settings stores, created on first use, and chooses their files below
 * the user's configuration folder. InitStorageFiles picks each file through settingsFile, creates
 * its folder and assigns it; ResetStorageFiles closes both so that the next InitStorageFiles
 * starts again.
 */
#include "app/app_storage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ledgrin {

namespace {

Q_GLOBAL_STATIC(TStorage, appStorage)
Q_GLOBAL_STATIC(TStorage, companyStorage)

const QString companyFolder = QStringLiteral("Vellumcore");

// The user's configuration folder with a trailing separator; empty when the
// system names none.
QString baseFolder() {
    // An empty result from Qt leaves both stores with an empty file name.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : QDir(base).absolutePath() + u'/';
}

// base/name when that file exists, else base/Vellumcore/name.
QString settingsFile(const QString& name) {
    const QString base = baseFolder();
    if (base.isEmpty())
        return QString();
    // A file directly in the base folder wins; otherwise the Vellumcore subfolder is used even
    // when no file exists there yet.
    if (QFileInfo(base + name).isFile())
        return base + name;
    return base + companyFolder + u'/' + name;
}

void assign(TStorage& storage, const QString& fileName) {
    // An empty name skips folder creation but is still passed to the store.
    if (!fileName.isEmpty())
        QDir().mkpath(QFileInfo(fileName).absolutePath()); // failure shows at the first write
    storage.AssignFile(fileName);
}

} // namespace

TStorage& AppStorage() {
    return *appStorage;
}

TStorage& CompanyStorage() {
    return *companyStorage;
}

QString AppStorageFileName(const QString& productName) {
    return settingsFile(productName + QStringLiteral(".ini"));
}

QString CompanyStorageFileName() {
    return settingsFile(QStringLiteral("vellumcore.ini"));
}

void InitStorageFiles(const QString& productName) {
    assign(*appStorage, AppStorageFileName(productName));
    assign(*companyStorage, CompanyStorageFileName());
}

void ResetStorageFiles() {
    appStorage->Close();
    companyStorage->Close();
}

} // namespace ledgrin
