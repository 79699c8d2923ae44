// What both passes do with the input's lines beside adding them: the check
// after the stream step that ended the lines, and the notes on the traps
// that a line's fields showed.
#pragma once

#include <string_view>

#include "records/group_totals.h"
#include "records/record_traps.h"
#include "run_end/error_site.h"
#include "run_end/run_end.h"
#include "run_end/run_traps.h"
#include "textio/input_lines.h"

namespace velta {

// The site of the check after a stream step.
constexpr ErrorSite SiteOf(InputStep step) {
  switch (step) {
    case InputStep::FirstAtEnd:
      return ErrorSite::FirstAtEnd;
    case InputStep::FirstReadLine:
      return ErrorSite::FirstReadLine;
    case InputStep::NextAtEnd:
      return ErrorSite::NextAtEnd;
    case InputStep::NextReadLine:
      return ErrorSite::NextReadLine;
  }
  return ErrorSite::NextReadLine;
}

// Once the lines have ended: the check after the step that ended them, which
// ends the run at a failed read or a Ctrl-C.
inline void CheckInputEnd(const InputLines& lines) { CheckIo(SiteOf(lines.LastStep())); }

// The first line into line; false, after its check, for an input that ends
// before it.
[[gnu::always_inline]] inline bool FirstLine(InputLines& lines, std::string_view& line) {
  if (lines.Next(line)) return true;
  CheckInputEnd(lines);
  return false;
}

// The trap of a count text that is refused: one of blanks only is one of its
// own.
RecordTrap RefusedCountTrap(std::string_view line);

// Notes a trap of the records at the line given last.
[[gnu::always_inline]] inline void NoteTrap(InputLines& lines, RecordTrap kind) {
  runTraps.records.Note(kind, lines.LineNumber());
}

// The traps that the line given last showed (a count refused, one of blanks
// only apart; a time or calls misread), each noted at its line. Inline, as
// InputLines must be, at the unlikely end of the loops' tests.
[[gnu::always_inline]] inline void NoteLineTraps(InputLines& lines, const AddedLine& added,
                                                 std::string_view line) {
  if (added.countRefused) NoteTrap(lines, RefusedCountTrap(line));
  if (added.timeMisread) NoteTrap(lines, RecordTrap::TimeMisread);
  if (added.callsMisread) NoteTrap(lines, RecordTrap::CallsMisread);
}

}  // namespace velta
