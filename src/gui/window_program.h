#pragma once

#include <QStringList>

namespace ledgrin {

// The windowed start: the application object, the settings, the main window
// with the command line's files loaded, the first idle moment, the message
// loop. Returns the program's exit status once the window has closed.
int RunWindow(int& argc, char** argv, const QStringList& arguments);

} // namespace ledgrin
