/*
 * Turns the trap tallies of three layers into console notes in one fixed order. NoteOrder holds
 * each kind as a byte with its layer; PartsOf casts it back to find its tally and words, and
 * WriteTrapNotes writes the notes. Stream tallies stay in inputStream, the others in runTraps.
 */
#include "run_end/run_traps.h"

#include "textio/text_stream.h"

namespace velta {

RunTraps runTraps;

namespace {

// One note in the order the notes are written, of the layer whose trap it is.
struct NoteOf {
  enum Layer : std::uint8_t { Stream, Record, Report } layer;
  std::uint8_t kind;
};

constexpr NoteOf Of(StreamTrap kind) { return {NoteOf::Stream, static_cast<std::uint8_t>(kind)}; }
constexpr NoteOf Of(RecordTrap kind) { return {NoteOf::Record, static_cast<std::uint8_t>(kind)}; }
constexpr NoteOf Of(ReportTrap kind) { return {NoteOf::Report, static_cast<std::uint8_t>(kind)}; }

constexpr NoteOf NoteOrder[] = {
    Of(StreamTrap::EmptyInput),        Of(RecordTrap::Unsorted),
    Of(StreamTrap::LineFeedAlone),     Of(StreamTrap::ByteOrderMark),
    Of(RecordTrap::RefusedCount),      Of(RecordTrap::BlankCount),
    Of(RecordTrap::TimeMisread),       Of(RecordTrap::CallsMisread),
    Of(StreamTrap::EmptyLine),         Of(StreamTrap::LongLine),
    Of(StreamTrap::DataAfterEndMark),  Of(StreamTrap::NoLineEnd),
    Of(ReportTrap::SummaryCannotShow),
};
// Compares counts only: a new kind needs its own entry, and none may stand twice.
static_assert(std::size(NoteOrder) == TrapNoteCount, "every trap has its place among the notes");

// The tally and the words of a note.
struct NoteParts {
  const TrapTally& tally;
  TrapWords words;
};

NoteParts PartsOf(NoteOf note) {
  switch (note.layer) {
    case NoteOf::Stream: {
      auto kind = static_cast<StreamTrap>(note.kind);
      return {inputStream.Traps().Tally(kind), StreamTrapWords(kind, inputStream.Traps())};
    }
    case NoteOf::Record: {
      auto kind = static_cast<RecordTrap>(note.kind);
      return {runTraps.records.Tally(kind), RecordTrapWords(kind)};
    }
    case NoteOf::Report:
      // Report is handled below the switch, so that every path returns a value.
      break;
  }
  auto kind = static_cast<ReportTrap>(note.kind);
  return {runTraps.report.Tally(kind), ReportTrapWords(kind)};
}

}  // namespace

bool AnyTrapMet() {
  return inputStream.Traps().AnyMet() || runTraps.records.AnyMet() || runTraps.report.AnyMet();
}

void WriteTrapNotes() {
  for (NoteOf note : NoteOrder) {
    NoteParts parts = PartsOf(note);
    // A kind that was never met has no places and gets no line.
    if (parts.tally.places == 0) continue;
    WriteLine(consoleStream,
              [&](TextBuffer& line) { FormatTrapNote(line, parts.words, parts.tally); });
    // EndProgram and EndWithRunError go on to EndProcess without a CheckIo, so a failure here
    // leaves the exit code as it was.
    if (pendingIoError != 0) return;
  }
}

}  // namespace velta
