#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velta {
namespace {

// The result's views point into args, which the caller keeps alive.
OptionsResult Read(const std::vector<std::string>& args) {
  // The first element stands where a program's name does. No null pointer follows the last
  // argument, so the count passed below is the only mark of the end.
  std::vector<const char*> argv = {"velta"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return ReadOptions(static_cast<int>(argv.size()), argv.data());
}

struct FlagsCase {
  std::vector<std::string> args;
  bool excludeIo, noHeadings, combineSingles, summaryFormat;
  bool exactSummary = false;
  bool unsortedInput = false;
  bool failOnTraps = false;
  bool tabSeparated = false;
};

TEST(OptionsTest, FlagsActInOrder) {
  const FlagsCase cases[] = {
      {{}, false, false, false, false},
      {{"-i"}, true, false, false, false},
      {{"/i"}, true, false, false, false},
      {{"-I"}, true, false, false, false},
      {{"i"}, true, false, false, false},
      {{"include"}, true, false, false, false},
      {{"-iv"}, true, false, false, false},
      {{"-v"}, false, true, false, false},
      {{"-j"}, false, false, true, false},
      {{"-s"}, false, true, false, true},
      {{"-s", "-j"}, false, true, true, true},
      {{"-j", "-s"}, false, true, false, true},
      {{"-s", "-i"}, true, true, false, true},
      {{"-i", "-s"}, false, true, false, true},
      {{"-i\t-v"}, true, true, false, false},
      {{" -j  -v "}, false, true, true, false},
      {{"", "-v"}, false, true, false, false},
      // -x is -s that also marks the summary exact; the later of the two decides.
      {{"-x"}, false, true, false, true, true},
      {{"/X"}, false, true, false, true, true},
      {{"-i", "-j", "-x"}, false, true, false, true, true},
      {{"-x", "-j"}, false, true, true, true, true},
      {{"-x", "-i"}, true, true, false, true, true},
      {{"-s", "-x"}, false, true, false, true, true},
      {{"-x", "-s"}, false, true, false, true, false},
      {{"-x", "-j", "-s"}, false, true, false, true, false},
      // -u sets its own flag and touches no other, wherever it stands.
      {{"-u"}, false, false, false, false, false, true},
      {{"/U"}, false, false, false, false, false, true},
      {{"unsorted"}, false, false, false, false, false, true},
      {{"-uv"}, false, false, false, false, false, true},
      {{"-u", "-s"}, false, true, false, true, false, true},
      {{"-i", "-j", "-u"}, true, false, true, false, false, true},
      {{"-s", "-u", "-j"}, false, true, true, true, false, true},
      // -c likewise; -s and -x after it keep it.
      {{"-c"}, false, false, false, false, false, false, true},
      {{"/C"}, false, false, false, false, false, false, true},
      {{"clean"}, false, false, false, false, false, false, true},
      {{"-c", "-x", "-u"}, false, true, false, true, true, true, true},
      {{"-i", "-j", "-c", "-s"}, false, true, false, true, false, false, true},
      // -t chooses the layout alone; the later of -s, -x and -t decides it,
      // and what -s did to -i, -j and -v stays done.
      {{"-t"}, false, false, false, false, false, false, false, true},
      {{"/T"}, false, false, false, false, false, false, false, true},
      {{"tabs"}, false, false, false, false, false, false, false, true},
      {{"-i", "-j", "-t", "-v", "-u"}, true, true, true, false, false, true, false, true},
      {{"-t", "-i"}, true, false, false, false, false, false, false, true},
      {{"-s", "-t"}, false, true, false, false, false, false, false, true},
      {{"-x", "-t"}, false, true, false, false, false, false, false, true},
      {{"-s", "-j", "-t"}, false, true, true, false, false, false, false, true},
      {{"-t", "-s"}, false, true, false, true, false, false, false, false},
      {{"-t", "-x"}, false, true, false, true, true, false, false, false},
      {{"-t", "-s", "-t"}, false, true, false, false, false, false, false, true},
  };
  for (const FlagsCase& c : cases) {
    OptionsResult result = Read(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    ASSERT_FALSE(result.badOption) << shown;
    EXPECT_EQ(result.options.excludeIo, c.excludeIo) << shown;
    EXPECT_EQ(result.options.noHeadings, c.noHeadings) << shown;
    EXPECT_EQ(result.options.combineSingles, c.combineSingles) << shown;
    EXPECT_EQ(result.options.summaryFormat, c.summaryFormat) << shown;
    EXPECT_EQ(result.options.exactSummary, c.exactSummary) << shown;
    EXPECT_EQ(result.options.unsortedInput, c.unsortedInput) << shown;
    EXPECT_EQ(result.options.failOnTraps, c.failOnTraps) << shown;
    EXPECT_EQ(result.options.tabSeparated, c.tabSeparated) << shown;
  }
}

struct BadCase {
  std::vector<std::string> args;
  std::string shown;
};

TEST(OptionsTest, BadOptionsStopAtTheFirstAndShowIt) {
  // 90 bytes, to reach past the cut at 80. The cut comes before the leading dash is dropped, so
  // with a dash only 79 bytes of this text remain.
  const std::string long90 = "q" + std::string(89, 'y');
  const BadCase cases[] = {
      {{"--i"}, "-i"},
      {{"/?"}, "?"},
      {{"-"}, ""},
      {{"/"}, ""},
      {{"-q", "-i"}, "q"},
      {{"-i", "-q"}, "q"},
      {{"\"-i\""}, "\"-i\""},
      {{"\xE9t\xE9"}, "\xE9t\xE9"},
      {{"-\xC9"}, "\xC9"},
      {{long90}, long90.substr(0, 80)},
      {{"-" + long90}, long90.substr(0, 79)},
      {{"-i -q -v"}, "q"},
      {{"-u", "-q"}, "q"},
  };
  for (const BadCase& c : cases) {
    OptionsResult result = Read(c.args);
    EXPECT_TRUE(result.badOption) << c.shown;
    EXPECT_EQ(result.badParameter, c.shown);
  }
}

struct CheckCase {
  std::vector<std::string> args;
  bool badOption;
  bool checkAsked;
};

// A run that was given -c fails when its options cannot be read: -c counts
// wherever it stands, after the bad parameter too, and by its letter alone,
// as every option does.
TEST(OptionsTest, CheckIsSeenInEveryParameter) {
  const CheckCase cases[] = {
      {{"-c", "-x"}, false, true},
      {{"-c", "-x", "a.log"}, true, true},
      {{"a.log", "-c"}, true, true},
      // "/var/..." is -v: no bad option, so the empty log's note is what fails it.
      {{"-c", "-x", "/var/log/quarix.log"}, false, true},
      {{"-x a.log	/C"}, true, true},
      {{"-q", "check"}, true, true},
      {{"-q", "--c"}, true, false},
      {{"-q", "-"}, true, false},
      {{"-x", "a.log"}, true, false},
      {{"-u", "-v"}, false, false},
  };
  for (const CheckCase& c : cases) {
    OptionsResult result = Read(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(result.badOption, c.badOption) << shown;
    EXPECT_EQ(result.checkAsked, c.checkAsked) << shown;
  }
}

}  // namespace
}  // namespace velta
