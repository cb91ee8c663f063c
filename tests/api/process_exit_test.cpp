// A host that ends its process while its other threads are inside the library,
// as a script does that ends with worker threads still reading.
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "host_support.h"
#include "kovadata/kovadata.h"

namespace {

using kova_api_test::AnalysisTest;
using namespace std::chrono_literals;

// A small digitizer range keeps each open short, so that the moments of exit
// fall all over the loop rather than mostly into the lookup table's making.
kova_test::Analysis threeFrames() {
  constexpr std::uint32_t kDigitizerSamples = 10000;
  kova_test::Analysis analysis;
  analysis.digitizerNumSamples = kDigitizerSamples;
  analysis.frames.emplace_back().scans = {{{10, 5}}, {}, {{3, 1}, {9, 2}}};
  analysis.frames.emplace_back().scans = {{{7, 3}, {8, 4}}};
  analysis.frames.emplace_back().scans = {{{1200, 9}}, {{1300, 1}}};
  return analysis;
}

using ProcessExit = AnalysisTest;

// Each child lets eight threads open, read, convert and fail without pause,
// and calls exit() at a random moment; the threads are still inside the
// library while the process ends. Every child must end with status 0, neither
// killed by a signal nor hung, and its threads must have opened the analysis.
TEST_F(ProcessExit, ExitWhileOtherThreadsReadAndConvertEndsWithStatusZero) {
  constexpr int kRuns = 60;
  constexpr int kThreads = 8;
  constexpr std::uint32_t kTeam = 4;
  constexpr int kMaxDelayMicroseconds = 20000;
  constexpr auto kHang = 20s;
  constexpr int kNeverOpened = 3;
  kova_test::writeAnalysis(folder_, threeFrames());
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delays(0, kMaxDelayMicroseconds);
  std::vector<std::string> failures;
  for (int run = 0; run < kRuns; ++run) {
    const auto delay = std::chrono::microseconds(delays(random));
    const int status = kova_api_test::runForked(
        [&] {
          // A forked child converts on one thread unless it sets a size;
          // with one, the workers are busy too when the process ends.
          kova_set_num_threads(kTeam);
          // Never destroyed: the process ends under its threads.
          const kova_api_test::BusyReaders readers(folder_, kThreads);
          readers.waitForRounds(1);
          std::this_thread::sleep_for(delay);
          std::exit(readers.opened() ? 0 : kNeverOpened);
          return 0;
        },
        kHang);
    if (status != 0)
      failures.push_back("run " + std::to_string(run) + " after " + std::to_string(delay.count()) + " us: status " +
                         std::to_string(status));
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kRuns << " runs failed (seed " << seed
                                << ", -1: a signal or a hang, " << kNeverOpened
                                << ": the analysis never opened), first: " << failures.front();
}

}  // namespace
