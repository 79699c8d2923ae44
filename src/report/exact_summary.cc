#include "report/exact_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "number/text_buffer.h"
#include "report/group_line_format.h"
#include "report/time_hex_forms.h"

namespace velta {

namespace {

// Time in hundredths, then reads, writes and misc.
constexpr std::size_t FieldCount = 4;
constexpr std::array<std::int64_t, FieldCount> FieldLimits = {MaxLineHundredths, MaxLineCalls,
                                                              MaxLineCalls, MaxLineCalls};

// A group's totals as whole units of its lines' fields, signed so that they
// belong to positive runs: a negative total is written with negative counts.
struct WholeTotals {
  std::int64_t runs;  // positive
  std::int32_t sign;  // of the group's runs
  std::array<std::int64_t, FieldCount> sums;
};

// The nearest whole number, for a value well inside the 64-bit range.
std::optional<std::int64_t> NearestWhole(double value) {
  if (!(std::fabs(value) < 0x1p62)) return std::nullopt;
  return std::llround(value);
}

std::optional<WholeTotals> ToWholeTotals(const GroupTotals& totals) {
  WholeTotals whole;
  whole.sign = totals.runs < 0 ? -1 : 1;
  whole.runs = std::llabs(static_cast<std::int64_t>(totals.runs));
  const double values[FieldCount] = {totals.time.value() * 100, totals.reads.value(),
                                     totals.writes.value(), totals.misc.value()};
  for (std::size_t f = 0; f < FieldCount; ++f) {
    std::optional<std::int64_t> sum = NearestWhole(values[f]);
    if (!sum) return std::nullopt;
    whole.sums[f] = whole.sign * *sum;
    // Every run of a plain line holds from 0 to the field's limit.
    if (whole.sums[f] < 0 || whole.sums[f] > whole.runs * FieldLimits[f]) return std::nullopt;
  }
  return whole;
}

// The hundredths that the summary layout's time text of seconds reads back
// as, when that text is a plain hh:mm:ss.cc.
std::optional<std::int64_t> SummaryTimeHundredths(double seconds) {
  TextBuffer text;
  FormatTime(text, seconds);
  std::string_view t = text.View();
  if (t.size() != 11) return std::nullopt;
  std::int64_t pairs[4];
  for (std::size_t i = 0; i < 4; ++i) {
    char high = t[3 * i];
    char low = t[3 * i + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    pairs[i] = (high - '0') * 10 + (low - '0');
  }
  return ((pairs[0] * 60 + pairs[1]) * 60 + pairs[2]) * 100 + pairs[3];
}

// True when the summary layout's truncated averages, read back, give the
// whole totals: nothing was cut.
bool SummaryLayoutExact(const GroupTotals& totals, const WholeTotals& whole) {
  std::optional<std::int64_t> hundredths =
      SummaryTimeHundredths(PerRun(totals.time, totals.runs).value());
  if (!hundredths || *hundredths * whole.runs != whole.sums[0]) return false;
  const Number calls[3] = {totals.reads, totals.writes, totals.misc};
  for (std::size_t k = 0; k < 3; ++k) {
    double average = std::trunc(PerRun(calls[k], totals.runs).value());
    if (!(average >= 0 && average <= MaxLineCalls)) return false;
    if (static_cast<std::int64_t>(average) * whole.runs != whole.sums[k + 1]) return false;
  }
  return true;
}

ExactSegment MakeSegment(const WholeTotals& whole, std::int64_t runs,
                         const std::array<std::int64_t, FieldCount>& values) {
  ExactSegment segment;
  segment.runs = static_cast<std::int32_t>(whole.sign * runs);
  segment.hundredths = static_cast<std::int32_t>(values[0]);
  for (std::size_t k = 0; k < 3; ++k) segment.calls[k] = static_cast<std::int32_t>(values[k + 1]);
  return segment;
}

void AddSegment(ExactSummary& plan, const ExactSegment& segment) {
  plan.segments[plan.segmentCount++] = segment;
}

// The bulk of runs - 1 at one value per field and one run with the rest:
// the truncated average and the remainder on top where that fits a line,
// else the bulk just high enough that the last run stays within the limit.
std::optional<ExactSummary> BulkAndOneRun(const WholeTotals& whole) {
  ExactSummary plan;
  plan.shape = ExactShape::Segments;
  if (whole.runs == 1) {
    AddSegment(plan, MakeSegment(whole, 1, whole.sums));
    return plan;
  }
  std::int64_t bulkRuns = whole.runs - 1;
  std::array<std::int64_t, FieldCount> bulk, last;
  for (std::size_t f = 0; f < FieldCount; ++f) {
    std::int64_t sum = whole.sums[f];
    std::int64_t limit = FieldLimits[f];
    bulk[f] = sum / whole.runs;
    last[f] = sum - bulkRuns * bulk[f];
    if (last[f] <= limit) continue;
    bulk[f] = (sum - limit + bulkRuns - 1) / bulkRuns;
    last[f] = sum - bulkRuns * bulk[f];
    if (bulk[f] > limit || last[f] < 0) return std::nullopt;
  }
  if (bulk == last) {
    AddSegment(plan, MakeSegment(whole, whole.runs, bulk));
  } else {
    AddSegment(plan, MakeSegment(whole, bulkRuns, bulk));
    AddSegment(plan, MakeSegment(whole, 1, last));
  }
  return plan;
}

// Each field at its truncated average, one more on as many runs as its
// remainder: the runs split where a field's remainder ends. Always fits when
// the totals do, since a value above the average is at most the limit.
ExactSummary RemaindersSpread(const WholeTotals& whole) {
  std::array<std::int64_t, FieldCount> averages, remainders;
  std::array<std::int64_t, FieldCount + 1> bounds;
  std::size_t boundCount = 0;
  for (std::size_t f = 0; f < FieldCount; ++f) {
    averages[f] = whole.sums[f] / whole.runs;
    remainders[f] = whole.sums[f] % whole.runs;
    if (remainders[f] != 0) bounds[boundCount++] = remainders[f];
  }
  bounds[boundCount++] = whole.runs;
  std::sort(bounds.begin(), bounds.begin() + boundCount);
  ExactSummary plan;
  plan.shape = ExactShape::Segments;
  std::int64_t start = 0;
  for (std::size_t b = 0; b < boundCount; ++b) {
    if (bounds[b] == start) continue;
    std::array<std::int64_t, FieldCount> values;
    for (std::size_t f = 0; f < FieldCount; ++f) {
      values[f] = averages[f] + (start < remainders[f] ? 1 : 0);
    }
    AddSegment(plan, MakeSegment(whole, bounds[b] - start, values));
    start = bounds[b];
  }
  return plan;
}

std::int64_t LinesOfRuns(std::int32_t runs) {
  std::int64_t cap = runs < 0 ? -static_cast<std::int64_t>(MinSummaryLineRuns) : MaxSummaryLineRuns;
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(runs));
  return (magnitude + cap - 1) / cap;
}

}  // namespace

std::int64_t ExactLineCount(const ExactSummary& plan) {
  std::int64_t lines = 0;
  for (std::size_t s = 0; s < plan.segmentCount; ++s) lines += LinesOfRuns(plan.segments[s].runs);
  return lines;
}

ExactSummary PlanExactSummary(const GroupTotals& totals, bool nameAndCarriedWhole) {
  std::optional<WholeTotals> whole = ToWholeTotals(totals);
  if (!whole) return ExactSummary{};
  if (nameAndCarriedWhole && SummaryLayoutExact(totals, *whole)) {
    ExactSummary plan;
    plan.shape = ExactShape::AsSummary;
    return plan;
  }
  ExactSummary spread = RemaindersSpread(*whole);
  std::optional<ExactSummary> bulk = BulkAndOneRun(*whole);
  if (bulk && ExactLineCount(*bulk) <= ExactLineCount(spread)) return *bulk;
  return spread;
}

}  // namespace velta
