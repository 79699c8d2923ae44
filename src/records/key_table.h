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
#include <utility>

#include "records/carried_columns.h"
#include "records/group_totals.h"
#include "records/key_order.h"
#include "records/record_error.h"
#include "records/record_layout.h"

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
  // The first error its lines met; its later lines are not added, as a run
  // over the sorted log stops there.
  RecordError firstError = RecordError::None;
  // Columns 14-31 of its first and of its last line, for the summary layout.
  CarriedColumns firstCarried;
  CarriedColumns lastCarried;
  GroupTotals totals;

  OrderedKey Key() const { return OrderedKey{keyHead, keyTail}; }
};
static_assert(sizeof(KeyEntry) <= 96);

// The entry indices of a table in key order, or none when the memory for
// them could not be had.
class KeyOrder {
 public:
  bool Made() const { return ranks_ != nullptr; }
  std::size_t Size() const { return size_; }
  std::uint32_t IndexAt(std::size_t i) const {
    return static_cast<std::uint32_t>(ranks_[i].second);
  }

 private:
  friend class KeyTable;
  std::unique_ptr<std::pair<std::uint64_t, std::uint64_t>[]> ranks_;
  std::size_t size_ = 0;
};

// Every allocation asks for memory without throwing, and a failed one is an
// answer (OutOfMemory) like a full table, so that low memory ends the run in
// words rather than in an abort.
class KeyTable {
 public:
  explicit KeyTable(std::size_t capacity = KeyTableCapacity);

  // False when the first slots could not be had: the table takes no key.
  bool Ready() const { return slots_ != nullptr && blocks_ != nullptr; }

  // The entry of key, made with zero totals when the key is new (added then
  // says so); nullptr when it is new and cannot be added, Refusal() telling
  // why: capacity keys are already held (TooManyKeys), or memory ran out.
  KeyEntry* FindOrAdd(OrderedKey key, bool& added);
  RecordError Refusal() const { return refusal_; }

  std::size_t Size() const { return size_; }
  KeyEntry& At(std::size_t index) {
    return *std::launder(
        reinterpret_cast<KeyEntry*>(&blocks_[index / BlockEntries][index % BlockEntries]));
  }

  // The entry indices in key order. The hash slots are released first: the
  // table takes no new key after it.
  KeyOrder IndicesInKeyOrder();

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

  KeyEntry* Refuse(RecordError why);
  [[gnu::noinline]] KeyEntry* Add(std::uint64_t hash, std::size_t slot, OrderedKey key);
  std::size_t EmptySlotOf(std::uint64_t hash) const;
  bool Grow();

  std::size_t capacity_;
  std::size_t size_ = 0;
  unsigned slotShift_;  // a hash's top bits pick its first slot
  std::size_t slotMask_;
  RecordError refusal_ = RecordError::None;
  std::unique_ptr<Slot[]> slots_;
  // Room for every block that capacity keys fill, each allocated when the
  // first entry goes into it.
  std::unique_ptr<std::unique_ptr<EntryRoom[]>[]> blocks_;
};

// The key of a line (its first KeyLength bytes, or all of a shorter line) in
// its ordered form; the whole of a long line's key is two loads.
OrderedKey OrderedKeyOfLine(std::string_view line);

// The key text back from its ordered form: the bytes before the CR that ends
// a short key, or all twelve.
std::string_view KeyText(const OrderedKey& key, char (&storage)[KeyLength]);

}  // namespace velta
