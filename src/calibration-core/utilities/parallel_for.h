#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "foundation/diagnostics/throw.h"
#include "foundation/platform/team_size.h"
#include "foundation/platform/worker_pool.h"

namespace ovra::calibration::Functors::detail {

// Below this many elements per thread, waking one more thread costs more than
// the conversions it would take over.
inline constexpr std::int64_t kMinElementsPerThread = 32768;

// The loop is cut into blocks of about this many elements, so that a thread
// that starts late or is held up leaves little for the others to wait for.
inline constexpr std::int64_t kElementsPerBlock = 2048;

inline constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";

// The commit of a loop that writes its results where they belong: there is
// no second pass.
struct NoCommit {
  void operator()(std::int64_t, std::int64_t) const {}
};

// A callable as a block task of the worker pool.
template <class Block>
platform::BlockTask blockTask(Block& block) {
  return {[](void* context, std::uint32_t b) { (*static_cast<Block*>(context))(b); }, &block};
}

// Runs element(i) for every i in [0, count) in the manner of a parallel loop:
// the elements go out in blocks to the calling thread and the workers that
// the work is worth, each block stops at its first failing element, and a
// failure anywhere is reported once, afterwards, as one runtime_error. When no
// element failed, commit(begin, end) then runs over every block, on the team
// again. Short loops run on the calling thread with the same rules.
template <class Element, class Commit>
void parallelFor(std::int64_t count, Element element, Commit commit) {
  const std::int64_t wanted = std::max<std::int64_t>(1, count / kMinElementsPerThread);
  const int team = static_cast<int>(std::min<std::int64_t>(platform::teamSize(), wanted));
  const auto blocks = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
      (count + kElementsPerBlock - 1) / kElementsPerBlock, 1, std::int64_t{platform::kMaxBlocks}));
  auto beginOf = [count, blocks](std::uint32_t b) { return count * b / blocks; };

  std::atomic<bool> failed = false;
  auto convert = [&](std::uint32_t b) noexcept {
    // Once anything failed, the outcome is known and the rest is skipped.
    if (failed.load(std::memory_order_relaxed)) return;
    try {
      // Each block reads its own copy: one shared with the calling thread's
      // stack would be fetched again whenever that thread writes near it.
      Element own = element;  // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
      for (std::int64_t i = beginOf(b), end = beginOf(b + 1); i < end; ++i) own(i);
    } catch (...) {
      failed.store(true, std::memory_order_relaxed);
    }
  };
  platform::runBlocks(team, blocks, blockTask(convert));
  if (failed.load(std::memory_order_relaxed)) OVRA_THROW(std::runtime_error(kParallelFailure));
  if constexpr (!std::is_same_v<Commit, NoCommit>) {
    auto commitBlock = [&](std::uint32_t b) noexcept { commit(beginOf(b), beginOf(b + 1)); };
    platform::runBlocks(team, blocks, blockTask(commitBlock));
  }
}

template <class Element>
void parallelFor(std::int64_t count, Element element) {
  parallelFor(count, element, NoCommit{});
}

}  // namespace ovra::calibration::Functors::detail
