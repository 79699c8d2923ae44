// A fixed-capacity byte buffer that the formatters append into. Nothing is
// allocated: a report line is built here and then handed to a stream whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velta {

class TextBuffer {
 public:
  // The longest report line is five numbers of at most 43 characters each, a
  // run count, a 12-byte name and blanks: well under 300 bytes.
  static constexpr std::size_t Capacity = 512;
  static constexpr std::size_t Slack = 16;

  TextBuffer() : bytes_(own_) {}
  // Appends go to storage, Capacity bytes of the caller's: a stream's free
  // room, so that a line is built where it is written out from.
  explicit TextBuffer(char* storage) : bytes_(storage) {}
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  void Append(char c) {
    Reserve(1);
    bytes_[length_++] = c;
  }
  void Append(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer at all
    Reserve(text.size());
    std::memcpy(bytes_ + length_, text.data(), text.size());
    length_ += text.size();
  }
  void AppendBlanks(std::size_t count) {
    Reserve(count);
    std::memset(bytes_ + length_, ' ', count);
    length_ += count;
  }

  // Makes room for a text of length bytes right-aligned in width, puts the
  // blanks before it and returns where the text starts: the caller fills
  // exactly length bytes there, and may write up to Slack bytes beyond them
  // (they stay free room). Formatters store whole words that way, and the
  // blanks go in as 16-byte blocks rather than through a call to memset.
  char* ExtendAligned(std::size_t length, std::size_t width) {
    std::size_t total = width > length ? width : length;
    std::size_t room = Capacity - length_;
    if (total > room || room - total < Slack) std::abort();
    std::size_t blanks = total - length;
    char* at = bytes_ + length_;
    if (blanks <= Slack) {
      std::memcpy(at, "                ", Slack);
    } else {
      for (std::size_t i = 0; i < blanks; i += Slack)
        std::memcpy(at + i, "                ", Slack);
    }
    length_ += total;
    return at + blanks;
  }

  // Makes room for exactly length bytes and returns where they start: the
  // caller fills all of them, and may write up to Slack bytes beyond them, as
  // after ExtendAligned. A line of fixed columns takes its room once and
  // stores its fields without a check each.
  char* Extend(std::size_t length) {
    std::size_t room = Capacity - length_;
    if (length > room || room - length < Slack) std::abort();
    char* at = bytes_ + length_;
    length_ += length;
    return at;
  }

  std::string_view View() const { return std::string_view(bytes_, length_); }
  std::size_t size() const { return length_; }

 private:
  // Overrunning would mean a formatter broke its own length bound: stop
  // rather than write a cut line.
  void Reserve(std::size_t count) {
    if (count > Capacity - length_) std::abort();
  }

  char* bytes_;
  std::size_t length_ = 0;
  char own_[Capacity];
};

// Appends value in decimal digits, without a sign or blanks.
inline void AppendWhole(TextBuffer& out, std::uint64_t value) {
  char digits[20];
  std::size_t length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) out.Append(digits[--length]);
}

// Words whose numbers are taken from the constants that own them: text with
// "{}" where each of numbers goes, in order.
struct FilledWords {
  std::string_view text;
  std::array<std::uint64_t, 3> numbers{};
};

// Appends words.text with each "{}" replaced by the next of words.numbers;
// one past the numbers stays as it is.
inline void AppendFilled(TextBuffer& out, const FilledWords& words) {
  std::size_t next = 0;
  std::string_view rest = words.text;
  for (std::size_t at; (at = rest.find("{}")) != std::string_view::npos;) {
    out.Append(rest.substr(0, at));
    if (next < words.numbers.size()) {
      AppendWhole(out, words.numbers[next++]);
    } else {
      out.Append("{}");
    }
    rest.remove_prefix(at + 2);
  }
  out.Append(rest);
}

}  // namespace velta
