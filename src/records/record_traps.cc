#include "records/record_traps.h"

#include "textio/input_traps.h"
#include "textio/text_stream.h"

namespace velta {

// Out of line: both are rare, and the loop that reads lines stays small.
[[gnu::noinline]] void NoteRefusedCount() { inputStream.NoteTrap(TrapKind::RefusedCount); }

[[gnu::noinline]] void NoteUnsortedGroup() { inputStream.NoteTrap(TrapKind::Unsorted); }

}  // namespace velta
