// The library inside a host process: threads, many opens, locales, paths,
// forks and locks held by other processes.
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "host_support.h"
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"
#include "kovadata/qeldata.h"
#include "projection_fixture.h"

namespace {

using kova_api_test::AnalysisTest;
using kova_api_test::rawScans;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using namespace std::chrono_literals;

std::string frameError() { return kova_api_test::lastError(kova_get_last_error_string); }

// Frame 1 holds three scans, the middle one empty; frame 2 one scan.
kova_test::Analysis twoFrames() {
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {{{10, 5}}, {}, {{3, 1}, {9, 2}}};
  analysis.frames.emplace_back().scans = {{{7, 3}, {8, 4}}};
  return analysis;
}

const std::vector<std::uint32_t> kFrameOneWords = {1, 0, 2, 10, 5, 3, 9, 1, 2};

class Host : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::writeAnalysis(folder_, twoFrames());
  }
};

TEST_F(Host, HandlesOnManyThreadsKeepTheirResultsAndErrorsApart) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::uint64_t handle = kova_open(path().c_str(), 0);
      if (handle == 0) {
        ++failures;
        return;
      }
      const std::int64_t missing = 1000 + t;
      const std::string expected =
          "CorruptFrameDataError for FrameId=" + std::to_string(missing) + ": Frame doesn't exist";
      for (int round = 0; round < kRounds; ++round) {
        std::uint32_t word = 0;
        if (rawScans(handle, 1, 0, 3) != kFrameOneWords) ++failures;
        if (kova_read_scans_v2(handle, missing, 0, 1, &word, sizeof word) != 0u) ++failures;
        std::this_thread::yield();
        if (frameError() != expected) ++failures;
      }
      kova_close(handle);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
}

TEST_F(Host, TenThousandOpensAndClosesLeaveNoMemoryOrDescriptorsBehind) {
  const std::filesystem::path broken = folder_ / "broken";
  std::filesystem::create_directories(broken);
  std::ofstream(broken / "analysis.mox") << "not a database";
  std::ofstream(broken / "analysis.mox_bin").put('\0');
  const auto cycle = [&](int i) {
    switch (i % 3) {
      case 0: {
        const std::uint64_t handle = kova_open(path().c_str(), 0);
        ASSERT_NE(handle, 0u) << frameError();
        ASSERT_EQ(rawScans(handle, 2, 0, 1), (std::vector<std::uint32_t>{2, 7, 8, 3, 4}));
        kova_close(handle);
        break;
      }
      case 1:
        ASSERT_EQ(kova_open((folder_ / "missing").c_str(), 0), 0u);
        break;
      default:
        ASSERT_EQ(kova_open(broken.c_str(), 0), 0u);
    }
  };
  constexpr int kWarmUp = 300;
  constexpr int kCycles = 10000;
  constexpr std::size_t kHeapSlack = 256 * 1024;
  for (int i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(cycle(i));
  const std::size_t heap = kova_api_test::heapInUse();
  const std::size_t descriptors = kova_api_test::openDescriptors();
  for (int i = kWarmUp; i < kCycles; ++i) ASSERT_NO_FATAL_FAILURE(cycle(i));
  EXPECT_EQ(kova_api_test::openDescriptors(), descriptors);
  EXPECT_LE(kova_api_test::heapInUse(), heap + kHeapSlack);
}

// Reads that a host locale could change: numbers in the database, in texts
// and in error messages.
struct LocaleSensitiveResults {
  std::vector<double> mz;
  std::vector<double> oneOverK0;
  std::vector<std::uint32_t> scans;
  std::string missingFrameError;
};

LocaleSensitiveResults readLocaleSensitive(const std::string& folder) {
  LocaleSensitiveResults results;
  const std::uint64_t handle = kova_open_v2(folder.c_str(), 0, KOVA_PRESSURE_COMPENSATION_PER_FRAME);
  EXPECT_NE(handle, 0u) << frameError();
  if (handle == 0) return results;
  const std::vector<double> indices = {1000.5, 123456.25};
  results.mz.resize(indices.size());
  EXPECT_EQ(kova_index_to_mz(handle, 1, indices.data(), results.mz.data(), 2), 1u) << frameError();
  const std::vector<double> scans = {100.25, 454};
  results.oneOverK0.resize(scans.size());
  EXPECT_EQ(kova_scannum_to_oneoverk0(handle, 1, scans.data(), results.oneOverK0.data(), 2), 1u) << frameError();
  results.scans = rawScans(handle, 1, 0, 3);
  double value = 1;
  EXPECT_EQ(kova_index_to_mz(handle, 1234567, &value, &value, 1), 0u);
  results.missingFrameError = frameError();
  kova_close(handle);
  return results;
}

// A host's number format: decimal comma and dots between thousands.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

void expectSameResults(const LocaleSensitiveResults& host, const LocaleSensitiveResults& classic) {
  EXPECT_EQ(host.mz, classic.mz);
  EXPECT_EQ(host.oneOverK0, classic.oneOverK0);
  EXPECT_EQ(host.scans, kFrameOneWords);
  EXPECT_EQ(host.missingFrameError, "Frame 1234567 does not exist.");
}

TEST_F(Host, AHostLocaleWithDecimalCommaChangesNoResultOrText) {
  // Values with fractions in every table the open reads.
  kova_test::Analysis analysis = twoFrames();
  analysis.frames[0].pressure = 2.75;
  analysis.metadata["PeakWidthEstimateValue"] = "0.00005";
  kova_test::writeAnalysis(folder_, analysis);
  const LocaleSensitiveResults classic = readLocaleSensitive(path());

  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  expectSameResults(readLocaleSensitive(path()), classic);
  std::locale::global(previous);

  // The C library's own locale, where the machine has one with a decimal comma.
  const std::string cPrevious = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  std::locale::global(std::locale(""));
  expectSameResults(readLocaleSensitive(path()), classic);
  std::locale::global(previous);
  std::setlocale(LC_ALL, cPrevious.c_str());
}

// The body of NonAsciiPathOpensUnderTheCLocale, run by it in a process started
// with LC_ALL=C. CTest does not list it (see the CMakeLists.txt); its result
// shows in the parent's output.
TEST(HostChild, OpensANonAsciiPath) {
  if (!kova_api_test::isRerunChild()) GTEST_SKIP() << "runs only as HostPaths.NonAsciiPathOpensUnderTheCLocale's child";
  std::setlocale(LC_ALL, "");
  std::locale::global(std::locale(""));
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       "kova_api_Messung_\xc3\xa4\xc3\xb6\xc3\xbc_\xe6\xb8\xac\xe5\xae\x9a";
  kova_test::writeAnalysis(folder, twoFrames());
  const std::uint64_t handle = kova_open(folder.c_str(), 1);
  EXPECT_NE(handle, 0u) << frameError();
  EXPECT_EQ(rawScans(handle, 1, 0, 3), kFrameOneWords);
  kova_close(handle);
  kova_test::QelAnalysis spectra;
  spectra.frames.emplace_back().positions = {100.5};
  spectra.frames.back().intensities = {7};
  spectra.frames.back().widths = {0.01f};
  kova_test::writeQelAnalysis(folder, spectra);
  const std::uint64_t qel = qel_open(folder.c_str(), 1);
  EXPECT_NE(qel, 0u) << kova_api_test::lastError(qel_get_last_error_string);
  qel_close(qel);
  std::filesystem::remove_all(folder);
}

TEST(HostPaths, NonAsciiPathOpensUnderTheCLocale) {
  EXPECT_EQ(kova_api_test::runTestInNewProcess("HostChild.OpensANonAsciiPath", {"LC_ALL=C"}), 0);
}

// A program that the host starts while a handle is open, after a read, gets
// none of the analysis's files: it would hold them open after the handle's
// close, for as long as it runs.
TEST_F(Host, AProgramStartedAfterAReadHoldsNoFileOfTheAnalysis) {
  kova_test::Analysis analysis = twoFrames();
  kova_test::RecalibrationState state;
  kova_test::mapAllFrames(state, 2);
  analysis.recalibration.emplace().states = {state};
  kova_test::writeAnalysis(folder_, analysis);
  kova_test::QelAnalysis spectra;
  spectra.frames.emplace_back().positions = {100.5};
  spectra.frames.back().intensities = {7};
  spectra.frames.back().widths = {0.01f};
  spectra.frames.back().profile = {1, 2, 3};
  kova_test::writeQelAnalysis(folder_, spectra);
  const std::filesystem::path folder = std::filesystem::canonical(folder_);
  const auto expectNoFileOfTheAnalysis = [&](const char* handle) {
    const std::vector<std::filesystem::path> files = kova_api_test::filesOfAStartedProgram(10s);
    ASSERT_THAT(files, Not(IsEmpty())) << "the program did not start";
    std::vector<std::filesystem::path> held;
    std::copy_if(files.begin(), files.end(), std::back_inserter(held),
                 [&](const std::filesystem::path& file) { return file.parent_path() == folder; });
    EXPECT_THAT(held, IsEmpty()) << "after a read through " << handle;
  };

  const std::uint64_t frames = kova_open(path().c_str(), 1);
  ASSERT_NE(frames, 0u) << frameError();
  ASSERT_EQ(kova_has_recalibrated_state(frames), 1u);
  ASSERT_EQ(rawScans(frames, 1, 0, 3), kFrameOneWords);
  expectNoFileOfTheAnalysis("a frame handle of a recalibrated state");
  kova_close(frames);

  const std::uint64_t qel = qel_open(path().c_str(), 0);
  ASSERT_NE(qel, 0u) << kova_api_test::lastError(qel_get_last_error_string);
  std::uint32_t profile[3] = {};
  ASSERT_EQ(qel_read_profile_spectrum_v2(qel, 1, profile, 3), 3);
  expectNoFileOfTheAnalysis("a spectrum-only handle");
  qel_close(qel);
}

TEST_F(Host, AForkedChildReadsWithTheParentsHandleAndItsOwn) {
  kova_set_num_threads(4);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  std::vector<double> values(10000, 454.0);
  ASSERT_EQ(kova_scannum_to_voltage(handle, 1, values.data(), values.data(), 10000), 1u) << frameError();
  // A batch large enough to run on the parent's workers before the fork; the
  // child has none of them and converts on its own thread.
  constexpr std::uint32_t kIndices = 200000;
  std::vector<double> indices(kIndices);
  for (std::uint32_t i = 0; i < kIndices; ++i) indices[i] = i % 1000;
  std::vector<double> masses(kIndices);
  ASSERT_EQ(kova_index_to_mz(handle, 1, indices.data(), masses.data(), kIndices), 1u) << frameError();
  const int status = kova_api_test::runForked(
      [&] {
        std::vector<double> scans(10000, 454.0);
        if (kova_scannum_to_voltage(handle, 1, scans.data(), scans.data(), 10000) != 1u || scans != values) return 1;
        std::vector<double> inChild(kIndices);
        if (kova_index_to_mz(handle, 1, indices.data(), inChild.data(), kIndices) != 1u || inChild != masses) return 4;
        if (rawScans(handle, 1, 0, 3) != kFrameOneWords) return 2;
        const std::uint64_t own = kova_open(path().c_str(), 0);
        if (own == 0 || rawScans(own, 1, 0, 3) != kFrameOneWords) return 3;
        kova_close(own);
        return 0;
      },
      60s);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rawScans(handle, 1, 0, 3), kFrameOneWords);
  kova_close(handle);
  kova_set_num_threads(0);
}

// How the reads of one process went: those that failed, and those that gave
// other bytes than the parent read before the fork.
struct ReadTally {
  int failed = 0;
  int wrong = 0;
};

// The parent reads items 1 to `items` once, forks children, and then it and
// they all read every item several times at once through what the parent had
// open. `readItem(i)` gives the bytes of item i, or nothing when the read fails.
// The processes share the binary file's open description and so its offset,
// which none of their reads may depend on.
template <class ReadItem>
void expectReadsAtOnceAgree(int items, const ReadItem& readItem) {
  constexpr int kChildren = 3;
  constexpr int kRounds = 4;
  constexpr auto kChildDeadline = 30s;
  using Item = decltype(readItem(1));
  std::vector<Item> before;
  for (int i = 1; i <= items; ++i) {
    before.push_back(readItem(i));
    ASSERT_FALSE(before.back().empty()) << "item " << i;
  }
  const auto readAll = [&] {
    ReadTally tally;
    for (int round = 0; round < kRounds; ++round)
      for (int i = 1; i <= items; ++i) {
        const Item item = readItem(i);
        if (item.empty())
          ++tally.failed;
        else if (item != before[static_cast<std::size_t>(i - 1)])
          ++tally.wrong;
      }
    return tally;
  };
  int ready[2];
  int go[2];
  int tallies[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(tallies), 0);
  std::vector<std::thread> children;
  // Reserved, so that the parent frees no memory while a child is being forked.
  children.reserve(kChildren);
  for (int c = 0; c < kChildren; ++c) {
    children.emplace_back([&] {
      EXPECT_EQ(kova_api_test::runForked(
                    [&] {
                      close(go[1]);
                      char byte = 1;
                      // The read ends when the parent closes its end of the pipe.
                      if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 0) return 1;
                      const ReadTally tally = readAll();
                      return write(tallies[1], &tally, sizeof tally) == sizeof tally ? 0 : 1;
                    },
                    kChildDeadline),
                0);
    });
    // One fork at a time, while the parent's other threads only wait for their
    // children. A child that never reports (the fork failed) ends the forking.
    pollfd reported{ready[0], POLLIN, 0};
    char byte = 0;
    if (poll(&reported, 1, static_cast<int>(std::chrono::milliseconds(kChildDeadline).count())) != 1 ||
        read(ready[0], &byte, 1) != 1) {
      ADD_FAILURE() << "child " << c << " did not start";
      break;
    }
  }
  close(go[1]);
  const ReadTally parent = readAll();
  for (auto& child : children) child.join();
  close(tallies[1]);  // so that a tally missing from a child ends the read below
  EXPECT_EQ(parent.failed, 0) << "parent";
  EXPECT_EQ(parent.wrong, 0) << "parent";
  for (int c = 0; c < kChildren; ++c) {
    ReadTally child;
    if (read(tallies[0], &child, sizeof child) != static_cast<ssize_t>(sizeof child)) {
      ADD_FAILURE() << "no tally from child " << c;
      break;
    }
    EXPECT_EQ(child.failed, 0) << "child " << c;
    EXPECT_EQ(child.wrong, 0) << "child " << c;
  }
  for (const int end : {ready[0], ready[1], go[0], tallies[0]}) close(end);
}

TEST_F(Host, AParentAndItsChildrenReadFramesThroughOneHandleAtOnce) {
  constexpr int kFrames = 300;
  constexpr std::uint32_t kScans = 20;
  kova_test::Analysis analysis;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    auto& scans = analysis.frames.emplace_back().scans;
    scans.resize(kScans);
    for (std::uint32_t s = 0; s < kScans; ++s)
      for (std::uint32_t p = 0; p <= (f + s) % 9; ++p) scans[s].push_back({100 + 50 * p + f, 1 + s + p * f});
  }
  kova_test::writeAnalysis(folder_, analysis);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  expectReadsAtOnceAgree(kFrames, [&](int frame) { return rawScans(handle, frame, 0, kScans); });
  kova_close(handle);
}

// A spectrum-only handle reads the line part and then the profile part of a
// frame, the second without a seek, since the stream already stands there.
TEST_F(Host, AParentAndItsChildrenReadSpectraThroughOneHandleAtOnce) {
  constexpr int kFrames = 300;
  kova_test::QelAnalysis analysis;
  for (int f = 0; f < kFrames; ++f) {
    auto& frame = analysis.frames.emplace_back();
    for (int p = 0; p <= f % 13; ++p) {
      frame.positions.push_back(100.0 + 10.0 * p + 0.001 * f);
      frame.intensities.push_back(static_cast<float>(1 + p + f));
      frame.widths.push_back(0.01f * static_cast<float>(1 + p));
    }
    for (int i = 0; i < 40 + f % 17; ++i) frame.profile.push_back(static_cast<std::uint32_t>((i * 7 + f) % 23));
  }
  kova_test::writeQelAnalysis(folder_, analysis);
  const std::uint64_t handle = qel_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << kova_api_test::lastError(qel_get_last_error_string);
  expectReadsAtOnceAgree(kFrames, [&](int frame) {
    const auto& stored = analysis.frames[static_cast<std::size_t>(frame - 1)];
    const auto peaks = static_cast<std::int32_t>(stored.positions.size());
    const auto points = static_cast<std::int32_t>(stored.profile.size());
    std::vector<double> positions(stored.positions.size());
    std::vector<float> intensities(positions.size());
    std::vector<float> widths(positions.size());
    std::vector<std::uint32_t> profile(stored.profile.size());
    std::string bytes;
    if (qel_read_line_spectrum_with_width_v2(handle, frame, positions.data(), intensities.data(), widths.data(),
                                             peaks) != peaks ||
        qel_read_profile_spectrum_v2(handle, frame, profile.data(), points) != points)
      return bytes;
    const auto append = [&](const auto& values) {
      bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof values[0]);
    };
    append(positions);
    append(intensities);
    append(widths);
    append(profile);
    return bytes;
  });
  qel_close(handle);
}

// A child may go on with a projection handle whose job had completed in the
// parent. The parent's worker does not exist there, and fork() recycled its
// thread record: the threads that the child starts next, its team's workers,
// take it over, so a join on the parent's worker waits on one of them for ever
// or frees a stack twice.
TEST_F(Host, ChildrenCloseOrRestartAProjectionWhoseJobCompletedBeforeTheFork) {
#if defined(__SANITIZE_THREAD__)
  // The sanitizer keeps the parent's record of its threads in the child and
  // ends the child with a report on the worker that the child must not join.
  GTEST_SKIP() << "the thread sanitizer reports the parent's worker as a thread that the child leaks";
#endif
  constexpr int kChildren = 20;
  constexpr int kFrames = 40;
  constexpr std::uint32_t kIndices = 200000;
  kova_test::writeAnalysis(folder_, projection_test::evenFrames(kFrames, [](int frame) { return 10 * frame; }));
  const projection_test::Ranges ranges = {0.5, kFrames + 0.5, 0.2, 3.0, 400.0, 600.0};
  const std::uint64_t projection = kova_vis_open(path().c_str(), 0);
  ASSERT_NE(projection, 0u) << projection_test::lastError();
  const auto rtMzImage = [&] {
    std::vector<float> image(kova_vis_get_image_rt_mz(projection, KOVA_VIS_LINEAR, nullptr, 0));
    const auto size = static_cast<std::uint32_t>(image.size());
    if (size == 0 || kova_vis_get_image_rt_mz(projection, KOVA_VIS_LINEAR, image.data(), size) != size) image.clear();
    return image;
  };
  const auto startJob = [&] {
    return kova_vis_calculate_async(projection, ranges.data(), projection_test::kSmallImages.data()) != 0;
  };
  const auto runJob = [&] { return startJob() && kova_vis_wait_complete(projection) == 1u; };
  ASSERT_TRUE(runJob()) << projection_test::lastError();
  const std::vector<float> image = rtMzImage();
  ASSERT_THAT(image, ::testing::Contains(::testing::Gt(0.0f)));

  // Enough values for the child's new workers to join the conversion.
  const auto convertOnATeam = [&] {
    kova_set_num_threads(4);
    const std::uint64_t own = kova_open(path().c_str(), 0);
    std::vector<double> values(kIndices, 1000.0);
    const bool converted = own != 0 && kova_index_to_mz(own, 1, values.data(), values.data(), kIndices) == 1u;
    kova_close(own);
    return converted;
  };
  const struct {
    const char* name;
    std::function<int()> useProjection;
  } cases[] = {
      {"closes it",
       [&] {
         kova_vis_close(projection);
         return 0;
       }},
      {"starts a job on it, waits for it, starts and cancels another and closes it",
       [&] {
         if (!runJob()) return 3;
         const projection_test::JobState state = projection_test::stateOf(projection);
         if (state.id != 2 || state.progress != 1.0f || state.completed != 1) return 4;
         if (rtMzImage() != image) return 5;
         // The child's own worker is joined: a cancel waits for it to end.
         if (!startJob() || kova_vis_cancel(projection) != 1u) return 6;
         const projection_test::JobState cancelled = projection_test::stateOf(projection);
         if (cancelled.id != 3 || cancelled.progress != 1.0f || cancelled.completed != 1) return 7;
         kova_vis_close(projection);
         return 0;
       }},
  };
  for (const auto& c : cases) {
    for (int child = 1; child <= kChildren; ++child) {
      const int status = kova_api_test::runForked([&] { return convertOnATeam() ? c.useProjection() : 2; }, 15s);
      if (status == 0) continue;
      ADD_FAILURE() << "child " << child << " that " << c.name
                    << (status == -1 ? " hung or crashed" : " failed with status " + std::to_string(status));
      break;
    }
  }
  kova_vis_close(projection);
}

// Whatever the parent's other threads hold inside the library at the fork
// (a lock of the database engine's allocator, of a file it has open, the lock
// of stack captures), the child must not wait for it.
TEST_F(Host, ChildrenForkedWhileOtherThreadsOpenAndConvertOpenAndConvertToo) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator keeps locks of its own, which a child can find
  // held by a parent thread that was allocating.
  GTEST_SKIP() << "the address sanitizer's runtime does not hold its allocator's locks across fork()";
#endif
  constexpr int kForks = 40;
  constexpr int kBusyThreads = 8;
  constexpr int kFailingThreads = 2;
  kova_test::Analysis analysis = twoFrames();
  analysis.frames.emplace_back().scans = {{{4, 6}}, {{5, 7}}};
  kova_test::writeAnalysis(folder_, analysis);
  const std::vector<double> indices = {0.5, 1000.25, 65000, 123456.75};
  const auto convertAndRead = [&] {
    std::vector<std::vector<double>> masses;
    std::vector<std::vector<std::uint32_t>> scans;
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    if (handle == 0) return std::pair(masses, scans);
    for (std::int64_t frame = 1; frame <= 3; ++frame) {
      std::vector<double>& converted = masses.emplace_back(indices.size());
      if (kova_index_to_mz(handle, frame, indices.data(), converted.data(), indices.size()) != 1u) converted.clear();
      scans.push_back(rawScans(handle, frame, 0, 1));
    }
    kova_close(handle);
    return std::pair(masses, scans);
  };
  // A failed open captures the stack where it throws, and reads no database.
  const std::string missing = (folder_ / "missing").string();
  const auto failToOpen = [&] { return kova_open(missing.c_str(), 0) == 0u ? frameError() : std::string(); };
  const auto expected = convertAndRead();
  ASSERT_THAT(expected.first, ::testing::AllOf(SizeIs(3), Each(SizeIs(indices.size())))) << frameError();
  ASSERT_EQ(expected.second[2], (std::vector<std::uint32_t>{1, 4, 6}));

  const std::string failure = failToOpen();
  ASSERT_THAT(failure, HasSubstr("does not exist"));

  kova_api_test::BusyReaders readers(folder_, kBusyThreads);
  std::vector<std::jthread> failers;
  failers.reserve(kFailingThreads);
  for (int t = 0; t < kFailingThreads; ++t) {
    failers.emplace_back([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) failToOpen();
    });
  }
  const auto child = [&] { return convertAndRead() == expected && failToOpen() == failure ? 0 : 1; };
  for (int fork = 1; fork <= kForks; ++fork) {
    // Every thread has gone round once more, so each is somewhere inside a
    // loop of calls when the next child is made.
    readers.waitForRounds(fork);
    const int status = kova_api_test::runForked(child, 15s);
    ASSERT_EQ(status, 0) << "child " << fork << (status == -1 ? " hung or crashed" : " read other values");
  }
}

// A thread of the host may be inside the same database engine at the fork,
// holding the engine's locks in the engine's own order: naming a temporary
// file holds the file table's lock while it draws random numbers. The fork
// must wait for that thread, not hold the lock of the random numbers against
// it. The whole trial runs in a child of its own, so that a parent stuck in
// fork() fails the test instead of hanging it.
TEST_F(Host, AForkWaitsForAHostThreadThatNamesATemporaryFileInTheSameEngine) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer cannot start threads in a child forked from a threaded process";
#endif
  sqlite3_mutex* const fileTable = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_VFS1);
  sqlite3_mutex* const randomNumbers = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_PRNG);
  sqlite3_mutex* const sharedCacheOpen = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_OPEN);
  ASSERT_NE(fileTable, nullptr);
  const auto forkWhileTheHostNamesAFile = [&] {
    std::atomic<bool> holding{false};
    std::thread host([&] {
      sqlite3_mutex_enter(fileTable);
      holding.store(true);
      // The fork has begun to take the engine's locks once the first of them
      // is held. A fork in the wrong order takes the lock of the random
      // numbers next, well within the pause; in the engine's order it waits
      // for the file table first, however long the pause.
      while (sqlite3_mutex_try(sharedCacheOpen) == SQLITE_OK) {
        sqlite3_mutex_leave(sharedCacheOpen);
        std::this_thread::yield();
      }
      std::this_thread::sleep_for(50ms);
      sqlite3_mutex_enter(randomNumbers);
      sqlite3_mutex_leave(randomNumbers);
      sqlite3_mutex_leave(fileTable);
    });
    while (!holding.load()) std::this_thread::yield();
    const int status = kova_api_test::runForked([] { return 0; }, 15s);
    host.join();
    return status;
  };
  EXPECT_EQ(kova_api_test::runForked(forkWhileTheHostNamesAFile, 30s), 0) << "the fork hung";
}

// Another process holds an exclusive lock on the analysis database for a
// moment; the library waits for it rather than failing.
TEST_F(Host, ADatabaseLockedByAnotherProcessForAMomentIsWaitedFor) {
  constexpr auto kHeld = 700ms;
  const std::string database = (folder_ / "analysis.mox").string();
  const auto lockFor = [&](int ready) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return 1;
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
    const char byte = 1;
    if (write(ready, &byte, 1) != 1) return 3;
    std::this_thread::sleep_for(kHeld);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
  };
  const auto whileLocked = [&](auto&& body) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::thread holder([&] { EXPECT_EQ(kova_api_test::runForked([&] { return lockFor(pipeEnds[1]); }, 30s), 0); });
    char byte = 0;
    ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    body();
    EXPECT_GE(std::chrono::steady_clock::now() - start, kHeld / 2);
    holder.join();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
  };
  std::uint64_t handle = 0;
  whileLocked([&] { handle = kova_open(path().c_str(), 0); });
  ASSERT_NE(handle, 0u) << frameError();
  // Frame 2 has not been looked up yet: its row is read under the lock.
  whileLocked([&] { EXPECT_THAT(rawScans(handle, 2, 0, 1), ElementsAre(2, 7, 8, 3, 4)) << frameError(); });
  kova_close(handle);
}

TEST_F(Host, ClosingProjectionsMidJobLeavesNoThreadOrDescriptorBehind) {
  constexpr int kFrames = 2000;
  constexpr int kCloses = 30;
  kova_test::Analysis analysis;
  for (int i = 0; i < kFrames; ++i) analysis.frames.emplace_back().scans = {{{1000u + i % 50, 10}}, {}};
  kova_test::writeAnalysis(folder_, analysis);
  const double ranges[6] = {0.0, kFrames + 1.0, 0.2, 3.0, 100.0, 1500.0};
  const std::uint32_t sides[6] = {64, 64, 64, 64, 64, 64};
  // One projection first, so that whatever the library keeps for the process exists.
  const std::uint64_t first = kova_vis_open(path().c_str(), 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(kova_vis_calculate_async(first, ranges, sides), 0);
  ASSERT_EQ(kova_vis_wait_complete(first), 1u);
  kova_vis_close(first);
  const std::size_t threads = kova_api_test::runningThreads();
  const std::size_t descriptors = kova_api_test::openDescriptors();
  int closedWhileRunning = 0;
  for (int i = 0; i < kCloses; ++i) {
    const std::uint64_t handle = kova_vis_open(path().c_str(), 0);
    ASSERT_NE(handle, 0u);
    ASSERT_NE(kova_vis_calculate_async(handle, ranges, sides), 0);
    std::uint8_t completed = 1;
    kova_vis_get_state(handle, nullptr, nullptr, &completed);
    if (completed == 0) ++closedWhileRunning;
    kova_vis_close(handle);
  }
  EXPECT_GT(closedWhileRunning, 0);
  EXPECT_EQ(kova_api_test::runningThreads(), threads);
  EXPECT_EQ(kova_api_test::openDescriptors(), descriptors);
}

}  // namespace
