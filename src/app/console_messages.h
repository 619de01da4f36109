#pragma once

#include "app/messages.h"

#include <cstdio>

namespace ledgrin {

// The text the command line shows for a message text: the window's texts that
// point at its controls ("click Paste", "the source tab") are worded for the
// command line; any other text comes back as it is.
QString CommandLineWording(const QString& text);

// Messages of a run without a window: one line on a stream (standard error),
// "ledgrin: SUBJECT: TEXT" or "ledgrin: SUBJECT: TEXT: CAUSE", with the
// message's console text where it has one. Nothing waits for the user.
class TConsoleMessages : public IMessageSink {
public:
    explicit TConsoleMessages(std::FILE* stream = stderr) : FStream(stream) {}
    void ShowAppMessage(const TAppMessage& message) override;
    // How many messages marked as errors were shown.
    int ErrorCount() const { return FErrors; }

private:
    std::FILE* FStream;
    int FErrors = 0;
};

} // namespace ledgrin
