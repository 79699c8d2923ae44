#include "report/report_traps.h"

#include <gtest/gtest.h>

namespace velta {
namespace {

struct ShowCase {
  double time, reads, writes, misc;
  std::int32_t runs;
  bool shown;
};

// The summary's fields hold a time below 100 hours and calls up to FFFF a
// run, neither below 0; an average is looked at, not a sum.
TEST(ReportTrapsTest, SummaryCanShowAveragesWithinItsFields) {
  const ShowCase cases[] = {
      {0, 0, 0, 0, 1, true},
      {359999.99, 65535, 65535, 65535, 1, true},
      {359999.999, 65535.9, 0, 0, 1, true},  // cut to its units
      {360000, 0, 0, 0, 1, false},
      {719999.98, 0, 0, 0, 2, true},
      {720000, 0, 0, 0, 2, false},
      {0, 65536, 0, 0, 1, false},
      {0, 0, 65536, 0, 1, false},
      {0, 0, 0, 131072, 2, false},
      {0, 0, 0, 131071, 2, true},
      {-0.01, 0, 0, 0, 1, false},
      {0, -1, 0, 0, 1, false},
      {-10, 0, 0, 0, -2, true},  // negative runs of negative times: 5 s a run
      {10, 0, 0, 0, -2, false},
  };
  for (const ShowCase& c : cases) {
    GroupTotals totals;
    totals.time = Number(c.time);
    totals.reads = Number(c.reads);
    totals.writes = Number(c.writes);
    totals.misc = Number(c.misc);
    totals.runs = c.runs;
    EXPECT_EQ(SummaryCanShow(totals), c.shown)
        << c.time << " " << c.reads << " " << c.writes << " " << c.misc << " / " << c.runs;
  }
  EXPECT_TRUE(ReportTrapWords(ReportTrap::SummaryCannotShow).lineless);
}

}  // namespace
}  // namespace velta
