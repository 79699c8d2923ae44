#include "driver/unsorted_pass.h"

#include "driver/group_writer.h"
#include "driver/pass_steps.h"
#include "driver/run_faults.h"
#include "records/group_totals.h"
#include "records/key_order.h"
#include "records/key_table.h"
#include "records/keys_ahead.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "run_end/run_end.h"
#include "textio/input_lines.h"
#include "textio/interrupt_signal.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

// The entry of the line's key; nullptr when the table has paused (PauseAt)
// before the key, which is new. A new key that the table cannot take ends
// the run.
[[gnu::always_inline]] inline KeyEntry* EntryOfLine(KeyTable& table, std::string_view line,
                                                    bool keepCarried) {
  bool added = false;
  KeyEntry* entry = table.FindOrAdd(OrderedKeyOfLine(line), added);
  if (entry == nullptr) [[unlikely]] {
    if (table.Refusal() == RecordError::None) return nullptr;
    EndWithRunError(RunFaultOf(table.Refusal()));
  }
  if (keepCarried) {
    if (added) entry->firstCarried.Keep(line);
    entry->lastCarried.Keep(line);
  }
  return entry;
}

// What a line of a key that an earlier line failed shows, not added: the
// sorted pass stops at that line, but its traps are noted all the same.
[[gnu::noinline]] AddedLine TrapsOfLine(std::string_view line, bool excludeIo) {
  RecordFields fields = DecodeFields(line, !excludeIo);
  return AddedLine{RecordError::None, fields.countRefused, fields.timeMisread, fields.callsMisread};
}

// Adds the line to its key's entry. An error is kept as the key's first and
// the key's later lines are not added: a key that sorts before it may still
// fail, and the sorted pass would stop there first.
[[gnu::always_inline]] inline void AddToKey(RunState& run, KeyEntry& entry, InputLines& lines) {
  if (entry.firstError != RecordError::None) [[unlikely]] {
    NoteLineTraps(lines, TrapsOfLine(run.line, run.options.excludeIo), run.line);
    return;
  }
  AddedLine added = AccumulateRecord(entry.totals, run.line, run.options.excludeIo);
  if (added.Unusual()) [[unlikely]] {
    NoteLineTraps(lines, added, run.line);
    entry.firstError = added.error;
  }
}

// How adding the lines of few keys ends.
enum class FewKeysEnd {
  InputEnded,  // every line is added
  KeysPassed,  // at the line given last, of a new key past the plain ones, not added yet
};

// Adds the lines, from the input's first, while the table holds at most
// run.unsortedPlainKeys keys (at the default, 3 MiB of entries and half a
// MiB of slots).
FewKeysEnd AddLinesOfFewKeys(RunState& run, KeyTable& table, bool keepCarried) {
  InputLines lines(inputStream, run.lineBytes, LineCapacity);
  if (!FirstLine(lines, run.line)) return FewKeysEnd::InputEnded;
  table.PauseAt(run.unsortedPlainKeys);
  do {
    KeyEntry* entry = EntryOfLine(table, run.line, keepCarried);
    if (entry == nullptr) return FewKeysEnd::KeysPassed;
    AddToKey(run, *entry, lines);
  } while (lines.Next(run.line));
  CheckInputEnd(lines);
  return FewKeysEnd::InputEnded;
}

// Adds the lines, from the one given last, to a table of many keys, whose
// slots and entries the caches no longer hold: the keys of the lines ahead
// in the buffer are looked at first (KeysAhead), so that their cache misses
// come together rather than one line after another. Out of line, so that
// the loop of few keys stays as it was.
[[gnu::noinline]] void AddLinesOfManyKeys(RunState& run, KeyTable& table, bool keepCarried) {
  InputLines lines(inputStream, run.lineBytes, LineCapacity);
  table.NoPause();
  KeysAhead ahead;
  do {
    ahead.Step(lines.Unread(), table);
    AddToKey(run, *EntryOfLine(table, run.line, keepCarried), lines);
  } while (lines.Next(run.line));
  CheckInputEnd(lines);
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

}  // namespace

void RunUnsortedPass(RunState& run) {
  run.othersTotals = GroupTotals();
  KeyTable table;
  if (!table.Ready()) EndWithRunError({ErrorOutOfMemory, ErrorSite::KeyTableMemory});
  const bool keepCarried = run.options.summaryFormat;
  if (AddLinesOfFewKeys(run, table, keepCarried) == FewKeysEnd::KeysPassed)
    AddLinesOfManyKeys(run, table, keepCarried);
  WriteGroupsInKeyOrder(run, table);
}

}  // namespace velta
