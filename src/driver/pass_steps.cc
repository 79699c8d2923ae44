#include "driver/pass_steps.h"

#include "records/record_fields.h"

namespace velta {

TrapKind RefusedCountTrap(std::string_view line) {
  return CountTextBlank(line) ? TrapKind::BlankCount : TrapKind::RefusedCount;
}

}  // namespace velta
