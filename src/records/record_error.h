// What a line, a group or the key table met that ends the run, or under -u
// ends the line's key: a range error of the number type, or the records' own.
// The run-time error number and site of each are the driver's to choose.
#pragma once

#include <cstdint>

#include "number/number.h"

namespace velta {

enum class RecordError : std::uint8_t {
  None,
  // RangeError's values, in its order.
  SumTooLarge,
  ProductTooLarge,
  QuotientTooLarge,
  DivisionByZero,
  IntegerTooLarge,
  // A group's run count beyond the 32-bit range.
  RunsTooMany,
  // -u: the first line of a new key when the key table is full.
  TooManyKeys,
  // -u: memory for the key table, or for its key order, could not be had.
  OutOfMemory,
};

constexpr RecordError RecordErrorOf(RangeError error) { return static_cast<RecordError>(error); }
static_assert(RecordErrorOf(RangeError::None) == RecordError::None);
static_assert(RecordErrorOf(RangeError::IntegerTooLarge) == RecordError::IntegerTooLarge);

}  // namespace velta
