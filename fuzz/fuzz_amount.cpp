// Amount recognition on any text: it must not crash or hang, a failure leaves 0,
// an amount is finite and within range, and what the strict reading accepts the
// lenient one reads the same.
#include "fuzz_support.h"
#include "reading/amounts/amount_helper.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace ledgrin;

using ledgrin::fuzz::cellText;
using ledgrin::fuzz::check;

namespace {

void checkReading(const QString& text, QChar separator) {
    double strictValue = -1, lenientValue = -1;
    const bool strict = TryStrToAmount(text, strictValue, true, separator);
    const bool lenient = TryStrToAmount(text, lenientValue, false, separator);
    for (const auto& [ok, value] : {std::pair(strict, strictValue), {lenient, lenientValue}}) {
        check(std::isfinite(value));
        check(ok ? value <= kMaxAmount : value == 0);
    }
    if (strict)
        check(lenient && lenientValue == strictValue);
    if (text.size() > 120)
        check(!strict && !lenient);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QString text = cellText(data + 1, size - 1, data[0] & 1);
    checkReading(text, u'.');
    checkReading(text, u',');
    checkReading(NormalizeAmountText(text), u'.');
    IsExponentNumber(text);
    IsAmount(text);
    StrToAmount(text);
    return 0;
}
