// The search for the bytes that stop a line (a CR or the end mark), for the
// stream's line reading and the tests that hold it to a plain search only.
// Two scans: the portable one, built everywhere, and one with SSE2, built
// where the target has it; the stream uses the SSE2 one where there is one.
// Both are built in every build so that a test holds them equal.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/line_ends.h"

#if defined(__SSE2__)
#define VELTA_SSE2_LINE_SCAN 1
#include <emmintrin.h>
#endif

namespace velta {

// A log line with its CR LF is about 60 bytes: one block holds most lines.
inline constexpr std::size_t LineBlock = 64;

// Each scan offers the two functions below, FindLineStop and
// CopyBlockToLineEnd, in a namespace of its own.
//
// FindLineStop: the first CR or end mark in [from, end), or end.
//
// CopyBlockToLineEnd: for a line that ends within the LineBlock bytes at from: copies the block
// to to and returns the offset of the line's CR. Returns LineBlock when the
// block holds no CR, when its first stop is the end mark, when an LF comes
// before the CR (the general way counts such LF bytes), and where another
// control byte before the CR makes the quick test unsure (the caller then
// reads the line the general way). Inline: it is the whole of reading a log
// line.

namespace portable_scan {

const char* FindLineStop(const char* from, const char* end);

inline std::size_t CopyBlockToLineEnd(char* to, const char* from) {
  const char* stop = FindLineStop(from, from + LineBlock);
  if (stop == from + LineBlock || *stop != CarriageReturn) return LineBlock;
  if (std::memchr(from, LineFeed, static_cast<std::size_t>(stop - from)) != nullptr)
    return LineBlock;
  std::memcpy(to, from, LineBlock);
  return static_cast<std::size_t>(stop - from);
}

}  // namespace portable_scan

#if defined(VELTA_SSE2_LINE_SCAN)
namespace sse2_scan {

inline __m128i LoadSixteen(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline unsigned BitsOfBytes(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

// 0xFF in each byte that is a CR or the end mark, 0 elsewhere.
inline __m128i StopBytes(__m128i bytes) {
  const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(CarriageReturn));
  const __m128i mark = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(EndMark));
  return _mm_or_si128(cr, mark);
}

// 0xFF in each byte that may be a CR or the end mark: one of the sixteen bytes
// whose bits 7, 6, 5 and 3 are 0, 0, 0, 1, as both 0D and 1A hex are. One test
// in place of two; the few others (tab and LF among them) are told apart after,
// and a line with an LF before its CR is left to the general way.
inline __m128i MaybeStopBytes(__m128i bytes) {
  const __m128i kept = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE8)));
  return _mm_cmpeq_epi8(kept, _mm_set1_epi8(0x08));
}

// 64 bytes held in registers: tested and stored from the same loads.
struct ScanBlock {
  __m128i first, second, third, fourth;
};

inline ScanBlock LoadScanBlock(const char* p) {
  return ScanBlock{LoadSixteen(p), LoadSixteen(p + 16), LoadSixteen(p + 32), LoadSixteen(p + 48)};
}

// The offset of the first byte of the block that the test picks, or 64. A log
// line ends in the last 16 bytes: the first 48 are tested together and their
// bits gathered only when one of them is a hit.
template <__m128i (*Test)(__m128i)>
[[gnu::always_inline]] inline unsigned FirstHitInBlock(const ScanBlock& block) {
  __m128i first = Test(block.first);
  __m128i second = Test(block.second);
  __m128i third = Test(block.third);
  if (BitsOfBytes(_mm_or_si128(_mm_or_si128(first, second), third)) == 0) {
    unsigned last = BitsOfBytes(Test(block.fourth));
    return last != 0 ? 48 + static_cast<unsigned>(std::countr_zero(last)) : 64;
  }
  std::uint64_t bits = BitsOfBytes(first) | std::uint64_t{BitsOfBytes(second)} << 16 |
                       std::uint64_t{BitsOfBytes(third)} << 32;
  return static_cast<unsigned>(std::countr_zero(bits));
}

static_assert(LineBlock == 64);

// Overlapping moves into text made the decoders' loads of the line's bytes
// wait for the stores: the block goes out in four disjoint ones.
inline std::size_t CopyBlockToLineEnd(char* to, const char* from) {
  ScanBlock block = LoadScanBlock(from);
  unsigned offset = FirstHitInBlock<MaybeStopBytes>(block);
  if (offset == 64 || from[offset] != CarriageReturn) return LineBlock;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block.first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), block.second);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), block.third);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), block.fourth);
  return offset;
}

const char* FindLineStop(const char* from, const char* end);

}  // namespace sse2_scan

// The scan the stream reads with.
using sse2_scan::CopyBlockToLineEnd;
using sse2_scan::FindLineStop;
#else
using portable_scan::CopyBlockToLineEnd;
using portable_scan::FindLineStop;
#endif

}  // namespace velta
