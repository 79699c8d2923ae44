// Ctrl-C. The handler only records the signal; the stream code acts on it
// where it reads or waits on a descriptor, so no buffer is half written.
#pragma once

#include <csignal>

namespace velta {

// The number of Ctrl-C seen, counted up to 2.
extern volatile std::sig_atomic_t interruptRequested;

// SIGINT recorded without restarting reads, SIGPIPE and SIGXFSZ ignored.
void InstallSignalHandling();

// Ends the run with exit code 255 and no message, after writing out what the
// report buffer holds; called where the program reads, so the buffer holds
// whole lines. A call while that end is already under way just returns.
void EndOnInterrupt();

// A second Ctrl-C while a write waits on a descriptor that takes nothing: ends
// the process with exit code 255 at once, writing nothing more.
[[noreturn]] void AbandonOnInterrupt();

}  // namespace velta
