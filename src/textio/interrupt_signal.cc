#include "textio/interrupt_signal.h"

#include <csignal>

namespace velta {

volatile std::sig_atomic_t interruptRequested = 0;

namespace {

// Counts up to two: the second interrupt abandons a write that is stuck.
extern "C" void RecordInterrupt(int) {
  if (interruptRequested < 2) interruptRequested = interruptRequested + 1;
}

}  // namespace

void InstallSignalHandling() {
  struct sigaction action = {};
  action.sa_handler = RecordInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace velta
