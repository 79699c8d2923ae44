/*
 * Holds the trap counters and the notes worded from them to exact texts and numbers. An InputTraps
 * object counts lines and, for each kind of trap, the places and the line of the first; a note
 * joins the kind's words, which take numbers from that object, with a tally. Counts must stop at
 * LargestCount, since wrapping round would report a huge input as a small one.
 */
#include "textio/input_traps.h"

#include <gtest/gtest.h>

#include <string>

#include "number/text_buffer.h"

namespace velta {
namespace {

// The note of a stream whose long lines kept 80 bytes.
std::string Note(StreamTrap kind, std::uint64_t places, std::uint64_t firstLine) {
  InputTraps traps;
  traps.KeptOfLongLine(80);
  TextBuffer line;
  // The tally is passed in directly, so traps supplies only the numbers inside the words and no
  // trap has to be counted first.
  FormatTrapNote(line, StreamTrapWords(kind, traps), TrapTally{places, firstLine});
  return std::string(line.View());
}

// Words name their numbers from what the constants and the stream say.
TEST(InputTrapsTest, WordsFillInTheirNumbers) {
  InputTraps traps;
  traps.KeptOfLongLine(17);
  TextBuffer line;
  FormatTrapNote(line, StreamTrapWords(StreamTrap::LongLine, traps), TrapTally{2, 5});
  EXPECT_EQ(line.View(),
            "velta: 2 lines longer than 17 bytes, the first at line 5: only the first 17 bytes "
            "of a line are read");
  TextBuffer filled;
  AppendFilled(filled, {"{}-{} and {}, {}", {59, 63, 0}});
  EXPECT_EQ(filled.View(), "59-63 and 0, {}");  // no number for the fourth
}

TEST(InputTrapsTest, OnePlaceAndManyReadAsAPersonCounts) {
  EXPECT_EQ(Note(StreamTrap::LongLine, 1, 7),
            "velta: 1 line longer than 80 bytes, at line 7: only the first 80 bytes of a line "
            "are read");
  EXPECT_EQ(Note(StreamTrap::LongLine, 12, 1),
            "velta: 12 lines longer than 80 bytes, the first at line 1: only the first 80 bytes "
            "of a line are read");
  // The 64 characters end one letter past the colon, so the count and the place are held but not
  // the rest of the wording.
  EXPECT_EQ(Note(StreamTrap::DataAfterEndMark, 1, 3).substr(0, 64),
            "velta: 1 end mark (byte 1A hex) with data after it, at line 3: r");
}

TEST(InputTrapsTest, TheLargestCountsAreWrittenWhole) {
  std::string note =
      Note(StreamTrap::LineFeedAlone, InputTraps::LargestCount, InputTraps::LargestCount);
  // 7 characters of prefix and the 20 digits of the largest 64-bit count make 27.
  EXPECT_EQ(note.substr(0, 27), "velta: 18446744073709551615");
  EXPECT_NE(note.find(", the first at line 18446744073709551615: "), std::string::npos);
}

TEST(InputTrapsTest, TheFirstLineStaysAndPlacesStopAtTheLargest) {
  InputTraps traps;
  EXPECT_EQ(traps.Lines(), 0u);
  for (int i = 0; i < 3; ++i) traps.CountLine();
  EXPECT_EQ(traps.Lines(), 3u);
  EXPECT_EQ(traps.NextLine(), 4u);
  // NoteHere takes the line counted last, 3, not NextLine's 4.
  traps.NoteHere(StreamTrap::LongLine);
  traps.Note(StreamTrap::LongLine, 9, 5);
  EXPECT_EQ(traps.Tally(StreamTrap::LongLine).places, 6u);
  EXPECT_EQ(traps.Tally(StreamTrap::LongLine).firstLine, 3u);
  // A plain 64-bit sum of 6 and the largest count would wrap to 5.
  traps.Note(StreamTrap::LongLine, 10, InputTraps::LargestCount);
  EXPECT_EQ(traps.Tally(StreamTrap::LongLine).places, InputTraps::LargestCount);
  EXPECT_EQ(traps.Tally(StreamTrap::EmptyLine).places, 0u);
}

// Lines counted many at once, as the lines taken in place are, stop at the
// largest count as lines counted one by one do.
TEST(InputTrapsTest, LinesCountedAtOnceStopAtTheLargest) {
  InputTraps traps;
  traps.CountLine();
  traps.CountLines(0);
  EXPECT_EQ(traps.Lines(), 1u);
  // 1 + (LargestCount - 2) ends one short of the limit, so the next step reaches it exactly and
  // the one after has to be cut.
  traps.CountLines(InputTraps::LargestCount - 2);
  EXPECT_EQ(traps.Lines(), InputTraps::LargestCount - 1);
  traps.CountLines(1);
  EXPECT_EQ(traps.Lines(), InputTraps::LargestCount);
  traps.CountLines(5);
  EXPECT_EQ(traps.Lines(), InputTraps::LargestCount);
  traps.CountLine();
  EXPECT_EQ(traps.Lines(), InputTraps::LargestCount);
  EXPECT_EQ(traps.NextLine(), InputTraps::LargestCount);
}

}  // namespace
}  // namespace velta
