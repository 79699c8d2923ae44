/*
 * Tells a refused count of blanks only from other refused text.
 */
#include "driver/pass_steps.h"

#include "records/record_fields.h"

namespace velta {

RecordTrap RefusedCountTrap(std::string_view line) {
  return CountTextBlank(line) ? RecordTrap::BlankCount : RecordTrap::RefusedCount;
}

}  // namespace velta
