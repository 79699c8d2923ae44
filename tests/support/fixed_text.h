// The text WriteFixed and WriteFixedExact make of one value, for tests that
// hold the two paths, or another formatter, equal.
#pragma once

#include <cstddef>
#include <string>

#include "number/fixed_notation.h"
#include "number/fixed_notation_paths.h"
#include "number/number_text.h"
#include "number/text_buffer.h"

namespace velta::testing {

inline std::string FixedText(double value, std::size_t width, int decimals) {
  TextBuffer out;
  WriteFixed(out, Number(value), width, decimals);
  return std::string(out.View());
}

inline std::string FixedExactText(double value, std::size_t width, int decimals) {
  TextBuffer out;
  WriteFixedExact(out, Number(value), width, decimals);
  return std::string(out.View());
}

}  // namespace velta::testing
