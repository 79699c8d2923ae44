#include "records/key_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "memory/large_pages.h"

namespace velta {

namespace {

constexpr unsigned FirstSlotBits = 10;

}  // namespace

// Slots of count, all empty, in room; nullptr when room could not be had.
KeyTable::Slot* KeyTable::EmptySlots(Room& room, std::size_t count) {
  std::size_t bytes = count * sizeof(Slot);
  room = RoomOf(bytes, bytes % LargePageBytes == 0);
  if (room.start == nullptr) return nullptr;
  std::uninitialized_value_construct_n(static_cast<Slot*>(room.start), count);
  return std::launder(static_cast<Slot*>(room.start));
}

KeyTable::KeyTable(std::size_t capacity)
    : capacity_(capacity),
      pauseAt_(capacity),
      slotShift_(64 - FirstSlotBits),
      slotMask_((std::size_t{1} << FirstSlotBits) - 1),
      blocks_(new (std::nothrow) Room[capacity / BlockEntries + 1]) {
  slots_ = EmptySlots(slotRoom_, slotMask_ + 1);
}

KeyTable::Room KeyTable::RoomOf(std::size_t bytes, bool large) {
  Room room;
  room.owner.reset(new (std::nothrow) unsigned char[large ? bytes + LargePageBytes : bytes]);
  if (room.owner == nullptr) return room;
  room.start = room.owner.get();
  if (large) {
    auto place = reinterpret_cast<std::uintptr_t>(room.start);
    std::size_t lead = (LargePageBytes - place % LargePageBytes) % LargePageBytes;
    room.start = room.owner.get() + lead;
    AdviseLargePages(room.start, bytes);
  }
  return room;
}

void KeyTable::PrefetchSlot(std::uint64_t hash) const {
  __builtin_prefetch(&slots_[hash >> slotShift_]);
}

// The slots of a key lie together, most often in the first one; a key with
// none, or whose slots reach past MaxLooks, gets no hint.
void KeyTable::PrefetchEntry(std::uint64_t hash) const {
  constexpr std::size_t MaxLooks = 4;
  std::uint32_t tag = TagOf(hash);
  std::size_t at = hash >> slotShift_;
  for (std::size_t look = 0; look < MaxLooks; ++look, at = (at + 1) & slotMask_) {
    const Slot& slot = slots_[at];
    if (slot.tag == 0) return;
    if (slot.tag == tag) {
      PrefetchAt(slot.indexPlusOne - 1);
      return;
    }
  }
}

KeyEntry* KeyTable::Refuse(RecordError why) {
  refusal_ = why;
  return nullptr;
}

// Everything the new key needs is had first, so that a refusal leaves the
// table as it was: room in its block, and slots enough that at most half are
// used, so a search meets an empty one soon.
KeyEntry* KeyTable::Add(std::uint64_t hash, std::size_t at, OrderedKey key) {
  if (size_ == capacity_) return Refuse(RecordError::TooManyKeys);
  if (size_ == pauseAt_) return Refuse(RecordError::None);
  Room& block = blocks_[size_ / BlockEntries];
  if (block.start == nullptr) {
    // The first block in small pages: a large one would be touched whole by
    // a run of few keys.
    block = RoomOf(BlockEntries * sizeof(EntryRoom), size_ != 0);
    if (block.start == nullptr) return Refuse(RecordError::OutOfMemory);
  }
  if (2 * (size_ + 1) > slotMask_ + 1) {
    if (!Grow()) return Refuse(RecordError::OutOfMemory);
    at = EmptySlotOf(hash);
  }
  slots_[at] = Slot{TagOf(hash), static_cast<std::uint32_t>(size_ + 1)};
  KeyEntry& entry = *new (&RoomAt(size_)) KeyEntry();
  ++size_;
  entry.keyHead = key.head;
  entry.keyTail = key.tail;
  return &entry;
}

std::size_t KeyTable::EmptySlotOf(std::uint64_t hash) const {
  std::size_t at = hash >> slotShift_;
  while (slots_[at].tag != 0) at = (at + 1) & slotMask_;
  return at;
}

bool KeyTable::Grow() {
  std::size_t count = 2 * (slotMask_ + 1);
  Room largerRoom;
  Slot* larger = EmptySlots(largerRoom, count);
  if (larger == nullptr) return false;
  --slotShift_;
  for (std::size_t i = 0; i <= slotMask_; ++i) {
    const Slot& slot = slots_[i];
    if (slot.tag == 0) continue;
    std::size_t at = HashOf(At(slot.indexPlusOne - 1).Key()) >> slotShift_;
    while (larger[at].tag != 0) at = (at + 1) & (count - 1);
    larger[at] = slot;
  }
  slotRoom_ = std::move(largerRoom);
  slots_ = larger;
  slotMask_ = count - 1;
  return true;
}

KeyOrder KeyTable::IndicesInKeyOrder() {
  slotRoom_ = Room();
  slots_ = nullptr;
  // Sorted as pairs of words, so that the sort never reaches into the blocks.
  KeyOrder order;
  order.ranks_.reset(new (std::nothrow) std::pair<std::uint64_t, std::uint64_t>[size_]);
  if (order.ranks_ == nullptr) return order;
  order.size_ = size_;
  for (std::size_t i = 0; i < size_; ++i) {
    const KeyEntry& entry = At(i);
    order.ranks_[i] = {entry.keyHead, std::uint64_t{entry.keyTail} << 32 | i};
  }
  std::sort(order.ranks_.get(), order.ranks_.get() + size_);
  return order;
}

OrderedKey OrderedKeyOfLine(std::string_view line) { return OrderedKeyOf(KeyOf(line)); }

std::string_view KeyText(const OrderedKey& key, char (&storage)[KeyLength]) {
  for (std::size_t i = 0; i < 8; ++i) storage[i] = static_cast<char>(key.head >> (56 - 8 * i));
  for (std::size_t i = 0; i < 4; ++i) storage[8 + i] = static_cast<char>(key.tail >> (24 - 8 * i));
  std::size_t length = std::find(storage, storage + KeyLength, CarriageReturn) - storage;
  return std::string_view(storage, length);
}

}  // namespace velta
