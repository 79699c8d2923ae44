/*
 * Feeds record errors to RunFaultOf one by one and compares the number and site it returns with
 * the pair expected for each; a death test covers the value that has no pair.
 */
#include "driver/run_faults.h"

#include <gtest/gtest.h>

namespace velta {
namespace {

struct FaultCase {
  RecordError error;
  int errorNumber;
  ErrorSite site;
};

TEST(RunFaultsTest, EachRecordErrorEndsTheRunWithItsNumberAndSite) {
  // Number and site are both needed: SumTooLarge and ProductTooLarge share ErrorNumberOverflow and
  // differ by site, while QuotientTooLarge and DivisionByZero share ErrorSite::Divide and differ
  // by number.
  const FaultCase cases[] = {
      {RecordError::SumTooLarge, ErrorNumberOverflow, ErrorSite::Add},
      {RecordError::ProductTooLarge, ErrorNumberOverflow, ErrorSite::Multiply},
      {RecordError::QuotientTooLarge, ErrorNumberOverflow, ErrorSite::Divide},
      {RecordError::DivisionByZero, ErrorDivisionByZero, ErrorSite::Divide},
      {RecordError::IntegerTooLarge, ErrorIntegerRange, ErrorSite::TruncateToInteger},
      {RecordError::RunsTooMany, ErrorRunsOverflow, ErrorSite::RunsSum},
      {RecordError::TooManyKeys, ErrorTooManyKeys, ErrorSite::KeyTableFull},
      {RecordError::OutOfMemory, ErrorOutOfMemory, ErrorSite::KeyTableMemory},
  };
  for (const FaultCase& c : cases) {
    RunFault fault = RunFaultOf(c.error);
    // The enum's integer value tells which row failed, and EXPECT lets the rows after it still
    // run.
    EXPECT_EQ(fault.errorNumber, c.errorNumber) << static_cast<int>(c.error);
    EXPECT_EQ(fault.site, c.site) << static_cast<int>(c.error);
  }
}

// None is no error: asking for its fault is a caller's mistake, never taken
// for running out of memory.
TEST(RunFaultsTest, NoneIsNoFault) { EXPECT_DEATH(RunFaultOf(RecordError::None), ""); }

}  // namespace
}  // namespace velta
