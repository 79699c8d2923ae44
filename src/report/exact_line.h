// One line of an exact summary (-x): a plain activity line, whatever the
// group's name and the line that followed it.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/exact_summary.h"
#include "textio/text_buffer.h"

namespace velta {

// True when the summary layout's line of this name, carrying columns 14-31
// of lineText, has every field in its activity column: a 12-byte name and
// a lineText that reaches column 31.
bool SummaryColumnsWhole(std::string_view name, std::string_view lineText);

// Appends one line of the segment without its line end: the name padded to
// 12 bytes ("**others" too), a blank, columns 14-31 of lineText padded to 18
// bytes, the segment's time as hh:mm:ss.cc, its calls as four hex digits
// each, and lineRuns from column 59. At most 63 bytes.
void FormatExactLine(TextBuffer& out, const ExactSegment& segment, std::int32_t lineRuns,
                     std::string_view name, std::string_view lineText);

}  // namespace velta
