// The AVX2 scan, compiled for AVX2 function by function, so that the rest of
// the program keeps the baseline instruction set and this runs only where
// the CPU says it can.
#include "textio/line_scan.h"

#if defined(VELTA_AVX2_LINE_SCAN)
#include <immintrin.h>

namespace velta {

namespace {

// As signed bytes, those above 7F are below 0 and so below 20 hex too.
[[gnu::target("avx2")]] std::uint64_t PossibleStopBits(const char* p) {
  __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), bytes)));
}

}  // namespace

[[gnu::target("avx2")]] void avx2_scan::MarkPossibleStops(const char* bytes, std::size_t size,
                                                          std::uint64_t* words) {
  std::size_t whole = size / MarkWordBits;
  for (std::size_t w = 0; w < whole; ++w) {
    const char* p = bytes + w * MarkWordBits;
    words[w] = PossibleStopBits(p) | PossibleStopBits(p + 32) << 32;
  }
  words[whole] = portable_scan::MarksOfBytes(bytes + whole * MarkWordBits, size % MarkWordBits);
}

bool avx2_scan::CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace velta

#endif
