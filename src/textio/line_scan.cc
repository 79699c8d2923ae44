#include "textio/line_scan.h"

#include <bit>

#if defined(VELTA_SSE2_LINE_SCAN)
#include <emmintrin.h>
#endif

namespace velta {

const char* portable_scan::FindLineStop(const char* from, const char* end) {
  while (from < end && *from != CarriageReturn && *from != EndMark) ++from;
  return from;
}

std::uint64_t portable_scan::MarksOfBytes(const char* bytes, std::size_t count) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (MayStopLine(static_cast<unsigned char>(bytes[i]))) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

void portable_scan::MarkPossibleStops(const char* bytes, std::size_t size, std::uint64_t* words) {
  std::size_t whole = size / MarkWordBits;
  for (std::size_t w = 0; w < whole; ++w) words[w] = MarksOfBytes(bytes + w * MarkWordBits, 64);
  words[whole] = MarksOfBytes(bytes + whole * MarkWordBits, size % MarkWordBits);
}

#if defined(VELTA_SSE2_LINE_SCAN)

namespace {

__m128i LoadSixteen(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

std::uint64_t BitsOfBytes(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }

// 0xFF in each byte that is a CR or the end mark, 0 elsewhere.
__m128i StopBytes(__m128i bytes) {
  const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(CarriageReturn));
  const __m128i mark = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(EndMark));
  return _mm_or_si128(cr, mark);
}

// As signed bytes, those above 7F are below 0 and so below 20 hex too.
std::uint64_t PossibleStopBits(const char* p) {
  return BitsOfBytes(_mm_cmplt_epi8(LoadSixteen(p), _mm_set1_epi8(0x20)));
}

}  // namespace

const char* sse2_scan::FindLineStop(const char* from, const char* end) {
  while (end - from >= 16) {
    unsigned hits = static_cast<unsigned>(BitsOfBytes(StopBytes(LoadSixteen(from))));
    // Bit 0 stands for the lowest address, so the lowest set bit is the first stop.
    if (hits != 0) return from + std::countr_zero(hits);
    from += 16;
  }
  return portable_scan::FindLineStop(from, end);
}

void sse2_scan::MarkPossibleStops(const char* bytes, std::size_t size, std::uint64_t* words) {
  std::size_t whole = size / MarkWordBits;
  for (std::size_t w = 0; w < whole; ++w) {
    const char* p = bytes + w * MarkWordBits;
    words[w] = PossibleStopBits(p) | PossibleStopBits(p + 16) << 16 |
               PossibleStopBits(p + 32) << 32 | PossibleStopBits(p + 48) << 48;
  }
  words[whole] = portable_scan::MarksOfBytes(bytes + whole * MarkWordBits, size % MarkWordBits);
}

#endif

MarkPossibleStopsFunction WidestMarkPossibleStops() {
  // A build for testing can leave the AVX2 marks to the tests that hold them
  // to a plain search, and read every line with the SSE2 ones.
#if defined(VELTA_AVX2_LINE_SCAN) && !defined(VELTA_SSE2_LINE_MARKS)
  if (avx2_scan::CpuHasAvx2()) return avx2_scan::MarkPossibleStops;
#endif
#if defined(VELTA_SSE2_LINE_SCAN)
  return sse2_scan::MarkPossibleStops;
#else
  return portable_scan::MarkPossibleStops;
#endif
}

}  // namespace velta
