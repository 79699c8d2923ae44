// ReadLine takes a short cut for a line that lies whole in one block of the
// buffer with the byte after its CR, and scans for line ends with SSE2 where
// the target has it, portably elsewhere; both scans are built in every build.
// Here each scan and the lines ReadLine yields are held to a plain
// byte-by-byte reading of the rules, over random inputs full of CR, LF, end
// marks, long lines and lines that cross the buffer's end, for several buffer
// sizes, and the two scans to each other.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/scratch_file.h"
#include "textio/line_ends.h"
#include "textio/line_scan.h"
#include "textio/pending_io.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

constexpr std::size_t Capacity = 80;

// The rules read one byte at a time: the end of the data reads as the end mark.
class PlainReader {
 public:
  explicit PlainReader(const std::string& data) : data_(data) {}

  bool AtEnd() const { return Next() == EndMark; }

  std::string ReadLine() {
    std::string text;
    while (text.size() < Capacity && Next() != '\r' && Next() != EndMark) text += data_[at_++];
    for (;;) {
      if (Next() == EndMark) return text;
      if (data_[at_++] == '\r') break;
    }
    if (Next() == '\n') ++at_;
    return text;
  }

 private:
  char Next() const { return at_ < data_.size() ? data_[at_] : EndMark; }

  const std::string& data_;
  std::size_t at_ = 0;
};

// The lines as the driver reads them: while not at the end, read a line.
std::vector<std::string> PlainLines(const std::string& data) {
  PlainReader reader(data);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

std::vector<std::string> StreamLines(const std::string& data, std::size_t bufferSize) {
  SystemHandle file = testing::ScratchFile(data);
  TextStream stream;
  AttachStream(stream, file, StreamMode::Input);
  std::vector<char> storage(bufferSize);
  SetStreamBuffer(stream, storage.data(), storage.size());
  std::vector<std::string> lines;
  char text[Capacity];
  while (!AtEnd(stream)) lines.emplace_back(text, ReadLine(stream, text, Capacity));
  EXPECT_EQ(pendingIoError, 0);
  testing::CloseScratchFile(file);
  return lines;
}

// Lines of random lengths (most near a log line's 57 to 63, some empty, some
// around the capacity, a few longer than a buffer) of bytes that include CR, LF
// and, rarely, the end mark, with CR LF, CR or LF CR LF line ends.
std::string RandomInput(std::mt19937_64& random) {
  static constexpr std::size_t Lengths[] = {57, 63, 0, 1, 15, 16, 17, 79, 80, 81, 200, 10001};
  std::string data;
  std::size_t lines = random() % 400;
  bool withEndMark = random() % 4 == 0;
  for (std::size_t n = 0; n < lines; ++n) {
    std::size_t length = Lengths[random() % (n % 50 == 49 ? 12 : 11)];
    if (random() % 3 == 0) length += random() % 8;
    for (std::size_t i = 0; i < length; ++i) {
      std::uint64_t r = random();
      char c = static_cast<char>('A' + r % 26);
      if (r % 97 == 0) c = '\n';
      if (r % 89 == 0) c = static_cast<char>(r >> 32);  // any byte, NUL, CR and 1A included
      if (withEndMark && r % 20011 == 0) c = EndMark;
      data += c;
    }
    static constexpr const char* Ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\n\r\n", "\r\r\n"};
    data += Ends[random() % 6];
  }
  if (random() % 5 == 0 && !data.empty()) data.resize(data.size() - 1 - random() % 3 % data.size());
  return data;
}

TEST(ReadLinePathsTest, LinesAreThoseOfAPlainByteByByteReading) {
  std::mt19937_64 random(1992);
  std::size_t lines = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string data = RandomInput(random);
    std::vector<std::string> expected = PlainLines(data);
    for (std::size_t bufferSize : {std::size_t{10000}, std::size_t{81}, 1 + random() % 300}) {
      ASSERT_EQ(StreamLines(data, bufferSize), expected)
          << "input " << n << " of " << data.size() << " bytes, buffer " << bufferSize;
    }
    lines += expected.size();
  }
  EXPECT_GT(lines, 400'000u);
}

// The scans that this build has: the portable one everywhere, the SSE2 one
// where the target has SSE2.
struct LineScan {
  const char* name;
  const char* (*findLineStop)(const char*, const char*);
  std::size_t (*copyBlockToLineEnd)(char*, const char*);
};

const LineScan Portable = {"portable", portable_scan::FindLineStop,
                           portable_scan::CopyBlockToLineEnd};
#if defined(VELTA_SSE2_LINE_SCAN)
const LineScan Sse2 = {"SSE2", sse2_scan::FindLineStop, sse2_scan::CopyBlockToLineEnd};
const LineScan Scans[] = {Portable, Sse2};
#else
const LineScan Scans[] = {Portable};
#endif

// Every byte value at every offset of a block, alone or before a CR.
void ExpectThePlainSearchsStops(const LineScan& scan) {
  auto FindLineStop = scan.findLineStop;
  auto CopyBlockToLineEnd = scan.copyBlockToLineEnd;
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < LineBlock; ++at) {
      for (bool crAfter : {false, true}) {
        std::string block(LineBlock + 16, 'a');
        block[at] = static_cast<char>(value);
        if (crAfter && at + 1 < LineBlock) block[at + 1] = CarriageReturn;
        std::size_t plainStop = block.find_first_of(std::string{CarriageReturn, EndMark});
        std::size_t found = static_cast<std::size_t>(
            FindLineStop(block.data(), block.data() + block.size()) - block.data());
        ASSERT_EQ(found, std::min(plainStop, block.size())) << value << " at " << at;
        char copy[LineBlock];
        bool crFirst = plainStop < LineBlock && block[plainStop] == CarriageReturn;
        std::size_t copied = CopyBlockToLineEnd(copy, block.data());
        // LineBlock, "read it another way", is always allowed; a CR is found
        // at least where no control byte comes before it.
        if (copied != LineBlock || (crFirst && value >= 0x20)) {
          ASSERT_TRUE(crFirst) << value << " at " << at;
          ASSERT_EQ(copied, plainStop) << value << " at " << at;
          ASSERT_EQ(std::string(copy, copied), block.substr(0, copied));
        }
      }
    }
  }
}

TEST(ReadLinePathsTest, EachScanFindsTheFirstStopOfAPlainSearch) {
  for (const LineScan& scan : Scans) {
    SCOPED_TRACE(scan.name);
    ExpectThePlainSearchsStops(scan);
  }
}

#if defined(VELTA_SSE2_LINE_SCAN)
// The two scans over random inputs, from every start and to ends that are not
// whole blocks, so that the SSE2 scan's 64- and 16-byte steps and its tail
// all meet stops: the same stop, and the same copy wherever both copy.
TEST(ReadLinePathsTest, TheSse2ScanFindsWhatThePortableScanFinds) {
  std::mt19937_64 random(314);
  std::size_t copiedByBoth = 0;
  for (int n = 0; n < 300; ++n) {
    std::string data = RandomInput(random) + std::string(LineBlock, 'z');
    std::size_t end = data.size() - LineBlock;
    for (std::size_t from = 0; from < end; from += 1 + random() % 5) {
      const char* at = data.data() + from;
      const char* stop = data.data() + std::min(end, from + random() % 300);
      ASSERT_EQ(Sse2.findLineStop(at, stop), Portable.findLineStop(at, stop))
          << "input " << n << " from " << from;
      char portableCopy[LineBlock], sse2Copy[LineBlock];
      std::size_t portable = Portable.copyBlockToLineEnd(portableCopy, at);
      std::size_t sse2 = Sse2.copyBlockToLineEnd(sse2Copy, at);
      if (portable == LineBlock || sse2 == LineBlock) continue;
      ASSERT_EQ(sse2, portable) << "input " << n << " from " << from;
      ASSERT_EQ(std::string(sse2Copy, sse2), std::string(portableCopy, portable));
      ++copiedByBoth;
    }
  }
  EXPECT_GT(copiedByBoth, 10'000u);
}
#endif

}  // namespace
}  // namespace velta
