#include "textio/line_scan.h"

namespace velta {

const char* portable_scan::FindLineStop(const char* from, const char* end) {
  while (from < end && *from != CarriageReturn && *from != EndMark) ++from;
  return from;
}

#if defined(VELTA_SSE2_LINE_SCAN)

const char* sse2_scan::FindLineStop(const char* from, const char* end) {
  while (end - from >= 64) {
    unsigned offset = FirstHitInBlock<StopBytes>(LoadScanBlock(from));
    if (offset != 64) return from + offset;
    from += 64;
  }
  while (end - from >= 16) {
    unsigned hits = BitsOfBytes(StopBytes(LoadSixteen(from)));
    if (hits != 0) return from + std::countr_zero(hits);
    from += 16;
  }
  while (from < end && *from != CarriageReturn && *from != EndMark) ++from;
  return from;
}

#endif

}  // namespace velta
