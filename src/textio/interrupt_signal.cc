/*
 * Counts Ctrl-C with a lock-free compare-and-swap loop, so presses arriving together cannot push
 * the count past 2.
 */
#include "textio/interrupt_signal.h"

namespace velta {

std::atomic<int> interruptCount = 0;

static_assert(std::atomic<int>::is_always_lock_free, "counted from a signal handler");

void CountInterrupt() {
  int seen = interruptCount.load();
  while (seen < 2 && !interruptCount.compare_exchange_weak(seen, seen + 1)) {
  }
}

}  // namespace velta
