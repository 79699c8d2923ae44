// The tab-separated report (-t) of the bundled logs as a user runs it, and
// how a run that fails ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_words.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

using testing::ReadFile;
using testing::RunResult;
using testing::RunVelta;

const std::string ActivityRows =
    "total_time\tavg_time\tavg_reads\tavg_writes\tavg_misc\truns\tcommand\n"
    "342.4\t4.45\t286\t171\t1086\t77\tASM\n"
    "387.7\t387.72\t82\t244\t1698\t1\tBACKUP\n"
    "1427.1\t23.78\t167\t105\t906\t60\tCC\n"
    "18.2\t0.21\t166\t271\t1243\t86\tCOPY\n"
    "4.4\t2.21\t142\t281\t1317\t2\tDIFF\n"
    "1158.4\t128.71\t630\t151\t754\t9\tEDIT\n"
    "2.8\t2.84\t573\t237\t1702\t1\tFIND\n"
    "68.9\t68.89\t88\t210\t1908\t1\tFORMAT\n"
    "112.7\t22.54\t482\t153\t1106\t5\tGREP\n"
    "95.2\t31.73\t742\t108\t1125\t3\tLINK\n"
    "2845.3\t24.96\t303\t170\t841\t114\tLS\n"
    "1.8\t0.92\t333\t86\t1102\t2\tMAKE\n"
    "1.7\t1.72\t726\t13\t120\t1\tPRINT\n"
    "78.2\t19.54\t202\t103\t1040\t4\tTYPE\n";

TEST(TsvE2eTest, TheBundledLogAsRows) {
  std::string log = ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  ASSERT_FALSE(log.empty());
  RunResult run = RunVelta(log, {"-t"});
  EXPECT_EQ(run.out, ActivityRows);
  EXPECT_EQ(run.console, testing::BannerLine);
  EXPECT_EQ(run.exitCode, 0);
}

// The bundled log in time order, read with -u, gives the rows of the sorted
// log under every option that -u leaves as it is.
TEST(TsvE2eTest, UnsortedGivesTheRowsOfTheSortedLog) {
  std::string sorted = ReadFile(VELTA_SOURCE_DIR "/examples/activity.log");
  std::string timed = ReadFile(VELTA_SOURCE_DIR "/examples/timed.log");
  ASSERT_FALSE(sorted.empty());
  ASSERT_NE(timed, sorted);
  const std::vector<std::vector<std::string>> mixes = {
      {"-t"}, {"-t", "-j"}, {"-i", "-t"}, {"-v", "-j", "-t"}, {"-s", "-t"}};
  for (const std::vector<std::string>& mix : mixes) {
    std::vector<std::string> unsorted = mix;
    unsorted.insert(unsorted.begin(), "-u");
    RunResult expected = RunVelta(sorted, mix);
    RunResult run = RunVelta(timed, unsorted);
    SCOPED_TRACE(mix.back() + " after " + mix.front());
    ASSERT_EQ(expected.exitCode, 0);
    EXPECT_FALSE(expected.out.empty());
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.console, expected.console);
    EXPECT_EQ(run.exitCode, 0);
  }
}

// A run-time error ends the rows written so far with the error line, which
// keeps its CR LF; the rows keep their LF.
TEST(TsvE2eTest, ARunTimeErrorFollowsTheRowsWritten) {
  const std::string log =
      "EDIT         x                 00:00:05.00 000A 0003 0032\r\n"
      "HUGE         x                 00:00:02.00 0000 0000 0000  1E38\r\n";
  RunResult run = RunVelta(log, {"-t", "-v"});
  EXPECT_EQ(run.out, "5.0\t5.00\t10\t3\t50\t1\tEDIT\nRuntime error 205 at 0000:0052.\r\n");
  EXPECT_EQ(run.console, testing::BannerLine + std::string(testing::NumberOverflowWords));
  EXPECT_EQ(run.exitCode, 205);
}

// A NUL in a name would end the row for a program that reads C strings, so
// it is escaped as the tab, the line ends and the backslash are.
TEST(TsvE2eTest, ANulInANameIsWrittenAsBackslashZero) {
  const std::string log =
      std::string("NUL\0NAME     x                 00:00:01.00 0001 0002 0003\r\n", 58);
  RunResult run = RunVelta(log, {"-t", "-v"});
  EXPECT_EQ(run.out, "1.0\t1.00\t1\t2\t3\t1\tNUL\\0NAME\n");
  EXPECT_EQ(run.console, testing::BannerLine);
  EXPECT_EQ(run.exitCode, 0);
}

// An empty log has the header row alone, as it has the headings alone.
TEST(TsvE2eTest, AnEmptyLogHasTheHeaderRowAlone) {
  RunResult run = RunVelta("", {"-t", "-i"});
  EXPECT_EQ(run.out, "total_time\tavg_time\truns\tcommand\n");
  EXPECT_EQ(run.console, testing::BannerLine + testing::EmptyInputNote);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace velta
