// The console notes on the traps of an input, run as a user runs velta: one
// line per kind after the banner, with the number of places and the first
// line, while the report and the exit code stay what they were without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_end/error_site.h"
#include "support/error_words.h"
#include "support/run_binary.h"
#include "support/trap_notes.h"

namespace velta {
namespace {

namespace fs = std::filesystem;
using testing::BannerLine;
using testing::NoteLine;
using testing::ReadFile;
using testing::RunVelta;

std::string Fixture(const char* name) {
  return ReadFile(std::string(VELTA_SOURCE_DIR) + "/tests/driver/trap_logs/" + name);
}

// Columns 1-58 of a line of the key, padded with blanks to 12 bytes, whose
// time and calls are zero in the digits a log writes them in.
std::string ZeroFields(std::string_view key) {
  std::string line(key);
  line.resize(31, ' ');
  line += "00:00:00.00 0000 0000 0000 ";
  return line;
}

// A line of exactly length bytes, ZeroFields and a count of 1 (columns 59-63
// hold "    1"); bytes after column 63 are 'x'.
std::string LineOf(std::string_view key, std::size_t length) {
  std::string line = ZeroFields(key) + "    1";
  line.resize(length, 'x');
  return line;
}

// A line of 63 bytes with count text in columns 59-63.
std::string CountLine(std::string_view key, std::string_view count) {
  return ZeroFields(key) + std::string(count);
}

// The note on lines of a name alone, which hold no time: the cases of short
// keys have it.
std::string NoTime(std::uint64_t lines, std::uint64_t first = 1) {
  return testing::TimeMisreadNote(lines, first);
}

// The short-layout line (-i -v) of a group of lines that carry no time.
std::string Row(std::string_view runs, std::string_view name) {
  return "       0.0      0.00 " + std::string(6 - runs.size(), ' ') + std::string(runs) + "   " +
         std::string(name) + "\r\n";
}

struct TrapCase {
  std::string_view what;
  std::string input;
  std::vector<std::string> args;
  std::string out;
  std::string notes;  // the console after the banner
  int exitCode = 0;
};

// Every kind of trap, and the runs beside them that earn no note.
std::vector<TrapCase> TrapCases() {
  const std::string iv[] = {"-i", "-v"};
  const std::vector<std::string> shortLayout(std::begin(iv), std::end(iv));
  return {
      {"a clean log",
       LineOf("A", 63) + "\r\n" + LineOf("B", 63) + "\r\n" + LineOf("B", 63) + "\r\n" +
           LineOf("C", 63) + "\r\n",
       shortLayout, Row("1", "A           ") + Row("2", "B           ") + Row("1", "C           "),
       ""},
      // (a) Keys compare as their padded 12-byte form: "A" is "A" CR, so
      // "A\x05" sorts below it and "A " above it.
      {"keys that fall", "B\r\nA\r\nC\r\nA\r\nA\x05\r\n", shortLayout,
       Row("1", "B") + Row("1", "A") + Row("1", "C") + Row("1", "A") + Row("1", "A\x05"),
       NoteLine("3 groups whose key sorts below the key before them, the first at line 2",
                testing::UnsortedAdvice) +
           NoTime(5)},
      {"a short key before a longer one with a blank", "A\r\nA \r\nAB\r\n", shortLayout,
       Row("1", "A") + Row("1", "A ") + Row("1", "AB"), NoTime(3)},
      {"the same key apart again", "A\r\nB\r\nA\r\n", shortLayout,
       Row("1", "A") + Row("1", "B") + Row("1", "A"),
       NoteLine("1 group whose key sorts below the key before it, at line 3",
                testing::UnsortedAdvice) +
           NoTime(3)},
      // (b) An LF right after a CR is part of the line end; every other one counts.
      {"LF line ends",
       Fixture("lf_line_ends.log"),
       {"-v"},
       "     326.1     10.19     481     236     624     32   ASM         \r\n",
       NoteLine("3 LF bytes without a CR before them, the first at line 1",
                testing::LineFeedAdvice) +
           NoteLine("1 line longer than 80 bytes, at line 1", testing::LongLineAdvice)},
      {"a lone LF in the second line only", "a\r\nb\nc\r\nc\nd\r\n", shortLayout,
       Row("1", "a") + Row("1", "b\nc") + Row("1", "c\nd"),
       NoteLine("2 LF bytes without a CR before them, the first at line 2",
                testing::LineFeedAdvice) +
           NoTime(3)},
      // (c) At the start of a line: the mark moves that line's fields.
      {"a byte-order mark",
       Fixture("byte_order_mark.log"),
       {"-v"},
       "       4.0      4.01      33      19      49      1   ASM         \r\n",
       NoteLine("1 group whose key sorts below the key before it, at line 2",
                testing::UnsortedAdvice) +
           NoteLine("1 UTF-8 byte-order mark, at line 1", testing::ByteOrderMarkAdvice) +
           NoteLine("1 line with a run count that is not a number, at line 1",
                    testing::RefusedCountAdvice) +
           testing::TimeMisreadNote(1, 1) + testing::CallsMisreadNote(1, 1)},
      {"a byte-order mark at the start of a later line, as after cat of two logs",
       LineOf("A", 63) + "\r\n\xEF\xBB\xBF" + LineOf("A", 63) + "\r\n" + LineOf("B", 63) +
           "\r\n\xEF\xBB\xBF" + LineOf("C", 63) + "\r\n",
       {"-v"},
       "       0.0      0.00       0       0       0      1   A           \r\n"
       "       0.0      0.00       0       0       0      1   B           \r\n",
       NoteLine("1 group whose key sorts below the key before it, at line 3",
                testing::UnsortedAdvice) +
           NoteLine("2 UTF-8 byte-order marks, the first at line 2", testing::ByteOrderMarkAdvice) +
           NoteLine("2 lines with a run count that is not a number, the first at line 2",
                    testing::RefusedCountAdvice) +
           testing::TimeMisreadNote(2, 2) + testing::CallsMisreadNote(2, 2)},
      {"a byte-order mark inside a line", "A\xEF\xBB\xBF\r\n", shortLayout,
       Row("1", "A\xEF\xBB\xBF"), NoTime(1)},
      // (d) A trailing blank or tab is refused; "0" and "2.5" are numbers.
      {"count text with blanks after it",
       Fixture("count_then_blanks.log"),
       {"-v"},
       "     326.1     10.19     481     236     624     32   ASM         \r\n"
       "       8.0      2.00      68      18     113      4   CC          \r\n",
       NoteLine("2 lines with a run count that is not a number, the first at line 2",
                testing::RefusedCountAdvice)},
      {"counts 0 and 2.5 are numbers",
       CountLine("A", "    0") + "\r\n" + CountLine("B", "  2.5") + "\r\n", shortLayout,
       Row("2", "B           "), ""},
      // (i) A time or call count whose bytes are not the digits a log writes.
      {"a blank for a digit of the hours, a blank among the calls",
       "A            x                  0:00:10.00 0000 0000 0000\r\n"
       "A            x                 00:00:10.00 01 1 0000 0000\r\n"
       "A            x                 00-00-10,00 0000 0000 00g0\r\n",
       {"-v"},
       " -575970.0 -191990.00      86       0       0      3   A           \r\n",
       testing::TimeMisreadNote(2, 1) + testing::CallsMisreadNote(2, 2)},
      {"under -i the calls are not read, nor noted",
       "A            x                 00:00:10.00 01 1 00G0 -001\r\n", shortLayout,
       "      10.0     10.00      1   A           \r\n", ""},
      {"lower-case hex digits are hex digits",
       LineOf("a", 57) + "\r\n",
       {"-v"},
       "       0.0      0.00       0       0       0      1   a           \r\n",
       ""},
      // Count columns of blanks only: no count at all, and a note of its own.
      {"a line of 59 bytes ending in a blank", std::string(LineOf("A", 58)) + " \r\n", shortLayout,
       "",
       NoteLine(
           "1 line whose run count, from column 59 to the line's end, is only blanks, at line 1",
           testing::BlankCountAdvice)},
      // Blanks in columns 59-63 and a digit after them: a count in the
      // wrong columns, not one that is missing.
      {"blanks in columns 59-63, then a digit", ZeroFields("A") + "     7\r\n", shortLayout, "",
       NoteLine("1 line with a run count that is not a number, at line 1",
                testing::RefusedCountAdvice)},
      {"lines padded with blanks, one with a count",
       LineOf("A", 57) + "   \r\n" + LineOf("B", 57) + std::string(23, ' ') + "\r\n" +
           CountLine("C", "    2") + "   \r\n" + CountLine("D", "  3  ") + "\r\n",
       shortLayout, Row("2", "C           "),
       NoteLine("1 line with a run count that is not a number, at line 4",
                testing::RefusedCountAdvice) +
           NoteLine("2 lines whose run count, from column 59 to the line's end, is only blanks, "
                    "the first at line 1",
                    testing::BlankCountAdvice)},
      // (j) Averages that a summary line cannot show: noted as the summary is
      // written, once a group however many lines the group takes.
      {"a summary of an average of 100 hours and more",
       "BIG          x                 99:99:99.99 0001 0002 0003\r\n"
       "OK           x                 00:00:01.00 0001 0002 0003\r\n",
       {"-s"},
       "BIG          x                 00:40:39.99 0001 0002 0003 1\r\n"
       "OK           x                 00:00:01.00 0001 0002 0003 1\r\n",
       testing::SummaryCannotShowNote(1)},
      {"the same in the standard layout",
       "BIG          x                 99:99:99.99 0001 0002 0003\r\n",
       {"-v"},
       "  362440.0 362439.99       1       2       3      1   BIG         \r\n",
       ""},
      // (g) An empty line is a record of a nameless command; CR CR LF line
      // ends put one after every line.
      {"an empty line among others", "A\r\n\r\nA\r\n", shortLayout,
       Row("1", "A") + Row("1", "") + Row("1", "A"),
       NoteLine("1 group whose key sorts below the key before it, at line 2",
                testing::UnsortedAdvice) +
           NoTime(2) + NoteLine("1 empty line, at line 2", testing::EmptyLineAdvice)},
      {"CR CR LF line ends", "A\r\r\nB\r\r\n", shortLayout,
       Row("1", "A") + Row("1", "") + Row("1", "B") + Row("1", ""),
       NoteLine("2 groups whose key sorts below the key before them, the first at line 2",
                testing::UnsortedAdvice) +
           NoTime(2) + NoteLine("2 empty lines, the first at line 2", testing::EmptyLineAdvice)},
      {"CR CR LF line ends under -u",
       "A\r\r\nB\r\r\n",
       {"-u", "-i", "-v"},
       Row("2", "") + Row("1", "A") + Row("1", "B"),
       NoTime(2) + NoteLine("2 empty lines, the first at line 2", testing::EmptyLineAdvice)},
      {"a line of blanks is not empty", "A\r\n \r\n", shortLayout, Row("1", "A") + Row("1", " "),
       NoteLine("1 group whose key sorts below the key before it, at line 2",
                testing::UnsortedAdvice) +
           NoTime(2)},
      // (h) The end of the data inside a line: the log is still being
      // written, and its last record lacks the end of its time.
      {"a last line cut in its time",
       std::string("T            12/14/91 09:51:40 00:00:04.00 0001 0001 0001\r\n") +
           "T            12/14/91 09:51:44 00:0",
       shortLayout, "       4.0      2.00      2   T           \r\n",
       NoTime(1, 2) +
           NoteLine("1 last line without a line end, at line 2", testing::NoLineEndAdvice)},
      {"one line of LF line ends without its last LF", "a\nb", shortLayout, Row("1", "a\nb"),
       NoteLine("1 LF byte without a CR before it, at line 1", testing::LineFeedAdvice) +
           NoTime(1) +
           NoteLine("1 last line without a line end, at line 1", testing::NoLineEndAdvice)},
      {"a last line ended by the end mark", "A\r\nB\x1A", shortLayout,
       Row("1", "A") + Row("1", "B"), NoTime(2)},
      // (e) 80 bytes are kept whole; past that a line is cut.
      {"lines of 80 and 81 bytes",
       LineOf("A", 80) + "\r\n" + LineOf("B", 81) + "\r\n" + LineOf("C", 200) + "\r\n", shortLayout,
       Row("1", "A           ") + Row("1", "B           ") + Row("1", "C           "),
       NoteLine("2 lines longer than 80 bytes, the first at line 2", testing::LongLineAdvice)},
      // (f) The mark stands at the start of line 3; bytes 0xFF and more lines follow.
      {"an end mark with data after it",
       Fixture("end_mark_then_data.log"),
       {"-v"},
       "     326.1     10.19     481     236     624     32   ASM         \r\n"
       "      49.2      4.10      68      18     113     12   CC          \r\n",
       NoteLine("1 end mark (byte 1A hex) with data after it, at line 3", testing::EndMarkAdvice)},
      {"an end mark inside a line",
       "A\r\nab\x1A"
       "cd\r\n",
       shortLayout, Row("1", "A") + Row("1", "ab"),
       NoTime(2) + NoteLine("1 end mark (byte 1A hex) with data after it, at line 2",
                            testing::EndMarkAdvice)},
      {"an end mark as the last byte", "A\r\n\x1A", shortLayout, Row("1", "A"), NoTime(1)},
      // Past the first read of 10000 bytes: the file is read once more.
      {"an end mark as the last byte of the first read",
       std::string(9997, '\r') + "A\r\x1A" + "B\r\n", shortLayout, Row("9997", "") + Row("1", "A"),
       NoTime(1, 9998) +
           NoteLine("9997 empty lines, the first at line 1", testing::EmptyLineAdvice) +
           NoteLine("1 end mark (byte 1A hex) with data after it, at line 9999",
                    testing::EndMarkAdvice)},
      {"an end mark first, data after it",
       "\x1A"
       "A\r\n",
       shortLayout, "",
       testing::EmptyInputNote + NoteLine("1 end mark (byte 1A hex) with data after it, at line 1",
                                          testing::EndMarkAdvice)},
      // A run-time error: its words and then the notes follow its line on
      // standard output.
      {"a trap, then error 207",
       "B\r\n" + CountLine("A", " 1E38") + "\r\n" + CountLine("A", " 1E38") + "\r\n",
       {"-v"},
       "       0.0      0.00       0       0       0      1   B\r\n"
       "Runtime error 207 at 0000:0060.\r\n",
       std::string(testing::IntegerRangeWords) +
           NoteLine("1 group whose key sorts below the key before it, at line 2",
                    testing::UnsortedAdvice) +
           testing::TimeMisreadNote(1, 1) + testing::CallsMisreadNote(1, 1),
       207},
      // -u reads on past a key's error, as a key that sorts before it may fail
      // first: every line it reads is counted for the notes, the lines of the
      // failed key too.
      {"-u: refused counts after a key's error",
       CountLine("A", "  3E9") + "\r\n" + CountLine("A", "1 ") + "\r\n" + CountLine("B", "1 ") +
           "\r\n" + CountLine("A", "1 ") + "\r\n",
       {"-u", "-v"},
       "Runtime error 207 at 0000:0060.\r\n",
       std::string(testing::IntegerRangeWords) +
           NoteLine("3 lines with a run count that is not a number, the first at line 2",
                    testing::RefusedCountAdvice),
       207},
      // The usage text: no input is read, whatever it holds.
      {"a bad option", "a\nb\r\n", {"-q"}, "", "", 0},
  };
}

TEST(InputTrapsE2eTest, EachKindWritesOneNoteAfterTheReport) {
  for (const TrapCase& c : TrapCases()) {
    testing::RunResult result = RunVelta(c.input, c.args);
    EXPECT_EQ(result.out, c.out) << c.what;
    if (c.args[0] == "-q") {
      EXPECT_EQ(result.console.find("velta: "), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(result.console, BannerLine + c.notes) << c.what;
    }
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
  }
}

// -c changes the exit code of a run that ends with a note, and nothing else:
// the report and the console are those of the same run without it, and a run
// that ends in a run-time error keeps its own code.
TEST(InputTrapsE2eTest, UnderCANoteFailsTheRunAndChangesNothingElse) {
  for (const TrapCase& c : TrapCases()) {
    for (std::size_t at : {std::size_t{0}, c.args.size()}) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), "-c");
      testing::RunResult plain = RunVelta(c.input, c.args);
      testing::RunResult clean = RunVelta(c.input, args);
      EXPECT_EQ(clean.out, plain.out) << c.what;
      EXPECT_EQ(clean.console, plain.console) << c.what;
      bool noted = !c.notes.empty() && c.exitCode == 0;
      int expected = noted ? ExitNotClean : c.exitCode;
      // After the usage text no log was read: -c fails that too.
      if (c.args[0] == "-q") expected = ExitOptionsNotUnderstood;
      EXPECT_EQ(clean.exitCode, expected) << c.what << " at " << at;
    }
  }
}

// The bundled logs are clean: no note for any of them, in any layout, and -c
// leaves their exit code 0. The time-ordered one is read as it is meant to
// be, with -u.
TEST(InputTrapsE2eTest, TheBundledExamplesWriteNoNote) {
  int logs = 0;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(VELTA_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".log") continue;
    bool timeOrdered = entry.path().filename() == "timed.log";
    for (const char* option : {"-v", "-s", "-j", "-i", "-c"}) {
      std::vector<std::string> args = {option};
      if (timeOrdered) args.insert(args.begin(), "-u");
      testing::RunResult result = RunVelta(ReadFile(entry.path().string()), args);
      EXPECT_EQ(result.console, BannerLine) << entry.path() << " " << option;
      EXPECT_EQ(result.exitCode, 0);
    }
    ++logs;
  }
  EXPECT_GE(logs, 3);
}

// Lines that a block holds whole are taken in a loop of their own; a trap
// met there is noted at its own line all the same, sorted and under -u, and
// the lines after it are still counted.
TEST(InputTrapsE2eTest, TrapsInsideABlockAreNotedAtTheirLines) {
  std::string input;
  auto add = [&input](std::string_view key, std::string_view count, int times) {
    for (int i = 0; i < times; ++i) input += CountLine(key, count) + "\r\n";
  };
  add("A", "    1", 99);
  add("A", "  1 x", 1);  // line 100
  add("A", "     ", 1);  // line 101
  add("C", "    1", 48);
  add("B", "    1", 1);  // line 150
  add("D", "    2", 150);
  input += CountLine("E", "    1") + "\n";  // line 301
  const std::string notesAfter100 =
      NoteLine("1 line with a run count that is not a number, at line 100",
               testing::RefusedCountAdvice) +
      NoteLine(
          "1 line whose run count, from column 59 to the line's end, is only blanks, at line 101",
          testing::BlankCountAdvice);
  const std::string lineFeed =
      NoteLine("1 LF byte without a CR before it, at line 301", testing::LineFeedAdvice);
  const std::string unsorted = NoteLine(
      "1 group whose key sorts below the key before it, at line 150", testing::UnsortedAdvice);
  testing::RunResult sorted = RunVelta(input, {"-i", "-v"});
  EXPECT_EQ(sorted.out, Row("99", "A           ") + Row("48", "C           ") +
                            Row("1", "B           ") + Row("300", "D           ") +
                            Row("1", "E           "));
  EXPECT_EQ(sorted.console, BannerLine + unsorted + lineFeed + notesAfter100);
  EXPECT_EQ(sorted.exitCode, 0);
  testing::RunResult underU = RunVelta(input, {"-u", "-i", "-v"});
  EXPECT_EQ(underU.out, Row("99", "A           ") + Row("1", "B           ") +
                            Row("48", "C           ") + Row("300", "D           ") +
                            Row("1", "E           "));
  EXPECT_EQ(underU.console, BannerLine + lineFeed + notesAfter100);
  EXPECT_EQ(underU.exitCode, 0);
}

// A trap met many times is still one note, with the count of them all: here
// one line of velta's, whose count columns hold 'z' bytes.
TEST(InputTrapsE2eTest, ManyPlacesMakeOneNote) {
  std::string input;
  for (int i = 0; i < 30000; ++i) input += "SAME" + std::string(90, 'z') + "\n";
  testing::RunResult result = RunVelta(input, {"-i", "-v"});
  EXPECT_EQ(result.console,
            BannerLine +
                NoteLine("30000 LF bytes without a CR before them, the first at line 1",
                         testing::LineFeedAdvice) +
                NoteLine("1 line with a run count that is not a number, at line 1",
                         testing::RefusedCountAdvice) +
                testing::TimeMisreadNote(1, 1) +
                NoteLine("1 line longer than 80 bytes, at line 1", testing::LongLineAdvice));
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace velta
