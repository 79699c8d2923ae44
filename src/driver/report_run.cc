#include "driver/report_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "driver/options.h"
#include "records/group_totals.h"
#include "records/key_table.h"
#include "records/record_layout.h"
#include "records/record_traps.h"
#include "report/exact_line.h"
#include "report/exact_summary.h"
#include "report/group_line.h"
#include "report/headings.h"
#include "run_end/run_end.h"
#include "textio/interrupt_signal.h"
#include "textio/text_buffer.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

void WriteConsoleLine(std::string_view text, ErrorSite site) {
  WriteLine(consoleStream, text);
  CheckIo(site);
}

// Reads the options; after a bad one, shows the usage text and ends the run.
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
  EndProgram(0);
}

void WriteHeadings(const Options& options) {
  if (options.noHeadings) return;
  for (std::string_view line : HeadingLines(options.excludeIo)) {
    WriteLine(outputStream, line);
    CheckIo(ErrorSite::Headings);
  }
}

// One line of the current group, standing for lineRuns of its runs.
void WriteGroupLinePart(const RunState& run, LineLayout layout, std::int32_t lineRuns) {
  WriteLine(outputStream, [&run, layout, lineRuns](TextBuffer& line) {
    FormatGroupLine(line, layout, run.currentTotals, lineRuns, run.groupName.View(),
                    run.LineText());
  });
  CheckIo(ErrorSite::GroupLine);
}

// One line, but a summary of more runs than its count column holds takes
// several, each with its share of the runs.
void WriteGroupLines(const RunState& run, LineLayout layout) {
  std::int32_t remaining = run.currentTotals.runs;
  do {
    std::int32_t lineRuns = LineRuns(layout, remaining);
    WriteGroupLinePart(run, layout, lineRuns);
    remaining -= lineRuns;
  } while (remaining != 0);
}

// The lines of one run of a single value, at most a five-character count each.
void WriteExactSegment(const RunState& run, const ExactSegment& segment) {
  std::int32_t remaining = segment.runs;
  do {
    std::int32_t lineRuns = LineRuns(LineLayout::Summary, remaining);
    WriteLine(outputStream, [&run, &segment, lineRuns](TextBuffer& line) {
      FormatExactLine(line, segment, lineRuns, run.groupName.View(), run.LineText());
    });
    CheckIo(ErrorSite::GroupLine);
    remaining -= lineRuns;
  } while (remaining != 0);
}

// -x: the group's lines read back to its totals; where the summary layout's
// own lines already do, or no plain lines can, they are what -s writes.
void WriteExactGroupLines(const RunState& run) {
  ExactSummary plan = PlanExactSummary(run.currentTotals,
                                       SummaryColumnsWhole(run.groupName.View(), run.LineText()));
  if (plan.shape != ExactShape::Segments) {
    WriteGroupLines(run, LineLayout::Summary);
    return;
  }
  for (std::size_t s = 0; s < plan.segmentCount; ++s) WriteExactSegment(run, plan.segments[s]);
}

// What becomes of a group of a single run.
enum class SingleRun {
  Gather,  // into "**others", under -j
  Write,   // as a line of its own
};

SingleRun GroupsOfOneRun(const Options& options) {
  return options.combineSingles ? SingleRun::Gather : SingleRun::Write;
}

// The current group, which has just ended; the line read last is the one
// read after it, whose columns 14-31 a summary line carries.
void WriteGroupLine(RunState& run, SingleRun singleRun) {
  switch (DecideGroup(run.currentTotals, singleRun == SingleRun::Gather)) {
    case GroupOutcome::Fold:
      FoldIntoOthers(run.othersTotals, run.currentTotals);
      return;
    case GroupOutcome::Drop:
      return;
    case GroupOutcome::Write:
      break;
  }
  LineLayout layout = ChooseLayout(run.options.summaryFormat, run.options.excludeIo);
  if (run.options.exactSummary) {
    WriteExactGroupLines(run);
    return;
  }
  WriteGroupLines(run, layout);
}

// At the end, under -j: the gathered single-run groups as "**others", written
// even when they hold a single run, not gathered again.
void WriteOthers(RunState& run) {
  if (!run.options.combineSingles) return;
  PromoteOthers(run.currentTotals, run.groupName, run.othersTotals);
  WriteGroupLine(run, SingleRun::Write);
}

void ReadNextLine(RunState& run, ErrorSite site) {
  run.line = ReadLine(inputStream, run.lineBytes, LineCapacity);
  CheckIo(site);
}

bool InputAtEnd(ErrorSite site) {
  bool atEnd = AtEnd(inputStream);
  CheckIo(site);
  return atEnd;
}

void StartUp(RunState& run, int argc, const char* const* argv) {
  OpenConsole(consoleStream);
  CheckIo(ErrorSite::OpenConsole);
  SetStreamBuffer(outputStream, run.outputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetOutputBuffer);
  SetStreamBuffer(inputStream, run.inputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetInputBuffer);
  WriteConsoleLine(Banner, ErrorSite::Banner);
  ParseOptions(run.options, argc, argv);
  WriteHeadings(run.options);
}

// Columns 14-31 of a line, kept for the summary line that carries them.
void KeepCarried(char (&to)[CarriedLength], std::uint8_t& length, std::string_view line) {
  std::size_t kept = line.size() < CarriedColumn ? 0 : line.size() - (CarriedColumn - 1);
  kept = std::min(kept, CarriedLength);
  if (kept != 0) std::memcpy(to, line.data() + CarriedColumn - 1, kept);
  length = static_cast<std::uint8_t>(kept);
}

// The line read last becomes one that holds kept columns 14-31 where a
// summary line looks for them, as the line read after a group holds them in a
// sorted run.
void PutCarriedInLine(RunState& run, const char (&carried)[CarriedLength], std::uint8_t length) {
  std::memset(run.lineBytes, ' ', CarriedColumn - 1);
  std::memcpy(run.lineBytes + CarriedColumn - 1, carried, length);
  run.line = std::string_view(run.lineBytes, length == 0 ? 0 : CarriedColumn - 1 + length);
}

// The entry of the line's key; a new key's first line when the table is full
// ends the run.
KeyEntry& EntryOfLine(KeyTable& table, std::string_view line, const Options& options) {
  bool added = false;
  KeyEntry* entry = table.FindOrAdd(OrderedKeyOfLine(line), added);
  if (entry == nullptr) RunError(ErrorTooManyKeys, ErrorSite::KeyTableFull);
  if (options.summaryFormat) {
    if (added) KeepCarried(entry->firstCarried, entry->firstCarriedLength, line);
    KeepCarried(entry->lastCarried, entry->lastCarriedLength, line);
  }
  return *entry;
}

// Adds the line just read to the current group, or under -u to its key's
// entry. There an error is put off and kept as the key's first, and the key's
// later lines are not added: the run over the sorted log stops at it.
void AddLine(RunState& run, KeyEntry* entry) {
  if (entry != nullptr && entry->errorNumber != 0) return;
  GroupTotals& totals = entry == nullptr ? run.currentTotals : entry->totals;
  try {
    AccumulateRecord(totals, run.LineText(), run.options.excludeIo);
  } catch (const DeferredRunError& error) {
    // Only the -u pass puts errors off, and it always names an entry.
    entry->errorNumber = static_cast<std::uint16_t>(error.errorNumber);
    entry->errorSite = error.site;
  }
}

// One loop reads and adds every line of both passes, so that the adding has
// a single call site and the link-time optimiser inlines it (callgrind on
// velta -v over the log of velta_loggen --bytes 20M, in the Release build: a
// second call site for -u left it out of line, 10 % more instructions).
// Sorted (no table): consecutive lines with the same key form a group,
// written as soon as the first line of the next group has been read. Under
// -u every line goes to its key's entry in the table.
void ReadEveryLine(RunState& run, KeyTable* table) {
  ReadNextLine(run, ErrorSite::FirstReadLine);
  if (table == nullptr) {
    StartGroup(run.groupName, run.currentTotals, run.LineText());
    run.othersTotals = run.currentTotals;
  }
  const SingleRun singleRun = GroupsOfOneRun(run.options);
  for (;;) {
    AddLine(run, table == nullptr ? nullptr : &EntryOfLine(*table, run.LineText(), run.options));
    if (InputAtEnd(ErrorSite::NextAtEnd)) return;
    ReadNextLine(run, ErrorSite::NextReadLine);
    if (table == nullptr && !ContinuesGroup(run.LineText(), run.groupName)) {
      WriteGroupLine(run, singleRun);
      // Keys in falling order: the log is not sorted.
      NoteGroupOrder(run.groupName.View(), run.LineText());
      StartGroup(run.groupName, run.currentTotals, run.LineText());
    }
  }
}

// The groups as the sorted log gives them, in key order: a summary line
// carries the first line of the next key, and the last group's line and
// "**others" the last line of the greatest key. The first failed key ends the
// run after the groups before it.
void WriteGroupsInKeyOrder(RunState& run, KeyTable& table) {
  std::vector<std::uint32_t> order = table.IndicesInKeyOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const KeyEntry& entry = table.At(order[i]);
    if (entry.errorNumber != 0) RunError(entry.errorNumber, entry.errorSite);
    char name[KeyLength];
    run.groupName.Assign(KeyText(entry.Key(), name));
    run.currentTotals = entry.totals;
    if (i + 1 < order.size()) {
      const KeyEntry& next = table.At(order[i + 1]);
      PutCarriedInLine(run, next.firstCarried, next.firstCarriedLength);
    } else {
      PutCarriedInLine(run, entry.lastCarried, entry.lastCarriedLength);
    }
    WriteGroupLine(run, GroupsOfOneRun(run.options));
    // Nothing is read from here on: the point between two groups stands for
    // the read request that would see a Ctrl-C.
    if (InterruptStops(InterruptPoint::Read)) EndOnInterrupt();
  }
  WriteOthers(run);
}

void RunSortedPass(RunState& run) {
  ReadEveryLine(run, nullptr);
  WriteGroupLine(run, GroupsOfOneRun(run.options));
  WriteOthers(run);
}

// -u: every line is added to its key's entry wherever it stands, and the
// groups are written at the end of the input. Run-time errors of the adding
// are put off while the input is read; one that escapes the adding (the
// table full) ends the run once they are no longer put off.
void RunUnsortedPass(RunState& run) {
  run.othersTotals = GroupTotals();
  KeyTable table;
  try {
    DeferRunErrors deferred;
    ReadEveryLine(run, &table);
  } catch (const DeferredRunError& error) {
    RunError(error.errorNumber, error.site);
  }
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
