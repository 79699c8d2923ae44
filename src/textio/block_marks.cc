#include "textio/block_marks.h"

#include "textio/line_scan.h"

namespace velta {

namespace {

// The widest scan this CPU has, chosen once.
const MarkPossibleStopsFunction markPossibleStops = WidestMarkPossibleStops();

}  // namespace

void BlockMarks::Set(const char* bytes, std::size_t size) {
  static_assert(Words * 64 > Capacity + 64);
  held_ = size <= Capacity;
  if (!held_) return;
  markPossibleStops(bytes, size, words_);
  words_[size / 64] |= std::uint64_t{1} << (size % 64);
}

const BlockMarks& BlockMarks::OfEmptyBlock() {
  static const BlockMarks empty = [] {
    BlockMarks marks;
    const char none = 0;
    marks.Set(&none, 0);
    return marks;
  }();
  return empty;
}

// Past the two words FirstFrom looks at: from is at most the block's size,
// whose mark is always set.
std::size_t BlockMarks::FirstFromWordByWord(std::size_t from) const {
  std::size_t word = from / 64;
  std::uint64_t bits = words_[word] >> (from % 64);
  if (bits != 0) return from + static_cast<std::size_t>(std::countr_zero(bits));
  do bits = words_[++word];
  while (bits == 0);
  return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

}  // namespace velta
