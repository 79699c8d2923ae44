// The traps of an input: things in a log that velta reads by its rules
// without a word, though they are almost always a mistake of the log's
// writer (LF line ends, a byte-order mark, an unsorted log, a log cut short).
// Each kind is tallied as it is met, a few counters per line and nothing kept
// per place, and told once on the console at the end of the run as one note.
// Here: the tallies, the words of a note, and the traps of the streams.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "number/text_buffer.h"

namespace velta {

// How often a trap was met and where first. Lines count velta's own lines
// from 1. Both numbers stop at their largest value rather than wrap.
struct TrapTally {
  std::uint64_t places = 0;
  std::uint64_t firstLine = 0;
};

inline constexpr std::uint64_t LargestTrapCount = std::numeric_limits<std::uint64_t>::max();

// The tallies of Count kinds of trap of one layer, Kind an enum of the values
// 0 to Count - 1. Each layer lists its own kinds: the streams' here, the
// records' in records/record_traps.h, the report's in report/report_traps.h.
template <class Kind, std::size_t Count>
class TrapTallies {
 public:
  // places more of kind, met at line unless it was met before.
  void Note(Kind kind, std::uint64_t line, std::uint64_t places = 1) {
    TrapTally& tally = tallies_[static_cast<std::size_t>(kind)];
    if (tally.places == 0) tally.firstLine = line;
    tally.places =
        places > LargestTrapCount - tally.places ? LargestTrapCount : tally.places + places;
  }
  const TrapTally& Tally(Kind kind) const { return tallies_[static_cast<std::size_t>(kind)]; }
  // True when any kind was met.
  bool AnyMet() const {
    for (const TrapTally& tally : tallies_) {
      if (tally.places != 0) return true;
    }
    return false;
  }

 private:
  std::array<TrapTally, Count> tallies_{};
};

// The traps that the streams find in the bytes.
enum class StreamTrap : std::uint8_t {
  EmptyInput,        // no line at all: no byte, or an end mark first
  LineFeedAlone,     // an LF byte that no CR comes right before
  ByteOrderMark,     // the bytes EF BB BF at the start of a line
  EmptyLine,         // a line of no bytes, ended by a CR
  LongLine,          // a line longer than the bytes kept of it
  DataAfterEndMark,  // an end mark that more data follows
  NoLineEnd,         // a line that the end of the data ends, not a CR
};
inline constexpr std::size_t StreamTrapCount = 7;

// The lines read so far, and the traps that the streams met in them.
class InputTraps {
 public:
  static constexpr std::uint64_t LargestCount = LargestTrapCount;

  // Counts one more line read. Past the largest count the line numbers stay
  // there.
  void CountLine() {
    if (++lines_ == 0) [[unlikely]]
      lines_ = LargestCount;
  }
  // Counts lines more lines read, none of them the first.
  void CountLines(std::uint64_t lines) {
    lines_ = lines > LargestCount - lines_ ? LargestCount : lines_ + lines;
  }
  // The number of the line read last; 0 before the first.
  std::uint64_t Lines() const { return lines_; }
  // The number the next line will have.
  std::uint64_t NextLine() const { return lines_ == LargestCount ? LargestCount : lines_ + 1; }

  // places more of kind, met at line unless it was met before.
  void Note(StreamTrap kind, std::uint64_t line, std::uint64_t places = 1) {
    tallies_.Note(kind, line, places);
  }
  // places more of kind, met at the line read last.
  void NoteHere(StreamTrap kind, std::uint64_t places = 1) { Note(kind, lines_, places); }

  const TrapTally& Tally(StreamTrap kind) const { return tallies_.Tally(kind); }
  bool AnyMet() const { return tallies_.AnyMet(); }

  // The bytes kept of a line when a long line was met, which its note names.
  void KeptOfLongLine(std::size_t capacity) { keptOfLongLine_ = capacity; }
  std::size_t KeptOfLongLine() const { return keptOfLongLine_; }

 private:
  std::uint64_t lines_ = 0;
  std::size_t keptOfLongLine_ = 0;
  TrapTallies<StreamTrap, StreamTrapCount> tallies_;
};

// What a note says of one kind: the thing counted, once and more than once,
// and what it does to the report with what to do about it. The words of a
// trap live with the rule it breaks: the streams' here, the records' in
// records/record_traps.h, the report's in report/report_traps.h. A trap of
// the whole input has no words for many: its note is the one words and the
// advice, with no count nor line.
struct TrapWords {
  FilledWords one;
  FilledWords many;
  FilledWords advice;
  // The note counts the places but names no line: the trap is met where the
  // report is written, not at a line of the input.
  bool lineless = false;
};

// The words of each trap that the streams found in the bytes of traps.
TrapWords StreamTrapWords(StreamTrap kind, const InputTraps& traps);

// Appends the note on one kind of trap, without a line end, for a tally of
// at least one place: "velta: " + how many and where the first is + what it
// does to the report and what to do about it; for a trap of the whole input,
// "velta: " + what it is + what to do.
void FormatTrapNote(TextBuffer& out, const TrapWords& words, const TrapTally& tally);

}  // namespace velta
