// The trap that the report shows as it writes: a group whose averages the
// summary layout's fields cannot show, so that the summary, read back, gives
// other numbers. The driver tallies it; these words explain it at the end of
// the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/group_totals.h"
#include "textio/input_traps.h"

namespace velta {

// True when the summary layout shows the group's averages as they are, cut to
// its units: a time from 0 to under 100 hours, and calls from 0 to FFFF hex a
// run. totals.runs must not be 0.
bool SummaryCanShow(const GroupTotals& totals);

// The traps that the report shows as it writes.
enum class ReportTrap : std::uint8_t {
  SummaryCannotShow,  // a group whose summary line cannot show its averages
};
inline constexpr std::size_t ReportTrapCount = 1;

// The words of each trap of the report.
const TrapWords& ReportTrapWords(ReportTrap kind);

}  // namespace velta
