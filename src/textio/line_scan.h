// The searches for the bytes that stop a line (a CR or the end mark), for the
// stream's line reading and the tests that hold them to a plain search.
//
// Two kinds: FindLineStop looks for the first stop from a place, for a line
// read stretch by stretch; MarkPossibleStops marks, once for a whole block that a
// read request brought, every byte in it that may stop a line, so that most
// lines are found from two words of marks (block_marks.h). Each comes in a
// portable scan and, on x86, in SSE2 and (MarkPossibleStops) AVX2. Every scan
// the target can have is built in every build so that a test holds them
// equal; the stream takes the widest one the CPU it runs on has
// (WidestMarkPossibleStops).
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/line_ends.h"

#if defined(__SSE2__) && !defined(VELTA_PORTABLE_LINE_SCAN)
#define VELTA_SSE2_LINE_SCAN 1
#endif
#if defined(VELTA_SSE2_LINE_SCAN) && (defined(__x86_64__) || defined(__i386__))
#define VELTA_AVX2_LINE_SCAN 1
#endif

namespace velta {

// The bytes MarkPossibleStops marks: every byte below 20 hex, CR (0D) and the
// end mark (1A) among them, and every byte above 7F, one signed compare. The
// others (LF, tab, the other control bytes, and the bytes that a log's lines
// do not hold but a byte-order mark starts with) are told apart where a mark
// is met, which is after a line's last byte in a log of CR LF lines.
inline constexpr bool MayStopLine(unsigned char byte) { return byte < 0x20 || byte > 0x7F; }

// The marks of a block: bit i of word i / 64 for byte i.
inline constexpr std::size_t MarkWordBits = 64;

// Each scan offers these, in a namespace of its own:
//
// FindLineStop(from, end): the first CR or end mark in [from, end), or end.
//
// MarkPossibleStops(bytes, size, words): sets words[0] to words[size / 64], a bit
// for each byte of [0, size) that MayStopLine, every other bit 0.

namespace portable_scan {
const char* FindLineStop(const char* from, const char* end);
void MarkPossibleStops(const char* bytes, std::size_t size, std::uint64_t* words);
// The marks of count bytes (at most 64), the first in bit 0: also the tail
// of a block for the wider scans, whose loads could cross its buffer's end.
std::uint64_t MarksOfBytes(const char* bytes, std::size_t count);
}  // namespace portable_scan

#if defined(VELTA_SSE2_LINE_SCAN)
namespace sse2_scan {
const char* FindLineStop(const char* from, const char* end);
void MarkPossibleStops(const char* bytes, std::size_t size, std::uint64_t* words);
}  // namespace sse2_scan
#endif

#if defined(VELTA_AVX2_LINE_SCAN)
namespace avx2_scan {
// Only where the CPU has AVX2 (CpuHasAvx2).
void MarkPossibleStops(const char* bytes, std::size_t size, std::uint64_t* words);
bool CpuHasAvx2();
}  // namespace avx2_scan
#endif

// The scan the stream finds a general line's stop with.
#if defined(VELTA_SSE2_LINE_SCAN)
using sse2_scan::FindLineStop;
#else
using portable_scan::FindLineStop;
#endif

using MarkPossibleStopsFunction = void (*)(const char*, std::size_t, std::uint64_t*);

// The widest MarkPossibleStops this CPU runs: AVX2 where it has it, else SSE2
// where the target has it, else the portable one.
MarkPossibleStopsFunction WidestMarkPossibleStops();

}  // namespace velta
