// Ctrl-C as the streams see it. The system's handler (textio/system_io.h)
// only counts it; the read and write requests ask InterruptStops and leave
// InterruptPending, so the run ends between lines and never from inside a
// stream step.
#pragma once

#include <atomic>

namespace velta {

// The number of Ctrl-C (and on Windows Ctrl-Break) seen, up to 2. Lock-free,
// so a POSIX signal handler and a Windows handler thread may both change it.
extern std::atomic<int> interruptCount;

// One more Ctrl-C, counted up to 2.
void CountInterrupt();

// Where a Ctrl-C meets the run.
enum class InterruptPoint {
  Read,   // a read request, or a point where the report holds whole lines
          // and no read comes: between the groups of -u, the end of the run
  Write,  // a write request: a block of the report on its way out
};

// The one Ctrl-C rule, on every system: the first Ctrl-C ends the run at the
// next read, so that the report stops at a line end, and lets a block on its
// way out go whole; the second gives up a write that is stuck. True when
// count Ctrl-C stop the run at point.
constexpr bool InterruptStops(InterruptPoint point, int count) {
  return count >= (point == InterruptPoint::Read ? 1 : 2);
}

// The same for the Ctrl-C seen so far.
inline bool InterruptStops(InterruptPoint point) {
  return InterruptStops(point, interruptCount.load());
}

}  // namespace velta
