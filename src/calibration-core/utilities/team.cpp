/*
 * Both answers come straight from the OpenMP runtime, with the team size held to at least one.
 */
#include "calibration-core/utilities/team.h"

#include <omp.h>

namespace ovra::calibration::Functors::detail {

int teamSize() {
  const int size = omp_get_max_threads();
  return size < 1 ? 1 : size;
}

bool insideParallelRegion() { return omp_in_parallel() != 0; }

}  // namespace ovra::calibration::Functors::detail
