// The whole quiet conversion of arbitrary bytes as each kind of statement file
// (.csv, .txt, .xlsx, .xls), through the same call the command line makes:
// whatever the bytes, the run ends with a status, and a successful one leaves
// an OFX document behind.
#include "app/console_messages.h"
#include "app/program.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Sheets and statements of a few MiB reach the size-dependent paths (the sheet
// splitter's batches); larger inputs only take longer.
constexpr size_t kMaxInput = 4 * 1024 * 1024;

const char* const kExtensions[] = {".csv", ".txt", ".xlsx", ".xls"};

struct TWorld {
    QTemporaryDir dir;
    std::FILE* sink = nullptr;

    TWorld() {
        // Settings and profiles of the runs stay in the temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("TZ", "UTC");
        QDir().mkpath(dir.filePath("config"));
        sink = std::fopen("/dev/null", "w");
    }
};

TWorld& world() {
    static int argc = 1;
    static char name[] = "fuzz_convert_file";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TWorld w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ledgrin;
    if (size == 0 || size > kMaxInput)
        return 0;
    TWorld& w = world();
    const QString input =
        w.dir.filePath(QStringLiteral("statement") + QLatin1String(kExtensions[data[0] % 4]));
    const QString output = w.dir.filePath(QStringLiteral("out.ofx"));
    {
        QFile file(input);
        fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fuzz::check(file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) ==
                    qint64(size - 1));
    }
    QFile::remove(output);

    TConsoleMessages messages(w.sink);
    const int status = RunLedgrin({input, output}, messages, w.sink, w.sink);
    fuzz::check(status == ExitSuccess || status == ExitFailure);
    if (status == ExitSuccess) {
        QFile written(output);
        fuzz::check(written.open(QIODevice::ReadOnly));
        fuzz::check(written.read(13) == "OFXHEADER:100");
    }
    return 0;
}
