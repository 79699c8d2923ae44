// What a run-time error means, in words for the console: the line that
// follows the run-time error line, "velta: " + what happened + "; " + what
// to do.
#pragma once

#include <string_view>

#include "number/text_buffer.h"
#include "run_end/error_site.h"
#include "textio/system_io.h"

namespace velta {

// Appends the words for errorNumber, met at site. At a stream's site the
// number is the stream's own (101, 102) or the system's, which kind says
// the meaning of and systemMessage gives in the system's words, for an
// error of no kind of its own. Elsewhere it is the program's own; one it
// does not know gets words that send the error line to the maintainers.
void AppendErrorWords(TextBuffer& out, int errorNumber, ErrorSite site, SystemErrorKind kind,
                      std::string_view systemMessage);

// True when errorNumber, met at site, is the system's: at a stream's site
// any number but the stream's own, as AppendErrorWords tells them apart.
bool IsSystemErrorNumber(int errorNumber, ErrorSite site);

}  // namespace velta
