#include "foundation/platform/worker_pool.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace ovra::platform {
namespace {

// How long a thread that ran out of work keeps looking for more before it
// sleeps: long enough to catch the next block of a loop that runs in two
// passes or of a caller that converts in a row, short enough that an idle
// library costs nothing to speak of.
constexpr auto kLookBeforeSleeping = std::chrono::microseconds(20);
constexpr int kLooksBetweenClockReads = 64;

// The calling thread asks this many workers itself; every worker that joins
// asks as many more, so the wake-ups spread over the team.
constexpr std::size_t kAskedByEach = 2;

thread_local bool insideBlocks = false;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Waits until value differs from `seen` and returns the new value: looking
// for a short while, then asleep.
std::uint32_t waitForChange(const std::atomic<std::uint32_t>& value, std::uint32_t seen) {
  const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
  for (int looks = 1;; ++looks) {
    const std::uint32_t now = value.load(std::memory_order_acquire);
    if (now != seen) return now;
    relax();
    if (looks % kLooksBetweenClockReads == 0 && std::chrono::steady_clock::now() > until) break;
  }
  for (;;) {
    value.wait(seen, std::memory_order_acquire);
    const std::uint32_t now = value.load(std::memory_order_acquire);
    if (now != seen) return now;
  }
}

// The job in progress, in one word, so that a worker can tell whether a block
// it claims still belongs to the job it was asked to join: the job's number
// (32 bits), its block count and the next block to hand out (16 bits each).
constexpr std::uint64_t job(std::uint32_t number, std::uint32_t blocks, std::uint32_t next) {
  return (std::uint64_t{number} << 32) | (std::uint64_t{blocks} << 16) | next;
}
constexpr std::uint32_t numberOf(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 32); }
constexpr std::uint32_t blocksOf(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 16) & 0xffffu; }
constexpr std::uint32_t nextOf(std::uint64_t word) { return static_cast<std::uint32_t>(word) & 0xffffu; }
static_assert(kMaxBlocks <= 0xffffu);

void runAlone(std::uint32_t blocks, BlockTask task) {
  const bool outer = insideBlocks;
  insideBlocks = true;
  for (std::uint32_t b = 0; b < blocks; ++b) task.run(task.context, b);
  insideBlocks = outer;
}

// Worker threads that wait on their own word to be asked to a job. One caller
// at a time owns them; it publishes the job, asks the first workers, takes
// blocks itself and waits for the blocks that others began.
class Pool {
 public:
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  ~Pool() {
    stopping_.store(true, std::memory_order_release);
    for (const auto& worker : workers_) {
      worker->asked.fetch_add(1, std::memory_order_release);
      worker->asked.notify_one();
    }
    for (const auto& worker : workers_) worker->thread.join();
  }

  // The pools that a forked child inherited before this one.
  Pool* inheritedBefore = nullptr;

  // Only for the thread that holds `busy`.
  void run(std::size_t helpers, std::uint32_t blocks, BlockTask task) {
    helpers = std::min(grow(helpers), helpers);
    if (helpers == 0) return runAlone(blocks, task);
    task_ = task;
    helpers_ = helpers;
    blocks_ = blocks;
    done_.store(0, std::memory_order_relaxed);
    if (++number_ == 0) ++number_;  // a worker's first `seen` is 0
    const std::uint32_t number = number_;
    word_.store(job(number, blocks, 0), std::memory_order_release);
    for (std::size_t i = 0; i < std::min(kAskedByEach, helpers); ++i) ask(i, number);

    const bool outer = insideBlocks;
    insideBlocks = true;
    std::uint32_t block = 0;
    while (claim(number, block)) {
      task.run(task.context, block);
      finish(blocks);
    }
    insideBlocks = outer;
    // Only blocks that a worker began are left.
    const std::uint32_t done = done_.load(std::memory_order_acquire);
    if (done != blocks) {
      std::uint32_t seen = done;
      while ((seen = waitForChange(done_, seen)) != blocks) {
      }
    }
  }

 private:
  struct Worker {
    std::atomic<std::uint32_t> asked{0};  // the number of the last job it was asked to
    std::thread thread;
  };

  // Makes up to `wanted` workers and returns how many there are. Their
  // threads block every signal: the host's handlers run on the host's threads.
  std::size_t grow(std::size_t wanted) {
    if (workers_.size() >= wanted) return workers_.size();
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      // Room first: a worker whose thread runs must not be dropped for want
      // of a place in the list, which would end the process.
      workers_.reserve(wanted);
      while (workers_.size() < wanted) {
        auto worker = std::make_unique<Worker>();
        const std::size_t index = workers_.size();
        worker->thread = std::thread([this, index, w = worker.get()] { work(index, *w); });
        workers_.push_back(std::move(worker));
      }
    } catch (const std::system_error&) {
      // The system gave no more threads: the team is smaller.
    } catch (const std::bad_alloc&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return workers_.size();
  }

  void ask(std::size_t index, std::uint32_t number) {
    Worker& worker = *workers_[index];
    worker.asked.store(number, std::memory_order_release);
    worker.asked.notify_one();
  }

  // Hands out the next block of job `number`, if that job is still in
  // progress and has one left. Until the block is finished the job cannot
  // end, so its task may be read.
  bool claim(std::uint32_t number, std::uint32_t& block) {
    std::uint64_t word = word_.load(std::memory_order_acquire);
    for (;;) {
      if (numberOf(word) != number || nextOf(word) >= blocksOf(word)) return false;
      if (word_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        block = nextOf(word);
        return true;
      }
    }
  }

  void finish(std::uint32_t blocks) {
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == blocks) done_.notify_one();
  }

  void work(std::size_t index, Worker& self) {
    insideBlocks = true;
    std::uint32_t seen = 0;
    for (;;) {
      seen = waitForChange(self.asked, seen);
      if (stopping_.load(std::memory_order_acquire)) return;
      std::uint32_t block = 0;
      // A worker asked too late finds the job over, or another one running.
      if (!claim(seen, block)) continue;
      const BlockTask task = task_;
      const std::size_t helpers = helpers_;
      const std::uint32_t blocks = blocks_;
      for (std::size_t i = kAskedByEach * (index + 1); i < std::min(kAskedByEach * (index + 2), helpers); ++i)
        ask(i, seen);
      do {
        task.run(task.context, block);
        finish(blocks);
      } while (claim(seen, block));
    }
  }

  std::atomic<std::uint64_t> word_{0};
  std::atomic<std::uint32_t> done_{0};
  std::atomic<bool> stopping_{false};
  // Written by the owner before it publishes a job, read by workers that
  // claimed one of its blocks.
  BlockTask task_{};
  std::size_t helpers_ = 0;
  std::uint32_t blocks_ = 0;
  // Grown and read by the owner only; each worker keeps its own entry.
  std::vector<std::unique_ptr<Worker>> workers_;
  std::uint32_t number_ = 0;
};

// Held by the one call that uses the workers. It lies outside the pool, so
// that a call can ask for the workers without touching a pool that the end of
// the process may be destroying.
std::atomic<bool> busy{false};

bool tryToHold() { return !busy.exchange(true, std::memory_order_acquire); }
void release() { busy.store(false, std::memory_order_release); }

// Read and written only by the thread that holds `busy`, by the end of the
// process and by a forked child.
std::atomic<Pool*> current{nullptr};

// The pool of a parent process, kept in a forked child but never used or
// destroyed there: its threads do not exist in the child. Pools are chained
// through their own link, since a child of a threaded process should not
// allocate.
Pool* inherited = nullptr;

// Stops the workers when the library is unloaded or the process ends, and
// keeps `busy` held, so that a later call runs alone. A pool that a call still
// holds, as when the process ends while another thread converts, is left to
// the process's end instead.
struct PoolOwner {
  PoolOwner() = default;
  PoolOwner(const PoolOwner&) = delete;
  PoolOwner& operator=(const PoolOwner&) = delete;
  ~PoolOwner() {
    if (tryToHold()) delete current.exchange(nullptr);
  }
} owner;

// The child's one thread is the one that forked, which holds no call.
void forgetPoolAfterFork() {
  busy.store(false, std::memory_order_relaxed);
  Pool* parents = current.exchange(nullptr);
  if (parents == nullptr) return;
  parents->inheritedBefore = inherited;
  inherited = parents;
}

const int forkHandlerRegistered = pthread_atfork(nullptr, nullptr, forgetPoolAfterFork);

// Only for the thread that holds `busy`.
Pool* pool() {
  Pool* existing = current.load(std::memory_order_relaxed);
  if (existing != nullptr) return existing;
  Pool* made = new (std::nothrow) Pool;
  current.store(made, std::memory_order_relaxed);
  return made;
}

}  // namespace

void runBlocks(int team, std::uint32_t blocks, BlockTask task) {
  static_cast<void>(forkHandlerRegistered);
  if (team > 1 && blocks > 1 && blocks <= kMaxBlocks && !insideBlocks) {
    if (tryToHold()) {
      Pool* workers = pool();
      if (workers != nullptr) {
        workers->run(std::min<std::size_t>(static_cast<std::size_t>(team) - 1, blocks - 1), blocks, task);
      } else {
        runAlone(blocks, task);
      }
      release();
      return;
    }
  }
  runAlone(blocks, task);
}

bool runsBlocks() { return insideBlocks; }

}  // namespace ovra::platform
