// The keys of the lines that follow the one being added (-u with many keys),
// looked at in the input's buffer before their turn, so that the key table's
// slot and entry of each are asked for early and the cache misses of many
// lines are in flight at once instead of one after another. Only hints: what
// is seen ahead changes no answer, and a line not seen whole in the buffer,
// or seen otherwise than the stream reads it, just goes without.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/group_name.h"
#include "records/key_order.h"
#include "records/key_table.h"
#include "textio/line_ends.h"
#include "textio/line_scan.h"

namespace velta {

class KeysAhead {
 public:
  // The slot of the line SlotDistance lines on is asked for, and the entry of
  // the one EntryDistance lines on, whose slot was asked for before: both
  // distances measured the same from 12 and 6 to 32 and 16 lines on a
  // million keys, and shorter ones lost (bench/README.md).
  static constexpr std::size_t SlotDistance = 16;
  static constexpr std::size_t EntryDistance = 8;

  // Once a line, before it is added: unread is what the buffer holds after
  // it (InputStream::Unread). table is a KeyTable, or in a test anything
  // with its HashOf, PrefetchSlot and PrefetchEntry.
  template <typename Table>
  void Step(std::string_view unread, const Table& table);

 private:
  static_assert((SlotDistance & (SlotDistance - 1)) == 0 && EntryDistance <= SlotDistance);

  // The key hashes of the next count_ lines, the first at first_.
  std::uint64_t hashes_[SlotDistance] = {};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  // Where the first line not yet looked at starts, and where the unread bytes
  // started at the last step.
  const char* scanned_ = nullptr;
  const char* from_ = nullptr;
};

// Since the last step one line was read, the first one looked at, while the
// unread bytes moved forward in the same block; anything else (a new block,
// a line that held an end mark, the first step) starts the look again from
// the unread bytes. A line is seen as the stream reads it in place: up to
// its CR or an end mark, and an LF right after the CR is passed over.
template <typename Table>
void KeysAhead::Step(std::string_view unread, const Table& table) {
  const char* begin = unread.data();
  const char* end = begin + unread.size();
  if (count_ > 0 && from_ < begin && begin <= scanned_ && scanned_ <= end) {
    first_ = (first_ + 1) % SlotDistance;
    --count_;
  } else {
    first_ = 0;
    count_ = 0;
    scanned_ = begin;
  }
  from_ = begin;
  while (count_ < SlotDistance) {
    const char* stop = FindLineStop(scanned_, end);
    if (stop == end) break;
    std::string_view line(scanned_, static_cast<std::size_t>(stop - scanned_));
    std::uint64_t hash = Table::HashOf(OrderedKeyOf(KeyOf(line)));
    hashes_[(first_ + count_) % SlotDistance] = hash;
    table.PrefetchSlot(hash);
    ++count_;
    scanned_ = stop + 1;
    if (scanned_ < end && *scanned_ == LineFeed) ++scanned_;
  }
  if (count_ >= EntryDistance)
    table.PrefetchEntry(hashes_[(first_ + EntryDistance - 1) % SlotDistance]);
}

}  // namespace velta
