#pragma once

// A folder for language files on disk, and a window that records what the
// translator hands it.

#include "i18n/translatable.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

namespace ledgrin::test {

inline bool writeLanguageFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

class TRecordingWindow : public ITranslatable {
public:
    explicit TRecordingWindow(QString section = QStringLiteral("TfmMain"))
        : FSection(std::move(section)) {}
    void Translate(quint16 key, const QString& value) override {
        pairs.append({key, value});
        texts[key] = value;
    }
    QString GetTranslateSectionName() const override { return FSection; }
    void PostTranslate() override { ++postTranslateCount; }

    QList<QPair<quint16, QString>> pairs; // every pair of every pass, in order
    QMap<quint16, QString> texts;         // what the window shows
    int postTranslateCount = 0;

private:
    QString FSection;
};

} // namespace ledgrin::test
