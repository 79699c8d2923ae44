#include "textio/text_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/scratch_file.h"
#include "textio/pending_io.h"
#include "textio/text_buffer.h"

namespace velta {
namespace {

using testing::CloseScratchFile;
using testing::ScratchFile;

// The lines a reader gets with the driver's loop: one read, then read while
// not at the end.
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t bufferSize,
                                      std::size_t capacity) {
  SystemHandle file = ScratchFile(bytes);
  TextStream stream;
  AttachStream(stream, file, StreamMode::Input);
  std::vector<char> storage(bufferSize);
  SetStreamBuffer(stream, storage.data(), storage.size());
  std::vector<std::string> lines;
  char text[256];
  do {
    lines.emplace_back(ReadLine(stream, text, capacity));
  } while (!AtEnd(stream));
  CloseScratchFile(file);
  return lines;
}

struct ReadCase {
  std::string input;
  std::vector<std::string> lines;
};

std::string operator""_b(const char* bytes, std::size_t size) { return std::string(bytes, size); }

TEST(TextStreamTest, LinesAreTheSameWhateverTheBufferSize) {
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

TEST(TextStreamTest, AtEndDoesNotPassOverAnEmptyLastLine) {
  SystemHandle file = ScratchFile("abc\r\n\r\n");
  TextStream stream;
  AttachStream(stream, file, StreamMode::Input);
  char text[80];
  EXPECT_EQ(ReadLine(stream, text, 80).size(), 3u);
  EXPECT_FALSE(AtEnd(stream));
  EXPECT_EQ(ReadLine(stream, text, 80).size(), 0u);
  EXPECT_TRUE(AtEnd(stream));
  EXPECT_TRUE(AtEnd(stream));  // a later look asks again and still finds the end
  CloseScratchFile(file);
}

// The file's size after each line if every byte were stored one by one into a
// buffer of bufferSize that goes out each time it is full.
std::vector<std::size_t> SizesOfWholeBuffers(std::size_t bufferSize,
                                             const std::vector<std::string>& lines) {
  std::vector<std::size_t> sizes;
  std::size_t bytes = 0;
  for (const std::string& line : lines) {
    bytes += line.size() + 2;
    sizes.push_back(bytes / bufferSize * bufferSize);
  }
  return sizes;
}

std::string WithLineEnds(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct Written {
  std::string bytes;               // all of them, after a final WriteOut
  std::vector<std::size_t> sizes;  // the file's size after each line
};

// The lines written to a file through a buffer of bufferSize, each
// formatted by appends of at most 7 bytes (as the report's fields are).
Written WrittenThrough(std::size_t bufferSize, const std::vector<std::string>& lines) {
  SystemHandle file = ScratchFile();
  TextStream stream;
  AttachStream(stream, file, StreamMode::Output);
  EXPECT_FALSE(stream.WritesOutEachLine());
  std::vector<char> storage(bufferSize);
  SetStreamBuffer(stream, storage.data(), storage.size());
  Written written;
  for (const std::string& line : lines) {
    WriteLine(stream, [&line](TextBuffer& text) {
      for (std::size_t at = 0; at < line.size(); at += 7) text.Append(line.substr(at, 7));
    });
    written.sizes.push_back(testing::ScratchFileSize(file));
  }
  WriteOut(stream);
  written.bytes = testing::ScratchFileBytes(file);
  CloseScratchFile(file);
  return written;
}

std::string Letters(std::size_t length, std::size_t seed) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (seed + i * 7) % 26);
  return text;
}

TEST(TextStreamTest, AFileReceivesWholeBuffersOnly) {
  Written written = WrittenThrough(10, {"abcd", "efghijkl", "m"});
  EXPECT_EQ(written.bytes, "abcd\r\nefghijkl\r\nm\r\n");
  EXPECT_EQ(written.sizes, (std::vector<std::size_t>{0, 10, 10}));
}

// Lines before fill the buffer to every level from well before the point
// where a whole line no longer fits in its free room up to past its end; the
// lines after them, from empty to the longest a TextBuffer holds, are built in
// place or apart and copied across. Bytes and write-outs are those of the
// plain rule.
TEST(TextStreamTest, LinesAtEveryFillLevelGoOutInWholeBuffers) {
  constexpr std::size_t BufferSize = 1000;
  const std::size_t lengths[] = {0, 1, 2, 13, 60, 200, 497, 510};
  for (std::size_t fill = 2; fill <= BufferSize + 2; ++fill) {
    // Lines of 100 bytes and one of the rest, each with its CR LF.
    std::vector<std::string> lines((fill - 2) / 102, std::string(100, 'f'));
    lines.push_back(std::string((fill - 2) % 102, 'r'));
    for (std::size_t length : lengths) {
      std::vector<std::string> all = lines;
      for (std::size_t n = 0; n < 3; ++n) all.push_back(Letters(length, fill + n));
      all.push_back("end");
      Written written = WrittenThrough(BufferSize, all);
      ASSERT_EQ(written.bytes, WithLineEnds(all)) << "fill " << fill << ", length " << length;
      ASSERT_EQ(written.sizes, SizesOfWholeBuffers(BufferSize, all))
          << "fill " << fill << ", length " << length;
    }
  }
}

// Buffers smaller than a line: every line is built apart.
TEST(TextStreamTest, LinesLongerThanTheBufferGoOutInWholeBuffers) {
  std::mt19937 random(3);
  for (std::size_t bufferSize = 1; bufferSize <= 40; ++bufferSize) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(Letters(random() % 45, random()));
    Written written = WrittenThrough(bufferSize, lines);
    EXPECT_EQ(written.bytes, WithLineEnds(lines)) << bufferSize;
    EXPECT_EQ(written.sizes, SizesOfWholeBuffers(bufferSize, lines)) << bufferSize;
  }
}

}  // namespace
}  // namespace velta

namespace velta {
namespace {

struct TrapsCase {
  std::string input;
  TrapKind kind;
  TrapTally expected;
};

// The traps of ReadAllLines' reading: counted the same wherever a read
// request ends, in the quick path of a line as across buffers.
TrapTally TallyAfterReading(const std::string& bytes, std::size_t bufferSize, TrapKind kind) {
  SystemHandle file = ScratchFile(bytes);
  TextStream stream;
  AttachStream(stream, file, StreamMode::Input);
  std::vector<char> storage(bufferSize);
  SetStreamBuffer(stream, storage.data(), storage.size());
  char text[80];
  do ReadLine(stream, text, 80);
  while (!AtEnd(stream));
  CloseScratchFile(file);
  return stream.Traps().Tally(kind);
}

TEST(TextStreamTest, TrapsAreCountedWhateverTheBufferSize) {
  const std::string line = std::string(70, 'a') + "\r\n";
  const TrapsCase cases[] = {
      {line + line, TrapKind::LineFeedAlone, {0, 0}},
      {line + "b\nc\n\r\n" + line + "\n\n", TrapKind::LineFeedAlone, {4, 2}},
      {"\xEF\xBB\xBF" + line, TrapKind::ByteOrderMark, {1, 1}},
      {line + "\xEF\xBB\xBF" + line, TrapKind::ByteOrderMark, {0, 0}},
      {"\xEF\xBB" + line, TrapKind::ByteOrderMark, {0, 0}},
      {line + std::string(80, 'x') + "\r\n" + std::string(81, 'y') + "\r\n" + std::string(500, 'z'),
       TrapKind::LongLine,
       {2, 3}},
      {line + "ab\x1A" + "c", TrapKind::DataAfterEndMark, {1, 2}},
      {line + "\x1A" + "c", TrapKind::DataAfterEndMark, {1, 2}},
      {line + "\x1A", TrapKind::DataAfterEndMark, {0, 0}},
      {line + "\r\x1A\n", TrapKind::DataAfterEndMark, {1, 3}},
      // CR LF alone, and the one a CR CR LF line end leaves after its line.
      {line + "\r\n" + std::string(70, 'a') + "\r\r\n" + line, TrapKind::EmptyLine, {2, 2}},
      {"\r\x1A", TrapKind::EmptyLine, {1, 1}},
      {"\x1A\r\n", TrapKind::EmptyLine, {0, 0}},
      {line + " \r\n", TrapKind::EmptyLine, {0, 0}},
      // The end of the data after a byte of the line; an LF there is a trap
      // of its own, and a CR or an end mark ends the line.
      {line + "ab", TrapKind::NoLineEnd, {1, 2}},
      {line + std::string(100, 'x'), TrapKind::NoLineEnd, {1, 2}},
      {"a", TrapKind::NoLineEnd, {1, 1}},
      {line + "ab\n", TrapKind::NoLineEnd, {0, 0}},
      {line + "ab\r", TrapKind::NoLineEnd, {0, 0}},
      {line + "ab\x1A", TrapKind::NoLineEnd, {0, 0}},
      {line, TrapKind::NoLineEnd, {0, 0}},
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

}  // namespace
}  // namespace velta
