/*
 * Decides whether a group's averages fit the fields of a summary line, and holds the words that
 * explain a group whose averages do not. The time and the three call sums pass through one range
 * check on their value per run, and one failure refuses the group.
 */
#include "report/report_traps.h"

#include "report/exact_summary.h"

namespace velta {

namespace {

constexpr TrapWords summaryCannotShowWords = {
    {"group whose averages its summary line cannot show"},
    {"groups whose averages their summary lines cannot show"},
    {"the time field shows 100 hours and more modulo 100 hours, a call field FFFF and more "
     "modulo 10000 hex, and neither a value below 0 as a log writes it, so the summary read back "
     "gives other numbers; report such a log in the standard layout"},
    true};

// fieldEnd is exclusive because a field cuts fractions off: an average of 65535.9 calls still
// shows as FFFF, while 65536 no longer fits.
bool WithinFieldOf(Number sum, std::int32_t runs, double fieldEnd) {
  double perRun = PerRun(sum, runs).value();
  return perRun >= 0 && perRun < fieldEnd;
}

}  // namespace

bool SummaryCanShow(const GroupTotals& totals) {
  constexpr double TimeFieldEnd = (MaxLineHundredths + 1) / 100.0;
  constexpr double CallFieldEnd = MaxLineCalls + 1;
  return WithinFieldOf(totals.time, totals.runs, TimeFieldEnd) &&
         WithinFieldOf(totals.reads, totals.runs, CallFieldEnd) &&
         WithinFieldOf(totals.writes, totals.runs, CallFieldEnd) &&
         WithinFieldOf(totals.misc, totals.runs, CallFieldEnd);
}

const TrapWords& ReportTrapWords(ReportTrap kind) {
  switch (kind) {
    case ReportTrap::SummaryCannotShow:
      return summaryCannotShowWords;
  }
  return summaryCannotShowWords;
}

}  // namespace velta
