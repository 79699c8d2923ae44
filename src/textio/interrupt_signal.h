// Ctrl-C as the streams see it. The system's handler (textio/system_io.h)
// only counts it; the read and write requests look at the count and leave
// InterruptPending, so the run ends between lines and never from inside a
// stream step.
#pragma once

#include <atomic>

namespace velta {

// The number of Ctrl-C seen, counted up to 2. Lock-free, so a POSIX signal
// handler and a Windows handler thread may both change it.
extern std::atomic<int> interruptRequested;

// One more Ctrl-C, up to two: the second abandons a write that is stuck.
void CountInterrupt();

}  // namespace velta
