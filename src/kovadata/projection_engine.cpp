#include "kovadata/projection_engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"
#include "foundation/numeric/double_to_int.h"
#include "foundation/platform/fork_locks.h"
#include "kova-data-reader/detail/read_frame.h"

namespace ovra::io::kova {
namespace {

using algorithm::kova_projections::ProjectionCalcCore;
using algorithm::kova_projections::Range;

// Every 512th frame first, so that an early image spans the whole time range
// coarsely, then ever denser passes that fill in between.
constexpr std::array<std::size_t, 4> kStrides = {512, 64, 8, 1};
constexpr auto kCompletionPoll = std::chrono::milliseconds(500);

void checkFinite(const ProjectionRequest& request) {
  for (const Range& range : {request.rt, request.mobility, request.mz})
    if (!std::isfinite(range.lo) || !std::isfinite(range.hi))
      OVRA_THROW_LOCATED(std::invalid_argument("Projection ranges must be finite numbers."));
}

// The scan at or above a fractional scan position, within [0, scanCount].
std::uint32_t scanBound(double position, std::int32_t scanCount) {
  const auto scan = numeric::truncateToInteger<std::int64_t>(std::ceil(position));
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(scan, 0, std::max(scanCount, 0)));
}

// The text of the exception being handled. Short fallbacks fit the string's
// own storage, so no allocation can fail on the way.
std::string currentFailureText() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    try {
      return error.what();
    } catch (...) {
      return "Out of memory.";
    }
  } catch (...) {
    return "Unknown error.";
  }
}

// A worker that a parent process started: no thread of this process. fork()
// recycled its record for the threads that this process starts, so a join or
// a detach would act on one of those. The thread object is dropped without
// its destructor, which would end the process for a joinable thread.
void letGoOfParentsWorker(std::thread worker) {
  [[maybe_unused]] const lifetime::Immortal<std::thread> dropped(std::move(worker));
}

}  // namespace

ProjectionEngine::ProjectionEngine(MoxReader& reader) : reader_(reader), decodeBuffer_(0, 0, true) {}

ProjectionEngine::~ProjectionEngine() {
  const std::lock_guard lock(engineMutex_);
  cancelAndJoin();
}

std::int64_t ProjectionEngine::calculateAsync(const ProjectionRequest& request) {
  const std::lock_guard lock(engineMutex_);
  cancelAndJoin();
  const std::int64_t jobId = ++jobCounter_;
  {
    const std::lock_guard eventLock(eventMutex_);
    failure_.reset();
    progress_ = 0.0f;
    completed_ = false;
  }
  try {
    checkFinite(request);
    ProjectionFrameSelection selection = selectProjectionFrames(*reader_.getDatabase(), request.rt);
    setUpProjectionCore(request, selection);
    worker_ = std::thread(&ProjectionEngine::projectionWorker, this,
                          Job{request.mobility, request.mz, std::move(selection.frames)});
    workerFork_ = platform::forkCount();
  } catch (...) {
    signalCompletion(currentFailureText());
    throw;
  }
  return jobId;
}

void ProjectionEngine::cancel() {
  const std::lock_guard lock(engineMutex_);
  cancelAndJoin();
}

void ProjectionEngine::cancelAndJoin() {
  cancel_ = true;
  if (worker_.joinable()) {
    if (workerFork_ == platform::forkCount())
      worker_.join();
    else
      letGoOfParentsWorker(std::move(worker_));
  }
  cancel_ = false;
}

void ProjectionEngine::setUpProjectionCore(const ProjectionRequest& request,
                                           const ProjectionFrameSelection& selection) {
  ProjectionCalcCore core;
  if (selection.frames.empty()) {
    core = ProjectionCalcCore::initEmpty(request.sides);
  } else {
    const std::int32_t middle = selection.frames[selection.frames.size() / 2].id;
    auto mobility = reader_.getMobTrafo(middle);
    auto mz = reader_.getMzTrafo(middle, false);
    core = ProjectionCalcCore(request.rt, request.mobility, request.mz, selection.timeBounds, request.sides,
                              std::move(mobility), std::move(mz));
  }
  const std::lock_guard lock(resultMutex_);
  core_ = std::move(core);
}

void ProjectionEngine::projectionWorker(const Job& job) {
  std::optional<std::string> failure;
  try {
    addAllFrames(job);
  } catch (...) {
    failure = currentFailureText();
  }
  signalCompletion(std::move(failure));
}

void ProjectionEngine::addAllFrames(const Job& job) {
  const std::size_t count = job.frames.size();
  std::vector<bool> added(count, false);
  std::size_t addedCount = 0;
  for (const std::size_t stride : kStrides) {
    for (std::size_t i = 0; i < count; i += stride) {
      if (cancel_) return;
      if (added[i]) continue;
      addProjectionFrame(job.frames[i], job);
      added[i] = true;
      ++addedCount;
      progress_ = static_cast<float>(addedCount) / static_cast<float>(count);
    }
    // Frames from the whole time range are in now: the time images may show
    // every row up to the upper time bound.
    const std::lock_guard lock(resultMutex_);
    core_.setUseLatestTime(false);
  }
}

void ProjectionEngine::addProjectionFrame(const ProjectionFrameInfo& frame, const Job& job) {
  const auto mobility = reader_.getMobTrafo(frame.id);
  if (!mobility) OVRA_THROW_LOCATED(std::runtime_error("No mobility trafo available."));
  // Scan numbers fall as 1/K0 rises.
  const std::uint32_t scanBegin = scanBound(mobility->oneOverK0ToScanNum(job.mobility.hi), frame.scanCount);
  const std::uint32_t scanEnd = scanBound(mobility->oneOverK0ToScanNum(job.mobility.lo), frame.scanCount);
  if (scanBegin >= scanEnd) return;

  const auto mz = reader_.getMzTrafo(frame.id, false);
  if (!mz) OVRA_THROW_LOCATED(std::runtime_error("No m/z trafo available."));
  const double indexLo = mz->MassToDIndex(job.mz.lo);
  const double indexHi = mz->MassToDIndex(job.mz.hi);
  // Decoding takes the longest and needs no lock; copies wait for the addition only.
  readFrame(reader_, frame.id, decodeBuffer_, scanBegin, scanEnd, indexLo, indexHi);
  const std::lock_guard lock(resultMutex_);
  core_.addFrame(decodeBuffer_, *mobility, *mz, scanBegin, frame.time);
}

void ProjectionEngine::signalCompletion(std::optional<std::string> failure) {
  const std::lock_guard lock(eventMutex_);
  if (failure)
    failure_ = std::move(failure);
  else
    progress_ = 1.0f;
  completed_ = true;
  pendingSignals_ = 1;
  completion_.notify_all();
}

void ProjectionEngine::waitForCompletion(std::chrono::milliseconds timeout) {
  std::unique_lock lock(eventMutex_);
  completion_.wait_for(lock, timeout, [this] { return pendingSignals_ > 0 || failure_.has_value(); });
  if (pendingSignals_ > 0) --pendingSignals_;
  throwIfFailed();
}

void ProjectionEngine::waitUntilComplete() {
  while (!completed_) waitForCompletion(kCompletionPoll);
  const std::lock_guard lock(eventMutex_);
  throwIfFailed();
}

void ProjectionEngine::throwIfFailed() const {
  if (failure_) OVRA_THROW_LOCATED(std::runtime_error(*failure_));
}

ProjectionJobState ProjectionEngine::state() const {
  const std::lock_guard lock(engineMutex_);
  // Completed first: a completion stores the final progress before the flag,
  // so a job read as completed never shows the progress of before its end,
  // which would read as a failure.
  const bool completed = completed_;
  return {jobCounter_, progress_, completed};
}

}  // namespace ovra::io::kova
