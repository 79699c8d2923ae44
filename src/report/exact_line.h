// One line of an exact summary (-x): a plain activity line, whatever the
// group's name and the line that followed it.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/text_buffer.h"
#include "report/exact_summary.h"

namespace velta {

// True when the summary layout's line of this name, carrying these columns
// 14-31 (CarriedColumns), has every field in its activity column: a 12-byte
// name and all 18 carried bytes.
bool SummaryColumnsWhole(std::string_view name, std::string_view carried);

// Appends one line of the segment without its line end: the name padded to
// 12 bytes ("**others" too), a blank, the carried columns 14-31 padded to 18
// bytes, the segment's time as hh:mm:ss.cc, its calls as four hex digits
// each, and lineRuns from column 59. At most 63 bytes.
void FormatExactLine(TextBuffer& out, const ExactSegment& segment, std::int32_t lineRuns,
                     std::string_view name, std::string_view carried);

}  // namespace velta
