// The column layout of one activity line, shared by the decoders that read it
// and by the summary layout that writes it, so the two cannot disagree.
// Columns are counted from 1, as a person reading the log counts them.
#pragma once

#include <cstddef>

namespace velta {

// At most this many bytes of an input line are kept; the rest is passed over.
inline constexpr std::size_t LineCapacity = 80;

// Columns 1-12: the command name, which is also the group key.
inline constexpr std::size_t KeyLength = 12;

// Columns 14-31: text carried unread into a summary line.
inline constexpr std::size_t CarriedColumn = 14;
inline constexpr std::size_t CarriedLength = 18;

// Columns 32-42: elapsed time hh:mm:ss.cc; only the digit pairs are read.
inline constexpr std::size_t HoursColumn = 32;
inline constexpr std::size_t MinutesColumn = 35;
inline constexpr std::size_t SecondsColumn = 38;
inline constexpr std::size_t HundredthsColumn = 41;
inline constexpr std::size_t TimeLength = 11;

// Columns 44-47, 49-52, 54-57: four hex digits each.
inline constexpr std::size_t ReadsColumn = 44;
inline constexpr std::size_t WritesColumn = 49;
inline constexpr std::size_t MiscColumn = 54;
inline constexpr std::size_t HexFieldLength = 4;

// Columns 59-63: the optional run count, present only on a line longer than
// 58 bytes.
inline constexpr std::size_t CountColumn = 59;
inline constexpr std::size_t CountLength = 5;

// The last column any fixed-position field reaches (misc ends at 57).
inline constexpr std::size_t FixedFieldsEnd = 57;

}  // namespace velta
