#pragma once

#include "app/messages.h"

#include <QList>
#include <QPair>
#include <QString>

#include <cstdio>

namespace ledgrin {

// "-" on the command line: a statement read from standard input goes through
// a file like any other input, and an OFX file for standard output is written
// to a file first, so both take the ordinary road (file kinds, size limit,
// replacing only a complete file).

// Copies in to folder/stdin.csv (stdin.xlsx or stdin.xls when the bytes start
// like a workbook) and returns the path; stops one byte past limit, which the
// loader then refuses as too large. An empty text when the file cannot be
// written.
QString SaveStandardInput(std::FILE* in, const QString& folder, qint64 limit);

// Copies the file's bytes to out; false when it cannot be read or written.
bool CopyFileToStream(const QString& path, std::FILE* out);

// Passes messages on with the subjects that start with a stand-in path (the
// copy of standard input) named as the user knows them ("standard input").
class TRenamingMessages : public IMessageSink {
public:
    explicit TRenamingMessages(IMessageSink& inner) : FInner(inner) {}
    void Rename(const QString& path, const QString& shownAs) { FNames.append({path, shownAs}); }
    void ShowAppMessage(const TAppMessage& message) override;

private:
    IMessageSink& FInner;
    QList<QPair<QString, QString>> FNames;
};

} // namespace ledgrin
