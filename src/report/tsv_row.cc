#include "report/tsv_row.h"

#include "number/fixed_notation.h"
#include "number/number_text.h"
#include "report/group_average.h"
#include "report/line_columns.h"

namespace velta {

namespace {

constexpr char FieldSeparator = '\t';

// The escape for a byte that would end a field or a row, or a C string of
// the programs that read the rows, or the escape character itself; 0 for a
// byte written as it is.
char EscapeLetter(char c) {
  switch (c) {
    case '\0':
      return '0';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\\':
      return '\\';
    default:
      return 0;
  }
}

// A number with the decimals of its standard-layout column, and the tab
// after it; a width of 0 writes the digits alone.
void AppendNumberField(TextBuffer& out, Number value, int decimals) {
  WriteFixed(out, value, 0, decimals);
  out.Append(FieldSeparator);
}

}  // namespace

void AppendTsvCommand(TextBuffer& out, std::string_view name) {
  std::size_t kept = name.find_last_not_of(' ');
  name = name.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
  for (char c : name) {
    if (char letter = EscapeLetter(c)) {
      out.Append('\\');
      out.Append(letter);
    } else {
      out.Append(c);
    }
  }
}

void AppendTsvRow(TextBuffer& out, const GroupTotals& totals, std::int32_t lineRuns,
                  bool withCounts, std::string_view name) {
  AppendNumberField(out, totals.time, TimeSumDecimals);
  AppendNumberField(out, Average(totals.time, totals), AverageTimeDecimals);
  if (withCounts) {
    AppendNumberField(out, Average(totals.reads, totals), AverageCountDecimals);
    AppendNumberField(out, Average(totals.writes, totals), AverageCountDecimals);
    AppendNumberField(out, Average(totals.misc, totals), AverageCountDecimals);
  }
  WriteInteger(out, lineRuns, 0);
  out.Append(FieldSeparator);
  AppendTsvCommand(out, name);
}

}  // namespace velta
