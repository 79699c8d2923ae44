/*
 * Writes one activity line of an exact summary field by field, padding with blanks so that each
 * field starts in its layout column. The time is split with integer arithmetic only, so no
 * hundredth is lost to rounding.
 */
#include "report/exact_line.h"

#include "number/number_text.h"
#include "records/carried_columns.h"
#include "records/record_fields.h"
#include "records/record_layout.h"
#include "report/time_hex_forms.h"

namespace velta {

namespace {

// Holds for 0 to 99 only; a larger value would give a byte past '9'.
void AppendTwoDigits(TextBuffer& out, std::int32_t value) {
  out.Append(static_cast<char>('0' + value / 10));
  out.Append(static_cast<char>('0' + value % 10));
}

// hh:mm:ss.cc from whole hundredths, 0 to 99:59:59.99: integer pieces, so
// that 29 hundredths are written 00:00:00.29.
void AppendHundredths(TextBuffer& out, std::int32_t hundredths) {
  // 366105 gives 1 hour, 61 % 60 = 1 minute, 3661 % 60 = 1 second and 5 hundredths: 01:01:01.05.
  AppendTwoDigits(out, hundredths / 360000);
  out.Append(':');
  AppendTwoDigits(out, hundredths / 6000 % 60);
  out.Append(':');
  AppendTwoDigits(out, hundredths / 100 % 60);
  out.Append('.');
  AppendTwoDigits(out, hundredths % 100);
}

}  // namespace

bool SummaryColumnsWhole(std::string_view name, std::string_view carried) {
  return name.size() == KeyLength && CarriedColumns::Whole(carried);
}

void FormatExactLine(TextBuffer& out, const ExactSegment& segment, std::int32_t lineRuns,
                     std::string_view name, std::string_view carried) {
  out.Append(name);
  // The subtraction is unsigned, so name must not exceed 12 bytes nor carried 18.
  out.AppendBlanks(CarriedColumn - 1 - name.size());
  out.Append(carried);
  out.AppendBlanks(TimeColumn - CarriedColumn - carried.size());
  AppendHundredths(out, segment.hundredths);
  std::size_t column = TimeEnd;
  for (std::size_t k = 0; k < 3; ++k) {
    out.AppendBlanks(CallColumns[k] - column);
    FormatHex4(out, segment.calls[k]);
    column = ColumnAfter(CallColumns[k], HexFieldLength);
  }
  out.AppendBlanks(CountColumn - column);
  WriteInteger(out, lineRuns, 0);
}

}  // namespace velta
