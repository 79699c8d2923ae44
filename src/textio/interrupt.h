// Ctrl-C. The handler only records the signal; the stream code acts on it
// where it reads or waits on a descriptor, so no buffer is half written.
#pragma once

#include <csignal>

namespace velta {

extern volatile std::sig_atomic_t interruptRequested;

// SIGINT recorded without restarting reads, SIGPIPE and SIGXFSZ ignored.
void InstallSignalHandling();

// Ends the run with exit code 255 and no message, after writing out what the
// report buffer holds. A second interrupt during that write-out just returns,
// so that the first end completes.
void EndOnInterrupt();

}  // namespace velta
