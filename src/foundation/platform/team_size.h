#pragma once

#include <cstdint>

namespace ovra::platform {

// The number of threads that the library's parallel loops use, the calling
// thread included. One process-wide value: set by the client, read by every
// parallel loop; no state of the OpenMP run time is touched. Until it is set,
// the run time's default applies (its thread count, within the process's CPU
// affinity).
//
// Zero means a team of one; a size above what the machine can use is cut to
// kMaxThreadsPerCore threads per hardware thread. A child made by fork() runs
// with a team of one, since the parent's worker threads do not exist there.
void setTeamSize(std::uint32_t requested);
int teamSize();

inline constexpr int kMaxThreadsPerCore = 4;

// Whether the calling thread already runs inside a parallel region: an OpenMP
// region of its host, or a block of one of the library's own loops.
bool inParallelRegion();

}  // namespace ovra::platform
