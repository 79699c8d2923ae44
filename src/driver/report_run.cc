#include "driver/report_run.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "driver/options.h"
#include "records/group_totals.h"
#include "records/record_layout.h"
#include "report/exact_line.h"
#include "report/exact_summary.h"
#include "report/group_line.h"
#include "report/headings.h"
#include "run_end/run_end.h"
#include "textio/text_buffer.h"
#include "textio/text_stream.h"

namespace velta {

namespace {

// The whole state of a run: one line, one group, the gathered single-run
// groups, the options and the two stream buffers. Nothing grows with the input.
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
      WriteGroupLine();
      StartGroup(groupName, currentTotals, LineText());
    }
  }
  WriteGroupLine();
  if (options.combineSingles) {
    // Cleared first, so that a single gathered run is written, not gathered again.
    options.combineSingles = false;
    PromoteOthers(currentTotals, groupName, othersTotals);
    WriteGroupLine();
  }
}

}  // namespace

void RunReport(int argc, const char* const* argv) {
  StartUp(argc, argv);
  RunPass();
  EndProgram(0);
}

}  // namespace velta
