#include "records/record_traps.h"

namespace velta {

namespace {

// The remedies are commands a user can run as shown.
constexpr TrapWords unsortedWords = {
    "group whose key sorts below the key before it",
    "groups whose key sorts below the key before them",
    "the log is not sorted, and a command whose lines stand apart is reported in several "
    "groups; sort it with LC_ALL=C sort -s -t '\\0' -k1.1,1.12 or read it with -u"};
constexpr TrapWords refusedCountWords = {
    "line with a run count that is not a number", "lines with a run count that is not a number",
    "such a line counts 0 runs; a blank or tab after the count in columns 59-63 is the usual "
    "cause"};
constexpr TrapWords blankCountWords = {
    "line whose run count, from column 59 to the line's end, is only blanks",
    "lines whose run count, from column 59 to the line's end, is only blanks",
    "such a line has no count and counts 0 runs, as if its command had not run; strip the "
    "blanks before the CR with sed 's/ *\\r$/\\r/'"};

constexpr TrapWords timeMisreadWords = {
    "line whose elapsed time in columns 32-42 is not hh:mm:ss.cc in digits",
    "lines whose elapsed time in columns 32-42 is not hh:mm:ss.cc in digits",
    "each byte is read as a digit all the same (a blank as -16), so the time is wrong, and can "
    "be negative; a line shifted by a byte, or cut short, is the usual cause, as is the "
    "\"**others\" line of a summary written with -s -j, 4 columns to the left"};
constexpr TrapWords callsMisreadWords = {
    "line whose call counts in columns 44-57 hold a byte that is not a hex digit",
    "lines whose call counts in columns 44-57 hold a byte that is not a hex digit",
    "such a byte counts 0, so the calls are wrong; a line shifted by a byte, or cut short, is "
    "the usual cause"};

}  // namespace

const TrapWords& RecordTrapWords(RecordTrap kind) {
  switch (kind) {
    case RecordTrap::Unsorted:
      return unsortedWords;
    case RecordTrap::RefusedCount:
      return refusedCountWords;
    case RecordTrap::BlankCount:
      return blankCountWords;
    case RecordTrap::TimeMisread:
      return timeMisreadWords;
    case RecordTrap::CallsMisread:
      return callsMisreadWords;
  }
  return unsortedWords;
}

}  // namespace velta
