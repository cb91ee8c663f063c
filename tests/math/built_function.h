#pragma once

#include <vector>

// A strategy of the given kind, built from x and y.
template <class Strategy>
struct Built {
  Strategy f;
  Built(int kind, const std::vector<double>& x, const std::vector<double>& y) : f(kind) {
    int status = 0;
    f.Init(x, y, status);
  }
};
