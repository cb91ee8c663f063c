#pragma once

namespace ovra::calibration::Functors::detail {

// The OpenMP team that batch conversions run on. Kept behind these two calls so
// that the process-wide team size can come from one place.
int teamSize();
bool insideParallelRegion();

}  // namespace ovra::calibration::Functors::detail
