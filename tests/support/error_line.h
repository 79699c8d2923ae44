// Death tests of a run-time error: the child's standard output, where the
// error line goes, is sent to standard error, where the death test reads it,
// and the pattern is the whole line of that error at that site.
#pragma once

#include <unistd.h>

#include <string>

#include "run_end/error_site.h"
#include "run_end/run_end.h"

namespace velta::testing {

// "Runtime error NNN at SSSS:LLLL." as a death test's pattern; on Windows the
// death test reads it back in text mode, without the CR. The end-to-end tests
// hold the exact bytes.
inline std::string ErrorLinePattern(int errorNumber, ErrorSite site) {
  char location[9];
  FormatLocation(site, location);
  return "Runtime error " + std::to_string(errorNumber) + " at " +
         std::string(location, sizeof location) + "\\.\r?\n";
}

// Called first in a death test's statement: the process ends as the program's
// does, with its error line where the death test sees it.
inline void ErrorLineToStandardError() {
  SetProcessEnd(nullptr);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace velta::testing
