// The bytes that end a line of input and the input itself, and the search
// for them: shared by the stream's line reading, inline where a line is read.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velta {

// A line ends at a CR; an LF right after it belongs to the line end.
inline constexpr char CarriageReturn = '\r';
inline constexpr char LineFeed = '\n';
// The byte 1A hex ends the input wherever it stands.
inline constexpr char EndMark = '\x1A';

#if defined(__SSE2__)
// 0xFF in each of the 16 bytes that is a CR or the end mark, 0 elsewhere.
[[gnu::always_inline]] inline __m128i StopBytes(__m128i bytes) {
  const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(CarriageReturn));
  const __m128i mark = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(EndMark));
  return _mm_or_si128(cr, mark);
}

[[gnu::always_inline]] inline unsigned BitsOf(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

[[gnu::always_inline]] inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit per byte of the 16 at p: set where the byte is a CR or the end mark.
[[gnu::always_inline]] inline unsigned CrOrEndMarkBits(const char* p) {
  return BitsOf(StopBytes(Load16(p)));
}

// 64 bytes of input held in registers: tested for a line end and stored
// from the same loads.
struct Block64 {
  __m128i first, second, third, fourth;
};

[[gnu::always_inline]] inline Block64 LoadBlock64(const char* p) {
  return Block64{Load16(p), Load16(p + 16), Load16(p + 32), Load16(p + 48)};
}

[[gnu::always_inline]] inline void Store16(char* to, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

[[gnu::always_inline]] inline void StoreBlock64(char* to, const Block64& block) {
  Store16(to, block.first);
  Store16(to + 16, block.second);
  Store16(to + 32, block.third);
  Store16(to + 48, block.fourth);
}

// 0xFF in each of the 16 bytes that may be a CR or the end mark: one of the
// sixteen bytes whose bits 7, 6, 5 and 3 are 0, 0, 0, 1, as both 0D and 1A
// hex are. One test in place of two; the few others (tab and LF among them)
// are told apart by the caller.
[[gnu::always_inline]] inline __m128i MaybeStopBytes(__m128i bytes) {
  const __m128i kept = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE8)));
  return _mm_cmpeq_epi8(kept, _mm_set1_epi8(0x08));
}

// The offset of the first byte in the block that the test gives, or 64. A
// log line ends in the last 16 bytes: the first 48 are tested together and
// their bits gathered only when one of them is a hit.
template <__m128i (*Test)(__m128i)>
[[gnu::always_inline]] inline unsigned FirstHit(const Block64& block) {
  __m128i first = Test(block.first);
  __m128i second = Test(block.second);
  __m128i third = Test(block.third);
  if (BitsOf(_mm_or_si128(_mm_or_si128(first, second), third)) == 0) {
    unsigned last = BitsOf(Test(block.fourth));
    return last != 0 ? 48 + static_cast<unsigned>(std::countr_zero(last)) : 64;
  }
  std::uint64_t bits =
      BitsOf(first) | std::uint64_t{BitsOf(second)} << 16 | std::uint64_t{BitsOf(third)} << 32;
  return static_cast<unsigned>(std::countr_zero(bits));
}

// The offset of the first CR or end mark in the block, or 64.
[[gnu::always_inline]] inline unsigned FirstStop(const Block64& block) {
  return FirstHit<StopBytes>(block);
}

// The offset of the first byte that may be a CR or the end mark, or 64: a CR
// there is the first stop, since every stop is such a byte.
[[gnu::always_inline]] inline unsigned FirstPossibleStop(const Block64& block) {
  return FirstHit<MaybeStopBytes>(block);
}

#endif

}  // namespace velta
