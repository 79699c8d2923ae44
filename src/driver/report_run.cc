#include "driver/report_run.h"

#include <cstdint>
#include <string_view>

#include "driver/options.h"
#include "driver/run_faults.h"
#include "number/text_buffer.h"
#include "records/carried_columns.h"
#include "records/group_totals.h"
#include "records/key_table.h"
#include "records/keys_ahead.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "records/record_traps.h"
#include "report/group_line_loop.h"
#include "report/headings.h"
#include "report/report_traps.h"
#include "run_end/run_end.h"
#include "textio/input_traps.h"
#include "textio/interrupt_signal.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

void WriteConsoleLine(std::string_view text, ErrorSite site) {
  WriteLine(consoleStream, text);
  CheckIo(site);
}

// Reads the options; after a bad one, shows the usage text and ends the run,
// which under -c (wherever it stands) fails: no log was read.
void ParseOptions(Options& options, int argc, const char* const* argv) {
  OptionsResult result = ReadOptions(argc, argv);
  if (!result.badOption) {
    options = result.options;
    return;
  }
  WriteConsoleLine("", ErrorSite::UsageText);
  WriteLine(consoleStream, [&result](TextBuffer& line) {
    line.Append(BadOptionPrefix);
    line.Append(result.badParameter);
  });
  CheckIo(ErrorSite::UsageText);
  for (std::string_view line : UsageTail) WriteConsoleLine(line, ErrorSite::UsageText);
  EndProgram(result.checkAsked ? ExitOptionsNotUnderstood : 0);
}

// The one place where the options choose how the report's lines are written.
ReportForm ReportFormOf(const Options& options) {
  return ChooseForm(options.summaryFormat, options.exactSummary, options.tabSeparated,
                    options.excludeIo);
}

void WriteHeadings(const Options& options) {
  if (options.noHeadings) return;
  for (std::string_view line : HeadingsOf(ReportFormOf(options).layout)) {
    WriteLine(outputStream, line);
    CheckIo(ErrorSite::Headings);
  }
}

void StartUp(RunState& run, int argc, const char* const* argv) {
  OpenConsole(consoleStream);
  CheckIo(ErrorSite::OpenConsole);
  outputStream.UseBuffer(run.outputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetOutputBuffer);
  inputStream.UseBuffer(run.inputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetInputBuffer);
  WriteConsoleLine(Banner, ErrorSite::Banner);
  ParseOptions(run.options, argc, argv);
  if (run.options.failOnTraps) inputStream.ReadOnAfterEndMark();
  outputStream.SetLineEnd(LineEndOf(ReportFormOf(run.options).layout));
  WriteHeadings(run.options);
}

void ReadNextLine(RunState& run, ErrorSite site) {
  run.line = inputStream.ReadLine(run.lineBytes, LineCapacity);
  CheckIo(site);
}

bool InputAtEnd(ErrorSite site) {
  bool atEnd = inputStream.AtEnd();
  CheckIo(site);
  return atEnd;
}

// How the groups of this run are written, and what becomes of a group of a
// single run: gathered into "**others" under -j, or a line of its own.
struct GroupWriting {
  ReportForm form;
  bool gatherSingles;
};

// The columns 14-31 of the line read after a group, which only the summary
// layout writes.
std::string_view CarriedFor(const GroupWriting& writing, std::string_view line) {
  if (writing.form.layout != LineLayout::Summary) return {};
  return CarriedColumns::In(line);
}

GroupWriting GroupWritingOf(const Options& options) {
  return GroupWriting{ReportFormOf(options), options.combineSingles};
}

// The current group, which has just ended, with the columns 14-31 that its
// summary lines carry.
void WriteGroup(RunState& run, const GroupWriting& writing, std::string_view carried) {
  switch (DecideGroup(run.currentTotals, writing.gatherSingles)) {
    case GroupOutcome::Fold:
      if (RecordError error = FoldIntoOthers(run.othersTotals, run.currentTotals);
          error != RecordError::None) [[unlikely]]
        EndWithRunError(RunFaultOf(error));
      return;
    case GroupOutcome::Drop:
      return;
    case GroupOutcome::Write:
      break;
  }
  if (writing.form.layout == LineLayout::Summary && !SummaryCanShow(run.currentTotals)) [[unlikely]]
    inputStream.NoteTrap(TrapKind::SummaryCannotShow);
  FinishedGroup group{run.currentTotals, run.groupName.View(), carried};
  ForEachGroupLine(
      writing.form, group, [](const auto& format) __attribute__((always_inline)) {
        WriteLine(outputStream, format);
        CheckIo(ErrorSite::GroupLine);
      });
}

// At the end, under -j: the gathered single-run groups as "**others", written
// even when they hold a single run, not gathered again.
void WriteOthers(RunState& run, GroupWriting writing, std::string_view carried) {
  if (!writing.gatherSingles) return;
  PromoteOthers(run.currentTotals, run.groupName, run.othersTotals);
  writing.gatherSingles = false;
  WriteGroup(run, writing, carried);
}

// The count text that the records refused: one of blanks only is a trap of
// its own.
void NoteRefusedCount(std::string_view line) {
  inputStream.NoteTrap(CountTextBlank(line) ? TrapKind::BlankCount : TrapKind::RefusedCount);
}

// The traps a line showed, on the input's line read last.
[[gnu::noinline]] void NoteLineTraps(const AddedLine& added, std::string_view line) {
  if (added.countRefused) NoteRefusedCount(line);
  if (added.timeMisread) inputStream.NoteTrap(TrapKind::TimeMisread);
  if (added.callsMisread) inputStream.NoteTrap(TrapKind::CallsMisread);
}

[[gnu::noinline]] void NoteUnsortedGroup() { inputStream.NoteTrap(TrapKind::Unsorted); }

// What a loop over lines in place (LinesInPlace) does before anything that
// may note a trap or end the run: gives the stream its place back. A line the
// stream read itself has nothing to give back.
auto GiveBackPlace(LinesInPlace& lines) {
  return [&lines]() __attribute__((always_inline)) { inputStream.Take(lines); };
}
constexpr auto NothingToGiveBack = [] {};

// Adds the line read last to the current group; a trap is noted after
// giveBack, an error ends the run.
template <typename PlaceGiver>
[[gnu::always_inline]] inline void AddToGroup(RunState& run, PlaceGiver giveBack) {
  AddedLine added = AccumulateRecord(run.currentTotals, run.line, run.options.excludeIo);
  if (added.Unusual()) [[unlikely]] {
    giveBack();
    NoteLineTraps(added, run.line);
    if (added.error != RecordError::None) EndWithRunError(RunFaultOf(added.error));
  }
}

// The line read last, of another key, ends the current group and starts its
// own.
[[gnu::always_inline]] inline void ChangeGroup(RunState& run, const GroupWriting& writing) {
  WriteGroup(run, writing, CarriedFor(writing, run.line));
  if (GroupOutOfOrder(run.groupName.View(), run.line)) [[unlikely]]
    NoteUnsortedGroup();
  StartGroup(run.groupName, run.currentTotals, run.line);
}

// The sorted pass: consecutive lines with the same key form a group, written
// as soon as the first line of the next group has been read, whose columns
// 14-31 its summary lines carry. The first error ends the run. The lines that
// a block holds in place are taken in a loop of their own; the stream has its
// place back before anything that may note a trap or end the run.
[[gnu::noinline]] void RunSortedPass(RunState& run) {
  const GroupWriting writing = GroupWritingOf(run.options);
  ReadNextLine(run, ErrorSite::FirstReadLine);
  StartGroup(run.groupName, run.currentTotals, run.line);
  run.othersTotals = run.currentTotals;
  for (;;) {
    AddToGroup(run, NothingToGiveBack);
    LinesInPlace lines = inputStream.InPlaceLines(LineCapacity);
    while (lines.Next(run.line)) {
      if (!ContinuesGroup(run.line, run.groupName)) {
        inputStream.Take(lines);
        ChangeGroup(run, writing);
      }
      AddToGroup(run, GiveBackPlace(lines));
    }
    inputStream.Take(lines);
    if (InputAtEnd(ErrorSite::NextAtEnd)) break;
    ReadNextLine(run, ErrorSite::NextReadLine);
    if (!ContinuesGroup(run.line, run.groupName)) ChangeGroup(run, writing);
  }
  WriteGroup(run, writing, CarriedFor(writing, run.line));
  WriteOthers(run, writing, CarriedFor(writing, run.line));
}

// The entry of the line's key; nullptr when the table has paused (PauseAt)
// before the key, which is new. A new key that the table cannot take ends
// the run, after giveBack (GiveBackPlace).
template <typename PlaceGiver>
[[gnu::always_inline]] inline KeyEntry* EntryOfLine(KeyTable& table, std::string_view line,
                                                    bool keepCarried, PlaceGiver giveBack) {
  bool added = false;
  KeyEntry* entry = table.FindOrAdd(OrderedKeyOfLine(line), added);
  if (entry == nullptr) [[unlikely]] {
    if (table.Refusal() == RecordError::None) return nullptr;
    giveBack();
    EndWithRunError(RunFaultOf(table.Refusal()));
  }
  if (keepCarried) {
    if (added) entry->firstCarried.Keep(line);
    entry->lastCarried.Keep(line);
  }
  return entry;
}

// A line of a key that an earlier line failed is not added, as the sorted
// pass stops at that line; its traps are noted all the same.
[[gnu::noinline]] void NoteTrapsOfFailedKey(std::string_view line, bool excludeIo) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  NoteLineTraps(
      AddedLine{RecordError::None, fields.countRefused, fields.timeMisread, fields.callsMisread},
      line);
}

// Adds the line to its key's entry. An error is kept as the key's first and
// the key's later lines are not added: a key that sorts before it may still
// fail, and the sorted pass would stop there first. A trap is noted after
// giveBack.
template <typename PlaceGiver>
[[gnu::always_inline]] inline void AddToKey(RunState& run, KeyEntry& entry, PlaceGiver giveBack) {
  if (entry.firstError != RecordError::None) [[unlikely]] {
    giveBack();
    NoteTrapsOfFailedKey(run.line, run.options.excludeIo);
    return;
  }
  AddedLine added = AccumulateRecord(entry.totals, run.line, run.options.excludeIo);
  if (added.Unusual()) [[unlikely]] {
    giveBack();
    NoteLineTraps(added, run.line);
    entry.firstError = added.error;
  }
}

// The groups as the sorted log gives them, in key order: a summary line
// carries the first line of the next key, and the last group's line and
// "**others" the last line of the greatest key. The first failed key ends the
// run after the groups before it.
void WriteGroupsInKeyOrder(RunState& run, KeyTable& table) {
  const GroupWriting writing = GroupWritingOf(run.options);
  KeyOrder order = table.IndicesInKeyOrder();
  if (!order.Made()) EndWithRunError({ErrorOutOfMemory, ErrorSite::KeyOrderMemory});
  std::string_view lastCarried;
  // The entries come in key order, which is not the order of their memory:
  // each is asked for a few groups ahead (bench/README.md).
  constexpr std::size_t EntriesAhead = 8;
  for (std::size_t i = 0; i < order.Size(); ++i) {
    if (i + EntriesAhead < order.Size()) table.PrefetchAt(order.IndexAt(i + EntriesAhead));
    const KeyEntry& entry = table.At(order.IndexAt(i));
    if (entry.firstError != RecordError::None) EndWithRunError(RunFaultOf(entry.firstError));
    char name[KeyLength];
    run.groupName.Assign(KeyText(entry.Key(), name));
    run.currentTotals = entry.totals;
    lastCarried = entry.lastCarried.View();
    std::string_view carried =
        i + 1 < order.Size() ? table.At(order.IndexAt(i + 1)).firstCarried.View() : lastCarried;
    WriteGroup(run, writing, carried);
    // Nothing is read from here on: the point between two groups stands for
    // the read request that would see a Ctrl-C.
    if (InterruptStops(InterruptPoint::Read)) EndOnInterrupt();
  }
  WriteOthers(run, writing, lastCarried);
}

// Adds the lines, from the one read last, while the table holds at most
// unsortedPlainKeys keys (3 MiB of entries and half a MiB of slots). True at
// the end of the input; false at a line of a new key that would pass them,
// not yet added.
bool AddLinesOfFewKeys(RunState& run, KeyTable& table, bool keepCarried) {
  table.PauseAt(unsortedPlainKeys);
  for (;;) {
    KeyEntry* entry = EntryOfLine(table, run.line, keepCarried, NothingToGiveBack);
    if (entry == nullptr) return false;
    AddToKey(run, *entry, NothingToGiveBack);
    LinesInPlace lines = inputStream.InPlaceLines(LineCapacity);
    while (lines.Next(run.line)) {
      entry = EntryOfLine(table, run.line, keepCarried, GiveBackPlace(lines));
      if (entry == nullptr) {
        inputStream.Take(lines);
        return false;
      }
      AddToKey(run, *entry, GiveBackPlace(lines));
    }
    inputStream.Take(lines);
    if (InputAtEnd(ErrorSite::NextAtEnd)) return true;
    ReadNextLine(run, ErrorSite::NextReadLine);
  }
}

// Adds the lines, from the one read last, to a table of many keys, whose
// slots and entries the caches no longer hold: the keys of the lines ahead
// in the buffer are looked at first (KeysAhead), so that their cache misses
// come together rather than one line after another. Out of line, so that
// the loop of few keys stays as it was.
[[gnu::noinline]] void AddLinesOfManyKeys(RunState& run, KeyTable& table, bool keepCarried) {
  table.NoPause();
  KeysAhead ahead;
  for (;;) {
    ahead.Step(inputStream.Unread(), table);
    AddToKey(run, *EntryOfLine(table, run.line, keepCarried, NothingToGiveBack), NothingToGiveBack);
    if (InputAtEnd(ErrorSite::NextAtEnd)) return;
    ReadNextLine(run, ErrorSite::NextReadLine);
  }
}

// -u: every line is added to its key's entry wherever it stands, and the
// groups are written at the end of the input.
[[gnu::noinline]] void RunUnsortedPass(RunState& run) {
  run.othersTotals = GroupTotals();
  KeyTable table;
  if (!table.Ready()) EndWithRunError({ErrorOutOfMemory, ErrorSite::KeyTableMemory});
  const bool keepCarried = run.options.summaryFormat;
  ReadNextLine(run, ErrorSite::FirstReadLine);
  if (!AddLinesOfFewKeys(run, table, keepCarried)) AddLinesOfManyKeys(run, table, keepCarried);
  WriteGroupsInKeyOrder(run, table);
}

// An input with no bytes before its end holds no record at all.
void RunPass(RunState& run) {
  if (InputAtEnd(ErrorSite::FirstAtEnd)) return;
  if (run.options.unsortedInput) {
    RunUnsortedPass(run);
  } else {
    RunSortedPass(run);
  }
}

}  // namespace

void RunReport(RunState& run, int argc, const char* const* argv) {
  StartUp(run, argc, argv);
  RunPass(run);
  bool notClean = run.options.failOnTraps && inputStream.Traps().AnyMet();
  EndProgram(notClean ? ExitNotClean : 0);
}

}  // namespace velta
