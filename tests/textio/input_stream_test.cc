// Reading lines: the same lines and traps whatever the size of the buffer,
// and AtEnd at the last line.
#include "textio/input_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_stream.h"
#include "support/scratch_file.h"
#include "textio/input_lines.h"

namespace velta {
namespace {

using testing::CloseScratchFile;
using testing::ScratchFile;

// The lines a reader gets with the driver's loop: one read, then read while
// not at the end.
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t bufferSize,
                                      std::size_t capacity) {
  testing::FileStream file(bytes, bufferSize);
  InputStream& stream = file.stream;
  std::vector<std::string> lines;
  char text[256];
  do {
    lines.emplace_back(stream.ReadLine(text, capacity));
  } while (!stream.AtEnd());
  return lines;
}

struct ReadCase {
  std::string input;
  std::vector<std::string> lines;
};

std::string operator""_b(const char* bytes, std::size_t size) { return std::string(bytes, size); }

TEST(InputStreamTest, LinesAreTheSameWhateverTheBufferSize) {
  const std::string hundred(100, 'h');
  const ReadCase cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"abc\r\n", {"abc"}},
      {"abc\r\n\r\n", {"abc", ""}},
      {"ab\r\r\ncd\r\n", {"ab", "", "cd"}},
      {"ab\ncd\n", {"ab\ncd\n"}},
      {"ab\n\r\n", {"ab\n"}},
      {"ab\r\n\ncd\r\n", {"ab", "\ncd"}},
      {hundred + "\r\nnext\r\n", {hundred.substr(0, 80), "next"}},
      {std::string(80, 'e') + "\r\nx", {std::string(80, 'e'), "x"}},
      {std::string(81, 'f') + "\r\nx", {std::string(80, 'f'), "x"}},
      {"ab\x1A"
       "cd\r\n",
       {"ab"}},
      {"abc\r\n\x1A", {"abc"}},
      {"abc\r\x1A\n", {"abc"}},
      {"\x1A", {""}},
      {"a\tb\0\xFF\r\n"_b, {"a\tb\0\xFF"_b}},
      {hundred + "\x1A"
                 "more",
       {hundred.substr(0, 80)}},
  };
  for (const ReadCase& c : cases) {
    for (std::size_t bufferSize : {1, 2, 3, 7, 64, 128, 10000}) {
      EXPECT_EQ(ReadAllLines(c.input, bufferSize, 80), c.lines)
          << "input of " << c.input.size() << " bytes, buffer " << bufferSize;
    }
  }
}

TEST(InputStreamTest, AtEndDoesNotPassOverAnEmptyLastLine) {
  SystemHandle file = ScratchFile("abc\r\n\r\n");
  InputStream stream;
  stream.Attach(file);
  char text[80];
  EXPECT_EQ(stream.ReadLine(text, 80).size(), 3u);
  EXPECT_FALSE(stream.AtEnd());
  EXPECT_EQ(stream.ReadLine(text, 80).size(), 0u);
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_TRUE(stream.AtEnd());  // a later look asks again and still finds the end
  CloseScratchFile(file);
}

struct TrapsCase {
  std::string input;
  StreamTrap kind;
  TrapTally expected;
};

// The traps of a reading as the driver's: counted the same wherever a read
// request ends, in the quick path of a line as across buffers.
TrapTally TallyAfterReading(const std::string& bytes, std::size_t bufferSize, StreamTrap kind) {
  testing::FileStream file(bytes, bufferSize);
  InputStream& stream = file.stream;
  char text[80];
  while (!stream.AtEnd()) stream.ReadLine(text, 80);
  return stream.Traps().Tally(kind);
}

TEST(InputStreamTest, TrapsAreCountedWhateverTheBufferSize) {
  const std::string line = std::string(70, 'a') + "\r\n";
  const TrapsCase cases[] = {
      {line + line, StreamTrap::LineFeedAlone, {0, 0}},
      {line + "b\nc\n\r\n" + line + "\n\n", StreamTrap::LineFeedAlone, {4, 2}},
      {"\xEF\xBB\xBF" + line, StreamTrap::ByteOrderMark, {1, 1}},
      // At the start of any line, as where files saved by an editor were joined.
      {line + "\xEF\xBB\xBF" + line, StreamTrap::ByteOrderMark, {1, 2}},
      {line + "\xEF\xBB\xBF" + line + line + "\xEF\xBB\xBF\r\n", StreamTrap::ByteOrderMark, {2, 2}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" + line, StreamTrap::ByteOrderMark, {1, 1}},
      {"\xEF\xBB" + line, StreamTrap::ByteOrderMark, {0, 0}},
      {"a\xEF\xBB\xBF" + line + "\xEF" + line, StreamTrap::ByteOrderMark, {0, 0}},
      // No line at all: no byte, or an end mark first.
      {"", StreamTrap::EmptyInput, {1, 1}},
      {"\x1A", StreamTrap::EmptyInput, {1, 1}},
      {"\x1A" + line, StreamTrap::EmptyInput, {1, 1}},
      {"\r\n", StreamTrap::EmptyInput, {0, 0}},
      {"a", StreamTrap::EmptyInput, {0, 0}},
      {line + std::string(80, 'x') + "\r\n" + std::string(81, 'y') + "\r\n" + std::string(500, 'z'),
       StreamTrap::LongLine,
       {2, 3}},
      {line + "ab\x1A" + "c", StreamTrap::DataAfterEndMark, {1, 2}},
      {line + "\x1A" + "c", StreamTrap::DataAfterEndMark, {1, 2}},
      {line + "\x1A", StreamTrap::DataAfterEndMark, {0, 0}},
      {line + "\r\x1A\n", StreamTrap::DataAfterEndMark, {1, 3}},
      // CR LF alone, and the one a CR CR LF line end leaves after its line.
      {line + "\r\n" + std::string(70, 'a') + "\r\r\n" + line, StreamTrap::EmptyLine, {2, 2}},
      {"\r\x1A", StreamTrap::EmptyLine, {1, 1}},
      {"\x1A\r\n", StreamTrap::EmptyLine, {0, 0}},
      {line + " \r\n", StreamTrap::EmptyLine, {0, 0}},
      // The end of the data after a byte of the line; an LF there is a trap
      // of its own, and a CR or an end mark ends the line.
      {line + "ab", StreamTrap::NoLineEnd, {1, 2}},
      {line + std::string(100, 'x'), StreamTrap::NoLineEnd, {1, 2}},
      {"a", StreamTrap::NoLineEnd, {1, 1}},
      {line + "ab\n", StreamTrap::NoLineEnd, {0, 0}},
      {line + "ab\r", StreamTrap::NoLineEnd, {0, 0}},
      {line + "ab\x1A", StreamTrap::NoLineEnd, {0, 0}},
      {line, StreamTrap::NoLineEnd, {0, 0}},
  };
  for (const TrapsCase& c : cases) {
    for (std::size_t bufferSize : {1, 2, 3, 7, 64, 128, 10000}) {
      TrapTally tally = TallyAfterReading(c.input, bufferSize, c.kind);
      EXPECT_EQ(tally.places, c.expected.places)
          << "input of " << c.input.size() << " bytes, buffer " << bufferSize;
      EXPECT_EQ(tally.firstLine, c.expected.firstLine)
          << "input of " << c.input.size() << " bytes, buffer " << bufferSize;
    }
  }
}

// The lines that a marked block holds whole, with a byte after them, are
// given in place, in the stream's buffer; a line that starts as a byte-order
// mark does, one across the block's end, and every line of a buffer larger
// than a block (which only a test gives), which gets no marks, are copied.
TEST(InputStreamTest, InputLinesGivesThePlainLinesOfAMarkedBlockInPlace) {
  // 200 lines of 62 bytes: a block of 10,000 bytes holds lines 1 to 161 whole
  // with bytes after them.
  const std::string line = std::string(60, 'a') + "\r\n";
  std::string lines199;
  for (int i = 0; i < 199; ++i) lines199 += line;
  for (std::size_t bufferSize : {StreamBufferSize, 2 * StreamBufferSize}) {
    testing::FileStream file("\xEF\xBB\xBF" + line + lines199, bufferSize);
    char text[80];
    std::vector<bool> inPlace;
    {
      InputLines lines(file.stream, text, sizeof text);
      for (std::string_view given; lines.Next(given);) {
        inPlace.push_back(given.data() != text);
        EXPECT_EQ(given.substr(given.size() - 60), std::string(60, 'a'));
      }
      EXPECT_EQ(lines.LastStep(), InputStep::NextAtEnd);
    }
    ASSERT_EQ(inPlace.size(), 200u);
    EXPECT_FALSE(inPlace[0]) << "the byte-order mark's line";
    std::size_t run = 0;
    while (1 + run < inPlace.size() && inPlace[1 + run]) ++run;
    EXPECT_EQ(run, bufferSize == StreamBufferSize ? 160u : 0u) << bufferSize;
    EXPECT_EQ(file.stream.Traps().Lines(), 200u);
    EXPECT_EQ(file.stream.Traps().Tally(StreamTrap::ByteOrderMark).places, 1u);
  }
}

}  // namespace
}  // namespace velta
