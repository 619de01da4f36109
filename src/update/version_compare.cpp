/*
 * Turns version texts into lists of numbers and compares them part by part, ignoring everything
 * from the first dash on.
 */
#include "update/version_compare.h"

#include <algorithm>

namespace ledgrin {

std::optional<std::vector<quint32>> VersionNumbers(const QString& version) {
    const qsizetype dash = version.indexOf(QLatin1Char('-'));
    const QString numbers = dash < 0 ? version : version.left(dash);
    std::vector<quint32> result;
    quint32 value = 0;
    int digits = 0;
    for (qsizetype i = 0; i <= numbers.size(); ++i) {
        if (i == numbers.size() || numbers.at(i) == u'.') {
            if (digits == 0)
                return std::nullopt; // "", "3..4", ".3", "3."
            result.push_back(value);
            value = 0;
            digits = 0;
            continue;
        }
        const char16_t c = numbers.at(i).unicode();
        // At most nine digits keeps value below 1,000,000,000, so value * 10 + digit cannot
        // overflow quint32. For example, "1234567890" is refused.
        if (c < u'0' || c > u'9' || ++digits > 9)
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return result;
}

bool IsNewerVersion(const QString& remote, const QString& current) {
    const auto a = VersionNumbers(remote);
    const auto b = VersionNumbers(current);
    // An unreadable version on either side never counts as newer.
    if (!a || !b)
        return false;
    const size_t count = std::max(a->size(), b->size());
    for (size_t i = 0; i < count; ++i) {
        const quint32 x = i < a->size() ? (*a)[i] : 0;
        const quint32 y = i < b->size() ? (*b)[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace ledgrin
