#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "foundation/lifetime/immortal.h"

namespace {

using ovra::lifetime::Immortal;

struct Counted {
  Counted(int v, int& destroyed) : value(v), destructions(&destroyed) {}
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() { ++*destructions; }
  int value;
  int* destructions;
};

// Nothing is registered to run at the end of the process for an immortal
// static, and leaving its scope destroys nothing.
static_assert(std::is_trivially_destructible_v<Immortal<std::string>>);

TEST(Immortal, HoldsItsValueAndNeverDestroysIt) {
  int destructions = 0;
  {
    Immortal<Counted> held(7, destructions);
    EXPECT_EQ(held->value, 7);
    held->value = 8;
    const Immortal<Counted>& constant = held;
    EXPECT_EQ((*constant).value, 8);
    EXPECT_EQ(&held.get(), &constant.get());
  }
  EXPECT_EQ(destructions, 0);
}

}  // namespace
