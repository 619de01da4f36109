#include "writing/ofx_encodings.h"

#include "model/codepage.h"

#include <array>

namespace ledgrin {

namespace {

using namespace Qt::StringLiterals;

// In drop-down order; the first entry is the fallback for unknown names.
const std::array<TOFXEncoding, 4> kEncodings = {{
    {"Western"_L1, "ENCODING:USASCII"_L1, "CHARSET:1252"_L1, kAnsiCharset, false},
    {"Unicode"_L1, "ENCODING:UTF-8"_L1, "CHARSET:CSUNICODE"_L1, "UTF-8", true},
    {"Hebrew"_L1, "ENCODING:USASCII"_L1, "CHARSET:1255"_L1, "windows-1255", false},
    {"Japanese"_L1, "ENCODING:USASCII"_L1, "CHARSET:932"_L1, "windows-932", false},
}};

} // namespace

const TOFXEncoding& FindOFXEncoding(const QString& name) {
    for (const TOFXEncoding& encoding : kEncodings) {
        if (name == encoding.Name)
            return encoding;
    }
    return kEncodings.front();
}

QStringList OFXEncodingNames() {
    QStringList names;
    for (const TOFXEncoding& encoding : kEncodings)
        names.append(encoding.Name);
    return names;
}

QString OFXEncodingChoice(const QString& stored) {
    return FindOFXEncoding(stored).Name;
}

} // namespace ledgrin
