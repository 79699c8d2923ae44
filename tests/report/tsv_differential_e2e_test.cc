// The tab-separated report held to the standard one: random logs run with
// and without -t under every mix of -i, -j, -u and -v (and after -s or -x,
// which -t overrides). Each row, split at its tabs and its command unescaped,
// must be the matching standard or short line's fields with their blanks
// trimmed; the exit code and the console must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_binary.h"
#include "support/tsv_rows.h"

namespace velta {
namespace {

using testing::RunResult;
using testing::RunVelta;

// Names with the bytes a row must escape or pass through, blanks only,
// leading blanks, and keys that differ only in trailing blanks (a short line
// is all key).
const std::string_view Names[] = {
    "ASM",    "CC",        "A\tB", "C:\\DOS\\", "LF\nIN",   "\xFF\xE9TE\x80",
    "  LEAD", "TWO WORDS", "",     "\\t\\n",    "END\t",    "X",
    "X ",     "WIDE",      "MANY", "\x01\x7F",  "**others", "TAB\t\t\t\t\t\t\t\t"};

class TsvLogs {
 public:
  explicit TsvLogs(unsigned seed) : random_(seed) {}

  std::string Log() {
    std::vector<std::string> lines;
    std::size_t groups = 1 + Pick(12);
    for (std::size_t g = 0; g < groups; ++g) {
      std::string_view name = Names[Pick(std::size(Names))];
      bool bare = Pick(10) == 0;  // a line of the key alone, shorter than 12
      bool mixedSigns = Pick(6) == 0;
      std::size_t count = 1 + Pick(5);
      for (std::size_t i = 0; i < count; ++i)
        lines.push_back(bare ? std::string(name) : LineOf(name, mixedSigns, i));
    }
    // A third of the logs are not sorted: a sorted run writes more groups,
    // -u the groups of the sorted log.
    if (Pick(3) == 0) std::shuffle(lines.begin(), lines.end(), random_);
    std::string log;
    for (const std::string& line : lines) log += line + "\r\n";
    return log;
  }

  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  std::string Pair(unsigned bound) {
    char text[3];
    std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(Pick(bound)));
    return text;
  }

  std::string Hex() {
    static const char* wide[] = {"FFFF", "ffff", "0000", "8000"};
    if (Pick(4) == 0) return wide[Pick(std::size(wide))];
    char text[5];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(Pick(0x400)));
    return text;
  }

  // Counts of every kind (2E9 twice in a group takes its runs beyond 32
  // bits: the run ends with an error); in a group of mixed signs, a large count and then
  // nearly as large a negative one, whose few runs leave averages far wider
  // than their columns.
  std::string Count(bool mixedSigns, std::size_t index) {
    if (mixedSigns) return index % 2 == 0 ? "99999" : "-9998";
    static const char* counts[] = {"",      "",      "",      "",      "    0", "    2", "   17",
                                   "  2.5", "99999", "  1E5", "   -3", "  3E4", "  abc", "  2E9"};
    return counts[Pick(std::size(counts))];
  }

  std::string LineOf(std::string_view name, bool mixedSigns, std::size_t index) {
    std::string line(name);
    line.resize(12, ' ');
    line += " carried-" + Pair(100) + "        ";
    line +=
        Pick(5) == 0 ? "99:99:99.99" : Pair(3) + ":" + Pair(60) + ":" + Pair(60) + "." + Pair(100);
    line += " " + Hex() + " " + Hex() + " " + Hex();
    std::string count = Count(mixedSigns, index);
    if (!count.empty()) line += " " + count;
    return line;
  }

  std::mt19937 random_;
};

struct Mix {
  std::vector<std::string> standard;  // the options of the standard report
  std::vector<std::string> tabbed;    // the same report as rows
  bool headings;
  bool short_;
};

// Every subset of -i, -j, -u and -v, with -t after them; and the same after
// -s and after -x, which clear nothing given after them and set -v, and which
// the later -t overrides.
std::vector<Mix> Mixes() {
  std::vector<Mix> mixes;
  const char* letters[] = {"-i", "-j", "-u", "-v"};
  for (unsigned bits = 0; bits < 16; ++bits) {
    std::vector<std::string> options;
    for (unsigned b = 0; b < 4; ++b)
      if (bits & (1u << b)) options.push_back(letters[b]);
    bool short_ = (bits & 1u) != 0;
    bool headings = (bits & 8u) == 0;
    std::vector<std::string> tabbed = options;
    tabbed.push_back("-t");
    mixes.push_back({options, tabbed, headings, short_});
    for (const char* summaryOption : {"-s", "-x"}) {
      std::vector<std::string> summary = {summaryOption};
      summary.insert(summary.end(), tabbed.begin(), tabbed.end());
      std::vector<std::string> standard = options;
      standard.push_back("-v");
      mixes.push_back({standard, summary, false, short_});
    }
  }
  return mixes;
}

std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& arg : args) shown += " " + arg;
  return shown;
}

// The differences of the rows from the lines: "" when there are none.
std::string Differences(const RunResult& standard, const RunResult& tabbed, const Mix& mix) {
  if (tabbed.exitCode != standard.exitCode) return "exit codes differ";
  if (tabbed.console != standard.console) return "consoles differ";
  return testing::TsvRowsDiffer(standard.out, tabbed.out, standard.exitCode, mix.headings,
                                !mix.short_);
}

// Each case starts two processes.
#if defined(_WIN32)
constexpr int LogsPerSeed = 2;
#else
constexpr int LogsPerSeed = 8;
#endif

class TsvDifferentialTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(TsvDifferentialTest, RowsAreTheStandardLinesFields) {
  TsvLogs logs(GetParam());
  const std::vector<Mix> mixes = Mixes();
  int cases = 0;
  int differing = 0;
  // What the cases that agreed compared: distinct reports and exit codes.
  std::set<std::string> rowsCompared;
  std::set<int> exitCodes;
  for (int log = 0; log < LogsPerSeed; ++log) {
    std::string input = logs.Log();
    for (const Mix& mix : mixes) {
      RunResult standard = RunVelta(input, mix.standard);
      RunResult tabbed = RunVelta(input, mix.tabbed);
      ++cases;
      std::string differences = Differences(standard, tabbed, mix);
      if (differences.empty()) {
        rowsCompared.insert(tabbed.out);
        exitCodes.insert(tabbed.exitCode);
        continue;
      }
      ++differing;
      ADD_FAILURE() << "log " << log << ", velta" << Shown(mix.tabbed) << ": " << differences;
    }
  }
  EXPECT_EQ(differing, 0);
  // Each log's rows differ at least with and without the header row and the
  // call averages; a run-time error may end some of them alike.
  EXPECT_GE(rowsCompared.size(), static_cast<std::size_t>(LogsPerSeed * 4));
  EXPECT_TRUE(exitCodes.contains(0));
  RecordProperty("cases", cases);
  RecordProperty("differing", differing);
  std::printf("tsv differential, seed %u: %d cases, %d differing\n", GetParam(), cases, differing);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TsvDifferentialTest,
                         ::testing::Values(26u, 1992u, 7u, 42u, 2026u, 99u, 5u, 314u));

}  // namespace
}  // namespace velta
