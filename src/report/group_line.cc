#include "report/group_line.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "number/decimal_digits.h"
#include "number/fixed_notation.h"
#include "number/number_text.h"
#include "records/record_layout.h"
#include "report/time_hex_forms.h"

namespace velta {

namespace {

// The widths and decimals of the numeric columns.
constexpr std::size_t TimeSumWidth = 10;
constexpr int TimeSumDecimals = 1;
constexpr std::size_t AverageTimeWidth = 9;
constexpr int AverageTimeDecimals = 2;
constexpr std::size_t AverageCountWidth = 7;
constexpr std::size_t RunsWidth = 6;
constexpr std::string_view NameGap = "   ";

// sum / runs. x / 1 is x for every sum (in range, and 0 or above the smallest
// magnitude): a group of one run, every group of a log of new commands,
// skips the division.
Number Average(Number sum, const GroupTotals& totals, Number runs) {
  return totals.runs == 1 ? sum : sum / runs;
}

void AppendTimes(TextBuffer& out, const GroupTotals& totals, Number runs) {
  FixedScaling timeSum = ScaleForFixed(totals.time);
  WriteFixed(out, timeSum, TimeSumWidth, TimeSumDecimals);
  out.Append(' ');
  // The average of one run is the sum itself, scaled once for both columns.
  FixedScaling average =
      totals.runs == 1 ? timeSum : ScaleForFixed(Average(totals.time, totals, runs));
  WriteFixed(out, average, AverageTimeWidth, AverageTimeDecimals);
  out.Append(' ');
}

void AppendRunsAndName(TextBuffer& out, std::int32_t runs, std::string_view name) {
  // A run count of one digit and a full key, nearly every line of a log of
  // new commands, go in as fixed moves: 16 blanks, the digit, the key over
  // the blanks after the gap.
  constexpr std::size_t KeyStart = RunsWidth + NameGap.size();
  if (runs >= 0 && runs < 10 && name.size() == KeyLength) {
    char* at = out.Extend(KeyStart + KeyLength);
    static_assert(KeyStart < 16 && KeyStart + KeyLength >= 16);
    std::memcpy(at, "                ", 16);
    at[RunsWidth - 1] = static_cast<char>('0' + runs);
    std::memcpy(at + KeyStart, name.data(), KeyLength);
    return;
  }
  WriteInteger(out, runs, RunsWidth);
  out.Append(NameGap);
  // A full key is appended with its length known when compiling: a few
  // moves instead of a call into the C library.
  if (name.size() == KeyLength) {
    out.Append(std::string_view(name.data(), KeyLength));
  } else {
    out.Append(name);
  }
}

// The fixed notation of an average count with no decimals, and the blank
// after it. A whole average, as every group of one run has, is written as its
// integer text: for a whole number within the 32-bit range, exact in 40 bits
// and of at most ten digits, WriteFixed gives the same text, at five times the
// cost. One that fills at most the 7 columns goes in as one 8-byte word with
// its blank (a tenth of the instructions of a line of one run).
// Whether it is whole is asked of the integer conversion, two instructions,
// rather than std::trunc, which the baseline instruction set emulates in
// twenty.
void AppendAverageCountAndBlank(TextBuffer& out, Number average) {
  double value = average.value();
  if (value >= 0 && value < 1e7) {
    auto whole = static_cast<std::uint32_t>(value);
    if (static_cast<double>(whole) == value) {
      StoreLastDigits(out.Extend(8), SevenColumnsAndBlankWord(whole), 8);
      return;
    }
  } else if (std::fabs(value) < 2147483648.0) {
    auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value) {
      WriteInteger(out, whole, AverageCountWidth);
      out.Append(' ');
      return;
    }
  }
  WriteFixed(out, average, AverageCountWidth, 0);
  out.Append(' ');
}

void AppendStandard(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                    std::string_view name) {
  Number runs(totals.runs);
  AppendTimes(out, totals, runs);
  for (Number sum : {totals.reads, totals.writes, totals.misc}) {
    AppendAverageCountAndBlank(out, Average(sum, totals, runs));
  }
  AppendRunsAndName(out, lineRuns, name);
}

void AppendShort(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                 std::string_view name) {
  AppendTimes(out, totals, Number(totals.runs));
  AppendRunsAndName(out, lineRuns, name);
}

// Columns 14-31 of the line, as far as it reaches.
std::string_view CarriedText(std::string_view line) {
  if (line.size() < CarriedColumn) return {};
  return line.substr(CarriedColumn - 1, CarriedLength);
}

void AppendSummary(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                   std::string_view name, std::string_view lineText) {
  Number runs(totals.runs);
  out.Append(name);
  out.Append(' ');
  out.Append(CarriedText(lineText));
  FormatTime(out, (totals.time / runs).value());
  for (Number sum : {totals.reads, totals.writes, totals.misc}) {
    out.Append(' ');
    FormatHex4(out, (sum / runs).value());
  }
  out.Append(' ');
  WriteInteger(out, lineRuns, 0);
}

}  // namespace

GroupOutcome DecideGroup(const GroupTotals& totals, bool combineSingles) {
  if (combineSingles && totals.runs == 1) return GroupOutcome::Fold;
  if (totals.runs == 0) return GroupOutcome::Drop;
  return GroupOutcome::Write;
}

LineLayout ChooseLayout(bool summaryFormat, bool excludeIo) {
  if (summaryFormat) return LineLayout::Summary;
  return excludeIo ? LineLayout::Short : LineLayout::Standard;
}

std::int32_t LineRuns(LineLayout layout, std::int32_t remaining) {
  if (layout != LineLayout::Summary) return remaining;
  if (remaining > MaxSummaryLineRuns) return MaxSummaryLineRuns;
  if (remaining < MinSummaryLineRuns) return MinSummaryLineRuns;
  return remaining;
}

void FormatGroupLine(TextBuffer& out, LineLayout layout, const GroupTotals& totals,
                     std::int32_t lineRuns, std::string_view groupName, std::string_view lineText) {
  switch (layout) {
    case LineLayout::Standard:
      AppendStandard(out, totals, lineRuns, groupName);
      break;
    case LineLayout::Short:
      AppendShort(out, totals, lineRuns, groupName);
      break;
    case LineLayout::Summary:
      AppendSummary(out, totals, lineRuns, groupName, lineText);
      break;
  }
}

}  // namespace velta
