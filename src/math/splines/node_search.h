#pragma once

#include <cstddef>
#include <vector>

namespace ovra::math {

// The interval [lo, lo + 1] of ascending nodes that holds x, by bisection;
// the end intervals take everything beyond them.
struct NodeInterval {
  std::size_t lo;
  std::size_t hi;
};

NodeInterval bisectNodes(const std::vector<double>& xs, double x);

// Moves `at` to the interval of x, one step up or down when that suffices,
// otherwise by bisection.
void trackNodes(const std::vector<double>& xs, double x, NodeInterval& at);

}  // namespace ovra::math
