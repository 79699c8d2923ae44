// The bytes that end a line of input and the input itself.
#pragma once

#include <string_view>

namespace velta {

// A line ends at a CR; an LF right after it belongs to the line end. An LF
// anywhere else is an ordinary byte.
inline constexpr char CarriageReturn = '\r';
inline constexpr char LineFeed = '\n';
// The byte 1A hex ends the input wherever it stands.
inline constexpr char EndMark = '\x1A';
// A UTF-8 byte-order mark, which some editors put at the start of a file: at
// the start of a line, as where such files were joined, it is read as the
// first bytes of the key.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// What ends a line written out: CR LF for the report and the console, a lone
// LF for the tab-separated rows that other programs read.
enum class LineEnd { CrLf, Lf };

}  // namespace velta
