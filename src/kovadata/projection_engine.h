#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kova-data-reader/mox_reader.h"
#include "kova-visualization/projection_calc_core.h"
#include "kovadata/fair_mutex.h"
#include "kovadata/projection_frame_selection.h"

namespace ovra::io::kova {

// What a client asks of a projection job.
struct ProjectionRequest {
  algorithm::kova_projections::Range rt;
  algorithm::kova_projections::Range mobility;
  algorithm::kova_projections::Range mz;
  algorithm::kova_projections::SideLengths sides;
};

struct ProjectionJobState {
  std::int64_t jobId;
  float progress;
  bool completed;
};

// Runs projection jobs on one worker thread and holds the core they fill.
//
// Three locks, never held by one thread in the reverse order: the engine
// mutex serialises job control and state reads, the result mutex guards the
// core (the worker's additions and every read), and the event mutex guards
// the completion signal and the failure of the latest job. The worker never
// takes the engine mutex, so job control can join it while holding that. The
// result mutex lets its waiters in by turn, so a client that copies in a loop
// cannot hold the worker up for more than one copy per frame.
//
// A child made by fork() has none of the parent's threads: job control there
// lets go of a worker that the parent started instead of joining it, and the
// handle behaves as one whose worker has ended. That holds once a wait until
// completion or a cancel, called after the job's start had returned, has
// returned before the fork: the worker is then past its last lock. A timed wait
// may return before that, on its timeout or on a signal that an earlier job
// left, while the worker still runs; and a job that was running at the fork
// never completes in the child.
//
// A job ends completed, with progress 1, when all its frames were added or it
// was cancelled. A job that failed, at its start or in the worker, ends
// completed with progress below 1; until the next start every wait reports
// its failure.
class ProjectionEngine {
 public:
  explicit ProjectionEngine(MoxReader& reader);
  ~ProjectionEngine();
  ProjectionEngine(const ProjectionEngine&) = delete;
  ProjectionEngine& operator=(const ProjectionEngine&) = delete;

  // Cancels the running job and starts a new one; returns its id.
  std::int64_t calculateAsync(const ProjectionRequest& request);
  void cancel();

  // Waits until a completion is signalled, at most `timeout`, and takes the
  // signal. Completions nobody waited for collapse into one signal, which a
  // start leaves in place. Throws the latest job's failure.
  void waitForCompletion(std::chrono::milliseconds timeout);
  // Waits until the latest job has completed; throws its failure.
  void waitUntilComplete();

  ProjectionJobState state() const;

  // Runs `read` on the core while no frame is being added.
  template <class Read>
  auto readCore(Read read) const {
    const std::lock_guard lock(resultMutex_);
    return read(core_);
  }

 private:
  struct Job {
    algorithm::kova_projections::Range mobility;
    algorithm::kova_projections::Range mz;
    std::vector<ProjectionFrameInfo> frames;
  };

  void cancelAndJoin();
  void setUpProjectionCore(const ProjectionRequest& request, const ProjectionFrameSelection& selection);
  void projectionWorker(const Job& job);
  void addAllFrames(const Job& job);
  void addProjectionFrame(const ProjectionFrameInfo& frame, const Job& job);
  void signalCompletion(std::optional<std::string> failure);
  // With the event mutex held.
  void throwIfFailed() const;

  MoxReader& reader_;
  algorithm::kova_projections::ProjectionFrame decodeBuffer_;
  algorithm::kova_projections::ProjectionCalcCore core_;
  std::thread worker_;
  // The fork count of the process that started the worker.
  std::uint64_t workerFork_ = 0;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> completed_{true};
  std::atomic<float> progress_{1.0f};
  std::int64_t jobCounter_ = 0;

  mutable std::mutex engineMutex_;
  mutable FairMutex resultMutex_;

  mutable std::mutex eventMutex_;
  std::condition_variable completion_;
  int pendingSignals_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace ovra::io::kova
