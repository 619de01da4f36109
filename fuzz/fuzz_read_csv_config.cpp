// Reads arbitrary bytes as a mapping profile file, then checks that writing the
// profile and reading it back gives the same profile.
#include "reading/profiles/csv_config.h"
#include "reading/profiles/csv_config_file.h"

#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ledgrin::TCSVConfig config;
    ledgrin::ReadCSVConfig(ledgrin::DecodeCSVConfigFile(bytes), config);

    QStringList lines;
    ledgrin::WriteCSVConfig(config, lines);
    ledgrin::TCSVConfig again;
    ledgrin::ReadCSVConfig(ledgrin::DecodeCSVConfigFile(ledgrin::EncodeCSVConfigFile(lines)),
                           again);
    if (!(again == config))
        std::abort();
    if (config.StartLine < 1)
        std::abort();
    return 0;
}
