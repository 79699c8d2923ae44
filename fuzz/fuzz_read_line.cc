// The stream's line reading on arbitrary bytes, held to the rules read one
// byte at a time (tests/support/plain_reader.h), and each scan's marks of a
// block to the plain marks.
//
// Layout of a fuzz input (missing bytes read as 0):
//   byte 0      bit 7: a buffer of 10000 bytes, the stream's own size; else
//               bits 0-6 + 1, 1 to 128 bytes
//   byte 1      the bytes kept of a line: 80, the program's, when below 128;
//               else its low six bits + 1
//   the rest    the bytes on the stream's handle, a memory file
//
// Properties: the same lines as the plain reading, the same line count and
// the same tallies (count and first line) of an input of no line, LFs alone,
// byte-order marks at the start of lines, long lines, empty lines and a last
// line without a line end, read line by line and again the driver's way, where a loop of
// its own takes the lines a block holds in place; no error pending; every
// scan this build and CPU have marks the bytes as the plain marks do; the
// look ahead of -u (KeysAhead), a step of it after every line, reads no byte
// of the buffer but those Unread shows (the rest poisoned for
// AddressSanitizer meanwhile).
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/keys_ahead.h"
#include "support/plain_reader.h"
#include "textio/input_lines.h"
#include "textio/line_scan.h"
#include "textio/pending_io.h"
#include "textio/text_stream.h"

namespace {

using velta::StreamTrap;

void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

int MemoryFileOf(std::string_view bytes) {
  int fd = memfd_create("input", 0);
  if (fd < 0) Fail("memfd_create");
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) Fail("write to the memory file");
    done += static_cast<std::size_t>(put);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Takes the look ahead's hints in place of a key table.
struct NoTable {
  static std::uint64_t HashOf(const velta::OrderedKey& key) { return velta::KeyTable::HashOf(key); }
  void PrefetchSlot(std::uint64_t) const {}
  void PrefetchEntry(std::uint64_t) const {}
};

// A step of the look ahead with every byte of the buffer around the unread
// ones poisoned.
void StepAhead(velta::KeysAhead& ahead, std::string_view unread, const std::vector<char>& storage) {
  const char* first = storage.data();
  const char* last = first + storage.size();
  ASAN_POISON_MEMORY_REGION(first, static_cast<std::size_t>(unread.data() - first));
  ASAN_POISON_MEMORY_REGION(unread.data() + unread.size(),
                            static_cast<std::size_t>(last - unread.data() - unread.size()));
  ahead.Step(unread, NoTable());
  ASAN_UNPOISON_MEMORY_REGION(first, storage.size());
}

// Reads data line by line with AtEnd and ReadLine, each line followed by a
// step of the look ahead; or, inPlace, the passes' way, through InputLines,
// with the place given back at the lines that the input's bytes choose, as
// at a note, and the line count checked there. Either way the line read last
// stays as it is over AtEnd, and when the lines end.
void CheckLines(std::string_view data, std::size_t bufferSize, std::size_t capacity, bool inPlace) {
  velta::testing::PlainReading expected = velta::testing::PlainReader(data, capacity).ReadAll();
  int fd = MemoryFileOf(data);
  velta::ClearPending();
  velta::InputStream stream;
  stream.Attach(fd);
  std::vector<char> storage(bufferSize);
  stream.UseBuffer(storage.data(), storage.size());
  std::vector<char> text(capacity);
  std::size_t n = 0;
  std::string_view line;
  auto check = [&](std::string_view got) {
    if (n >= expected.lines.size() || got != expected.lines[n]) Fail("a line differs");
    ++n;
  };
  velta::KeysAhead ahead;
  if (!inPlace) {
    while (!stream.AtEnd()) {
      if (n > 0 && line != expected.lines[n - 1]) Fail("AtEnd changed the line read last");
      line = stream.ReadLine(text.data(), capacity);
      check(line);
      StepAhead(ahead, stream.Unread(), storage);
    }
  } else {
    velta::InputLines lines(stream, text.data(), capacity);
    while (lines.Next(line)) {
      check(line);
      StepAhead(ahead, lines.Unread(), storage);
      if ((line.empty() ? 0 : static_cast<unsigned char>(line.back())) % 3 != 0) continue;
      if (lines.Traps().Lines() != n) Fail("the line count where the place is given back differs");
    }
    if (n > 0 && line != expected.lines[n - 1]) Fail("the end changed the line given last");
  }
  close(fd);
  if (velta::pendingIoError != 0) Fail("an error is pending");
  if (n != expected.lines.size()) Fail("the number of lines differs");
  if (stream.Traps().Lines() != expected.traps.Lines()) Fail("the line count differs");
  for (StreamTrap kind :
       {StreamTrap::EmptyInput, StreamTrap::LineFeedAlone, StreamTrap::ByteOrderMark,
        StreamTrap::LongLine, StreamTrap::EmptyLine, StreamTrap::NoLineEnd}) {
    const velta::TrapTally& got = stream.Traps().Tally(kind);
    const velta::TrapTally& want = expected.traps.Tally(kind);
    if (got.places != want.places || got.firstLine != want.firstLine) Fail("a trap tally differs");
  }
}

std::vector<std::uint64_t> PlainMarks(std::string_view bytes) {
  std::vector<std::uint64_t> words(bytes.size() / 64 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (velta::MayStopLine(static_cast<unsigned char>(bytes[i]))) {
      words[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  return words;
}

void CheckMarks(std::string_view data, velta::MarkPossibleStopsFunction mark) {
  std::vector<char> block(data.begin(), data.end());
  std::vector<std::uint64_t> words(data.size() / 64 + 1);
  mark(block.data(), block.size(), words.data());
  if (words != PlainMarks(data)) Fail("a scan's marks differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::uint8_t buffer = size > 0 ? bytes[0] : 0;
  std::uint8_t kept = size > 1 ? bytes[1] : 0;
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  data.remove_prefix(size < 2 ? size : 2);
  std::size_t bufferSize = (buffer & 0x80) != 0 ? velta::StreamBufferSize : (buffer & 0x7F) + 1u;
  std::size_t capacity = kept < 128 ? 80 : (kept & 0x3F) + 1u;
  CheckLines(data, bufferSize, capacity, false);
  CheckLines(data, bufferSize, capacity, true);
  CheckMarks(data, velta::portable_scan::MarkPossibleStops);
#if defined(VELTA_SSE2_LINE_SCAN)
  CheckMarks(data, velta::sse2_scan::MarkPossibleStops);
#endif
#if defined(VELTA_AVX2_LINE_SCAN)
  if (velta::avx2_scan::CpuHasAvx2()) CheckMarks(data, velta::avx2_scan::MarkPossibleStops);
#endif
  return 0;
}
