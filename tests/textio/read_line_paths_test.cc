// ReadLine finds most lines from the marks of a whole block and reads them in
// place; the rest it reads stretch by stretch. The scans come portable, in SSE2
// and in AVX2, every one the target can have built in every build. Here the
// lines ReadLine yields are held to a plain byte-by-byte reading of the
// rules, over random inputs full of CR, LF, tabs, end marks, long lines and
// lines that cross the buffer's end, for several buffer sizes; and each scan
// to a plain search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/file_stream.h"
#include "support/plain_reader.h"
#include "textio/input_lines.h"
#include "textio/line_ends.h"
#include "textio/line_scan.h"
#include "textio/pending_io.h"
#include "textio/text_stream.h"

namespace velta {
namespace {

constexpr std::size_t Capacity = 80;

// The lines and traps of a plain reading of the rules.
testing::PlainReading PlainRead(const std::string& data) {
  return testing::PlainReader(data, Capacity).ReadAll();
}

struct StreamReading {
  std::vector<std::string> lines;
  InputTraps traps;
};

StreamReading StreamRead(const std::string& data, std::size_t bufferSize) {
  testing::FileStream file(data, bufferSize);
  InputStream& stream = file.stream;
  StreamReading reading;
  char text[Capacity];
  while (!stream.AtEnd()) reading.lines.emplace_back(stream.ReadLine(text, Capacity));
  EXPECT_EQ(pendingIoError, 0);
  reading.traps = stream.Traps();
  return reading;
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
      if (r % 101 == 0) c = '\t';
      if (r % 89 == 0) c = static_cast<char>(r >> 32);  // any byte, NUL, CR and 1A included
      if (withEndMark && r % 20011 == 0) c = EndMark;
      data += c;
    }
    static constexpr const char* Ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\n\r\n", "\r\r\n"};
    data += Ends[random() % 6];
  }
  if (random() % 8 == 0) data.insert(0, "\xEF\xBB\xBF");
  if (random() % 5 == 0 && !data.empty()) data.resize(data.size() - 1 - random() % 3 % data.size());
  return data;
}

TEST(ReadLinePathsTest, LinesAndTrapsAreThoseOfAPlainByteByByteReading) {
  std::mt19937_64 random(1992);
  std::size_t lines = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string data = RandomInput(random);
    testing::PlainReading expected = PlainRead(data);
    for (std::size_t bufferSize : {std::size_t{10000}, std::size_t{81}, 1 + random() % 300}) {
      StreamReading got = StreamRead(data, bufferSize);
      ASSERT_EQ(got.lines, expected.lines)
          << "input " << n << " of " << data.size() << " bytes, buffer " << bufferSize;
      ASSERT_EQ(got.traps.Lines(), expected.traps.Lines());
      for (StreamTrap kind : {StreamTrap::LineFeedAlone, StreamTrap::ByteOrderMark,
                              StreamTrap::LongLine, StreamTrap::EmptyLine, StreamTrap::NoLineEnd}) {
        ASSERT_EQ(got.traps.Tally(kind).places, expected.traps.Tally(kind).places)
            << "input " << n << ", buffer " << bufferSize << ", trap " << static_cast<int>(kind);
        ASSERT_EQ(got.traps.Tally(kind).firstLine, expected.traps.Tally(kind).firstLine);
      }
    }
    lines += expected.lines.size();
  }
  EXPECT_GT(lines, 400'000u);
}

// The passes take every line through InputLines, which gives the lines that
// a block holds in place without the stream's steps and gives the stream its
// place back before a note and at the end. Read so beside a stream that reads
// every line with AtEnd and ReadLine, each line is the plain stream's next
// one, in place or not; wherever the place is given back (here at random
// lines) the line count and the unread bytes are the plain stream's; the
// line given last stays as it is when the lines end; at the end every trap
// tally is the plain stream's.
TEST(ReadLinePathsTest, InputLinesGivesTheLinesThatReadLineReadsOneByOne) {
  std::mt19937_64 random(2027);
  std::size_t inPlace = 0;
  std::size_t lines = 0;
  for (int n = 0; n < 2000; ++n) {
    std::string data = RandomInput(random);
    for (std::size_t bufferSize : {std::size_t{10000}, std::size_t{81}, 1 + random() % 300}) {
      SCOPED_TRACE(::testing::Message() << "input " << n << ", buffer " << bufferSize);
      testing::FileStream plainFile(data, bufferSize), file(data, bufferSize);
      InputStream& plain = plainFile.stream;
      char plainText[Capacity], text[Capacity];
      std::string_view line;
      std::string lastLine;
      std::size_t linesOfInput = 0;
      {
        InputLines given(file.stream, text, Capacity);
        while (given.Next(line)) {
          ++linesOfInput;
          ASSERT_FALSE(plain.AtEnd());
          ASSERT_EQ(line, plain.ReadLine(plainText, Capacity)) << "line " << plain.Traps().Lines();
          inPlace += line.data() != text;
          ++lines;
          lastLine = line;
          if (random() % 5 != 0) continue;
          ASSERT_EQ(given.Traps().Lines(), plain.Traps().Lines());
          ASSERT_EQ(given.Unread(), plain.Unread());
        }
        // The driver still reads the key and columns of the line given last.
        ASSERT_EQ(line, lastLine);
        ASSERT_TRUE(plain.AtEnd());
        EXPECT_EQ(given.LastStep(),
                  linesOfInput == 0 ? InputStep::FirstAtEnd : InputStep::NextAtEnd);
      }
      EXPECT_EQ(pendingIoError, 0);
      EXPECT_EQ(file.stream.Traps().Lines(), plain.Traps().Lines());
      for (std::size_t kind = 0; kind < StreamTrapCount; ++kind) {
        const TrapTally& got = file.stream.Traps().Tally(static_cast<StreamTrap>(kind));
        const TrapTally& want = plain.Traps().Tally(static_cast<StreamTrap>(kind));
        ASSERT_EQ(got.places, want.places) << "trap " << kind;
        ASSERT_EQ(got.firstLine, want.firstLine) << "trap " << kind;
      }
    }
  }
  // About a fifth of these lines are plain enough to be taken in place.
  EXPECT_GT(inPlace, lines / 8);
}

// The scans that this build has: the portable one everywhere, SSE2 where
// the target has it, AVX2 where the target may have it and this CPU does.
struct LineScan {
  const char* name;
  const char* (*findLineStop)(const char*, const char*);
  MarkPossibleStopsFunction markPossibleStops;
};

std::vector<LineScan> Scans() {
  std::vector<LineScan> scans = {
      {"portable", portable_scan::FindLineStop, portable_scan::MarkPossibleStops}};
#if defined(VELTA_SSE2_LINE_SCAN)
  scans.push_back({"SSE2", sse2_scan::FindLineStop, sse2_scan::MarkPossibleStops});
#endif
#if defined(VELTA_AVX2_LINE_SCAN)
  if (avx2_scan::CpuHasAvx2()) {
    scans.push_back({"AVX2", sse2_scan::FindLineStop, avx2_scan::MarkPossibleStops});
  } else {
    std::printf("[ NOTE     ] this CPU has no AVX2: the AVX2 scan is built but not run\n");
  }
#endif
  return scans;
}

// A plain search.
std::size_t PlainStop(const std::string& bytes, std::size_t from, std::size_t end) {
  std::size_t stop = bytes.find_first_of(std::string{CarriageReturn, EndMark}, from);
  return std::min(stop, end);
}

// The marks of a block, plainly: every control byte and every byte above 7F.
std::vector<std::uint64_t> PlainMarks(const std::string& bytes) {
  std::vector<std::uint64_t> words(bytes.size() / 64 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x20 || byte >= 0x80) words[i / 64] |= 1ull << (i % 64);
  }
  return words;
}

// A scan's marks of a block, with a guard word after them that must stay as
// it is; the block is copied to a buffer of its own size, so that a scan
// reading past its end is caught by the address sanitizer.
std::vector<std::uint64_t> ScanMarks(const LineScan& scan, const std::string& bytes) {
  constexpr std::uint64_t Guard = 0x5A5A5A5A5A5A5A5Aull;
  std::vector<std::uint64_t> words(bytes.size() / 64 + 2, Guard);
  std::vector<char> block(bytes.begin(), bytes.end());
  scan.markPossibleStops(block.data(), block.size(), words.data());
  EXPECT_EQ(words.back(), Guard);
  words.pop_back();
  return words;
}

// Every byte value at every offset of a block of every length up to 130,
// alone, before a CR and after one: the stops of a plain search and the
// plain marks.
TEST(ReadLinePathsTest, EachScanFindsThePlainStopsAndMarks) {
  for (const LineScan& scan : Scans()) {
    SCOPED_TRACE(scan.name);
    for (std::size_t size = 1; size <= 130; ++size) {
      for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < size; at += 1 + (size > 70 ? at % 3 : 0)) {
          std::string block(size, 'a');
          block[at] = static_cast<char>(value);
          if (value % 3 == 1 && at + 1 < size) block[at + 1] = CarriageReturn;
          if (value % 3 == 2 && at > 0) block[at - 1] = CarriageReturn;
          ASSERT_EQ(ScanMarks(scan, block), PlainMarks(block)) << size << " " << value << " " << at;
          std::size_t found = static_cast<std::size_t>(
              scan.findLineStop(block.data(), block.data() + size) - block.data());
          ASSERT_EQ(found, PlainStop(block, 0, size)) << size << " " << value << " " << at;
        }
      }
    }
  }
}

// Each scan over random inputs, from every start and to ends that are not
// whole blocks, and the marks of whole random blocks.
TEST(ReadLinePathsTest, EachScanGivesThePlainSearchOnRandomInputs) {
  std::vector<LineScan> scans = Scans();
  std::mt19937_64 random(314);
  for (int n = 0; n < 300; ++n) {
    std::string data = RandomInput(random);
    std::string block = data.substr(0, std::min<std::size_t>(data.size(), 10000));
    for (const LineScan& scan : scans) {
      ASSERT_EQ(ScanMarks(scan, block), PlainMarks(block)) << scan.name << " input " << n;
    }
    for (std::size_t from = 0; from < data.size(); from += 1 + random() % 23) {
      std::size_t end = std::min(data.size(), from + random() % 300);
      for (const LineScan& scan : scans) {
        std::size_t found = static_cast<std::size_t>(
            scan.findLineStop(data.data() + from, data.data() + end) - data.data());
        ASSERT_EQ(found, PlainStop(data, from, end)) << scan.name << " input " << n;
      }
    }
  }
}

}  // namespace
}  // namespace velta
