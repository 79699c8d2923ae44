// A summary is again an activity log: reading it back gives the same groups,
// run counts and counts, and times that drop at most one hundredth (the
// truncation of x * 100 in a double).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/record_fields.h"
#include "support/run_binary.h"

namespace velta {
namespace {

TEST(SummaryRoundTripE2eTest, ASummaryReadsBackAsTheSameGroups) {
  std::string log = testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  ASSERT_FALSE(log.empty());
  testing::RunResult first = testing::RunVelta(log, {"-s"});
  testing::RunResult second = testing::RunVelta(first.out, {"-s"});
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  std::vector<std::string> once = testing::ReportLines(first.out);
  std::vector<std::string> twice = testing::ReportLines(second.out);
  ASSERT_EQ(once.size(), twice.size());
  ASSERT_GE(once.size(), 12u);
  for (std::size_t i = 0; i < once.size(); ++i) {
    SCOPED_TRACE(once[i]);
    EXPECT_EQ(twice[i].substr(0, 12), once[i].substr(0, 12));  // the name
    EXPECT_EQ(twice[i].substr(43), once[i].substr(43));        // counts and run count
    double before = ElapsedSeconds(once[i]).value();
    double after = ElapsedSeconds(twice[i]).value();
    EXPECT_LE(after, before);
    EXPECT_GE(after, before - 0.0100001);
  }
}

}  // namespace
}  // namespace velta
