#include "run_end/exit_code.h"

#include "run_end/error_words.h"
#include "textio/pending_io.h"
#include "textio/system_io.h"

namespace velta {

namespace {

// Every exit code that velta gives of its own, a run that went well among
// them.
constexpr int OwnExitCodes[] = {
    0,
    ErrorShortWrite,
    ErrorWriteTookNothing,
    ErrorDivisionByZero,
    ErrorOutOfMemory,
    ErrorNumberOverflow,
    ErrorIntegerRange,
    ErrorRunsOverflow,
    ExitOptionsNotUnderstood,
    ExitNotClean,
    ErrorTooManyKeys,
    ExitInterrupted,
};

}  // namespace

int ExitCodeOf(RunFault fault) {
  if (!IsSystemErrorNumber(fault.errorNumber, fault.site)) return fault.errorNumber;
  return ExitCodeOfSystemError(fault.errorNumber, OwnExitCodes);
}

}  // namespace velta
