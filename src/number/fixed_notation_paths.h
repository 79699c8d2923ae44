// The plain path of WriteFixed, for the tests and fuzzers that hold the two
// equal; the program itself writes only through WriteFixed.
#pragma once

#include <cstddef>

#include "number/number.h"
#include "number/text_buffer.h"

namespace velta {

// The text of WriteFixed, with the scaled value always computed from the
// double's exact binary value in wide-integer arithmetic. WriteFixed scales
// with one rounded product of doubles where that is known to give the same
// 40-bit value.
void WriteFixedExact(TextBuffer& out, Number value, std::size_t width, int decimals);

}  // namespace velta
