// Ctrl-C as the streams see it. The handler only counts the signal; the read
// and write requests look at the count and leave InterruptPending, so the run
// ends between lines and never from inside a stream step.
#pragma once

#include <csignal>

namespace velta {

// The number of Ctrl-C seen, counted up to 2.
extern volatile std::sig_atomic_t interruptRequested;

// SIGINT counted without restarting reads; SIGPIPE and SIGXFSZ ignored so
// that their failures come back as error numbers.
void InstallSignalHandling();

}  // namespace velta
