// Reads arbitrary bytes as the update server's version file and compares the
// version it names with a few others.
#include "update/version_compare.h"
#include "update/version_file.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

// A field counts as trimmed when it is empty or when neither its first nor its last character has
// a code of 32 or below, which covers spaces and control characters.
bool Trimmed(const QString& s) {
    return s.isEmpty() || (s.front().unicode() > 32 && s.back().unicode() > 32);
}

bool OneLine(const QString& s) {
    return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using ledgrin::fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ledgrin::TVersionFile file = ledgrin::ParseVersionFile(bytes);
    // Whatever the input, each of these single-line fields must come back trimmed and without line
    // breaks; the description may span lines but must hold no carriage return.
    for (const QString* field : {&file.Version, &file.Sha256, &file.Signature}) {
        check(Trimmed(*field));
        check(OneLine(*field));
    }
    check(!file.Description.contains(QLatin1Char('\r')));

    const QString& version = file.Version;
    // A version is never newer than itself, and against each fixed version at most one direction
    // may report newer.
    check(!ledgrin::IsNewerVersion(version, version));
    for (const char* other : {"0", "3.9.0.0", "3.10.0.0-web", "999999999.1"}) {
        const QString current = QString::fromLatin1(other);
        check(!(ledgrin::IsNewerVersion(version, current) &&
                ledgrin::IsNewerVersion(current, version)));
    }
    // A version that gives numbers at all gives at least one.
    if (const auto numbers = ledgrin::VersionNumbers(version))
        check(!numbers->empty());
    return 0;
}
