// The look ahead of the -u pass of many keys, on the real stream: the hints
// name the lines that come, on a log of CR LF lines nearly every line's
// entry is hinted before its turn, and on any bytes no look reaches past the
// unread bytes the stream shows (under AddressSanitizer, which is told that
// the rest of the buffer may not be read).
#include "records/keys_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "records/group_name.h"
#include "support/file_stream.h"
#include "textio/input_stream.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELTA_POISON_BUFFER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTA_POISON_BUFFER 1
#endif
#endif
#if defined(VELTA_POISON_BUFFER)
#include <sanitizer/asan_interface.h>
#endif

namespace velta {
namespace {

// Takes the hints in place of a key table.
struct HintRecorder {
  static std::uint64_t HashOf(const OrderedKey& key) { return KeyTable::HashOf(key); }
  void PrefetchSlot(std::uint64_t hash) const { slots.push_back(hash); }
  void PrefetchEntry(std::uint64_t hash) const { entries.push_back(hash); }
  mutable std::vector<std::uint64_t> slots;
  mutable std::vector<std::uint64_t> entries;
};

// The hints given before each line was added.
struct StepHints {
  std::uint64_t line;  // the hash of the line's own key
  std::vector<std::uint64_t> slots;
  std::vector<std::uint64_t> entries;
};

// Reads bytes as the -u pass does, with a buffer of bufferSize, and a step
// of the look ahead before each line, which may read only what Unread shows.
std::vector<StepHints> ReadLooking(const std::string& bytes, std::size_t bufferSize) {
  testing::FileStream file(bytes, bufferSize);
  InputStream& stream = file.stream;
  char text[80];
  KeysAhead ahead;
  HintRecorder recorder;
  std::vector<StepHints> steps;
  do {
    std::string_view line = stream.ReadLine(text, sizeof text);
    std::string_view unread = stream.Unread();
#if defined(VELTA_POISON_BUFFER)
    const std::vector<char>& storage = file.Storage();
    const char* first = storage.data();
    const char* last = first + storage.size();
    ASAN_POISON_MEMORY_REGION(first, static_cast<std::size_t>(unread.data() - first));
    ASAN_POISON_MEMORY_REGION(unread.data() + unread.size(),
                              static_cast<std::size_t>(last - unread.data() - unread.size()));
#endif
    ahead.Step(unread, recorder);
#if defined(VELTA_POISON_BUFFER)
    ASAN_UNPOISON_MEMORY_REGION(first, storage.size());
#endif
    steps.push_back({KeyTable::HashOf(OrderedKeyOf(KeyOf(line))), std::move(recorder.slots),
                     std::move(recorder.entries)});
    recorder.slots.clear();
    recorder.entries.clear();
  } while (!stream.AtEnd());
  return steps;
}

// Lines of keys of 0 to 12 bytes from a few distinct ones, with the rest of
// a log line or without, each ended by CR LF.
std::string CrLfLog(std::mt19937& random, std::size_t lines) {
  std::string log;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string key = "K" + std::to_string(random() % 5000);
    if (random() % 4 != 0) key.resize(12, '.');
    log += key;
    if (key.size() == 12) log += std::string(random() % 60, "x 0:"[random() % 4]);
    log += "\r\n";
  }
  return log;
}

// Whether hash is that of one of the lines after step i, up to distance on.
bool NamesALineAhead(const std::vector<StepHints>& steps, std::size_t i, std::size_t distance,
                     std::uint64_t hash) {
  for (std::size_t j = i + 1; j <= i + distance && j < steps.size(); ++j) {
    if (steps[j].line == hash) return true;
  }
  return false;
}

TEST(KeysAhead, OnCrLfLinesTheHintsNameTheLinesThatComeAndNearlyEveryEntryIsHinted) {
  std::mt19937 random(27);
  for (std::size_t bufferSize : {std::size_t{10000}, std::size_t{700}, std::size_t{100}}) {
    std::string log = CrLfLog(random, 20000);
    std::vector<StepHints> steps = ReadLooking(log, bufferSize);
    ASSERT_EQ(steps.size(), 20000u);
    std::vector<bool> entryHinted(steps.size(), false);
    std::size_t slotHints = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      for (std::uint64_t hash : steps[i].slots) {
        ASSERT_TRUE(NamesALineAhead(steps, i, KeysAhead::SlotDistance, hash))
            << bufferSize << " " << i;
        ++slotHints;
      }
      for (std::uint64_t hash : steps[i].entries) {
        ASSERT_TRUE(NamesALineAhead(steps, i, KeysAhead::EntryDistance, hash))
            << bufferSize << " " << i;
        for (std::size_t j = i + 1; j <= i + KeysAhead::EntryDistance && j < steps.size(); ++j) {
          if (steps[j].line == hash) entryHinted[j] = true;
        }
      }
    }
    std::size_t hinted =
        static_cast<std::size_t>(std::count(entryHinted.begin(), entryHinted.end(), true));
    // The line that crosses the end of a block is read by a request of its
    // own and never seen ahead, and the lines up to EntryDistance after it
    // only as far as a new look in the next block comes before them.
    std::size_t blocks = log.size() / bufferSize + 1;
    EXPECT_LE(steps.size() - hinted, (KeysAhead::EntryDistance + 1) * blocks) << bufferSize;
    EXPECT_LE(slotHints, steps.size()) << bufferSize;
  }
}

// Bytes of every kind that ends or ends not a line: CR, LF, CR LF, the end
// mark, tabs and other control bytes, long lines and empty ones.
std::string OddBytes(std::mt19937& random, std::size_t size) {
  static const char pieces[][16] = {"\r",  "\n", "\r\n", "\x1A", "\t",          "\x01",
                                    "ABC", "",   " ",    "\xFF", "KEYTWELVE123"};
  std::string bytes;
  while (bytes.size() < size) {
    std::size_t piece = random() % std::size(pieces);
    bytes += pieces[piece];
    if (piece == 7) bytes += std::string(random() % 200, 'L');
  }
  return bytes;
}

TEST(KeysAhead, OnAnyBytesNoLookReachesPastTheUnreadBytes) {
  std::mt19937 random(1992);
  for (int round = 0; round < 40; ++round) {
    std::string bytes = OddBytes(random, 1 + random() % 5000);
    for (std::size_t bufferSize : {std::size_t{10000}, std::size_t{129}, std::size_t{13}}) {
      std::vector<StepHints> steps = ReadLooking(bytes, bufferSize);
      ASSERT_FALSE(steps.empty());
    }
  }
}

}  // namespace
}  // namespace velta
