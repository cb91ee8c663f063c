#pragma once

#include <optional>

namespace ovra::io::kova {

// Asks a reader to replace frame calibrations by a lookup table where the
// table stays within maxMzAbsErr of them. Without a maximum every frame gets
// the table, untested.
struct FastIndexToMzApproximation {
  std::optional<double> maxMzAbsErr;
};

}  // namespace ovra::io::kova
