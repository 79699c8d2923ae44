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
// and two to four 8-byte slots, so a full table holds 112 MiB. Past its first
// block of entries (65,536 keys) the table's memory is asked for in large
// pages, where the system gives them (AdviseLargePages): in 4 KiB pages,
// nearly every line of a log of a million keys would also miss the TLB.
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
  // Inline: it is the whole of finding a line's entry, in both of the -u
  // pass's loops.
  KeyEntry* FindOrAdd(OrderedKey key, bool& added);
  RecordError Refusal() const { return refusal_; }

  // A size at which FindOrAdd stops taking new keys, refusing them with
  // Refusal() None, until NoPause: a caller that looks the keys of a small
  // table up one way learns that it has grown at no cost per line. A pause
  // at capacity or past it never comes; the table is full first.
  void PauseAt(std::size_t keys) { pauseAt_ = keys; }
  void NoPause() { pauseAt_ = capacity_; }

  // Each bit of a product reaches only the bits above it: the top bits,
  // which pick the slot, and the upper half, kept as a tag, depend on all
  // twelve key bytes.
  static std::uint64_t HashOf(const OrderedKey& key) {
    return (key.head + key.tail * 0x9E3779B97F4A7C15u) * 0xD6E8FEB86659FD93u;
  }

  // Hints for a key that FindOrAdd is soon to be asked for, which change no
  // answer: the cache line of its first slot, and once that has come, the
  // lines of the entry the slots name for it, if any.
  void PrefetchSlot(std::uint64_t hash) const;
  void PrefetchEntry(std::uint64_t hash) const;
  // A hint that At(index) is soon to be read.
  void PrefetchAt(std::size_t index) const {
    const EntryRoom& room = RoomAt(index);
    __builtin_prefetch(room.bytes);
    __builtin_prefetch(room.bytes + sizeof room - 1);
  }

  std::size_t Size() const { return size_; }
  KeyEntry& At(std::size_t index) {
    return *std::launder(reinterpret_cast<KeyEntry*>(&RoomAt(index)));
  }

  // The entry indices in key order. The hash slots are released first: the
  // table takes no new key after it.
  KeyOrder IndicesInKeyOrder();

 private:
  // 6 MiB, three large pages.
  static constexpr std::size_t BlockEntries = 65536;
  // Room for one entry, made when the entry is appended: a block's memory is
  // touched only as far as it is used, so a run of few keys does not clear
  // the whole of its first block (under the fuzzer, with five runs an input,
  // clearing 384 KiB took a quarter of the time).
  struct EntryRoom {
    alignas(KeyEntry) unsigned char bytes[sizeof(KeyEntry)];
  };
  static_assert(std::is_trivially_destructible_v<KeyEntry>);
  struct Slot {
    std::uint32_t tag = 0;  // 0: empty
    std::uint32_t indexPlusOne = 0;
  };
  static_assert(std::is_trivially_destructible_v<Slot>);
  // One allocation and where its room starts: a large room starts at a large
  // page, with the allocation a large page longer, and is advised so.
  struct Room {
    std::unique_ptr<unsigned char[]> owner;
    void* start = nullptr;
  };
  static Room RoomOf(std::size_t bytes, bool large);
  // Large when they take whole large pages: from 262,144 slots, which the
  // table has past its first block.
  static Slot* EmptySlots(Room& room, std::size_t count);

  EntryRoom& RoomAt(std::size_t index) const {
    return static_cast<EntryRoom*>(blocks_[index / BlockEntries].start)[index % BlockEntries];
  }

  // Never 0, which marks an empty slot.
  static std::uint32_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32) | 1;
  }

  KeyEntry* Refuse(RecordError why);
  [[gnu::noinline]] KeyEntry* Add(std::uint64_t hash, std::size_t slot, OrderedKey key);
  std::size_t EmptySlotOf(std::uint64_t hash) const;
  bool Grow();

  std::size_t capacity_;
  std::size_t pauseAt_;
  std::size_t size_ = 0;
  unsigned slotShift_;  // a hash's top bits pick its first slot
  std::size_t slotMask_;
  RecordError refusal_ = RecordError::None;
  Room slotRoom_;
  Slot* slots_ = nullptr;  // slotMask_ + 1 of them, in slotRoom_
  // Room for every block that capacity keys fill, each allocated when the
  // first entry goes into it.
  std::unique_ptr<Room[]> blocks_;
};

inline KeyEntry* KeyTable::FindOrAdd(OrderedKey key, bool& added) {
  std::uint64_t hash = HashOf(key);
  std::uint32_t tag = TagOf(hash);
  for (std::size_t at = hash >> slotShift_;; at = (at + 1) & slotMask_) {
    const Slot& slot = slots_[at];
    if (slot.tag == tag) {
      KeyEntry& entry = At(slot.indexPlusOne - 1);
      if (entry.keyHead == key.head && entry.keyTail == key.tail) {
        added = false;
        return &entry;
      }
    } else if (slot.tag == 0) {
      added = true;
      return Add(hash, at, key);
    }
  }
}

// The key of a line (its first KeyLength bytes, or all of a shorter line) in
// its ordered form; the whole of a long line's key is two loads.
OrderedKey OrderedKeyOfLine(std::string_view line);

// The key text back from its ordered form: the bytes before the CR that ends
// a short key, or all twelve.
std::string_view KeyText(const OrderedKey& key, char (&storage)[KeyLength]);

}  // namespace velta
