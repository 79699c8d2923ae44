// The key table when memory runs out: every allocation of the table is of the
// nothrow form, which this test program replaces with one that fails on
// demand, so that each one's failure is met in turn.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "records/key_table.h"

// The sanitizers bring their own operator new, which a program cannot replace.
#if defined(__SANITIZE_ADDRESS__)
#define VELTA_OWN_NOTHROW_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTA_OWN_NOTHROW_NEW 0
#endif
#endif
#ifndef VELTA_OWN_NOTHROW_NEW
#define VELTA_OWN_NOTHROW_NEW 1
#endif

namespace {

// While not negative, the number of nothrow allocations that still succeed.
long allocationsLeft = -1;

}  // namespace

#if VELTA_OWN_NOTHROW_NEW
// Memory from the ordinary operator new[], so that the ordinary delete[]
// releases it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  try {
    return ::operator new[](size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
#endif

namespace velta {
namespace {

std::string KeyNumber(std::size_t i) { return "m" + std::to_string(i); }

// Resets the budget when a test ends, whichever way.
struct AllocationBudget {
  explicit AllocationBudget(long left) { allocationsLeft = left; }
  ~AllocationBudget() { allocationsLeft = -1; }
};

// With a budget of n allocations the table fills until its n + 1st, then
// refuses the new key as out of memory and keeps every key it held; with
// memory back, it takes keys again.
TEST(KeyTableMemory, EachFailedAllocationRefusesOneKeyAndKeepsTheRest) {
  if (!VELTA_OWN_NOTHROW_NEW) GTEST_SKIP() << "operator new is the sanitizers' own";
  const std::size_t attempts = 70000;  // the slots double eight times, two blocks
  for (long budget = 0; budget < 12; ++budget) {
    AllocationBudget limit(budget);
    KeyTable table(attempts);
    if (!table.Ready()) {
      EXPECT_LT(budget, 2);  // the first slots and the room for the blocks
      continue;
    }
    std::size_t held = 0;
    for (; held < attempts; ++held) {
      bool added = false;
      KeyEntry* entry = table.FindOrAdd(OrderedKeyOf(KeyNumber(held)), added);
      if (entry == nullptr) break;
      entry->totals.runs = static_cast<std::int32_t>(held);
    }
    allocationsLeft = -1;
    ASSERT_LT(held, attempts) << budget;
    EXPECT_EQ(table.Refusal(), RecordError::OutOfMemory) << budget;
    EXPECT_EQ(table.Size(), held) << budget;
    for (std::size_t i = 0; i < held; ++i) {
      bool added = true;
      KeyEntry* entry = table.FindOrAdd(OrderedKeyOf(KeyNumber(i)), added);
      ASSERT_NE(entry, nullptr);
      ASSERT_FALSE(added) << budget << " " << i;
      ASSERT_EQ(entry->totals.runs, static_cast<std::int32_t>(i));
    }
    bool added = false;
    EXPECT_NE(table.FindOrAdd(OrderedKeyOf(KeyNumber(held)), added), nullptr) << budget;
    EXPECT_TRUE(added);
  }
}

TEST(KeyTableMemory, AKeyOrderWithoutMemoryIsNotMade) {
  if (!VELTA_OWN_NOTHROW_NEW) GTEST_SKIP() << "operator new is the sanitizers' own";
  KeyTable table;
  bool added = false;
  for (const char* key : {"B", "A", "C"}) table.FindOrAdd(OrderedKeyOf(key), added);
  {
    AllocationBudget limit(0);
    EXPECT_FALSE(table.IndicesInKeyOrder().Made());
  }
  KeyOrder order = table.IndicesInKeyOrder();
  ASSERT_TRUE(order.Made());
  ASSERT_EQ(order.Size(), 3u);
  EXPECT_EQ(order.IndexAt(0), 1u);
  EXPECT_EQ(order.IndexAt(2), 2u);
}

}  // namespace
}  // namespace velta
