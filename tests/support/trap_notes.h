// The console lines that velta writes about the traps of its input, spelled
// out as a user reads them, for the end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velta::testing {

// What each note says after its count and line number.
inline constexpr std::string_view UnsortedAdvice =
    "the log is not sorted, and a command whose lines stand apart is reported in several "
    "groups; sort it with LC_ALL=C sort -s -t '\\0' -k1.1,1.12 or read it with -u";
inline constexpr std::string_view LineFeedAdvice =
    "only a CR ends a line, so LF line ends make one long line; convert them with "
    "sed 's/\\r*$/\\r/'";
inline constexpr std::string_view ByteOrderMarkAdvice =
    "its 3 bytes start the key of its line, as where a log saved by an editor starts or was "
    "joined to others; remove them all with sed 's/^\\xEF\\xBB\\xBF//'";
inline constexpr std::string_view RefusedCountAdvice =
    "such a line counts 0 runs; a blank or tab after the count in columns 59-63 is the usual "
    "cause";
inline constexpr std::string_view BlankCountAdvice =
    "such a line has no count and counts 0 runs, as if its command had not run; strip the "
    "blanks before the CR with sed 's/ *\\r$/\\r/'";
inline constexpr std::string_view TimeMisreadAdvice =
    "each byte is read as a digit all the same (a blank as -16), so the time is wrong, and can "
    "be negative; a line shifted by a byte, or cut short, is the usual cause, as is the "
    "\"**others\" line of a summary written with -s -j, 4 columns to the left";
inline constexpr std::string_view CallsMisreadAdvice =
    "such a byte counts 0, so the calls are wrong; a line shifted by a byte, or cut short, is "
    "the usual cause";
inline constexpr std::string_view EmptyLineAdvice =
    "each is read as one run of a command with no name; CR CR LF line ends (from ssh -tt, or a "
    "line-end conversion run twice) make one after every line; mend the line ends and drop "
    "empty lines with sed -e 's/\\r*$/\\r/' -e '/^\\r$/d'";
inline constexpr std::string_view LongLineAdvice = "only the first 80 bytes of a line are read";
inline constexpr std::string_view EndMarkAdvice =
    "reading stops at an end mark; remove it with tr -d '\\032'";
inline constexpr std::string_view NoLineEndAdvice =
    "the log may still be being written, or was cut short, and such a line may be part of a "
    "record only; read the log again once it is complete, or leave the line out with sed '$d'";

// "velta: " + what was counted and where + ": " + advice, and the console's CR LF.
inline std::string NoteLine(std::string_view counted, std::string_view advice) {
  return "velta: " + std::string(counted) + ": " + std::string(advice) + "\r\n";
}

// The note on a log that holds no line.
inline const std::string EmptyInputNote = NoteLine(
    "the log holds no line",
    "it is empty, or its first byte is an end mark (1A hex), so the report has no group; a copy "
    "or a rotation of the log may have failed");

// The note on groups whose averages their summary lines cannot show, which
// names no line.
inline std::string SummaryCannotShowNote(std::uint64_t groups) {
  return "velta: " + std::to_string(groups) +
         (groups == 1 ? " group whose averages its summary line cannot show"
                      : " groups whose averages their summary lines cannot show") +
         ": the time field shows 100 hours and more modulo 100 hours, a call field FFFF and more "
         "modulo 10000 hex, and neither a value below 0 as a log writes it, so the summary read "
         "back gives other numbers; report such a log in the standard layout\r\n";
}

// A note's count and place: "1 <one>, at line L" or "N <many>, the first at
// line L".
inline std::string Counted(std::uint64_t places, std::uint64_t firstLine, std::string_view one,
                           std::string_view many) {
  if (places == 1) return "1 " + std::string(one) + ", at line " + std::to_string(firstLine);
  return std::to_string(places) + " " + std::string(many) + ", the first at line " +
         std::to_string(firstLine);
}

// The notes on lines whose time, or whose calls, are misread.
inline std::string TimeMisreadNote(std::uint64_t places, std::uint64_t firstLine) {
  return NoteLine(Counted(places, firstLine,
                          "line whose elapsed time in columns 32-42 is not hh:mm:ss.cc in digits",
                          "lines whose elapsed time in columns 32-42 is not hh:mm:ss.cc in digits"),
                  TimeMisreadAdvice);
}
inline std::string CallsMisreadNote(std::uint64_t places, std::uint64_t firstLine) {
  return NoteLine(
      Counted(places, firstLine,
              "line whose call counts in columns 44-57 hold a byte that is not a hex digit",
              "lines whose call counts in columns 44-57 hold a byte that is not a hex digit"),
      CallsMisreadAdvice);
}

}  // namespace velta::testing
