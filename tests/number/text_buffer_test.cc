// Extend, the room of a line of fixed columns taken once: where the bytes go,
// and the abort where the capacity would be exceeded, as the other appends
// stop.
#include "number/text_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace velta {
namespace {

TEST(TextBufferTest, ExtendGivesTheBytesAfterTheText) {
  TextBuffer out;
  out.Append("ab");
  char* at = out.Extend(3);
  std::memcpy(at, "cde", 3);
  out.Append('f');
  std::memcpy(out.Extend(0), "xyz", 3);  // room beyond the text: not part of it
  EXPECT_EQ(out.View(), "abcdef");
  EXPECT_EQ(out.size(), 6u);
}

// The text may reach Slack bytes short of the capacity, so that the stores
// beyond it stay in the buffer; one byte more stops the program.
TEST(TextBufferDeathTest, ExtendBeyondTheRoomAborts) {
  struct Row {
    std::size_t before;
    std::size_t length;
    bool fits;
  };
  constexpr std::size_t Room = TextBuffer::Capacity - TextBuffer::Slack;
  const Row rows[] = {
      {0, Room, true},
      {0, Room + 1, false},
      {Room - 10, 10, true},
      {Room - 10, 11, false},
      {Room, 0, true},
      {Room + 1, 0, false},
      {0, TextBuffer::Capacity + 1, false},
  };
  for (const Row& row : rows) {
    auto extend = [&row] {
      TextBuffer out;
      out.AppendBlanks(row.before);
      std::memset(out.Extend(row.length), 'x', row.length + TextBuffer::Slack);
      return out.size();
    };
    if (row.fits) {
      EXPECT_EQ(extend(), row.before + row.length) << row.before << " + " << row.length;
    } else {
      EXPECT_DEATH(extend(), "") << row.before << " + " << row.length;
    }
  }
}

}  // namespace
}  // namespace velta
