/*
 * Maps each kind of trap to fixed wording: a text for one case, a text for several, and an
 * explanation with its cause or remedy. The numbers for the {} places come from the layout
 * constants, so the wording follows the columns. RecordTrapWords hands out references to constants
 * that last the whole run.
 */
#include "records/record_traps.h"

#include <array>
#include <cstdint>

#include "records/group_name.h"
#include "records/record_layout.h"

namespace velta {

namespace {

// The remedies are commands a user can run as shown. The columns come from
// the line's layout.
constexpr std::array<std::uint64_t, 3> CountColumns = {CountColumn, CountedLineLength};
// TimeEnd is the first column after the field, so one is taken off to name the last, 42;
// FixedFieldsEnd below is already a last column, 57.
constexpr std::array<std::uint64_t, 3> TimeColumns = {TimeColumn, TimeEnd - 1};
constexpr std::array<std::uint64_t, 3> CallsColumns = {ReadsColumn, FixedFieldsEnd};

constexpr TrapWords unsortedWords = {
    {"group whose key sorts below the key before it"},
    {"groups whose key sorts below the key before them"},
    {"the log is not sorted, and a command whose lines stand apart is reported in several "
     "groups; sort it with LC_ALL=C sort -s -t '\\0' -k1.1,1.12 or read it with -u"}};
constexpr TrapWords refusedCountWords = {
    {"line with a run count that is not a number"},
    {"lines with a run count that is not a number"},
    {"such a line counts 0 runs; a blank or tab after the count in columns {}-{} is the usual "
     "cause",
     CountColumns}};
// Kept apart from a refused count because the remedy differs: a line ending before column 59
// counts 1 run, while blanks reaching it count 0.
constexpr TrapWords blankCountWords = {
    {"line whose run count, from column {} to the line's end, is only blanks", CountColumns},
    {"lines whose run count, from column {} to the line's end, is only blanks", CountColumns},
    {"such a line has no count and counts 0 runs, as if its command had not run; strip the "
     "blanks before the CR with sed 's/ *\\r$/\\r/'"}};
// A blank in the tens place of the hours gives -16 * 10, taking 160 hours off the time. The last
// number is how far an unpadded "**others" falls short of the 12-byte key: 12 - 8 = 4.
constexpr TrapWords timeMisreadWords = {
    {"line whose elapsed time in columns {}-{} is not hh:mm:ss.cc in digits", TimeColumns},
    {"lines whose elapsed time in columns {}-{} is not hh:mm:ss.cc in digits", TimeColumns},
    {"each byte is read as a digit all the same (a blank as -16), so the time is wrong, and can "
     "be negative; a line shifted by a byte, or cut short, is the usual cause, as is the "
     "\"**others\" line of a summary written with -s -j, {} columns to the left",
     {KeyLength - OthersName.size()}}};
constexpr TrapWords callsMisreadWords = {
    {"line whose call counts in columns {}-{} hold a byte that is not a hex digit", CallsColumns},
    {"lines whose call counts in columns {}-{} hold a byte that is not a hex digit", CallsColumns},
    {"such a byte counts 0, so the calls are wrong; a line shifted by a byte, or cut short, is "
     "the usual cause"}};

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
  // Reached only by a value outside the enumerators; the reference still needs something to refer
  // to.
  return unsortedWords;
}

}  // namespace velta
