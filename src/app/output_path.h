#pragma once

#include <QString>

namespace ledgrin {

// Where an OFX file may be written. The file is written beside its target and
// renamed over it, so whatever stands at the path is replaced: that must be a
// regular file (a symbolic link to one keeps pointing at it) or nothing yet.

// Why the OFX file cannot be written at path, as the end of the sentence
// "Cannot save to this file: ..."; empty when it can. Looks at the disk only,
// never changes it.
QString OutputPathProblem(const QString& path);

} // namespace ledgrin
