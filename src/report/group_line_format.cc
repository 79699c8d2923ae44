#include "report/group_line_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "number/fixed_notation.h"
#include "number/number_text.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "report/fixed_column_line.h"
#include "report/group_average.h"
#include "report/line_columns.h"
#include "report/one_run_line.h"
#include "report/time_hex_forms.h"
#include "report/tsv_row.h"

namespace velta {

namespace {

// Time sum, blank, average time, blank.
void AppendTimes(TextBuffer& out, const GroupTotals& totals) {
  WriteFixed(out, totals.time, TimeSumWidth, TimeSumDecimals);
  out.Append(' ');
  WriteFixed(out, Average(totals.time, totals), AverageTimeWidth, AverageTimeDecimals);
  out.Append(' ');
}

// An average count and its blank.
void AppendAverageCount(TextBuffer& out, Number sum, const GroupTotals& totals) {
  WriteFixed(out, Average(sum, totals), AverageCountWidth, AverageCountDecimals);
  out.Append(' ');
}

// Run count, the gap, the name.
void AppendRunsAndName(TextBuffer& out, std::int32_t runs, std::string_view name) {
  WriteInteger(out, runs, RunsWidth);
  out.Append(NameGap);
  out.Append(name);
}

void AppendStandard(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                    std::string_view name) {
  AppendTimes(out, totals);
  AppendAverageCount(out, totals.reads, totals);
  AppendAverageCount(out, totals.writes, totals);
  AppendAverageCount(out, totals.misc, totals);
  AppendRunsAndName(out, lineRuns, name);
}

void AppendShort(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                 std::string_view name) {
  AppendTimes(out, totals);
  AppendRunsAndName(out, lineRuns, name);
}

// The summary layout puts each field in the columns an activity line has it,
// so the blanks between them follow from the column constants (whose order
// record_layout.h asserts). The name may be shorter than its columns:
// "**others" is not padded, and the blanks after it stay as many as after a
// full key.
void AppendSummary(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                   std::string_view name, std::string_view carried) {
  out.Append(name);
  out.AppendBlanks(CarriedColumn - ColumnAfter(KeyColumn, KeyLength));
  out.Append(carried);
  out.AppendBlanks(TimeColumn - CarriedEnd);
  FormatTime(out, PerRun(totals.time, totals.runs).value());
  // Written out rather than looped over an array of the three sums, which
  // costs more instructions on every summary line (bench/README.md).
  out.AppendBlanks(ReadsColumn - TimeEnd);
  FormatHex4(out, PerRun(totals.reads, totals.runs).value());
  out.AppendBlanks(WritesColumn - ColumnAfter(ReadsColumn, HexFieldLength));
  FormatHex4(out, PerRun(totals.writes, totals.runs).value());
  out.AppendBlanks(MiscColumn - ColumnAfter(WritesColumn, HexFieldLength));
  FormatHex4(out, PerRun(totals.misc, totals.runs).value());
  out.AppendBlanks(CountColumn - ColumnAfter(MiscColumn, HexFieldLength));
  WriteInteger(out, lineRuns, 0);
}

}  // namespace

GroupOutcome DecideGroup(const GroupTotals& totals, bool combineSingles) {
  if (combineSingles && totals.runs == 1) return GroupOutcome::Fold;
  if (totals.runs == 0) return GroupOutcome::Drop;
  return GroupOutcome::Write;
}

LineLayout ChooseLayout(bool summaryFormat, bool tabSeparated, bool excludeIo) {
  if (summaryFormat) return LineLayout::Summary;
  if (tabSeparated) return excludeIo ? LineLayout::TabSeparatedShort : LineLayout::TabSeparated;
  return excludeIo ? LineLayout::Short : LineLayout::Standard;
}

LineEnd LineEndOf(LineLayout layout) {
  return IsTabSeparated(layout) ? LineEnd::Lf : LineEnd::CrLf;
}

std::int32_t LineRuns(LineLayout layout, std::int32_t remaining) {
  if (layout != LineLayout::Summary) return remaining;
  if (remaining > MaxSummaryLineRuns) return MaxSummaryLineRuns;
  if (remaining < MinSummaryLineRuns) return MinSummaryLineRuns;
  return remaining;
}

namespace {

// Flattened: the formatters are inlined into the line, where their widths and
// decimals are constants (bench/README.md).
[[gnu::flatten, gnu::noinline]] void AppendGeneralLine(TextBuffer& out, LineLayout layout,
                                                       const GroupTotals& totals,
                                                       std::int32_t lineRuns,
                                                       std::string_view groupName,
                                                       std::string_view carried) {
  switch (layout) {
    case LineLayout::Standard:
      AppendStandard(out, totals, lineRuns, groupName);
      break;
    case LineLayout::Short:
      AppendShort(out, totals, lineRuns, groupName);
      break;
    case LineLayout::Summary:
      AppendSummary(out, totals, lineRuns, groupName, carried);
      break;
    case LineLayout::TabSeparated:
    case LineLayout::TabSeparatedShort:
      AppendTsvRow(out, totals, lineRuns, layout == LineLayout::TabSeparated, groupName);
      break;
  }
}

}  // namespace

// A group of one run whose values are a log line's own, as nearly every group
// of a log of new commands, is written from the line's integers; any other
// group whose numbers fit their columns, from their shown units
// (bench/README.md). The general line stays out of line, so that these paths
// save none of the registers it needs.
void FormatGroupLine(TextBuffer& out, LineLayout layout, const GroupTotals& totals,
                     std::int32_t lineRuns, std::string_view groupName, std::string_view carried) {
  if (layout == LineLayout::Standard || layout == LineLayout::Short) {
    bool withCounts = layout == LineLayout::Standard;
    if (std::optional<OneRunValues> values = OneRunValuesOf(totals, lineRuns, withCounts)) {
      AppendOneRunLine(out, *values, withCounts, groupName);
      return;
    }
    if (std::optional<FixedColumnValues> values =
            FixedColumnValuesOf(totals, lineRuns, withCounts)) {
      AppendFixedColumnLine(out, *values, withCounts, groupName);
      return;
    }
  }
  AppendGeneralLine(out, layout, totals, lineRuns, groupName, carried);
}

}  // namespace velta
