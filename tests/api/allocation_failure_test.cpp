// A host whose allocator fails: each export either succeeds or returns its
// failure value with a text, whichever of its allocations fails.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "host_support.h"
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"
#include "kovadata/qeldata.h"

namespace {

// The allocation that fails: counted down from the value set, -1 for none.
// With `failTheRest` every allocation after it fails too, as when memory has
// run out, until the countdown is set again.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failTheRest{false};
std::atomic<bool> exhausted{false};
std::atomic<bool> failureHappened{false};

void* allocate(std::size_t size) {
  if (exhausted) throw std::bad_alloc();
  if (allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 && allocationsBeforeFailure.fetch_sub(1) == 0) {
    failureHappened = true;
    if (failTheRest) exhausted = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// Plain allocations of the whole process go through the countdown; the library
// shares the host's allocator.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
// The non-throwing forms too (the standard library's temporary buffers use
// them), so that every allocation and its release meet in malloc and free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using kova_api_test::AnalysisTest;

std::string frameError() { return kova_api_test::lastError(kova_get_last_error_string); }

// Arms the countdown for the life of the object.
class FailingAllocation {
 public:
  explicit FailingAllocation(long after, bool rest) {
    failureHappened = false;
    failTheRest = rest;
    allocationsBeforeFailure = after;
  }
  ~FailingAllocation() { disarm(); }
  static void disarm() {
    allocationsBeforeFailure = -1;
    exhausted = false;
  }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
};

class AllocationFailure : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::Analysis analysis;
    analysis.frames.emplace_back().scans = {{{10, 5}}, {}, {{3, 1}, {9, 2}}};
    kova_test::writeAnalysis(folder_, analysis);
  }
};

// The text a failure must replace.
constexpr const char* kEarlierError = "The analysis path is null.";

// Fails the first, second, ... allocation of the calls until they run without
// meeting the failure. Before each run the thread's error text is set to
// kEarlierError. The calls must allocate at least `fewest` times, so that the
// failures really reach into the library.
template <class Calls>
void failEachAllocationIn(long fewest, bool rest, Calls&& calls) {
  constexpr long kMostAllocations = 200000;
  for (long n = 0; n < kMostAllocations; ++n) {
    ASSERT_EQ(kova_open(nullptr, 0), 0u);
    ASSERT_EQ(frameError(), kEarlierError);
    bool failed = false;
    {
      FailingAllocation failing(n, rest);
      calls();
      failed = failureHappened;
    }
    if (!failed) {
      EXPECT_GE(n, fewest);
      return;
    }
  }
  FAIL() << "the calls never ran without meeting the failure";
}

TEST_F(AllocationFailure, OpenFailsWithATextOrSucceeds) {
  const std::string folder = path();
  for (bool rest : {false, true})
    failEachAllocationIn(20, rest, [&] {
      const std::uint64_t handle = kova_open(folder.c_str(), 0);
      if (handle == 0) {
        FailingAllocation::disarm();
        EXPECT_NE(frameError(), kEarlierError);
        return;
      }
      kova_close(handle);
    });
}

TEST_F(AllocationFailure, ReadsAndConversionsFailWithATextOrSucceed) {
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  const std::vector<std::uint32_t> expected = {1, 0, 2, 10, 5, 3, 9, 1, 2};
  // The test's own arrays are made before any allocation is made to fail.
  std::vector<std::uint32_t> words(expected.size());
  std::vector<double> values(200);
  for (bool rest : {false, true})
    failEachAllocationIn(5, rest, [&] {
      std::fill(words.begin(), words.end(), 0u);
      std::fill(values.begin(), values.end(), 454.0);
      const std::uint32_t size = kova_read_scans_internal(handle, 1, 0, 3, words.data(), 36);
      const std::uint32_t converted = kova_scannum_to_oneoverk0(handle, 1, values.data(), values.data(), 200);
      const bool failed = failureHappened;
      FailingAllocation::disarm();
      if (size != 0) {
        EXPECT_EQ(words, expected);
      }
      if (size == 0 || converted == 0) {
        EXPECT_NE(frameError(), kEarlierError);
      }
      if (!failed) {
        EXPECT_TRUE(size == 36 && converted == 1);
      }
    });
  // Nothing that failed on the way stays broken.
  EXPECT_EQ(kova_api_test::rawScans(handle, 1, 0, 3), expected);
  kova_close(handle);
}

// A conversion large enough for the team: its first calls make the workers,
// whichever of whose allocations fails. The handle's conversion is made first
// on one thread, so that the workers are all the first team call makes.
TEST_F(AllocationFailure, ConversionsOnTheTeamFailWithATextOrSucceed) {
  kova_set_num_threads(1);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  constexpr std::uint32_t kCount = 200000;
  std::vector<double> indices(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) indices[i] = i % 1000;
  std::vector<double> expected(kCount);
  ASSERT_EQ(kova_index_to_mz(handle, 1, indices.data(), expected.data(), kCount), 1u) << frameError();
  kova_set_num_threads(4);
  const std::size_t threads = kova_api_test::runningThreads();
  std::vector<double> masses(kCount);
  // Memory that stays exhausted first, while the workers are yet to be made.
  for (bool rest : {true, false})
    failEachAllocationIn(1, rest, [&] {
      std::fill(masses.begin(), masses.end(), -1.0);
      const std::uint32_t converted = kova_index_to_mz(handle, 1, indices.data(), masses.data(), kCount);
      const bool failed = failureHappened;
      FailingAllocation::disarm();
      if (converted == 0) {
        EXPECT_NE(frameError(), kEarlierError);
        EXPECT_EQ(masses, std::vector<double>(kCount, -1.0));
      } else {
        EXPECT_EQ(masses, expected);
      }
      if (!failed) {
        EXPECT_EQ(converted, 1u);
      }
    });
  // A team cut short by a failure is completed by a later call.
  EXPECT_EQ(kova_api_test::runningThreads(), threads + 3);
  kova_set_num_threads(0);
  kova_close(handle);
}

// Three frames of one scan each: a few peaks, many, and fewer than many.
class FailedLargeScan : public AnalysisTest {
 protected:
  static constexpr std::int64_t kFewPeaks = 1;
  static constexpr std::int64_t kManyPeaks = 2;
  static constexpr std::int64_t kFewerPeaks = 3;

  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::Analysis analysis;
    // A short digitizer record keeps each handle's calibration, made anew in every round, cheap.
    analysis.digitizerNumSamples = 8192;
    for (const std::uint32_t count : {2u, 64u, 16u}) analysis.frames.emplace_back().scans = {spacedPeaks(count)};
    kova_test::writeAnalysis(folder_, analysis);
  }

  // Peaks far enough apart to stay lines of their own, with varied heights.
  static kova_test::Scan spacedPeaks(std::uint32_t count) {
    constexpr std::uint32_t kFirstIndex = 1000;
    constexpr std::uint32_t kSpacing = 50;
    constexpr std::uint32_t kHeights = 7;
    kova_test::Scan scan;
    for (std::uint32_t i = 0; i < count; ++i) scan.push_back({kFirstIndex + kSpacing * i, 1 + i % kHeights});
    return scan;
  }

  // A handle whose decoding room has held only the scan of a few peaks.
  std::uint64_t openAfterFewPeaks() const {
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    EXPECT_NE(handle, 0u) << frameError();
    EXPECT_EQ(centroided(handle, kFewPeaks).size(), 2u);
    return handle;
  }

  // The centroided spectrum's intensities; none when the extraction fails.
  static std::vector<float> centroided(std::uint64_t handle, std::int64_t frame) {
    std::vector<float> intensities;
    const auto collect = [](int64_t, uint32_t n, const double*, const float* intensity, void* userData) {
      static_cast<std::vector<float>*>(userData)->assign(intensity, intensity + n);
    };
    if (kova_extract_centroided_spectrum_for_frame_v2(handle, frame, 0, 1, collect, &intensities) == 0) return {};
    return intensities;
  }

  // Extracts without allocating in the callback, so that only the library meets the failure.
  static void centroidedWithoutKeeping(std::uint64_t handle, std::int64_t frame) {
    const auto ignore = [](int64_t, uint32_t, const double*, const float*, void*) {};
    kova_extract_centroided_spectrum_for_frame_v2(handle, frame, 0, 1, ignore, nullptr);
  }
};

// Whichever allocation of the large scan's read fails, among them the second
// of the two arrays that hold a scan's peaks before the frame has room for
// them, the next smaller scan on the same handle is read whole and in bounds.
TEST_F(FailedLargeScan, LeavesRoomForTheNextScan) {
  std::vector<float> expected;
  {
    const std::uint64_t fresh = kova_open(path().c_str(), 0);
    ASSERT_NE(fresh, 0u) << frameError();
    expected = centroided(fresh, kFewerPeaks);
    kova_close(fresh);
  }
  ASSERT_EQ(expected.size(), 16u);
  std::uint64_t handle = openAfterFewPeaks();
  failEachAllocationIn(2, false, [&] {
    centroidedWithoutKeeping(handle, kManyPeaks);
    FailingAllocation::disarm();
    EXPECT_EQ(centroided(handle, kFewerPeaks), expected);
    kova_close(handle);
    handle = openAfterFewPeaks();
  });
  kova_close(handle);
}

// Storing a text longer than the one before needs memory of its own; when
// that fails, a shorter text stands in and the export still returns.
TEST_F(AllocationFailure, AFailureWhoseTextFindsNoMemoryStillReturns) {
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  const std::string text = "scan_end must be > scan_begin";
  ASSERT_GT(text.size(), std::string(kEarlierError).size());
  std::uint32_t word = 0;
  for (bool rest : {false, true})
    failEachAllocationIn(1, rest, [&] {
      const std::uint32_t size = kova_read_scans_internal(handle, 1, 3, 3, &word, sizeof word);
      FailingAllocation::disarm();
      EXPECT_EQ(size, 0u);
      const std::string error = frameError();
      EXPECT_TRUE(error == text || error == "Out of memory." || error == "std::bad_alloc") << error;
    });
  kova_close(handle);
}

// The getters need no memory of their own: with none left they still copy
// each family's whole text, also one too long to sit inside a string object.
TEST_F(AllocationFailure, LastErrorGettersAnswerWithoutMemory) {
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  std::uint32_t word = 0;
  ASSERT_EQ(kova_read_scans_internal(handle, 1, 3, 3, &word, sizeof word), 0u);
  kova_close(handle);
  ASSERT_EQ(kova_vis_open(nullptr, 0), 0u);
  const std::string noQelFiles = path();
  ASSERT_EQ(qel_open(noQelFiles.c_str(), 0), 0u);

  using Getter = std::uint32_t (*)(char*, std::uint32_t);
  const std::array<Getter, 3> getters = {kova_get_last_error_string, kova_vis_get_last_error_string,
                                         qel_get_last_error_string};
  std::array<std::string, 3> texts;
  for (std::size_t f = 0; f < getters.size(); ++f) {
    texts[f] = kova_api_test::lastError(getters[f]);
    ASSERT_GT(texts[f].size(), std::string().capacity()) << texts[f];
  }
  EXPECT_EQ(texts[0], "scan_end must be > scan_begin");
  EXPECT_EQ(texts[1], "The analysis path is null.");

  // Whole and cut to 8 bytes, with nothing allocated until every answer is in.
  std::array<std::array<char, 256>, 3> whole{};
  std::array<std::array<char, 256>, 3> cut{};
  std::array<std::uint32_t, 3> wholeResults{};
  std::array<std::uint32_t, 3> cutResults{};
  exhausted = true;
  for (std::size_t f = 0; f < getters.size(); ++f) {
    wholeResults[f] = getters[f](whole[f].data(), whole[f].size());
    cutResults[f] = getters[f](cut[f].data(), 8);
  }
  FailingAllocation::disarm();
  for (std::size_t f = 0; f < getters.size(); ++f) {
    EXPECT_EQ(wholeResults[f], texts[f].size() + 1);
    EXPECT_EQ(whole[f].data(), texts[f]);
    EXPECT_EQ(cutResults[f], texts[f].size() + 1);
    EXPECT_EQ(cut[f].data(), texts[f].substr(0, 7));
  }
}

}  // namespace
