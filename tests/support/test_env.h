#pragma once

#include <QString>

namespace ledgrin::test {

// The project's source folder (for fixtures under examples/ and tests/).
QString sourceDir();
// The build folder (the built `ledgrin` program lives in src/cli/ below it).
QString binaryDir();
// ../shared beside the project (or beside the folder holding this worktree),
// or an empty text when it is absent. LEDGRIN_SHARED_DIR, when set, is used
// instead; set but empty, it makes the run one without ../shared.
QString sharedDir();
// The temporary XDG config folder this test process runs in (removed at exit).
QString configDir();

} // namespace ledgrin::test
