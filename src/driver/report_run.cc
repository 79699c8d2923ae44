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

// A group as its report line sees it: lineText is the line whose columns
// 14-31 a summary line carries.
struct FinishedGroup {
  const GroupTotals& totals;
  std::string_view name;
  std::string_view lineText;
};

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

// One line of a group, standing for lineRuns of its runs.
void WriteGroupLinePart(const FinishedGroup& group, LineLayout layout, std::int32_t lineRuns) {
  WriteLine(outputStream, [&group, layout, lineRuns](TextBuffer& line) {
    FormatGroupLine(line, layout, group.totals, lineRuns, group.name, group.lineText);
  });
  CheckIo(ErrorSite::GroupLine);
}

void WriteGroupLine(const FinishedGroup& group) {
  switch (DecideGroup(group.totals, options.combineSingles)) {
    case GroupOutcome::Fold:
      FoldIntoOthers(othersTotals, group.totals);
      return;
    case GroupOutcome::Drop:
      return;
    case GroupOutcome::Write:
      break;
  }
  LineLayout layout = ChooseLayout(options.summaryFormat, options.excludeIo);
  // One line, but a summary of more runs than its count column holds takes
  // several, each with its share of the runs.
  std::int32_t remaining = group.totals.runs;
  do {
    std::int32_t lineRuns = LineRuns(layout, remaining);
    WriteGroupLinePart(group, layout, lineRuns);
    remaining -= lineRuns;
  } while (remaining != 0);
}

void WriteCurrentGroup() { WriteGroupLine({currentTotals, groupName.View(), LineText()}); }

// At the end: the gathered single-run groups as "**others". combineSingles is
// cleared first, so that a single gathered run is written, not gathered again.
void WriteOthers(std::string_view lineText) {
  if (!options.combineSingles) return;
  options.combineSingles = false;
  PromoteOthers(currentTotals, groupName, othersTotals);
  WriteGroupLine({currentTotals, groupName.View(), lineText});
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

// Consecutive lines with the same key form a group; a group's line is written
// as soon as the first line of the next group has been read.
void RunPass() {
  // An input with no bytes before its end holds no record at all.
  if (InputAtEnd(ErrorSite::FirstAtEnd)) return;
  ReadNextLine(ErrorSite::FirstReadLine);
  StartGroup(groupName, currentTotals, LineText());
  othersTotals = currentTotals;
  // One place adds a line, the first one included: called once, the adding
  // is inlined into the loop by the link-time optimiser.
  for (;;) {
    AccumulateRecord(currentTotals, LineText(), options.excludeIo);
    if (InputAtEnd(ErrorSite::NextAtEnd)) break;
    ReadNextLine(ErrorSite::NextReadLine);
    if (!ContinuesGroup(LineText(), groupName)) {
      WriteCurrentGroup();
      StartGroup(groupName, currentTotals, LineText());
    }
  }
  WriteCurrentGroup();
  WriteOthers(LineText());
}

// Columns 14-31 of a line, kept for the summary line that carries them.
void KeepCarried(char (&to)[CarriedLength], std::uint8_t& length, std::string_view line) {
  std::size_t kept = line.size() < CarriedColumn ? 0 : line.size() - (CarriedColumn - 1);
  kept = std::min(kept, CarriedLength);
  if (kept != 0) std::memcpy(to, line.data() + CarriedColumn - 1, kept);
  length = static_cast<std::uint8_t>(kept);
}

// A line that holds kept columns 14-31 where a summary line looks for them.
class CarriedLine {
 public:
  CarriedLine(const char (&carried)[CarriedLength], std::uint8_t length) : length_(length) {
    std::memcpy(bytes_ + CarriedColumn - 1, carried, length);
  }
  std::string_view View() const {
    return length_ == 0 ? std::string_view()
                        : std::string_view(bytes_, CarriedColumn - 1 + length_);
  }

 private:
  char bytes_[CarriedColumn - 1 + CarriedLength] = {};
  std::uint8_t length_;
};

// Adds a line to its key's entry, unless an earlier line of the key failed:
// the first failure is kept, as the run over the sorted log would stop there.
// Run-time errors are put off by the caller.
void AddToEntry(KeyEntry& entry, std::string_view line) {
  if (entry.errorNumber != 0) return;
  try {
    AccumulateRecord(entry.totals, line, options.excludeIo);
  } catch (const DeferredRunError& error) {
    entry.errorNumber = static_cast<std::uint16_t>(error.errorNumber);
    entry.errorSite = error.site;
  }
}

// False when the line's key is new and the table is full.
bool AddLineToTable(KeyTable& table, std::string_view line) {
  bool added = false;
  KeyEntry* entry = table.FindOrAdd(OrderedKeyOfLine(line), added);
  if (entry == nullptr) return false;
  if (options.summaryFormat) {
    if (added) KeepCarried(entry->firstCarried, entry->firstCarriedLength, line);
    KeepCarried(entry->lastCarried, entry->lastCarriedLength, line);
  }
  AddToEntry(*entry, line);
  return true;
}

// Every line into its key's entry; false when a new key found the table full.
bool ReadIntoTable(KeyTable& table) {
  DeferRunErrors deferred;
  ReadNextLine(ErrorSite::FirstReadLine);
  for (;;) {
    if (!AddLineToTable(table, LineText())) return false;
    if (InputAtEnd(ErrorSite::NextAtEnd)) return true;
    ReadNextLine(ErrorSite::NextReadLine);
  }
}

// The groups as the sorted log gives them, in key order: a summary line
// carries the first line of the next key, and the last group's line and
// "**others" the last line of the greatest key. The first failed key ends the
// run after the groups before it.
void WriteGroupsInKeyOrder(KeyTable& table) {
  std::vector<std::uint32_t> order = table.IndicesInKeyOrder();
  const KeyEntry& greatest = table.At(order.back());
  CarriedLine lastLine(greatest.lastCarried, greatest.lastCarriedLength);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const KeyEntry& entry = table.At(order[i]);
    if (entry.errorNumber != 0) RunError(entry.errorNumber, entry.errorSite);
    bool last = i + 1 == order.size();
    const KeyEntry& next = table.At(order[last ? i : i + 1]);
    CarriedLine nextLine(next.firstCarried, next.firstCarriedLength);
    char name[KeyLength];
    WriteGroupLine({entry.totals, KeyText(entry.Key(), name), (last ? lastLine : nextLine).View()});
    // Nothing is read from here on, so no read request sees a Ctrl-C.
    if (interruptRequested != 0) EndOnInterrupt();
  }
  WriteOthers(lastLine.View());
}

// -u: every line is added to its key's entry wherever it stands, and the
// groups are written at the end of the input.
void RunUnsortedPass() {
  if (InputAtEnd(ErrorSite::FirstAtEnd)) return;
  othersTotals = GroupTotals();
  KeyTable table;
  if (!ReadIntoTable(table)) RunError(ErrorTooManyKeys, ErrorSite::KeyTableFull);
  WriteGroupsInKeyOrder(table);
}

}  // namespace

void RunReport(int argc, const char* const* argv) {
  StartUp(argc, argv);
  if (options.unsortedInput) {
    RunUnsortedPass();
  } else {
    RunPass();
  }
  EndProgram(0);
}

}  // namespace velta
