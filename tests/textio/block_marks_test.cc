// The marks of a block held to a plain search: FirstFrom gives the first
// byte from a place that may stop a line, or the block's end, from every
// place of blocks whose possible stops are dense, sparse or missing.
#include "textio/block_marks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "textio/line_scan.h"

namespace velta {
namespace {

std::size_t PlainFirstFrom(const std::string& block, std::size_t from) {
  while (from < block.size() && !MayStopLine(static_cast<unsigned char>(block[from]))) ++from;
  return from;
}

// A block of size bytes in which about one byte in gap may stop a line.
std::string RandomBlock(std::mt19937_64& random, std::size_t size, std::size_t gap) {
  std::string block(size, 'a');
  for (char& c : block) {
    if (gap != 0 && random() % gap == 0) c = static_cast<char>(random());
  }
  return block;
}

TEST(BlockMarksTest, FirstFromIsThePlainSearchFromEveryPlace) {
  std::mt19937_64 random(7);
  const std::size_t sizes[] = {0, 1, 63, 64, 65, 127, 128, 129, 1000, BlockMarks::Capacity};
  // 0: no byte may stop a line; 2: every other one or so; 500: a few, far apart.
  const std::size_t gaps[] = {0, 2, 60, 500};
  for (std::size_t size : sizes) {
    for (std::size_t gap : gaps) {
      std::string block = RandomBlock(random, size, gap);
      BlockMarks marks;
      marks.Set(block.data(), block.size());
      ASSERT_TRUE(marks.Held());
      for (std::size_t from = 0; from <= size; ++from) {
        ASSERT_EQ(marks.FirstFrom(from), PlainFirstFrom(block, from))
            << "size " << size << ", gap " << gap << ", from " << from;
      }
    }
  }
}

// The marks the stream reads lines with are the widest the build and the CPU
// allow, so that each sanitizer build runs the suite on the scan it names.
TEST(BlockMarksTest, TheStreamTakesTheScanItsBuildNames) {
  const MarkPossibleStopsFunction taken = WidestMarkPossibleStops();
#if !defined(VELTA_SSE2_LINE_SCAN)
  EXPECT_EQ(taken, portable_scan::MarkPossibleStops);
#elif !defined(VELTA_AVX2_LINE_SCAN) || defined(VELTA_SSE2_LINE_MARKS)
  EXPECT_EQ(taken, sse2_scan::MarkPossibleStops);
#else
  EXPECT_EQ(taken,
            avx2_scan::CpuHasAvx2() ? avx2_scan::MarkPossibleStops : sse2_scan::MarkPossibleStops);
#endif
}

TEST(BlockMarksTest, ABlockLargerThanTheCapacityIsNotMarked) {
  std::string block(BlockMarks::Capacity + 1, '\r');
  BlockMarks marks;
  marks.Set(block.data(), BlockMarks::Capacity);
  EXPECT_TRUE(marks.Held());
  marks.Set(block.data(), block.size());
  EXPECT_FALSE(marks.Held());
  marks.Set(block.data(), 1);
  marks.Clear();
  EXPECT_FALSE(marks.Held());
}

}  // namespace
}  // namespace velta
