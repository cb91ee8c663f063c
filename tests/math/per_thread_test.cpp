#include "math/cfunction/per_thread.h"

#include <cstddef>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace ovra::math {
namespace {

// Runs `body` on a thread of its own and waits for it.
template <class Body>
void onAnotherThread(Body body) {
  std::thread thread(body);
  thread.join();
}

TEST(PerThread, EachThreadStartsFromAValueInitialisedValueOfItsOwn) {
  const PerThread<int> owner;
  EXPECT_EQ(owner.get(), 0);
  owner.get() = 5;
  onAnotherThread([&] {
    EXPECT_EQ(owner.get(), 0);
    owner.get() = 9;
    EXPECT_EQ(owner.get(), 9);
  });
  EXPECT_EQ(owner.get(), 5);
}

TEST(PerThread, CopiesStartAfreshAndAssignmentKeepsTheTargetsValues) {
  const PerThread<int> original;
  original.get() = 5;
  const PerThread<int> copy(original);
  EXPECT_EQ(copy.get(), 0);
  copy.get() = 7;

  PerThread<int> assigned;
  assigned.get() = 3;
  assigned = original;
  EXPECT_EQ(assigned.get(), 3);
  EXPECT_EQ(original.get(), 5);
  EXPECT_EQ(copy.get(), 7);
}

// A new owner built where a dead one lived, on the thread that destroyed the
// old one and on a thread that merely used it.
TEST(PerThread, OwnerAtAReusedAddressDoesNotSeeTheDeadOwnersValue) {
  std::vector<PerThread<int>> owners;
  owners.reserve(1);
  owners.emplace_back().get() = 5;
  onAnotherThread([&] { owners.back().get() = 6; });
  const PerThread<int>* address = &owners.back();
  owners.pop_back();
  owners.emplace_back();
  ASSERT_EQ(&owners.back(), address);
  EXPECT_EQ(owners.back().get(), 0);
  onAnotherThread([&] { EXPECT_EQ(owners.back().get(), 0); });
}

// More owners than a thread keeps at hand, used in turn: each keeps its own.
TEST(PerThread, ManyOwnersUsedInTurnKeepTheirValues) {
  constexpr int kOwners = 40;
  constexpr int kRounds = 3;
  std::vector<PerThread<int>> owners(kOwners);
  for (int round = 1; round <= kRounds; ++round)
    for (int i = 0; i < kOwners; ++i) {
      EXPECT_EQ(owners[i].get(), (round - 1) * i) << "owner " << i << ", round " << round;
      owners[i].get() = round * i;
    }
}

// Counts the values alive at any time.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted& other) : value(other.value) { ++alive; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --alive; }
  int value = 0;
};

TEST(PerThread, ValuesOfDeadOwnersAreReleasedWhileTheThreadLivesOn) {
  constexpr int kOwners = 10000;
  constexpr int kBound = 200;
  constexpr int kMarker = 42;
  const PerThread<Counted> kept;
  kept.get().value = kMarker;
  for (int i = 0; i < kOwners; ++i) {
    const PerThread<Counted> owner;
    owner.get();
    ASSERT_LE(Counted::alive, kBound) << "after " << i << " owners";
  }
  EXPECT_EQ(kept.get().value, kMarker);
}

}  // namespace
}  // namespace ovra::math
