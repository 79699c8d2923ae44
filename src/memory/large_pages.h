// The hint that memory touched all over, as a large key table's, be given
// large pages. It stands apart from the streams so that the records layer
// can ask for it without reaching into textio; the system seam implements it
// (textio/system_io_posix.cc, system_io_win32.cc), the one place that knows
// which system it runs on.
#pragma once

#include <cstddef>

namespace velta {

// The size and alignment of a large page, where the system gives them.
inline constexpr std::size_t LargePageBytes = std::size_t{2} << 20;

// Asks that the untouched memory [bytes, bytes + size) be given large pages
// as it is touched, where the system does that unasked (Linux's transparent
// huge pages, madvise): a hint, which nothing depends on. bytes and size are
// multiples of LargePageBytes.
void AdviseLargePages(void* bytes, std::size_t size);

}  // namespace velta
