// The column layout of one activity line, shared by the decoders that read it,
// the summary layouts that write it, the tests that build lines and the bench
// generator, so that none of them can disagree. Columns are counted from 1, as
// a person reading the log counts them; each field's end is the first column
// after it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velta {

// At most this many bytes of an input line are kept; the rest is passed over.
inline constexpr std::size_t LineCapacity = 80;

// The first column after a field of length bytes that starts at column.
constexpr std::size_t ColumnAfter(std::size_t column, std::size_t length) {
  return column + length;
}

// Columns 1-12: the command name, which is also the group key.
inline constexpr std::size_t KeyColumn = 1;
inline constexpr std::size_t KeyLength = 12;

// Columns 14-31: text carried unread into a summary line.
inline constexpr std::size_t CarriedColumn = 14;
inline constexpr std::size_t CarriedLength = 18;
inline constexpr std::size_t CarriedEnd = ColumnAfter(CarriedColumn, CarriedLength);

// Columns 32-42: elapsed time hh:mm:ss.cc, four digit pairs each followed by
// one separator; only the digit pairs are read.
inline constexpr std::size_t TimeColumn = 32;
inline constexpr std::size_t DigitPairLength = 2;
inline constexpr std::size_t TimePieceStride = DigitPairLength + 1;
inline constexpr std::size_t HoursColumn = TimeColumn;
inline constexpr std::size_t MinutesColumn = HoursColumn + TimePieceStride;
inline constexpr std::size_t SecondsColumn = MinutesColumn + TimePieceStride;
inline constexpr std::size_t HundredthsColumn = SecondsColumn + TimePieceStride;
inline constexpr std::size_t TimeLength = HundredthsColumn + DigitPairLength - TimeColumn;
inline constexpr std::size_t TimeEnd = ColumnAfter(TimeColumn, TimeLength);

// Columns 44-47, 49-52, 54-57: four hex digits each, read as two digit pairs.
inline constexpr std::size_t ReadsColumn = 44;
inline constexpr std::size_t WritesColumn = 49;
inline constexpr std::size_t MiscColumn = 54;
inline constexpr std::size_t HexFieldLength = 4;
inline constexpr std::size_t HexPairsPerField = HexFieldLength / DigitPairLength;
inline constexpr std::size_t CallColumns[3] = {ReadsColumn, WritesColumn, MiscColumn};

// The last column any fixed-position field reaches: a line of at least this
// many bytes holds every field but the run count.
inline constexpr std::size_t FixedFieldsEnd = ColumnAfter(MiscColumn, HexFieldLength) - 1;

// Columns 59-63: the optional run count, present only on a line that reaches
// column 59.
inline constexpr std::size_t CountColumn = 59;
inline constexpr std::size_t CountLength = 5;
// The longest line that a summary writes: every field and a full count.
inline constexpr std::size_t CountedLineLength = ColumnAfter(CountColumn, CountLength) - 1;

// The widest run counts the count column holds as decimal text: all nines,
// and a minus sign before one nine fewer.
constexpr std::int32_t AllNines(std::size_t digits) {
  std::int32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + 9;
  return value;
}
inline constexpr std::int32_t LargestColumnCount = AllNines(CountLength);
inline constexpr std::int32_t SmallestColumnCount = -AllNines(CountLength - 1);

// Each field stands after the one before it, with at least one blank between.
static_assert(KeyColumn == 1 && CarriedColumn > KeyLength + KeyColumn);
static_assert(TimeColumn >= CarriedEnd);
static_assert(ReadsColumn > TimeEnd);
static_assert(WritesColumn > ColumnAfter(ReadsColumn, HexFieldLength));
static_assert(MiscColumn > ColumnAfter(WritesColumn, HexFieldLength));
static_assert(CountColumn > ColumnAfter(MiscColumn, HexFieldLength));
static_assert(HexFieldLength == HexPairsPerField * DigitPairLength);
static_assert(CountedLineLength <= LineCapacity);
// The values a reader of the log knows these columns by.
static_assert(TimeLength == 11 && FixedFieldsEnd == 57 && CountedLineLength == 63);
static_assert(LargestColumnCount == 99999 && SmallestColumnCount == -9999);

}  // namespace velta
