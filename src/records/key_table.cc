#include "records/key_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velta {

namespace {

constexpr unsigned FirstSlotBits = 10;

// Each bit of a product reaches only the bits above it: the top bits, which
// pick the slot, and the upper half, kept as a tag, depend on all twelve key
// bytes.
std::uint64_t HashOf(const OrderedKey& key) {
  return (key.head + key.tail * 0x9E3779B97F4A7C15u) * 0xD6E8FEB86659FD93u;
}

// Never 0, which marks an empty slot.
std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1; }

}  // namespace

KeyTable::KeyTable(std::size_t capacity)
    : capacity_(capacity),
      slotShift_(64 - FirstSlotBits),
      slotMask_((std::size_t{1} << FirstSlotBits) - 1),
      slots_(new (std::nothrow) Slot[slotMask_ + 1]()),
      blocks_(new (std::nothrow) std::unique_ptr<EntryRoom[]>[capacity / BlockEntries + 1]) {}

KeyEntry* KeyTable::FindOrAdd(OrderedKey key, bool& added) {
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

KeyEntry* KeyTable::Refuse(RecordError why) {
  refusal_ = why;
  return nullptr;
}

// Everything the new key needs is had first, so that a refusal leaves the
// table as it was: room in its block, and slots enough that at most half are
// used, so a search meets an empty one soon.
KeyEntry* KeyTable::Add(std::uint64_t hash, std::size_t at, OrderedKey key) {
  if (size_ == capacity_) return Refuse(RecordError::TooManyKeys);
  std::unique_ptr<EntryRoom[]>& block = blocks_[size_ / BlockEntries];
  if (block == nullptr) {
    block.reset(new (std::nothrow) EntryRoom[BlockEntries]);
    if (block == nullptr) return Refuse(RecordError::OutOfMemory);
  }
  if (2 * (size_ + 1) > slotMask_ + 1) {
    if (!Grow()) return Refuse(RecordError::OutOfMemory);
    at = EmptySlotOf(hash);
  }
  slots_[at] = Slot{TagOf(hash), static_cast<std::uint32_t>(size_ + 1)};
  KeyEntry& entry = *new (&block[size_ % BlockEntries]) KeyEntry();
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
  std::unique_ptr<Slot[]> larger(new (std::nothrow) Slot[count]());
  if (larger == nullptr) return false;
  --slotShift_;
  for (std::size_t i = 0; i <= slotMask_; ++i) {
    const Slot& slot = slots_[i];
    if (slot.tag == 0) continue;
    std::size_t at = HashOf(At(slot.indexPlusOne - 1).Key()) >> slotShift_;
    while (larger[at].tag != 0) at = (at + 1) & (count - 1);
    larger[at] = slot;
  }
  slots_ = std::move(larger);
  slotMask_ = count - 1;
  return true;
}

KeyOrder KeyTable::IndicesInKeyOrder() {
  slots_.reset();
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
