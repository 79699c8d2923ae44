// Writing lines: the bytes a file receives and when, whatever the size of
// the buffer and of the lines.
#include "textio/output_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "number/text_buffer.h"
#include "support/scratch_file.h"
#include "textio/request_seam.h"

namespace velta {
namespace {

using testing::CloseScratchFile;
using testing::ScratchFile;

// The bytes that end each line: CR LF, or LF alone.
std::string_view EndBytes(LineEnd end) { return end == LineEnd::Lf ? "\n" : "\r\n"; }

// The file's size after each line if every byte were stored one by one into a
// buffer of bufferSize that goes out each time it is full.
std::vector<std::size_t> SizesOfWholeBuffers(std::size_t bufferSize,
                                             const std::vector<std::string>& lines,
                                             LineEnd end = LineEnd::CrLf) {
  std::vector<std::size_t> sizes;
  std::size_t bytes = 0;
  for (const std::string& line : lines) {
    bytes += line.size() + EndBytes(end).size();
    sizes.push_back(bytes / bufferSize * bufferSize);
  }
  return sizes;
}

std::string WithLineEnds(const std::vector<std::string>& lines, LineEnd end = LineEnd::CrLf) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(EndBytes(end));
  return text;
}

struct Written {
  std::string bytes;               // all of them, after a final WriteOut
  std::vector<std::size_t> sizes;  // the file's size after each line
};

// The lines written to a file through a buffer of bufferSize, each
// formatted by appends of at most 7 bytes (as the report's fields are).
Written WrittenThrough(std::size_t bufferSize, const std::vector<std::string>& lines,
                       LineEnd end = LineEnd::CrLf) {
  SystemHandle file = ScratchFile();
  OutputStream stream;
  stream.Attach(file);
  EXPECT_FALSE(stream.WritesOutEachLine());
  std::vector<char> storage(bufferSize);
  stream.UseBuffer(storage.data(), storage.size());
  stream.SetLineEnd(end);
  Written written;
  for (const std::string& line : lines) {
    WriteLine(stream, [&line](TextBuffer& text) {
      for (std::size_t at = 0; at < line.size(); at += 7) text.Append(line.substr(at, 7));
    });
    written.sizes.push_back(testing::ScratchFileSize(file));
  }
  stream.WriteOut();
  written.bytes = testing::ScratchFileBytes(file);
  CloseScratchFile(file);
  return written;
}

std::string Letters(std::size_t length, std::size_t seed) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (seed + i * 7) % 26);
  return text;
}

TEST(OutputStreamTest, AFileReceivesWholeBuffersOnly) {
  Written written = WrittenThrough(10, {"abcd", "efghijkl", "m"});
  EXPECT_EQ(written.bytes, "abcd\r\nefghijkl\r\nm\r\n");
  EXPECT_EQ(written.sizes, (std::vector<std::size_t>{0, 10, 10}));
  Written rows = WrittenThrough(10, {"abcd", "efghijkl", "m"}, LineEnd::Lf);
  EXPECT_EQ(rows.bytes, "abcd\nefghijkl\nm\n");
  EXPECT_EQ(rows.sizes, (std::vector<std::size_t>{0, 10, 10}));
}

// Lines before fill the buffer to every level from well before the point
// where a whole line no longer fits in its free room up to past its end; the
// lines after them, from empty to the longest a TextBuffer holds, are built in
// place or apart and copied across. Bytes and write-outs are those of the
// plain rule, with either line end.
TEST(OutputStreamTest, LinesAtEveryFillLevelGoOutInWholeBuffers) {
  constexpr std::size_t BufferSize = 1000;
  const std::size_t lengths[] = {0, 1, 2, 13, 60, 200, 497, 510};
  for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
    for (std::size_t fill = 2; fill <= BufferSize + 2; ++fill) {
      // Lines of 100 bytes and one of the rest, each with its CR LF.
      std::vector<std::string> lines((fill - 2) / 102, std::string(100, 'f'));
      lines.push_back(std::string((fill - 2) % 102, 'r'));
      for (std::size_t length : lengths) {
        std::vector<std::string> all = lines;
        for (std::size_t n = 0; n < 3; ++n) all.push_back(Letters(length, fill + n));
        all.push_back("end");
        Written written = WrittenThrough(BufferSize, all, end);
        ASSERT_EQ(written.bytes, WithLineEnds(all, end))
            << "fill " << fill << ", length " << length;
        ASSERT_EQ(written.sizes, SizesOfWholeBuffers(BufferSize, all, end))
            << "fill " << fill << ", length " << length;
      }
    }
  }
}

// Buffers smaller than a line: every line is built apart.
TEST(OutputStreamTest, LinesLongerThanTheBufferGoOutInWholeBuffers) {
  std::mt19937 random(3);
  for (std::size_t bufferSize = 1; bufferSize <= 40; ++bufferSize) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(Letters(random() % 45, random()));
    for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
      Written written = WrittenThrough(bufferSize, lines, end);
      EXPECT_EQ(written.bytes, WithLineEnds(lines, end)) << bufferSize;
      EXPECT_EQ(written.sizes, SizesOfWholeBuffers(bufferSize, lines, end)) << bufferSize;
    }
  }
}

// The write requests a recording handle was given, each as its bytes.
std::vector<std::string> recordedRequests;

HandleKind RecordedKind(SystemHandle) { return HandleKind::Other; }

Transfer RecordRequest(SystemHandle, const char* bytes, std::size_t size) {
  recordedRequests.emplace_back(bytes, size);
  return {size, 0};
}

// A stream written out at every line end, as the console is, with the buffer
// it was attached with: each line, from empty to the longest a TextBuffer
// holds, goes to the system in one request, so that runs sharing one
// standard error never tear each other's lines.
TEST(OutputStreamTest, AStreamWrittenOutAtEachLineEndHandsEachLineOverInOneRequest) {
  ScopedRequestSeam seam({.kindOf = RecordedKind, .write = RecordRequest});
  const std::size_t lengths[] = {0, 1, 126, 127, 128, 300, 510, TextBuffer::Capacity};
  for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
    recordedRequests.clear();
    OutputStream stream;
    stream.Attach(3, LineEndWriteOut::Always);
    stream.SetLineEnd(end);
    std::vector<std::string> expected;
    for (std::size_t length : lengths) {
      std::string line = Letters(length, length);
      WriteLine(stream, [&line](TextBuffer& text) {
        for (std::size_t at = 0; at < line.size(); at += 7) text.Append(line.substr(at, 7));
      });
      expected.push_back(line + std::string(EndBytes(end)));
    }
    EXPECT_EQ(recordedRequests, expected);
  }
}

}  // namespace
}  // namespace velta
