// The groups of a log read unsorted (-u): one entry per distinct key, found
// through an open-addressing hash table. Entries are kept in blocks that never
// move, and memory grows with the distinct keys, never with the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/group_totals.h"
#include "records/key_order.h"
#include "records/record_layout.h"
#include "run_end/error_site.h"

namespace velta {

// A run reads at most this many distinct keys. A key takes a 96-byte entry
// and two to four 8-byte slots, so a full table holds 112 MiB.
inline constexpr std::size_t KeyTableCapacity = 1048576;

// One distinct key and what its lines added up to, in input order. The key's
// two words are held apart so that the small fields fill the room after them:
// 96 bytes an entry.
struct KeyEntry {
  std::uint64_t keyHead = 0;
  std::uint32_t keyTail = 0;
  // The first run-time error its lines raised (0: none); its later lines are
  // not added, as a run over the sorted log stops there.
  std::uint16_t errorNumber = 0;
  ErrorSite errorSite = ErrorSite::OpenConsole;
  // Columns 14-31 of its first and of its last line, for the summary layout.
  std::uint8_t firstCarriedLength = 0;
  std::uint8_t lastCarriedLength = 0;
  char firstCarried[CarriedLength];
  char lastCarried[CarriedLength];
  GroupTotals totals;

  OrderedKey Key() const { return OrderedKey{keyHead, keyTail}; }
};
static_assert(sizeof(KeyEntry) <= 96);

class KeyTable {
 public:
  explicit KeyTable(std::size_t capacity = KeyTableCapacity);

  // The entry of key, made with zero totals when the key is new (added then
  // says so); nullptr when it is new and capacity keys are already held.
  KeyEntry* FindOrAdd(OrderedKey key, bool& added);

  std::size_t Size() const { return size_; }
  KeyEntry& At(std::size_t index) {
    return *std::launder(
        reinterpret_cast<KeyEntry*>(&blocks_[index / BlockEntries][index % BlockEntries]));
  }

  // The entry indices in key order. The hash slots are released first: the
  // table takes no new key after it.
  std::vector<std::uint32_t> IndicesInKeyOrder();

 private:
  static constexpr std::size_t BlockEntries = 4096;
  // Room for one entry, made when the entry is appended: a block's memory is
  // touched only as far as it is used, so a run of few keys does not clear
  // the whole 384 KiB of its first block (under the fuzzer, with five runs
  // an input, that clearing took a quarter of the time).
  struct EntryRoom {
    alignas(KeyEntry) unsigned char bytes[sizeof(KeyEntry)];
  };
  static_assert(std::is_trivially_destructible_v<KeyEntry>);
  struct Slot {
    std::uint32_t tag = 0;  // 0: empty
    std::uint32_t indexPlusOne = 0;
  };

  KeyEntry* AddAt(std::size_t slot, std::uint32_t tag, OrderedKey key);
  KeyEntry& Append(OrderedKey key);
  void Grow();

  std::size_t capacity_;
  std::size_t size_ = 0;
  unsigned slotShift_;  // a hash's top bits pick its first slot
  std::size_t slotMask_;
  std::unique_ptr<Slot[]> slots_;
  std::vector<std::unique_ptr<EntryRoom[]>> blocks_;
};

// The key of a line (its first KeyLength bytes, or all of a shorter line) in
// its ordered form; the whole of a long line's key is two loads.
OrderedKey OrderedKeyOfLine(std::string_view line);

// The key text back from its ordered form: the bytes before the CR that ends
// a short key, or all twelve.
std::string_view KeyText(const OrderedKey& key, char (&storage)[KeyLength]);

}  // namespace velta
