#include "foundation/platform/worker_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/platform/team_size.h"

namespace ovra::platform {
namespace {

template <class Block>
BlockTask taskOf(Block& block) {
  return {[](void* context, std::uint32_t b) { (*static_cast<Block*>(context))(b); }, &block};
}

// Counts how often each block ran and which threads ran them.
struct Tally {
  explicit Tally(std::uint32_t blocks) : runs(blocks) {}
  void operator()(std::uint32_t block) {
    runs[block].fetch_add(1);
    const std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
  }
  bool everyBlockOnce() const {
    for (const auto& r : runs)
      if (r.load() != 1) return false;
    return true;
  }
  std::vector<std::atomic<int>> runs;
  std::mutex mutex;
  std::set<std::thread::id> threads;
};

TEST(WorkerPool, RunsEveryBlockOnceOnNoMoreThreadsThanTheTeam) {
  for (const int team : {1, 2, 4, 16})
    for (const std::uint32_t blocks : {1u, 2u, 7u, 1000u, kMaxBlocks}) {
      Tally tally(blocks);
      runBlocks(team, blocks, taskOf(tally));
      EXPECT_TRUE(tally.everyBlockOnce()) << team << " " << blocks;
      EXPECT_LE(tally.threads.size(), static_cast<std::size_t>(team)) << team << " " << blocks;
      if (team == 1 || blocks == 1) {
        EXPECT_EQ(tally.threads, std::set{std::this_thread::get_id()});
      }
    }
}

TEST(WorkerPool, WorkersTakeBlocks) {
  // The caller's first block waits until another thread has run one: that
  // happens only if workers take blocks while the caller is busy.
  constexpr std::uint32_t kBlocks = 64;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<std::uint32_t> byWorkers{0};
  std::atomic<bool> callerWaited{false};
  auto block = [&](std::uint32_t) {
    if (std::this_thread::get_id() != caller) {
      byWorkers.fetch_add(1);
      byWorkers.notify_all();
    } else if (!callerWaited.exchange(true)) {
      byWorkers.wait(0);
    }
  };
  runBlocks(4, kBlocks, taskOf(block));
  EXPECT_GE(byWorkers.load(), 1u);
}

TEST(WorkerPool, TheCallerFinishesWhatHeldUpWorkersLeave) {
  // Every worker that takes a block is held there until all other blocks have
  // run, so the call ends only if the caller takes all the rest itself.
  constexpr std::uint32_t kBlocks = 200;
  constexpr int kTeam = 4;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<std::uint32_t> byCaller{0};
  std::atomic<std::uint32_t> held{0};
  std::atomic<std::uint32_t> released{0};
  auto releaseWhenOnlyHeldAreLeft = [&] {
    if (byCaller.load() + held.load() == kBlocks) {
      released.store(1);
      released.notify_all();
    }
  };
  auto block = [&](std::uint32_t) {
    if (std::this_thread::get_id() == caller) {
      byCaller.fetch_add(1);
      releaseWhenOnlyHeldAreLeft();
      return;
    }
    held.fetch_add(1);
    releaseWhenOnlyHeldAreLeft();
    released.wait(0);
  };
  runBlocks(kTeam, kBlocks, taskOf(block));
  EXPECT_LE(held.load(), static_cast<std::uint32_t>(kTeam - 1));
  EXPECT_EQ(byCaller.load() + held.load(), kBlocks);
}

TEST(WorkerPool, NestedAndConcurrentCallsRunEveryBlock) {
  EXPECT_FALSE(runsBlocks());
  std::atomic<int> nestedOnOneThread{0};
  auto outer = [&](std::uint32_t) {
    EXPECT_TRUE(runsBlocks());
    EXPECT_TRUE(inParallelRegion());
    Tally inner(10);
    runBlocks(4, 10, taskOf(inner));
    if (inner.everyBlockOnce() && inner.threads == std::set{std::this_thread::get_id()}) nestedOnOneThread += 1;
  };
  runBlocks(4, 8, taskOf(outer));
  EXPECT_EQ(nestedOnOneThread.load(), 8);
  EXPECT_FALSE(runsBlocks());

  // Callers on several threads at once: one has the workers, the others run
  // alone, and every call runs each of its blocks once.
  constexpr int kCallers = 4;
  constexpr int kCalls = 50;
  std::atomic<int> complete{0};
  std::vector<std::thread> callers;
  callers.reserve(kCallers);
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&] {
      for (int call = 0; call < kCalls; ++call) {
        Tally tally(300);
        runBlocks(4, 300, taskOf(tally));
        if (tally.everyBlockOnce()) complete += 1;
      }
    });
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(complete.load(), kCallers * kCalls);
}

TEST(WorkerPool, AForkedChildRunsOnOneThreadAndCanMakeWorkersOfItsOwn) {
  Tally before(100);
  runBlocks(4, 100, taskOf(before));  // the parent's workers exist
  ASSERT_TRUE(before.everyBlockOnce());
  const int saved = teamSize();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (teamSize() != 1) _exit(1);
    setTeamSize(4);
    Tally tally(1000);
    runBlocks(teamSize(), 1000, taskOf(tally));
    _exit(tally.everyBlockOnce() && tally.threads.size() <= 4 ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(teamSize(), saved);
}

}  // namespace
}  // namespace ovra::platform
