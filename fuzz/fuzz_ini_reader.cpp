// The INI reader on any bytes: it must not crash, and what it writes must read
// back as itself. Outside text stored as a value must stay one value.
#include "app/ini_document.h"
#include "app/storage.h"
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using ledgrin::TIniDocument;

using ledgrin::fuzz::check;

namespace {

qsizetype countValues(const TIniDocument& ini) {
    qsizetype n = 0;
    for (const auto& section : ini.Sections())
        for (const auto& line : section.lines)
            n += line.isValue ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Written text reads back to the same document.
    TIniDocument ini = TIniDocument::Parse(bytes);
    const QByteArray written = ini.ToBytes();
    check(TIniDocument::Parse(written).ToBytes() == written);
    for (const auto& section : ini.Sections())
        for (const auto& line : section.lines)
            check(!line.isValue || ini.HasValue(section.name, line.key));

    // The same bytes as a value: one value, nothing else.
    const QString text = QString::fromUtf8(bytes);
    const qsizetype before = countValues(ini);
    const bool had = ini.HasValue("main", "fuzz");
    ini.SetValue("main", "fuzz", text);
    const TIniDocument reread = TIniDocument::Parse(ini.ToBytes());
    check(reread.Value("main", "fuzz") == TIniDocument::StorableValue(text));
    check(countValues(reread) == before + (had ? 0 : 1));

    // The typed store over the same bytes as a file (lists with any count).
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.close();
        ledgrin::TStorage storage;
        storage.AssignFile(path);
        QStringList items;
        for (const char* key : {"main", "payeemapping", "0", "l"}) {
            storage.ReadStringList(key, items);
            storage.ReadInteger(key, 0);
            storage.ReadBoolean(key, false);
        }
        storage.Close();
    }
    return 0;
}
