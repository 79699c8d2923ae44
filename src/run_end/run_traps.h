// The traps of the run that its end tells of: those the streams met, which
// inputStream keeps, and those of the records and the report, which the
// driver notes here, at the lines it reads. Their notes come in one order,
// set here, whatever layer met them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/record_traps.h"
#include "report/report_traps.h"
#include "textio/input_traps.h"

namespace velta {

// The kinds of trap of every layer: at most this many notes end a run.
inline constexpr std::size_t TrapNoteCount = StreamTrapCount + RecordTrapCount + ReportTrapCount;

struct RunTraps {
  TrapTallies<RecordTrap, RecordTrapCount> records;
  TrapTallies<ReportTrap, ReportTrapCount> report;
};

// Fresh at the start of every run.
extern RunTraps runTraps;

// True when the run met any trap, of any layer: its end writes a note.
bool AnyTrapMet();

// One console line for each kind of trap met, in the order of the notes,
// after the report's last byte. A note that cannot be written ends the
// notes, and nothing more is said.
void WriteTrapNotes();

}  // namespace velta
