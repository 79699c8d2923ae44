// The whole state of one run of the report, in one place: the line read last,
// the current group's name and totals, the gathered single-run groups, the
// options and the two stream buffers. Its size is fixed, and nothing in a run
// is allocated per line; under -u a table of the distinct keys (KeyTable)
// grows with them beside it, for the pass alone.
#pragma once

#include <cstddef>
#include <string_view>

#include "driver/options.h"
#include "records/group_name.h"
#include "records/group_totals.h"
#include "records/record_layout.h"
#include "textio/text_stream.h"

namespace velta {

// The distinct keys up to which the -u pass looks each line's key up plainly;
// past them it looks at the keys of the lines that follow first
// (records/keys_ahead.h), which costs more than it saves in a table that the
// caches hold (bench/README.md).
inline constexpr std::size_t PlainKeysOfUnsortedPass = 32768;

struct RunState {
  // The line read last: at most LineCapacity bytes of it, in the input
  // buffer or in lineBytes (ReadLine).
  std::string_view line;
  char lineBytes[LineCapacity];
  // The current group: the key of its first line, or "**others" at the end.
  GroupName groupName;
  GroupTotals currentTotals;
  // The single-run groups gathered under -j.
  GroupTotals othersTotals;
  Options options;
  // Given to inputStream and outputStream for the run.
  char inputBuffer[StreamBufferSize];
  char outputBuffer[StreamBufferSize];
  // The distinct keys that -u looks up plainly: the program never changes
  // it; a test gives 0 to take every line of a small input the way of many
  // keys.
  std::size_t unsortedPlainKeys = PlainKeysOfUnsortedPass;
};

}  // namespace velta
