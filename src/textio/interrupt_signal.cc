#include "textio/interrupt_signal.h"

namespace velta {

std::atomic<int> interruptRequested = 0;

static_assert(std::atomic<int>::is_always_lock_free, "counted from a signal handler");

void CountInterrupt() {
  int seen = interruptRequested.load();
  while (seen < 2 && !interruptRequested.compare_exchange_weak(seen, seen + 1)) {
  }
}

}  // namespace velta
