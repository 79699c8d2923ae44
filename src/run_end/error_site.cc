/*
 * Ties a site to the stream whose step it checks, gives the site for a stream failure noticed
 * late, and writes a site as location text.
 */
#include "run_end/error_site.h"

namespace velta {

IoStream StreamOfSite(ErrorSite site) {
  switch (site) {
    case ErrorSite::OpenConsole:
    case ErrorSite::Banner:
    case ErrorSite::UsageText:
    case ErrorSite::LateConsole:
      return IoStream::Console;
    case ErrorSite::SetInputBuffer:
    case ErrorSite::FirstAtEnd:
    case ErrorSite::FirstReadLine:
    case ErrorSite::NextAtEnd:
    case ErrorSite::NextReadLine:
    case ErrorSite::LateInput:
      return IoStream::Input;
    case ErrorSite::SetOutputBuffer:
    case ErrorSite::Headings:
    case ErrorSite::GroupLine:
    case ErrorSite::FinalWriteOut:
    case ErrorSite::LateOutput:
      return IoStream::Output;
    // A new site of a stream needs a case above: if it landed here, its error number would be
    // taken for one of the program's own.
    default:
      return IoStream::None;
  }
}

ErrorSite LateSiteOf(IoStream stream) {
  switch (stream) {
    case IoStream::Input:
      return ErrorSite::LateInput;
    case IoStream::Console:
      return ErrorSite::LateConsole;
    default:
      return ErrorSite::LateOutput;
  }
}

void FormatLocation(ErrorSite site, char out[9]) {
  constexpr char HexDigits[] = "0123456789ABCDEF";
  unsigned value = static_cast<unsigned>(site);
  const char fixed[5] = {'0', '0', '0', '0', ':'};
  for (int i = 0; i < 5; ++i) out[i] = fixed[i];
  // Highest digit first: for 0x0030 the shifts 12, 8, 4 and 0 give 0, 0, 3, 0. No terminating zero
  // follows.
  for (int i = 0; i < 4; ++i) out[5 + i] = HexDigits[(value >> (12 - 4 * i)) & 0xF];
}

}  // namespace velta
