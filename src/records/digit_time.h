// A line's time from its parts, and back. DecodeFields adds the whole seconds
// of the hours, minutes and seconds pairs and the hundredths pair / 100; the
// report tells a time made that way from any other value by the value alone,
// and writes it from the two integers (report/one_run_line.h).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "number/number.h"

namespace velta {

// A digit pair's value runs from -528 (two NUL bytes) to 2277 (two 0xFF bytes).
inline constexpr int SmallestPair = -528;
inline constexpr int LargestPair = 2277;

// pair / 100 for every pair value: the correctly rounded quotient that the
// Number division gives, looked up instead of divided.
inline constexpr auto HundredthsInSeconds = [] {
  std::array<double, LargestPair - SmallestPair + 1> quotients{};
  for (int pair = SmallestPair; pair <= LargestPair; ++pair) {
    quotients[pair - SmallestPair] = static_cast<double>(pair) / 100;
  }
  return quotients;
}();

// The time DecodeFields gives whole seconds (within +-8.4 million, so exact)
// and a hundredths pair: only the quotient and the one addition round.
inline Number TimeOfParts(int wholeSeconds, int hundredthsPair) {
  return AddLogField(Number(wholeSeconds),
                     Number(HundredthsInSeconds[hundredthsPair - SmallestPair]));
}

// The whole seconds of a line whose hours, minutes and seconds are digits.
inline constexpr std::int32_t LargestDigitSeconds = 99 * 3600 + 99 * 60 + 99;

struct DigitTime {
  std::int32_t seconds;     // 0..LargestDigitSeconds
  std::int32_t hundredths;  // 0..99
  friend bool operator==(const DigitTime&, const DigitTime&) = default;
};

// The parts whose TimeOfParts is time, bit for bit, among whole seconds
// 0..LargestDigitSeconds and hundredths 0..99; nothing for any other value.
// Such a time lies within 2^-34 of seconds + hundredths / 100: its whole part
// is the seconds, and its fraction, which the subtraction gives exactly, is
// nearest to the hundredths.
inline std::optional<DigitTime> DigitTimeOf(Number time) {
  double t = time.value();
  if (!(t >= 0 && t < LargestDigitSeconds + 1)) return std::nullopt;
  auto seconds = static_cast<std::int32_t>(t);
  auto hundredths = static_cast<std::int32_t>((t - seconds) * 100 + 0.5);
  if (hundredths > 99) return std::nullopt;
  double made = TimeOfParts(seconds, hundredths).value();
  if (std::bit_cast<std::uint64_t>(made) != std::bit_cast<std::uint64_t>(t)) return std::nullopt;
  return DigitTime{seconds, hundredths};
}

}  // namespace velta
