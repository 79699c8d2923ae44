#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velta {
namespace {

// The result's views point into args, which the caller keeps alive.
OptionsResult Read(const std::vector<std::string>& args) {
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
  }
}

struct BadCase {
  std::vector<std::string> args;
  std::string shown;
};

TEST(OptionsTest, BadOptionsStopAtTheFirstAndShowIt) {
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

}  // namespace
}  // namespace velta
