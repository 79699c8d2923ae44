// The text forms of numbers, each checked by reading its text back.
//
// Layout of a fuzz input (missing bytes read as 0):
//   byte 0       high four bits: the width; low four bits: the decimals
//   bytes 1-8    a double, little-endian; one outside the number range is
//                moved into it (FormatTime and FormatHex4 also get it as it is)
//   bytes 9-12   a time in hundredths of a second (taken modulo 100 hours)
//   byte 13      a run count - 1, for an average time
//   bytes 14-15  a call count, little-endian
//
// Properties:
// - WriteFixed equals WriteFixedExact; its text is the width rule's blanks, a
//   sign exactly for a value below zero, the whole part without leading zeros,
//   exactly the decimals asked for (at most 11), and at most 11 significant
//   digits; read back by ParseNumber it lies within half a unit of its last
//   kept digit of the value, plus the relative 2^-39 of the 40-bit scaling.
// - FormatTime of a value below 100 hours is 11 characters whose time
//   DecodeFields reads back as the value cut to whole hundredths, or one
//   hundredth more where the double x * 100 rounds up onto it. For a time that
//   came from a log line's digits, the text shows those hundredths or one
//   fewer (the decimal value is not exact in binary).
// - A group of one run, of the time a line of digits decodes to (bytes 9-12
//   modulo 362440 seconds as whole seconds and hundredths) and call counts
//   from the call count, and one of the double's own time and counts: the
//   standard and short lines are the lines of WriteFixedExact, whether they
//   are written from the line's integers or not; DigitTimeOf tells the time
//   of digits back into its parts and rejects its neighbouring doubles, and
//   any parts it tells of the double make that double.
// - A group of 1 to 256 runs (byte 13 + 1), of a time sum of the hundredths
//   and call sums of the count times the runs, and one of the double scaled
//   below 2^21: the standard and short lines are the lines of
//   WriteFixedExact, whether they are written in fixed columns or not.
// - FormatHex4 of a value from 0 is four hex digits that DecodeFields reads
//   back as the whole part modulo 65536; HexDigit takes the low four bits of
//   the whole part, two's complement for a negative one. No finite value stops either.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "number/fixed_notation.h"
#include "number/fixed_notation_paths.h"
#include "number/number.h"
#include "number/number_text.h"
#include "number/text_buffer.h"
#include "records/digit_time.h"
#include "records/group_totals.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "report/group_line_format.h"
#include "report/line_columns.h"
#include "report/time_hex_forms.h"
#include "report/time_hex_pieces.h"

namespace {

[[noreturn]] void Fail(const char* what, double value, std::string_view text) {
  std::fprintf(stderr, "fuzz_text_forms: %s\n  value %a (%.17g)\n  text |%.*s|\n", what, value,
               value, static_cast<int>(text.size()), text.data());
  std::abort();
}

double DoubleAt(const std::uint8_t* bytes) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A double that the report's arithmetic can hold: 0, or a magnitude from the
// smallest to the largest. Others keep their sign and significand and get an
// exponent in range.
double IntoNumberRange(double value) {
  if (!std::isfinite(value)) return 0;
  double magnitude = std::fabs(value);
  if (magnitude == 0 ||
      (magnitude >= velta::SmallestMagnitude && magnitude <= velta::LargestMagnitude))
    return value;
  int exponent;
  double fraction = std::frexp(magnitude, &exponent);  // [0.5, 1)
  exponent = (exponent % 254 + 254) % 254 - 127;       // -127 .. 126
  double moved = std::ldexp(fraction, exponent);
  if (moved > velta::LargestMagnitude) moved = velta::LargestMagnitude;
  if (moved < velta::SmallestMagnitude) moved = velta::SmallestMagnitude;
  return std::copysign(moved, value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CheckFixed(double value, std::size_t width, int decimals) {
  velta::TextBuffer fast;
  velta::TextBuffer exact;
  velta::WriteFixed(fast, velta::Number(value), width, decimals);
  velta::WriteFixedExact(exact, velta::Number(value), width, decimals);
  const std::string_view text = fast.View();
  if (text != exact.View()) Fail("WriteFixed and WriteFixedExact differ", value, text);

  const int shown = decimals > 11 ? 11 : decimals;
  std::size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  std::string_view number = text.substr(blanks);
  if (number.size() < width ? blanks != width - number.size() : blanks != 0)
    Fail("not right-aligned in its width", value, text);
  const bool sign = !number.empty() && number[0] == '-';
  if (sign != (value < 0)) Fail("the sign does not follow the value", value, text);
  if (sign) number.remove_prefix(1);

  std::size_t wholeLength = 0;
  while (wholeLength < number.size() && IsDigit(number[wholeLength])) ++wholeLength;
  if (wholeLength == 0 || (wholeLength > 1 && number[0] == '0'))
    Fail("no whole part, or leading zeros", value, text);
  if (shown == 0 ? number.size() != wholeLength
                 : (number.size() != wholeLength + 1 + shown || number[wholeLength] != '.'))
    Fail("not exactly the decimals asked for", value, text);
  std::string digits(number.substr(0, wholeLength));
  if (shown > 0) digits += number.substr(wholeLength + 1);
  for (char c : digits)
    if (!IsDigit(c)) Fail("a character that is not a digit", value, text);
  std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant != std::string::npos && digits.size() - firstSignificant > 11 &&
      digits.find_first_not_of('0', firstSignificant + 11) != std::string::npos)
    Fail("more than 11 significant digits", value, text);

  const velta::ParsedNumber back = velta::ParseNumber(text);
  if (back.errorPosition != 0) Fail("ParseNumber refuses the text", value, text);
  const double magnitude = std::fabs(value);
  // The place of the last kept digit: the last decimal, or the 11th
  // significant digit when that comes first. The decimal exponent is taken a
  // little high near a power of ten, which can only widen the bound.
  int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude) + 1e-9));
  int lastPlace = std::max(-shown, exponent - 10);
  long double halfUnit = 0.5L * std::pow(10.0L, lastPlace);
  long double bound = halfUnit + static_cast<long double>(magnitude) * 0x1p-39L +
                      std::fabs(static_cast<long double>(back.value.value())) * 0x1p-52L;
  long double error = std::fabs(static_cast<long double>(back.value.value()) - value);
  if (error > bound) Fail("the text reads back too far from the value", value, text);
}

// Hours, minutes, seconds and hundredths of an 11-character time text, as a
// count of hundredths; -1 when the text is not of that form.
long long HundredthsOf(std::string_view text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return -1;
  for (int i : {0, 1, 3, 4, 6, 7, 9, 10})
    if (!IsDigit(text[i])) return -1;
  auto pair = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  if (pair(3) > 59 || pair(6) > 59) return -1;
  return ((pair(0) * 60LL + pair(3)) * 60 + pair(6)) * 100 + pair(9);
}

// A log line with the time text in columns 32-42.
std::string LineWithTime(std::string_view time) {
  std::string line(velta::HoursColumn - 1, ' ');
  line += time;
  return line;
}

void CheckTimeBelowHundredHours(double seconds) {
  velta::TextBuffer out;
  velta::FormatTime(out, seconds);
  const std::string_view text = out.View();
  // x * 100 is exact in a long double (53 + 7 bits). The double product may
  // round up onto the next whole hundredth when x lies just below it (131072.12
  // is held as 131072.1199999999953...); that is the one-hundredth double
  // effect, here seen from the binary value. Nothing else may differ.
  const long double exact = static_cast<long double>(seconds) * 100;
  const long long cut = static_cast<long long>(std::floor(exact));
  const long long shown = HundredthsOf(text);
  const bool roundedUp = shown == cut + 1 && (cut + 1 - exact) <= exact * 0x1p-53L;
  if (shown != cut && !roundedUp)
    Fail("FormatTime is not the value cut to hundredths", seconds, text);
  double back = velta::DecodeFields(LineWithTime(text), false).time.value();
  if (std::fabs(static_cast<long double>(back) * 100 - shown) > 1e-6L)
    Fail("DecodeFields does not read the time text back", seconds, text);
}

void CheckTimeFromDigits(std::uint32_t hundredths, int runs) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%02u:%02u:%02u.%02u", hundredths / 360000,
                hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
  const velta::Number seconds = velta::DecodeFields(LineWithTime(digits), false).time;
  // As a group of one line with this count gives its average.
  velta::RangeError error = velta::RangeError::None;
  const double average = PerRun(Product(seconds, velta::Number(runs), error), runs).value();
  velta::TextBuffer out;
  velta::FormatTime(out, average);
  long long shown = HundredthsOf(out.View());
  if (shown != hundredths && shown != static_cast<long long>(hundredths) - 1)
    Fail("a time read from digits comes back more than one hundredth off", average, out.View());
}

void CheckAnyTime(double seconds) {
  velta::TextBuffer out;
  velta::FormatTime(out, seconds);
  const std::string_view text = out.View();
  if (seconds >= 0 && text.size() != 11) Fail("FormatTime is not 11 characters", seconds, text);
  if (text.size() > 15) Fail("FormatTime is longer than four signed pairs", seconds, text);
}

// The low four bits of the whole part of value / 16^place, as HexDigit gives
// them, from integer arithmetic on the exact quotient.
char ReferenceHexDigit(double quotient) {
  double whole = std::trunc(quotient);
  // From 2^62 on, a double's whole part is a multiple of 2^10: its low bits are 0.
  if (std::fabs(whole) >= 0x1p62) return '0';
  auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  return "0123456789ABCDEF"[bits & 0xF];
}

void CheckHex(double value) {
  velta::TextBuffer out;
  velta::FormatHex4(out, value);
  const std::string_view text = out.View();
  if (text.size() != 4) Fail("FormatHex4 is not four characters", value, text);
  double scale = 4096;
  for (int i = 0; i < 4; ++i, scale /= 16) {
    if (text[i] != ReferenceHexDigit(value / scale)) Fail("a wrong hex digit", value, text);
  }
  if (velta::HexDigit(value) != ReferenceHexDigit(value)) Fail("HexDigit is wrong", value, text);
  if (value >= 0) {
    std::string line(velta::ReadsColumn - 1, ' ');
    line += text;
    double back = velta::DecodeFields(line, true).reads.value();
    if (back != std::fmod(std::trunc(value), 65536))
      Fail("DecodeFields does not read the hex text back", value, text);
  }
}

// The time columns of a line for whole seconds (hours, minutes and seconds
// of at most 99 each) and hundredths.
std::string DigitTimeText(const velta::DigitTime& parts) {
  int hours = std::min(parts.seconds / 3600, 99);
  int minutes = std::min((parts.seconds - hours * 3600) / 60, 99);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hours, minutes,
                parts.seconds - hours * 3600 - minutes * 60, parts.hundredths);
  return text;
}

// The line of a group as the layout defines it, every number by the exact
// path and the runs by the plain integer text; the average of one run is the
// sum.
std::string ExactGroupLine(const velta::GroupTotals& totals, bool withCounts,
                           std::string_view name) {
  // PerRun is found by its argument, velta::Number.
  auto average = [&](velta::Number sum) {
    return totals.runs == 1 ? sum : PerRun(sum, totals.runs);
  };
  velta::TextBuffer out;
  velta::WriteFixedExact(out, totals.time, velta::TimeSumWidth, velta::TimeSumDecimals);
  out.Append(' ');
  velta::WriteFixedExact(out, average(totals.time), velta::AverageTimeWidth,
                         velta::AverageTimeDecimals);
  out.Append(' ');
  if (withCounts) {
    for (velta::Number sum : {totals.reads, totals.writes, totals.misc}) {
      velta::WriteFixedExact(out, average(sum), velta::AverageCountWidth,
                             velta::AverageCountDecimals);
      out.Append(' ');
    }
  }
  auto runs = velta::IntegerToText(totals.runs);
  if (runs.View().size() < velta::RunsWidth)
    out.AppendBlanks(velta::RunsWidth - runs.View().size());
  out.Append(runs.View());
  out.Append(velta::NameGap);
  out.Append(name);
  return std::string(out.View());
}

// The standard and short lines of the group, whichever way FormatGroupLine
// writes them (from a log line's integers, in fixed columns or the general
// way).
void CheckGroupLines(const velta::GroupTotals& totals) {
  constexpr std::string_view name = "NAME        ";
  for (velta::LineLayout layout : {velta::LineLayout::Standard, velta::LineLayout::Short}) {
    velta::TextBuffer out;
    velta::FormatGroupLine(out, layout, totals, totals.runs, name, "");
    if (out.View() != ExactGroupLine(totals, layout == velta::LineLayout::Standard, name))
      Fail("a group line is not the line of the exact path", totals.time.value(), out.View());
  }
}

void CheckDigitTime(std::uint32_t index, std::uint16_t count, double value) {
  const velta::DigitTime parts{static_cast<std::int32_t>(index / 100),
                               static_cast<std::int32_t>(index % 100)};
  const velta::Number time = velta::DecodeFields(LineWithTime(DigitTimeText(parts)), false).time;
  const std::optional<velta::DigitTime> told = velta::DigitTimeOf(time);
  if (!told || !(*told == parts))
    Fail("a time of digits is not told into its parts", time.value(), "");
  for (double neighbour : {std::nextafter(time.value(), -1.0), std::nextafter(time.value(), 1e9)})
    if (velta::DigitTimeOf(velta::Number(neighbour)))
      Fail("a neighbour of a time of digits has parts", neighbour, "");
  if (const std::optional<velta::DigitTime> own = velta::DigitTimeOf(velta::Number(value))) {
    if (velta::TimeOfParts(own->seconds, own->hundredths).value() != value || std::signbit(value))
      Fail("the parts told do not make the double", value, "");
  }
  const velta::Number calls(count);
  CheckGroupLines(velta::GroupTotals{time, 1, calls, velta::Number(0xFFFF - count), calls});
  const velta::Number own(value);
  CheckGroupLines(velta::GroupTotals{own, 1, own, calls, own});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[16] = {};
  std::memcpy(bytes, data, std::min(size, sizeof bytes));
  const std::size_t width = bytes[0] >> 4;
  const int decimals = bytes[0] & 0xF;
  const double raw = DoubleAt(bytes + 1);
  std::uint32_t hundredths = 0;
  for (int i = 12; i >= 9; --i) hundredths = hundredths << 8 | bytes[i];
  const std::uint32_t digitTime = hundredths % ((velta::LargestDigitSeconds + 1) * 100);
  hundredths %= 36000000;
  const int runs = bytes[13] + 1;
  const auto count = static_cast<std::uint16_t>(bytes[14] | bytes[15] << 8);

  // Every value the report's sums and averages can reach.
  const double value = IntoNumberRange(raw);
  CheckFixed(value, width, decimals);
  CheckAnyTime(value);
  CheckHex(value);
  // The two forms take any finite double, beyond the number range too.
  if (std::isfinite(raw)) {
    CheckAnyTime(raw);
    CheckHex(raw);
  }
  if (value >= 0 && value < 360000) CheckTimeBelowHundredHours(value);
  CheckTimeFromDigits(hundredths, runs);
  CheckDigitTime(digitTime, count, value);
  // Groups of several runs: sums of hundredths and of counts as runs lines
  // make them, and the double itself, scaled down into the columns' range.
  const velta::Number time(static_cast<double>(hundredths) * runs / 100);
  const velta::Number calls(static_cast<double>(count) * runs + bytes[13]);
  CheckGroupLines(velta::GroupTotals{time, runs, calls, velta::Number(value), calls});
  const velta::Number small(value == 0 ? 0
                                       : std::ldexp(value, -std::max(0, std::ilogb(value) - 20)));
  CheckGroupLines(velta::GroupTotals{small, runs, small, calls, velta::Number(std::fabs(value))});
  return 0;
}
