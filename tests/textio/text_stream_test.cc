#include "textio/text_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "run_end/run_end.h"

namespace velta {
namespace {

int FileWith(const std::string& bytes) {
  int fd = memfd_create("input", 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The lines a reader gets with the driver's loop: one read, then read while
// not at the end.
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t bufferSize,
                                      std::size_t capacity) {
  int fd = FileWith(bytes);
  TextStream stream;
  AttachStream(stream, fd, StreamMode::Input);
  std::vector<char> storage(bufferSize);
  SetStreamBuffer(stream, storage.data(), storage.size());
  std::vector<std::string> lines;
  char text[256];
  do {
    std::size_t length = ReadLine(stream, text, capacity);
    lines.emplace_back(text, length);
  } while (!AtEnd(stream));
  close(fd);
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
  int fd = FileWith("abc\r\n\r\n");
  TextStream stream;
  AttachStream(stream, fd, StreamMode::Input);
  char text[80];
  EXPECT_EQ(ReadLine(stream, text, 80), 3u);
  EXPECT_FALSE(AtEnd(stream));
  EXPECT_EQ(ReadLine(stream, text, 80), 0u);
  EXPECT_TRUE(AtEnd(stream));
  EXPECT_TRUE(AtEnd(stream));  // a later look asks again and still finds the end
  close(fd);
}

TEST(TextStreamTest, AFailedReadIsLeftPending) {
  int fd = open("/", O_RDONLY | O_DIRECTORY);
  TextStream stream;
  AttachStream(stream, fd, StreamMode::Input);
  char text[80];
  pendingIoError = 0;
  EXPECT_EQ(ReadLine(stream, text, 80), 0u);
  EXPECT_EQ(pendingIoError, EISDIR);
  EXPECT_FALSE(AtEnd(stream));  // nothing is looked at while an error is pending
  pendingIoError = 0;
  close(fd);
}

// How a line goes out: text and line end in two calls, by WriteLine, or put
// into the room LineRoom gives and ended by CommitLine (by WriteLine where
// there is none).
enum class LineWay { TwoCalls, WriteLine, InPlace };

// The lines written one way; the file's size after each line shows when the
// buffer was written out.
std::string WrittenThrough(std::size_t bufferSize, const std::vector<std::string>& lines,
                           std::vector<std::size_t>* sizesSeenBeforeEnd,
                           LineWay way = LineWay::TwoCalls) {
  int fd = memfd_create("output", 0);
  TextStream stream;
  AttachStream(stream, fd, StreamMode::Output);
  EXPECT_FALSE(stream.lineFlush);
  std::vector<char> storage(bufferSize);
  SetStreamBuffer(stream, storage.data(), storage.size());
  for (const std::string& line : lines) {
    char* room = way == LineWay::InPlace ? LineRoom(stream, line.size()) : nullptr;
    if (room != nullptr) {
      std::memcpy(room, line.data(), line.size());
      CommitLine(stream, line.size());
    } else if (way == LineWay::TwoCalls) {
      WriteText(stream, line);
      WriteLineEnd(stream);
    } else {
      WriteLine(stream, line);
    }
    sizesSeenBeforeEnd->push_back(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
  }
  WriteOut(stream);
  std::string written(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, written.data(), written.size(), 0), static_cast<ssize_t>(written.size()));
  close(fd);
  return written;
}

TEST(TextStreamTest, AFileReceivesWholeBuffersOnly) {
  std::vector<std::size_t> sizes;
  std::string written = WrittenThrough(10, {"abcd", "efghijkl", "m"}, &sizes);
  EXPECT_EQ(written, "abcd\r\nefghijkl\r\nm\r\n");
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 10, 10}));
}

// Lines that fill the buffer exactly, cross its end, or are longer than it.
TEST(TextStreamTest, WholeLinesWriteOutWhereTextAndLineEndWould) {
  std::mt19937 random(3);
  for (std::size_t bufferSize = 1; bufferSize <= 40; ++bufferSize) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
      std::size_t length = random() % 45;
      std::string line;
      for (std::size_t j = 0; j < length; ++j) line += static_cast<char>('a' + random() % 26);
      lines.push_back(line);
    }
    std::vector<std::size_t> twoCalls;
    std::string expected = WrittenThrough(bufferSize, lines, &twoCalls);
    for (LineWay way : {LineWay::WriteLine, LineWay::InPlace}) {
      std::vector<std::size_t> sizes;
      EXPECT_EQ(WrittenThrough(bufferSize, lines, &sizes, way), expected) << bufferSize;
      EXPECT_EQ(sizes, twoCalls) << bufferSize;
    }
  }
}

TEST(TextStreamTest, ADeviceReceivesEachLineAtItsEnd) {
  int fd = open("/dev/null", O_WRONLY);
  TextStream stream;
  AttachStream(stream, fd, StreamMode::Output);
  EXPECT_TRUE(stream.lineFlush);
  WriteText(stream, "abc");
  EXPECT_EQ(stream.position, 3u);
  WriteLineEnd(stream);
  EXPECT_EQ(stream.position, 0u);
  WriteLine(stream, "abc");
  EXPECT_EQ(stream.position, 0u);
  std::memcpy(LineRoom(stream, 3), "abc", 3);
  CommitLine(stream, 3);
  EXPECT_EQ(stream.position, 0u);
  close(fd);
}

TEST(TextStreamTest, AFailedWriteIsLeftPendingAndLaterWritesAddNothing) {
  int fd = open("/dev/full", O_WRONLY);
  TextStream stream;
  AttachStream(stream, fd, StreamMode::Output);
  pendingIoError = 0;
  WriteText(stream, "abc");
  WriteLineEnd(stream);
  EXPECT_EQ(pendingIoError, ENOSPC);
  WriteText(stream, "more");
  EXPECT_EQ(stream.position, 0u);
  pendingIoError = 0;
  close(fd);
}

TEST(TextStreamTest, LocationsAreFourHexDigitsAColonAndFourMore) {
  char location[9];
  FormatLocation(ErrorSite::GroupLine, location);
  EXPECT_EQ(std::string(location, 9), "0000:0030");
  FormatLocation(ErrorSite::RunsSum, location);
  EXPECT_EQ(std::string(location, 9), "0000:0061");
}

}  // namespace
}  // namespace velta
