/*
 * Returns the LEDGRIN_VERSION macro's text, fixed at compile time.
 */
#include "app/version.h"

namespace ledgrin {

QString applicationVersion() {
    return QStringLiteral(LEDGRIN_VERSION);
}

} // namespace ledgrin
