// A module a host loads and unloads, built on the library's function objects:
// its values come from a linear table, whose search remembers a hint per
// thread, and its function lives until the module is unloaded.
#include <vector>

#include "math/cfunction/function.h"

namespace {

// The value of a CFunction at a point.
constexpr int kValueMode = 1;

const ovra::math::CFunction& table() {
  static int status = 0;
  static const ovra::math::CFunction function(ovra::math::kLinear, {0.0, 1.0, 2.0}, {0.0, 10.0, 40.0}, status);
  return function;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) double kova_test_table_value(double x) {
  return table()(x, kValueMode);
}
