#include "run_end/error_line.h"

#include <cstdint>
#include <cstring>

namespace velta {

namespace {

// The decimal digits of value, at least three, ending just before end;
// returns where they start.
char* DigitsBefore(char* end, std::uint32_t value) {
  char* at = end;
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 || end - at < 3);
  return at;
}

}  // namespace

std::string_view FormatErrorLine(int exitCode, ErrorSite site, char (&room)[ErrorLineRoom]) {
  constexpr std::string_view Before = "Runtime error ";
  char digits[10];
  char* end = digits + sizeof digits;
  // A Windows exit code is a 32-bit unsigned value; the system's numbers
  // and velta's own are positive.
  char* start = DigitsBefore(end, static_cast<std::uint32_t>(exitCode));
  std::size_t length = 0;
  auto append = [&](const char* bytes, std::size_t size) {
    std::memcpy(room + length, bytes, size);
    length += size;
  };
  append(Before.data(), Before.size());
  append(start, static_cast<std::size_t>(end - start));
  append(" at ", 4);
  FormatLocation(site, room + length);
  length += 9;
  append(".\r\n", 3);
  return std::string_view(room, length);
}

}  // namespace velta
