#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "win/shell/UniqueHandle.h"

namespace corvane::win {
namespace {

// Handles of a pretend system: open ones are numbered from 1, 0 holds nothing; Close counts.
struct Handles {
  static inline int opened = 0;
  static inline std::vector<int> closed;
  static int Open() { return ++opened; }
};
struct FakeTraits {
  using Handle = int;
  static int None() { return 0; }
  static void Close(int handle) { Handles::closed.push_back(handle); }
};
using FakeHandle = UniqueHandle<FakeTraits>;

// Opens a handle, then allocates while holding it, as the registry writer reads a key's values
// into memory between opening and closing the key.
void ReadWhileOpen(bool allocationFails) {
  FakeHandle key;
  *key.Put() = Handles::Open();
  std::vector<std::string> values{"first"};
  if (allocationFails) throw std::bad_alloc();
  values.emplace_back("second");
}

TEST(UniqueHandle, AnAllocationFailureBetweenOpenAndCloseStillClosesOnce) {
  for (const bool fails : {false, true}) {
    Handles::opened = 0;
    Handles::closed.clear();
    if (fails) {
      EXPECT_THROW(ReadWhileOpen(true), std::bad_alloc);
    } else {
      ReadWhileOpen(false);
    }
    EXPECT_EQ(Handles::closed, std::vector<int>{1}) << (fails ? "failed" : "ran through");
  }
}

TEST(UniqueHandle, EachHandleIsClosedOnceByItsLastOwner) {
  Handles::closed.clear();
  {
    FakeHandle first(7);
    FakeHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), 7);
    FakeHandle third(8);
    third = std::move(second);  // 8 goes now, 7 with third
    EXPECT_EQ(Handles::closed, std::vector<int>{8});
    third.Reset(9);  // 7 goes, 9 is held
    EXPECT_EQ(Handles::closed, (std::vector<int>{8, 7}));
    *third.Put() = 10;  // Put empties first: 9 goes
    EXPECT_EQ(Handles::closed, (std::vector<int>{8, 7, 9}));
    FakeHandle kept(11);
    EXPECT_EQ(kept.Release(), 11);  // given up, never closed
  }
  EXPECT_EQ(Handles::closed, (std::vector<int>{8, 7, 9, 10}));
}

}  // namespace
}  // namespace corvane::win
