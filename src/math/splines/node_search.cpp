/*
 * Finds the pair of neighbouring nodes around a position, either from scratch by halving or from
 * an earlier pair by trying a single step first.
 */
#include "math/splines/node_search.h"

namespace ovra::math {

NodeInterval bisectNodes(const std::vector<double>& xs, double x) {
  std::size_t lo = 0;
  // xs must hold at least one node, or this subtraction wraps around.
  std::size_t hi = xs.size() - 1;
  while (hi - lo > 1) {
    const std::size_t k = (hi + lo) / 2;
    if (xs[k] > x) {
      hi = k;
    } else {
      lo = k;
    }
  }
  return {lo, hi};
}

void trackNodes(const std::vector<double>& xs, double x, NodeInterval& at) {
  const std::size_t last = xs.size() - 1;
  if (x > xs[at.hi] && at.hi < last) {
    ++at.lo;
    ++at.hi;
    if (x > xs[at.hi] && at.hi != last) at = bisectNodes(xs, x);
  }
  if (x < xs[at.lo] && at.lo > 0) {
    --at.lo;
    --at.hi;
    if (x < xs[at.lo] && at.lo != 0) at = bisectNodes(xs, x);
  }
}

}  // namespace ovra::math
