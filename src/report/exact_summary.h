// The lines of an exact summary (-x): a group written as few activity lines
// of its key that, read back, give exactly its runs and calls and its time
// to less than a hundredth of a second. The summary layout's truncated
// averages lose up to a hundredth and one call per run at every level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/group_totals.h"

namespace velta {

// The largest fields a plain activity line holds: 99:59:59.99, FFFF.
inline constexpr std::int64_t MaxLineHundredths = 99 * 360000 + 59 * 6000 + 59 * 100 + 99;
inline constexpr std::int64_t MaxLineCalls = 0xFFFF;

// Runs of one value: every run stands for the same time and calls. Written
// as lines of at most the five-character count each (LineRuns); runs is
// negative for a negative total, and then every line's count is.
struct ExactSegment {
  std::int32_t runs = 0;
  std::int32_t hundredths = 0;
  std::array<std::int32_t, 3> calls{};  // reads, writes, misc
};

enum class ExactShape {
  // The summary layout's own lines are exact: written as -s writes them.
  AsSummary,
  // The segments below, in order.
  Segments,
  // No plain lines can hold the group (a malformed log: an average time of
  // 100 hours or more, calls beyond 0..FFFF per run, a total of the other
  // sign than the runs): written as -s writes it.
  Unrepresentable,
};

// Four value fields, each split at most once by its remainder, give at most
// five segments.
inline constexpr std::size_t MaxExactSegments = 5;

struct ExactSummary {
  ExactShape shape = ExactShape::Unrepresentable;
  std::size_t segmentCount = 0;
  std::array<ExactSegment, MaxExactSegments> segments{};
};

// The plan of the fewest lines among two shapes: the bulk at one value and a
// single run carrying the rest, or every field's remainder spread as one
// extra unit over as many runs. The time total is the group's rounded to
// the nearest hundredth; a call total that is not whole (from fractional
// run counts) is rounded to the nearest call. totals.runs must not be 0.
// nameAndCarriedWhole tells whether the -s line would hold its 12-byte name
// and 18 carried bytes, without which its lines are not plain.
ExactSummary PlanExactSummary(const GroupTotals& totals, bool nameAndCarriedWhole);

// The number of lines a plan writes: each segment in lines of at most the
// five-character count.
std::int64_t ExactLineCount(const ExactSummary& plan);

}  // namespace velta
