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

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the report ends with a line end";
  return lines;
}

TEST(SummaryRoundTripE2eTest, ASummaryReadsBackAsTheSameGroups) {
  std::string log = testing::ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  ASSERT_FALSE(log.empty());
  testing::RunResult first = testing::RunVelta(log, {"-s"});
  testing::RunResult second = testing::RunVelta(first.out, {"-s"});
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  std::vector<std::string> once = SplitLines(first.out);
  std::vector<std::string> twice = SplitLines(second.out);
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
