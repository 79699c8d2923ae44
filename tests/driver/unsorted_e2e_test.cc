// -u on logs in any order: the report is the one the same options give on
// velta's own lines of the input sorted stably by key, byte for byte, errors
// and their sites included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/report_run.h"
#include "support/error_words.h"
#include "support/own_lines.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

using testing::RunResult;
using testing::RunVelta;

// The size comes from the literal itself, so NUL bytes inside it are kept; building a string from
// the bare pointer would stop at the first one.
std::string operator""_b(const char* bytes, std::size_t size) { return std::string(bytes, size); }

// A line with every field: key (padded to 12), carried text (padded to 18),
// time, the three counts and, when not empty, the count text.
std::string Line(std::string key, std::string carried, std::string time = "00:00:01.00",
                 std::string count = "") {
  // resize also cuts, so longer texts lose their end. The columns are fixed by this: key at 0,
  // carried text at 13, time at 31 (12 + 1 + 18).
  key.resize(12, ' ');
  carried.resize(18, ' ');
  std::string line = key + " " + carried + time + " 0001 0002 0003";
  if (!count.empty()) line += " " + count;
  return line;
}

std::string Log(const std::vector<std::string>& lines) { return testing::JoinedWithCrLf(lines); }

// What the same options give on the lines sorted stably by key.
RunResult SortedRun(const std::string& input, const std::vector<std::string>& args) {
  // The lines are split and sorted first and then joined with CR LF, so odd line ends in input do
  // not reach this run. args must come without -u, or the run would be compared with itself in
  // kind.
  std::string sorted = Log(testing::SortedByKey(testing::OwnLines(input)));
  return RunVelta(sorted, args);
}

// at is the place of -u among the options: 0 puts it first, and a value past the end puts it last.
std::vector<std::string> WithU(std::vector<std::string> args, std::size_t at) {
  args.insert(args.begin() + static_cast<std::ptrdiff_t>(std::min(at, args.size())), "-u");
  return args;
}

// The notes on the input are taken out of both consoles, because the two runs read different
// bytes. The checks do not stop at a difference, so one call can report output, console and exit
// code together.
void ExpectSameRun(const RunResult& unsorted, const RunResult& sorted, const std::string& what) {
  EXPECT_EQ(unsorted.out, sorted.out) << what;
  EXPECT_EQ(testing::WithoutInputNotes(unsorted.console),
            testing::WithoutInputNotes(sorted.console))
      << what;
  EXPECT_EQ(unsorted.exitCode, sorted.exitCode) << what;
}

// The notes of a run with their line numbers left out, which count the lines
// in the order they were read.
std::string NotesWithoutLineNumbers(const std::string& console) {
  std::string notes;
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("velta: ")) notes += line + "\n";
  }
  return std::regex_replace(notes, std::regex("at line [0-9]+"), "at line L");
}

// The report lines of a run, for a look at single lines.
std::vector<std::string> Lines(const RunResult& result) { return testing::ReportLines(result.out); }

struct Case {
  std::string what;
  std::string input;
  std::vector<std::string> args;
  // Report lines the run must show, in this order, among its others.
  std::vector<std::string> expected;
  int exitCode = 0;
};

// Whether expected appears in lines in the same order.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  // at counts the expected lines found so far. Other lines may stand between them, and an empty
  // expected list is found in any report.
  std::size_t at = 0;
  for (const std::string& line : lines) {
    if (at < expected.size() && line == expected[at]) ++at;
  }
  return at == expected.size();
}

// The short-layout line (-i) of a group whose lines carry no fields.
std::string Row(std::string runs, std::string name) {
  // Right-aligns runs in six columns: "2" gets five blanks. runs may have six characters at the
  // longest, since the unsigned difference would wrap beyond that.
  return "       0.0      0.00 " + std::string(6 - runs.size(), ' ') + runs + "   " + name;
}

TEST(UnsortedE2eTest, TableOfShapes) {
  // In the rows that fail, the number in the error line is also the exit code.
  const std::string ErrorLine207 = "Runtime error 207 at 0000:0060.";
  const std::string ErrorLine215 = "Runtime error 215 at 0000:0061.";
  const std::string ErrorLine205 = "Runtime error 205 at 0000:0052.";
  // A short key sorts as if a CR followed it, so "A\x0C" comes before "A" and "A\x0E" after it. In
  // the -s -j row, AAA and CCC have one run each and fold into the others line: time 1.00 and none
  // give 0.50, and the counts 1, 2, 3 halve to 0, 1, 1 with the fraction dropped. Where two keys
  // fail, the smaller decides: CCC's 207 wins over DDD's 205, though DDD is read first.
  const Case cases[] = {
      {"A, B, A interleaved", "A\r\nB\r\nA\r\n", {"-i", "-v"}, {Row("2", "A"), Row("1", "B")}},
      {"short keys beside long ones, bytes below and above CR",
       Log({"A ", "A\x0E", "A",
            "A\x0C"
            "ZZZZZZZZZZ",
            "A\x0C"}),
       {"-i", "-v"},
       {Row("1", "A\x0C"),
        Row("1",
            "A\x0C"
            "ZZZZZZZZZZ"),
        Row("1", "A"), Row("1", "A\x0E"), Row("1", "A ")}},
      {"NUL and FF in keys",
       Log({"A\xFF", "A"_b, "A\0B"_b, "A\0"_b}),
       {"-i", "-v"},
       {Row("1", "A\0"_b), Row("1", "A\0B"_b), Row("1", "A"), Row("1", "A\xFF")}},
      {"empty lines form one group first",
       "B\r\n\r\nA\r\n\r\n",
       {"-i", "-v"},
       {Row("2", ""), Row("1", "A"), Row("1", "B")}},
      {"carried columns: next key's first line, short carried text",
       Log({Line("BBB", "B-first", "00:00:02.00"), Line("ZZZ", "Z-first", "00:00:01.00", "    0"),
            Line("AAA", "A-first"), Line("BBB", "B-last", "00:00:04.00"), "CCC          short",
            Line("ZZZ", "Z-last", "00:00:01.00", "    0")}),
       {"-s"},
       {"AAA          B-first           00:00:01.00 0001 0002 0003 1",
        "BBB          short00:00:03.00 0001 0002 0003 2",
        "CCC          Z-first           00:00:00.00 0000 0000 0000 1"}},
      {"-s -j: the others line carries the greatest key's last line, a key of no runs",
       Log({Line("BBB", "B-first"), Line("ZZZ", "Z-first", "00:00:01.00", "    0"),
            Line("AAA", "A-first"), Line("BBB", "B-last"), "CCC          short",
            Line("ZZZ", "Z-last", "00:00:01.00", "    0")}),
       {"-s", "-j"},
       {"BBB          short00:00:01.00 0001 0002 0003 2",
        "**others Z-last            00:00:00.50 0000 0001 0001 2"}},
      {"the last group's line carries the last line of its own key",
       Log({Line("BBB", "B-first"), Line("AAA", "A-first"), Line("BBB", "B-last"),
            Line("AAA", "A-last")}),
       {"-s"},
       {"AAA          B-first           00:00:01.00 0001 0002 0003 2",
        "BBB          B-last            00:00:01.00 0001 0002 0003 2"}},
      {"-j folds single runs in key order",
       Log({Line("CCC", "", "00:00:00.30"), Line("BBB", "", "00:00:00.02"),
            Line("AAA", "", "00:00:00.01")}),
       {"-s", "-j"},
       {"**others                   00:00:00.10 0001 0002 0003 3"}},
      {"error in the first key",
       Log({Line("BBB", ""), Line("AAA", "", "00:00:01.00", " 1E10")}),
       {"-v"},
       {ErrorLine207},
       207},
      {"error in a middle key",
       Log({Line("CCC", ""), Line("BBB", "", "00:00:01.00", "  1E9"), Line("AAA", ""),
            Line("BBB", "", "00:00:01.00", "  1E9"), Line("BBB", "", "00:00:01.00", "  1E9")}),
       {"-i", "-v"},
       {"       1.0      1.00      1   AAA         ", ErrorLine215},
       215},
      {"error in the last key",
       Log({Line("ZZZ", "", "00:00:02.00", " 1E38"), Line("AAA", ""), Line("BBB", "")}),
       {"-i", "-v"},
       {"       1.0      1.00      1   AAA         ", "       1.0      1.00      1   BBB         ",
        ErrorLine205},
       205},
      {"failing keys read in the order opposite to key order: the smallest one's error",
       Log({Line("DDD", "", "00:00:02.00", " 1E38"), Line("CCC", "", "00:00:01.00", " 1E10"),
            Line("AAA", ""), Line("BBB", "")}),
       {"-i", "-v"},
       {"       1.0      1.00      1   BBB         ", ErrorLine207},
       207},
      {"a key's lines after its error are not added",
       Log({Line("AAA", "", "00:00:01.00", " 1E10"), Line("AAA", "", "00:00:02.00", " 1E38")}),
       {"-v"},
       {ErrorLine207},
       207},
  };
  for (const Case& c : cases) {
    // -u goes once before and once after all the other options, which shows that a later -s or -j
    // does not undo it.
    for (std::size_t at : {std::size_t{0}, c.args.size()}) {
      RunResult unsorted = RunVelta(c.input, WithU(c.args, at));
      ExpectSameRun(unsorted, SortedRun(c.input, c.args), c.what);
      // Equal runs alone would also pass if both were wrong in the same way; the expected lines
      // tie them to fixed text.
      EXPECT_TRUE(InOrder(Lines(unsorted), c.expected)) << c.what << "\n" << unsorted.out;
      EXPECT_EQ(unsorted.exitCode, c.exitCode) << c.what;
    }
  }
}

// Random logs: keys of 0-12 bytes from a small alphabet with control bytes,
// NUL, FF and blanks; count texts that read as 0, -1, 2.5, 1E38, 1E9 or are
// refused; all the options sets.
class RandomLogs {
 public:
  // A seed repeats its logs only with the same standard library, since the standard leaves the
  // algorithm of uniform_int_distribution open.
  explicit RandomLogs(unsigned seed) : random_(seed) {}

  std::string Log(bool oddLineEnds) {
    std::vector<std::string> keys;
    // One to six keys serve up to 24 lines, so that keys repeat and groups get several lines apart
    // from each other. A log may also be empty.
    std::size_t keyCount = 1 + Pick(6);
    for (std::size_t i = 0; i < keyCount; ++i) keys.push_back(Key());
    std::string log;
    std::size_t lines = Pick(25);
    for (std::size_t i = 0; i < lines; ++i) {
      log += LineOf(keys[Pick(keys.size())]);
      log += oddLineEnds ? OddEnd() : "\r\n";
    }
    // Drops the last byte in half of these logs: a final CR LF becomes a lone CR, and a final
    // one-byte end leaves the line without an end.
    if (oddLineEnds && Pick(2) == 0 && !log.empty()) log.pop_back();
    return log;
  }

  std::vector<std::string> Options() {
    // None of the sets holds -u; the tests add it to one run and leave it out of the other.
    static const std::vector<std::vector<std::string>> sets = {
        {},           {"-v"},       {"-i"},       {"-s"}, {"-j"},      {"-s", "-j"},
        {"-i", "-j"}, {"-s", "-i"}, {"-j", "-s"}, {"-x"}, {"-x", "-j"}};
    return sets[Pick(sets.size())];
  }

  // Gives 0 to n - 1. n must be at least 1, because n - 1 would wrap at 0; callers with a list
  // that may be empty pass its size plus one.
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  std::string Key() {
    // An array of characters, not a string literal, so sizeof gives exactly the ten entries and
    // NUL is one of them. CR, LF and \x1A are absent: a key must not end its own line.
    static const char alphabet[] = {'\0', '\x01', '\x0C', '\x0E', ' ',
                                    'A',  'B',    'a',    '\x7F', '\xFF'};
    // Three in four keys have the full 12 bytes; the others have 0 to 11.
    std::size_t length = Pick(4) == 0 ? Pick(12) : 12;
    std::string key;
    for (std::size_t i = 0; i < length; ++i) key += alphabet[Pick(sizeof alphabet)];
    return key;
  }

  // Pairs of digits joined by colons, such as 07:93:10 for three; the values are not held to the
  // range of a clock.
  std::string Digits(int pairs) {
    std::string text;
    for (int i = 0; i < pairs; ++i) {
      if (i > 0) text += ':';
      text += static_cast<char>('0' + Pick(10));
      text += static_cast<char>('0' + Pick(10));
    }
    return text;
  }

  std::string LineOf(const std::string& key) {
    if (key.size() < 12) return key;  // a short line is all key
    // The empty text stands three times among the 13, so about a quarter of the full lines carry
    // no count.
    static const char* counts[] = {"",      "",      "",      "    0", "   -1", "  2.5", " 1E38",
                                   "  1E9", "    3", "  abc", "1 ",    "   ",   "    1"};
    std::string time = Digits(3) + "." + Digits(1);
    std::string line = key + " " + std::string(Pick(19), "xyz"[Pick(3)]);
    // Key, blank and at most 18 letters make 31 bytes or fewer, so this only pads, and the time
    // starts in the same column as in Line.
    line.resize(31, ' ');
    line += time + " 00" + Digits(1) + " 0" + "ABF"[Pick(3)] + "10 FFFF";
    std::string count = counts[Pick(std::size(counts))];
    if (!count.empty()) line += " " + count;
    // One line in eight gets a random length from 12 to 12 above its own. The key stays whole; a
    // shorter line may end inside any later field, and a longer one is filled with NUL bytes.
    if (Pick(8) == 0) line.resize(Pick(line.size() + 1) + 12);
    return line;
  }

  std::string OddEnd() {
    // Four of the eight values fall to the default, so half of the lines still end in CR LF.
    switch (Pick(8)) {
      case 0:
        return "\r";
      case 1:
        return "\n";
      case 2:
        return "\x1A";
      case 3:
        return std::string(Pick(40) + 10, 'q') + "\r\n";  // long lines are cut
      default:
        return "\r\n";
    }
  }

  std::mt19937 random_;
};

// Each case starts two processes; under Wine that takes about 70 ms. The
// cases are dealt out to tests of a seed each, which ctest runs side by side.
#if defined(_WIN32)
constexpr int CasesPerSeed = 25;
#else
// Two tests use this for each of four seeds, which makes 800 cases here.
constexpr int CasesPerSeed = 100;
#endif

// What a seed's cases compared equal: the distinct reports and exit codes
// met, so that a loop that compares nothing, or little but empty reports,
// fails.
struct ComparedRuns {
  std::set<std::string> reports;
  std::set<int> exitCodes;

  // Expects the two runs to be the same; when they are, notes what they showed.
  bool Same(const RunResult& unsorted, const RunResult& sorted, const std::string& what) {
    ExpectSameRun(unsorted, sorted, what);
    if (::testing::Test::HasFailure()) return false;
    reports.insert(sorted.out);
    exitCodes.insert(sorted.exitCode);
    return true;
  }

  // Most cases gave a report of their own, and some a run-time error.
  void ExpectVaried() const {
    EXPECT_GE(reports.size(), static_cast<std::size_t>(CasesPerSeed * 2 / 3));
    EXPECT_TRUE(exitCodes.contains(0));
    EXPECT_GE(exitCodes.size(), 2u) << "no case ended in a run-time error";
  }
};

// The parameter is the seed for RandomLogs.
class UnsortedRandomTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(UnsortedRandomTest, CrLfLogsGiveTheSortedRun) {
  RandomLogs logs(GetParam());
  ComparedRuns compared;
  for (int i = 0; i < CasesPerSeed; ++i) {
    std::string input = logs.Log(false);
    std::vector<std::string> args = logs.Options();
    RunResult unsorted = RunVelta(input, WithU(args, logs.Pick(args.size() + 1)));
    RunResult sorted = SortedRun(input, args);
    if (!compared.Same(unsorted, sorted, "case " + std::to_string(i))) return;
    // Refused and blank counts and empty lines, as many in both orders; after
    // a run-time error the sorted run has read fewer lines.
    if (sorted.exitCode == 0) {
      EXPECT_EQ(NotesWithoutLineNumbers(unsorted.console), NotesWithoutLineNumbers(sorted.console))
          << "case " << i;
    }
  }
  compared.ExpectVaried();
}

TEST_P(UnsortedRandomTest, OddLineEndsGiveTheRunOnTheReorderedOwnLines) {
  RandomLogs logs(GetParam() + 1);
  ComparedRuns compared;
  for (int i = 0; i < CasesPerSeed; ++i) {
    std::string input = logs.Log(true);
    std::vector<std::string> args = logs.Options();
    RunResult unsorted = RunVelta(input, WithU(args, 0));
    if (!compared.Same(unsorted, SortedRun(input, args), "case " + std::to_string(i))) return;
  }
  compared.ExpectVaried();
}

INSTANTIATE_TEST_SUITE_P(Seeds, UnsortedRandomTest, ::testing::Values(2026u, 1992u, 7u, 42u));

#if !defined(_WIN32)
// The order the tests sort in is the order of the sort command of the README
// recipe, on CR LF logs.
TEST(UnsortedE2eTest, TheTestsOrderIsTheSortCommandsOrder) {
  RandomLogs logs(7);
  // A directory of its own: another copy of the suite may run at the same time.
  std::string dir = ::testing::TempDir() + "/velta-sort-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  for (int i = 0; i < 40; ++i) {
    std::string input = logs.Log(false);
    std::ofstream(dir + "/unsorted.log", std::ios::binary) << input;
    std::string command =
        "LC_ALL=C sort -s -t '\\0' -k1.1,1.12 <" + dir + "/unsorted.log >" + dir + "/sorted.log";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(testing::ReadFile(dir + "/sorted.log"),
              Log(testing::SortedByKey(testing::OwnLines(input))))
        << "case " << i;
  }
  std::filesystem::remove_all(dir);
}
#endif

// n distinct twelve-byte keys, one line each.
std::string DistinctKeys(std::size_t n) {
  std::string input;
  // Twelve bytes of key and CR LF.
  input.reserve(n * 14);
  for (std::size_t i = 0; i < n; ++i) {
    std::string key = "K";
    // Writes i in base 26 with the lowest digit first: 27 gives KBBAAAAAAAAA. Key 1 (KBA...)
    // therefore comes before key 26 (KAB...) in the input but after it in key order, so the log is
    // not sorted.
    for (std::size_t v = i, d = 0; d < 11; ++d, v /= 26) key += static_cast<char>('A' + v % 26);
    input += key + "\r\n";
  }
  return input;
}

// A log of more keys than the -u pass looks up plainly (PlainKeysOfUnsortedPass
// in driver/run_state.h), so that its lines past them take the way of many
// keys: lines of every key in a random order, and with oddLines LFs alone,
// empty lines, long lines and lines cut short among them; failing, a line
// whose count takes the runs past 32 bits, in a key read after the switch.
constexpr std::size_t ManyKeys = 40000;

std::string ManyKeysLog(std::mt19937& random, bool oddLines, bool failing) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < ManyKeys; ++i) {
    std::string key = "M";
    for (std::size_t v = i, d = 0; d < 11; ++d, v /= 26) key += static_cast<char>('A' + v % 26);
    for (std::size_t n = 1 + random() % 3; n-- > 0;) {
      std::string time = "00:0" + std::to_string(random() % 10) + ":1" +
                         std::to_string(random() % 10) + "." + std::to_string(10 + random() % 90);
      lines.push_back(Line(key, "c" + std::to_string(random() % 1000), time,
                           random() % 20 == 0 ? "    2" : ""));
    }
  }
  std::shuffle(lines.begin(), lines.end(), random);
  if (failing) lines[lines.size() - 10] += " 1E10";
  std::string log;
  for (std::string& line : lines) {
    switch (oddLines ? random() % 50 : 49) {
      case 0:
        log += line + "\n";  // an LF alone: the line goes on in the next
        break;
      case 1:
        log += "\r\n" + line + "\r\n";  // an empty line before it
        break;
      case 2:
        log += line + std::string(100, 'q') + "\r\n";  // cut at 80 bytes
        break;
      case 3:
        log += line.substr(0, random() % line.size()) + "\r\n";
        break;
      default:
        log += line + "\r\n";
    }
  }
  return log;
}

// Where two long reports first part, for a failure message that stays short
// (gtest's own diff of two reports of megabytes takes gigabytes).
std::string FirstDifference(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  std::size_t start = at == 0 ? 0 : got.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  auto lineOf = [start](const std::string& report) {
    return start > report.size() ? "" : report.substr(start, report.find('\n', start) - start);
  };
  return "at byte " + std::to_string(at) + ": got \"" + lineOf(got) + "\", want \"" + lineOf(want) +
         "\"";
}

TEST(UnsortedE2eTest, ManyKeysGiveTheSortedRun) {
  std::mt19937 random(27);
  ASSERT_GT(ManyKeys, PlainKeysOfUnsortedPass);
  const std::vector<std::vector<std::string>> optionSets = {{"-s", "-j"}, {"-i"}, {"-v", "-x"}};
  for (bool oddLines : {false, true}) {
    for (bool failing : {false, true}) {
      std::string input = ManyKeysLog(random, oddLines, failing);
      for (const std::vector<std::string>& args : optionSets) {
        std::string what =
            std::string(oddLines ? "odd lines" : "CR LF lines") + (failing ? ", failing" : "");
        for (const std::string& arg : args) what += " " + arg;
        RunResult unsorted = RunVelta(input, WithU(args, 0));
        RunResult sorted = SortedRun(input, args);
        EXPECT_TRUE(unsorted.out == sorted.out)
            << what << ", " << FirstDifference(unsorted.out, sorted.out);
        EXPECT_EQ(testing::WithoutInputNotes(unsorted.console),
                  testing::WithoutInputNotes(sorted.console))
            << what;
        EXPECT_EQ(unsorted.exitCode, failing ? 207 : 0) << what;
        if (!failing) {
          EXPECT_GT(Lines(unsorted).size(), 20000u) << what;  // -j folds a third
        }
      }
    }
  }
}

TEST(UnsortedE2eTest, TheKeyTableHoldsExactlyItsCapacity) {
  const std::size_t capacity = 1048576;
  std::string full = DistinctKeys(capacity);
  RunResult atCap = RunVelta(full, {"-u", "-v", "-i", "-j"});
  EXPECT_EQ(atCap.out, "       0.0      0.00 1048576   **others\r\n");
  EXPECT_EQ(atCap.exitCode, 0);

  full += "ONE MORE KEY\r\n";
  RunResult past = RunVelta(full, {"-u", "-i"});
  std::string headings = RunVelta("", {"-i"}).out;
  EXPECT_EQ(past.out, headings + "Runtime error 230 at 0000:0070.\r\n");
  // Its lines of a name alone have no time: noted up to the line that failed.
  EXPECT_EQ(past.console, testing::BannerLine + std::string(testing::TooManyKeysWords) +
                              testing::TimeMisreadNote(capacity, 1));
  EXPECT_EQ(past.exitCode, 230);
}

}  // namespace
}  // namespace velta
