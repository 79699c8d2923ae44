#include "records/record_traps.h"

#include "records/record_fields.h"
#include "textio/input_traps.h"
#include "textio/text_stream.h"

namespace velta {

// Out of line: both are rare, and the loop that reads lines stays small.
[[gnu::noinline]] void NoteRefusedCount(bool onlyBlanks) {
  NoteTrap(inputStream, onlyBlanks ? TrapKind::BlankCount : TrapKind::RefusedCount);
}

[[gnu::noinline]] void NoteUnsortedGroup() { NoteTrap(inputStream, TrapKind::Unsorted); }

}  // namespace velta
