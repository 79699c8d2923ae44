// The marks of one block of input: a bit for each byte that may stop a line
// (MayStopLine, line_scan.h), set once for the whole block a read request
// brought, so that a log line's end is found in two words without a loop.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace velta {

// The size of the streams' buffers: the block one read request brings.
inline constexpr std::size_t StreamBufferSize = 10000;

class BlockMarks {
 public:
  // The largest block that is marked.
  static constexpr std::size_t Capacity = StreamBufferSize;

  // Marks the bytes of [bytes, bytes + size) that may stop a line, and the
  // place size, where every search of the marks stops. A block larger than
  // Capacity (only a test gives a stream such a buffer) gets no marks.
  void Set(const char* bytes, std::size_t size);
  void Clear() { held_ = false; }
  // The marks of a block of no bytes: every search from 0 stops at 0.
  static const BlockMarks& OfEmptyBlock();
  // True when the marks of the block read last are held.
  bool Held() const { return held_; }

  // The first marked place from from, which is at most the block's size: for
  // a log line, one of the 64 places from there, found in two words. Shifted
  // as one 128-bit value, a double-word shift (bench/README.md).
  [[gnu::always_inline]] std::size_t FirstFrom(std::size_t from) const {
    std::size_t word = from / 64;
    unsigned shift = from % 64;
    unsigned __int128 pair = static_cast<unsigned __int128>(words_[word + 1]) << 64 | words_[word];
    auto window = static_cast<std::uint64_t>(pair >> shift);
    if (window != 0) [[likely]]
      return from + static_cast<std::size_t>(std::countr_zero(window));
    return FirstFromWordByWord(from + 64);
  }

 private:
  // A bit for each byte, the mark at the block's end, and a word after it
  // for the two-word look of FirstFrom.
  static constexpr std::size_t Words = Capacity / 64 + 2;

  std::size_t FirstFromWordByWord(std::size_t from) const;

  bool held_ = false;
  std::uint64_t words_[Words] = {};
};

}  // namespace velta
