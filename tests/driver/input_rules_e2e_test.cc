// The binary on inputs that exercise line reading and grouping. Run with -i -v
// so that each group shows as time sum, average time, runs and name.
#include <gtest/gtest.h>

#include <string>

#include "support/line_builder.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

using testing::BannerLine;
using testing::RunVelta;

// The short-layout line of a group whose lines carry no time.
std::string Row(std::string_view runs, std::string_view name) {
  std::string row = "       0.0      0.00 ";
  row += std::string(6 - runs.size(), ' ');
  row += runs;
  row += "   ";
  row += name;
  row += "\r\n";
  return row;
}

struct InputCase {
  std::string_view what;
  std::string input;
  std::string expected;
  std::string notes = "";  // the console after the banner
};

// A line of length bytes whose fields read as zero and whose count is 1, so
// that it forms a group of one run; bytes after column 63 are 'x'.
std::string LongLine(std::string_view key, std::size_t length) {
  std::string line(key);
  line.resize(58, '0');
  line += "    1";
  line.resize(length, 'x');
  return line;
}

// The note on lines too short to hold a time, as most lines here are.
std::string NoTime(std::uint64_t lines, std::uint64_t first = 1) {
  return testing::TimeMisreadNote(lines, first);
}

std::string operator""_b(const char* bytes, std::size_t size) { return std::string(bytes, size); }

TEST(InputRulesE2eTest, LineEndsEndMarkAndCapacity) {
  const std::string hundred = LongLine("AAAAAAAAAAAA", 100);
  const InputCase cases[] = {
      {"empty input", "", "", testing::EmptyInputNote},
      {"end mark first",
       "\x1A"
       "abc\r\n",
       "",
       testing::EmptyInputNote +
           testing::NoteLine("1 end mark (byte 1A hex) with data after it, at line 1",
                             testing::EndMarkAdvice)},
      {"no final line end", "abc", Row("1", "abc"),
       NoTime(1) + testing::NoteLine("1 last line without a line end, at line 1",
                                     testing::NoLineEndAdvice)},
      {"CR LF at the end", "abc\r\n", Row("1", "abc"), NoTime(1)},
      // An empty key sorts below every other.
      {"a final empty line", "abc\r\n\r\n", Row("1", "abc") + Row("1", ""),
       testing::NoteLine("1 group whose key sorts below the key before it, at line 2",
                         testing::UnsortedAdvice) +
           NoTime(1) + testing::NoteLine("1 empty line, at line 2", testing::EmptyLineAdvice)},
      {"CR alone ends a line", "ab\r\r\ncd\r\n", Row("1", "ab") + Row("1", "") + Row("1", "cd"),
       testing::NoteLine("1 group whose key sorts below the key before it, at line 2",
                         testing::UnsortedAdvice) +
           NoTime(2) + testing::NoteLine("1 empty line, at line 2", testing::EmptyLineAdvice)},
      {"lone LF is ordinary", "ab\ncd\n", Row("1", "ab\ncd\n"),
       testing::NoteLine("2 LF bytes without a CR before them, the first at line 1",
                         testing::LineFeedAdvice) +
           NoTime(1)},
      {"a first line that is empty", "\r\nx\r\n", Row("1", "") + Row("1", "x"),
       NoTime(1, 2) + testing::NoteLine("1 empty line, at line 1", testing::EmptyLineAdvice)},
      {"100 bytes keep 80, the rest passed over", hundred + "\r\nB\r\n",
       Row("1", hundred.substr(0, 12)) + Row("1", "B"),
       NoTime(2) +
           testing::NoteLine("1 line longer than 80 bytes, at line 1", testing::LongLineAdvice)},
      {"end mark inside a line",
       "ab\x1A"
       "cd\r\n",
       Row("1", "ab"),
       NoTime(1) + testing::NoteLine("1 end mark (byte 1A hex) with data after it, at line 1",
                                     testing::EndMarkAdvice)},
      {"end mark after the last line end",
       "abc\r\n\x1A"
       "def\r\n",
       Row("1", "abc"),
       NoTime(1) + testing::NoteLine("1 end mark (byte 1A hex) with data after it, at line 2",
                                     testing::EndMarkAdvice)},
      {"tab, NUL and high bytes kept", "a\tb\0\xFF\x7F\r\n"_b, Row("1", "a\tb\0\xFF\x7F"_b),
       NoTime(1)},
  };
  for (const InputCase& c : cases) {
    testing::RunResult result = RunVelta(c.input, {"-i", "-v"});
    EXPECT_EQ(result.out, c.expected) << c.what;
    EXPECT_EQ(result.console, BannerLine + c.notes) << c.what;
    EXPECT_EQ(result.exitCode, 0) << c.what;
  }
}

TEST(InputRulesE2eTest, GroupsByTheFirstTwelveBytes) {
  const InputCase cases[] = {
      {"equal keys, different tails", "ABCDEFGHIJKLxx\r\nABCDEFGHIJKLyy\r\n",
       Row("2", "ABCDEFGHIJKL")},
      {"case differs", "Edit\r\nEDIT\r\n", Row("1", "Edit") + Row("1", "EDIT")},
      {"a trailing blank counts", "abc\r\nabc \r\n", Row("1", "abc") + Row("1", "abc ")},
      {"A B A is three groups", "A\r\nB\r\nA\r\n", Row("1", "A") + Row("1", "B") + Row("1", "A")},
      {"adjacent blank lines form one group", "x\r\n\r\n\r\ny\r\n",
       Row("1", "x") + Row("2", "") + Row("1", "y")},
  };
  for (const InputCase& c : cases) {
    testing::RunResult result = RunVelta(c.input, {"-i", "-v"});
    EXPECT_EQ(result.out, c.expected) << c.what;
    EXPECT_EQ(result.exitCode, 0) << c.what;
  }
}

TEST(InputRulesE2eTest, LinesAcrossTheTenThousandByteReads) {
  // The CR of the first line is the last byte of the first read, its LF the
  // first byte of the second.
  std::string crLast = LongLine("CCCCCCCCCCCC", 9999) + "\r\nB\r\n";
  EXPECT_EQ(RunVelta(crLast, {"-i", "-v"}).out, Row("1", std::string(12, 'C')) + Row("1", "B"));
  // A key that starts before the boundary and ends after it.
  std::string keyAcross = LongLine("KKKKKKKKKKKK", 9990) + "\r\nABCDEFGHIJKLMNOPQRST\r\n";
  EXPECT_EQ(RunVelta(keyAcross, {"-i", "-v"}).out,
            Row("1", std::string(12, 'K')) + Row("1", "ABCDEFGHIJKL"));
  // A line whose passed-over rest spans three reads.
  std::string longRest = LongLine("LLLLLLLLLLLL", 25000) + "\r\nZ";
  EXPECT_EQ(RunVelta(longRest, {"-i", "-v"}).out, Row("1", std::string(12, 'L')) + Row("1", "Z"));
}

// The last line of the first read ends in its CR LF at the read's last two
// bytes; the next read brings an end mark and more bytes that fill the buffer
// again. The summary line carries that last line's columns 14-31, which must
// not be read from a buffer the next read has filled.
TEST(InputRulesE2eTest, ALastLineEndingAtTheReadsEndKeepsItsColumnsPastTheEndMark) {
  constexpr std::size_t FirstRead = 10000;
  const std::string counted =
      testing::ActivityLine("G", "00:00:01.00", "0001", "0002", "0003", "    1") + "\r\n";
  const std::string plain =
      testing::ActivityLine("G", "00:00:01.00", "0001", "0002", "0003") + "\r\n";
  std::string last = counted;
  testing::PutAt(last, CarriedColumn, "the block's last  ");
  // Lines of 65 and 59 bytes that leave room for the last line at the end.
  std::string log;
  while ((FirstRead - last.size() - log.size()) % plain.size() != 0) log += counted;
  while (log.size() < FirstRead - last.size()) log += plain;
  log += last;
  ASSERT_EQ(log.size(), FirstRead);
  const std::string report = "G            the block's last  00:00:01.00 0001 0002 0003 164\r\n";
  ASSERT_EQ(RunVelta(log, {"-s"}).out, report);

  testing::RunResult result = RunVelta(log + "\x1A" + std::string(12000, 'Z'), {"-s"});
  EXPECT_EQ(result.out, report);
  EXPECT_EQ(
      result.console,
      BannerLine + testing::NoteLine("1 end mark (byte 1A hex) with data after it, at line 165",
                                     testing::EndMarkAdvice));
  EXPECT_EQ(result.exitCode, 0);
}

TEST(InputRulesE2eTest, ManyLinesOneGroup) {
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "SAME        rest\r\n";
  EXPECT_EQ(RunVelta(input, {"-i", "-v"}).out, Row("20000", "SAME        "));
}

TEST(InputRulesE2eTest, BannerOnTheConsoleNeverOnStdout) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"-v"}, {"-s"}, {"-j"}}) {
    testing::RunResult result =
        RunVelta(testing::ActivityLine("X", "00:00:01.00", "0001", "0002", "0003") + "\r\n", args);
    EXPECT_EQ(result.console, BannerLine);
    EXPECT_EQ(result.out.find("VELTA"), std::string::npos);
    EXPECT_EQ(result.exitCode, 0);
  }
}

}  // namespace
}  // namespace velta
