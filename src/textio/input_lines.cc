/*
 * Takes one line by the stream's own steps and returns it with the block then held.
 */
#include "textio/input_lines.h"

namespace velta {

InputLines::FromStream InputLines::ReadFromStream(InputStream& stream, char* text,
                                                  std::size_t capacity, bool started) {
  FromStream got{};
  got.step = started ? InputStep::NextAtEnd : InputStep::FirstAtEnd;
  // AtEnd is false while something is pending, so both are tested.
  if (stream.AtEnd() || pendingIoError != 0) return got;
  got.step = started ? InputStep::NextReadLine : InputStep::FirstReadLine;
  got.line = stream.ReadLine(text, capacity);
  if (pendingIoError != 0) return got;
  got.given = true;
  got.buffer = stream.buffer_;
  const bool held = stream.marks_.Held();
  // Without marks, 0 + 2 < 0 fails in LineInPlace::Find, which sends the next line here again.
  got.position = held ? stream.position_ : 0;
  got.end = held ? stream.end_ : 0;
  got.marks = held ? &stream.marks_ : &BlockMarks::OfEmptyBlock();
  return got;
}

}  // namespace velta
