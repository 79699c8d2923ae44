// The elapsed-time and hex-count forms of a summary line, the inverse of the
// record decoders. Both truncate; neither rounds. They take plain doubles:
// their scaling (x * 100, x / 3600, ...) never stops the run, whatever x is.
#pragma once

#include "number/text_buffer.h"

namespace velta {

// hh:mm:ss.cc, each piece taken from the whole value: 11 bytes for a
// non-negative value (hours modulo 100); longer for a negative one.
void FormatTime(TextBuffer& out, double seconds);

// Four hex digits, most significant first, each from its own quotient:
// the whole part modulo 16^4 for a non-negative value.
void FormatHex4(TextBuffer& out, double value);

}  // namespace velta
