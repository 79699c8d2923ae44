// A regular output file that fills up is error 101 wherever the limit falls:
// inside a write-out (a short write) or right at its start (nothing stored).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "support/child_run.h"

namespace velta {
namespace {

TEST(FullFileE2eTest, ALimitAtABlockBoundaryIsError101) {
  std::string input;
  for (int i = 0; i < 600; ++i) input += "CMD" + std::to_string(100000 + i) + "\r\n";
  const std::string full = testing::RunVelta(input, {"-v", "-i"}).out;
  ASSERT_GT(full.size(), 20000u);
  for (rlim_t limit : {rlim_t{0}, rlim_t{10000}, rlim_t{20000}, rlim_t{15000}}) {
    testing::RunSpec run{{"-v", "-i"}, input, [limit] {
                           struct rlimit size = {limit, limit};
                           setrlimit(RLIMIT_FSIZE, &size);
                         }};
    testing::RunResult result = testing::RunVelta(run);
    EXPECT_EQ(result.exitCode, 101) << "limit " << limit;
    EXPECT_EQ(result.out, full.substr(0, limit)) << "limit " << limit;
  }
}

}  // namespace
}  // namespace velta
