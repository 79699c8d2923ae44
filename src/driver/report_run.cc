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

// The whole state of a run: one line, one group, the gathered single-run
// groups, the options and the two stream buffers. Nothing grows with the
// input; under -u a table of the distinct keys (KeyTable) grows with them.
char lineBytes[LineCapacity];
std::size_t lineLength = 0;
GroupName groupName;
GroupTotals currentTotals;
GroupTotals othersTotals;
Options options;
char inputBuffer[StreamBufferSize];
char outputBuffer[StreamBufferSize];

std::string_view LineText() { return std::string_view(lineBytes, lineLength); }

void WriteConsoleLine(std::string_view text, ErrorSite site) {
  WriteLine(consoleStream, text);
  CheckIo(site);
}

// Reads the options; after a bad one, shows the usage text and ends the run.
void ParseOptions(int argc, const char* const* argv) {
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

void WriteHeadings() {
  if (options.noHeadings) return;
  for (std::string_view line : HeadingLines(options.excludeIo)) {
    WriteLine(outputStream, line);
    CheckIo(ErrorSite::Headings);
  }
}

// One line of the current group, standing for lineRuns of its runs.
void WriteGroupLinePart(LineLayout layout, std::int32_t lineRuns) {
  WriteLine(outputStream, [layout, lineRuns](TextBuffer& line) {
    FormatGroupLine(line, layout, currentTotals, lineRuns, groupName.View(), LineText());
  });
  CheckIo(ErrorSite::GroupLine);
}

// One line, but a summary of more runs than its count column holds takes
// several, each with its share of the runs.
void WriteGroupLines(LineLayout layout) {
  std::int32_t remaining = currentTotals.runs;
  do {
    std::int32_t lineRuns = LineRuns(layout, remaining);
    WriteGroupLinePart(layout, lineRuns);
    remaining -= lineRuns;
  } while (remaining != 0);
}

// The lines of one run of a single value, at most a five-character count each.
void WriteExactSegment(const ExactSegment& segment) {
  std::int32_t remaining = segment.runs;
  do {
    std::int32_t lineRuns = LineRuns(LineLayout::Summary, remaining);
    WriteLine(outputStream, [&segment, lineRuns](TextBuffer& line) {
      FormatExactLine(line, segment, lineRuns, groupName.View(), LineText());
    });
    CheckIo(ErrorSite::GroupLine);
    remaining -= lineRuns;
  } while (remaining != 0);
}

// -x: the group's lines read back to its totals; where the summary layout's
// own lines already do, or no plain lines can, they are what -s writes.
void WriteExactGroupLines() {
  ExactSummary plan =
      PlanExactSummary(currentTotals, SummaryColumnsWhole(groupName.View(), LineText()));
  if (plan.shape != ExactShape::Segments) {
    WriteGroupLines(LineLayout::Summary);
    return;
  }
  for (std::size_t s = 0; s < plan.segmentCount; ++s) WriteExactSegment(plan.segments[s]);
}

// The current group, which has just ended; lineText holds the line read after
// it, whose columns 14-31 a summary line carries.
void WriteGroupLine() {
  switch (DecideGroup(currentTotals, options.combineSingles)) {
    case GroupOutcome::Fold:
      FoldIntoOthers(othersTotals, currentTotals);
      return;
    case GroupOutcome::Drop:
      return;
    case GroupOutcome::Write:
      break;
  }
  LineLayout layout = ChooseLayout(options.summaryFormat, options.excludeIo);
  if (options.exactSummary) {
    WriteExactGroupLines();
    return;
  }
  WriteGroupLines(layout);
}

// At the end: the gathered single-run groups as "**others". combineSingles is
// cleared first, so that a single gathered run is written, not gathered again.
void WriteOthers() {
  if (!options.combineSingles) return;
  options.combineSingles = false;
  PromoteOthers(currentTotals, groupName, othersTotals);
  WriteGroupLine();
}

void ReadNextLine(ErrorSite site) {
  lineLength = ReadLine(inputStream, lineBytes, LineCapacity);
  CheckIo(site);
}

bool InputAtEnd(ErrorSite site) {
  bool atEnd = AtEnd(inputStream);
  CheckIo(site);
  return atEnd;
}

void StartUp(int argc, const char* const* argv) {
  OpenConsole(consoleStream);
  CheckIo(ErrorSite::OpenConsole);
  SetStreamBuffer(outputStream, outputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetOutputBuffer);
  SetStreamBuffer(inputStream, inputBuffer, StreamBufferSize);
  CheckIo(ErrorSite::SetInputBuffer);
  WriteConsoleLine(Banner, ErrorSite::Banner);
  ParseOptions(argc, argv);
  WriteHeadings();
}

// Columns 14-31 of a line, kept for the summary line that carries them.
void KeepCarried(char (&to)[CarriedLength], std::uint8_t& length, std::string_view line) {
  std::size_t kept = line.size() < CarriedColumn ? 0 : line.size() - (CarriedColumn - 1);
  kept = std::min(kept, CarriedLength);
  if (kept != 0) std::memcpy(to, line.data() + CarriedColumn - 1, kept);
  length = static_cast<std::uint8_t>(kept);
}

// lineText becomes a line that holds kept columns 14-31 where a summary line
// looks for them, as the line read after a group holds them in a sorted run.
void PutCarriedInLine(const char (&carried)[CarriedLength], std::uint8_t length) {
  std::memset(lineBytes, ' ', CarriedColumn - 1);
  std::memcpy(lineBytes + CarriedColumn - 1, carried, length);
  lineLength = length == 0 ? 0 : CarriedColumn - 1 + length;
}

// The entry of the line's key; a new key's first line when the table is full
// ends the run.
KeyEntry& EntryOfLine(KeyTable& table, std::string_view line) {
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
void AddLine(KeyEntry* entry) {
  if (entry != nullptr && entry->errorNumber != 0) return;
  GroupTotals& totals = entry == nullptr ? currentTotals : entry->totals;
  try {
    AccumulateRecord(totals, LineText(), options.excludeIo);
  } catch (const DeferredRunError& error) {
    // Only the -u pass puts errors off, and it always names an entry.
    entry->errorNumber = static_cast<std::uint16_t>(error.errorNumber);
    entry->errorSite = error.site;
  }
}

// One loop reads and adds every line of both passes, so that the adding has
// a single call site and the link-time optimiser inlines it (callgrind, velta
// -v on 20 MB of velta_loggen: 54.9 M instructions inlined, 60.3 M with a
// second call site for -u). Sorted (no table): consecutive lines with the
// same key form a group, written as soon as the first line of the next group
// has been read. Under -u every line goes to its key's entry in the table.
void ReadEveryLine(KeyTable* table) {
  ReadNextLine(ErrorSite::FirstReadLine);
  if (table == nullptr) {
    StartGroup(groupName, currentTotals, LineText());
    othersTotals = currentTotals;
  }
  for (;;) {
    AddLine(table == nullptr ? nullptr : &EntryOfLine(*table, LineText()));
    if (InputAtEnd(ErrorSite::NextAtEnd)) return;
    ReadNextLine(ErrorSite::NextReadLine);
    if (table == nullptr && !ContinuesGroup(LineText(), groupName)) {
      WriteGroupLine();
      // Keys in falling order: the log is not sorted.
      NoteGroupOrder(groupName.View(), LineText());
      StartGroup(groupName, currentTotals, LineText());
    }
  }
}

// The groups as the sorted log gives them, in key order: a summary line
// carries the first line of the next key, and the last group's line and
// "**others" the last line of the greatest key. The first failed key ends the
// run after the groups before it.
void WriteGroupsInKeyOrder(KeyTable& table) {
  std::vector<std::uint32_t> order = table.IndicesInKeyOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const KeyEntry& entry = table.At(order[i]);
    if (entry.errorNumber != 0) RunError(entry.errorNumber, entry.errorSite);
    char name[KeyLength];
    groupName.Assign(KeyText(entry.Key(), name));
    currentTotals = entry.totals;
    if (i + 1 < order.size()) {
      const KeyEntry& next = table.At(order[i + 1]);
      PutCarriedInLine(next.firstCarried, next.firstCarriedLength);
    } else {
      PutCarriedInLine(entry.lastCarried, entry.lastCarriedLength);
    }
    WriteGroupLine();
    // Nothing is read from here on, so no read request sees a Ctrl-C.
    if (interruptRequested != 0) EndOnInterrupt();
  }
  WriteOthers();
}

void RunSortedPass() {
  ReadEveryLine(nullptr);
  WriteGroupLine();
  WriteOthers();
}

// -u: every line is added to its key's entry wherever it stands, and the
// groups are written at the end of the input. Run-time errors of the adding
// are put off while the input is read; one that escapes the adding (the
// table full) ends the run once they are no longer put off.
void RunUnsortedPass() {
  othersTotals = GroupTotals();
  KeyTable table;
  try {
    DeferRunErrors deferred;
    ReadEveryLine(&table);
  } catch (const DeferredRunError& error) {
    RunError(error.errorNumber, error.site);
  }
  WriteGroupsInKeyOrder(table);
}

// An input with no bytes before its end holds no record at all.
void RunPass() {
  if (InputAtEnd(ErrorSite::FirstAtEnd)) return;
  if (options.unsortedInput) {
    RunUnsortedPass();
  } else {
    RunSortedPass();
  }
}

}  // namespace

void RunReport(int argc, const char* const* argv) {
  StartUp(argc, argv);
  RunPass();
  EndProgram(0);
}

}  // namespace velta
