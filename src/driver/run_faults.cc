/*
 * Maps a record error to the number and site that end the run, through one switch without a
 * default, so a value it does not list reaches the abort too.
 */
#include "driver/run_faults.h"

#include <cstdlib>

namespace velta {

RunFault RunFaultOf(RecordError error) {
  switch (error) {
    // The three overflows share one number, so only the site tells them apart.
    case RecordError::SumTooLarge:
      return {ErrorNumberOverflow, ErrorSite::Add};
    case RecordError::ProductTooLarge:
      return {ErrorNumberOverflow, ErrorSite::Multiply};
    case RecordError::QuotientTooLarge:
      return {ErrorNumberOverflow, ErrorSite::Divide};
    // Shares its site with QuotientTooLarge; here the number makes the difference.
    case RecordError::DivisionByZero:
      return {ErrorDivisionByZero, ErrorSite::Divide};
    case RecordError::IntegerTooLarge:
      return {ErrorIntegerRange, ErrorSite::TruncateToInteger};
    case RecordError::RunsTooMany:
      return {ErrorRunsOverflow, ErrorSite::RunsSum};
    case RecordError::TooManyKeys:
      return {ErrorTooManyKeys, ErrorSite::KeyTableFull};
    case RecordError::OutOfMemory:
      return {ErrorOutOfMemory, ErrorSite::KeyTableMemory};
    case RecordError::None:
      break;
  }
  // None is no fault, and every caller tests for it first.
  std::abort();
}

}  // namespace velta
