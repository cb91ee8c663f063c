#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "kovadata/kovadata.h"

namespace {

using kova_api_test::AnalysisTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string frameError() { return kova_api_test::lastError(kova_get_last_error_string); }

struct Trace {
  std::vector<std::int64_t> frames;
  std::vector<std::uint64_t> sums;
  auto operator<=>(const Trace&) const = default;
};

// The client side of an extraction: hands out `jobs` in order and collects
// every trace by job id. `generatorCode` is returned in place of the job at
// position `failAt`; the sink answers `sinkCode`.
struct Client {
  std::vector<KovaChromatogramJob> jobs;
  std::size_t failAt = std::numeric_limits<std::size_t>::max();
  std::uint32_t generatorCode = 2;
  std::uint32_t sinkCode = 1;
  std::uint64_t readsScansOf = 0;  // a handle whose frame 1 every callback reads

  std::size_t handedOut = 0;
  std::size_t generatorCalls = 0;
  std::size_t delivered = 0;
  std::size_t mostOutstanding = 0;  // jobs handed out but not yet delivered
  std::map<std::int64_t, std::vector<Trace>> traces;

  static std::uint32_t generate(KovaChromatogramJob* job, void* data) {
    auto& client = *static_cast<Client*>(data);
    client.useHandle();
    ++client.generatorCalls;
    if (client.handedOut == client.failAt) return client.generatorCode;
    if (client.handedOut == client.jobs.size()) return 2;
    *job = client.jobs[client.handedOut++];
    client.mostOutstanding = std::max(client.mostOutstanding, client.handedOut - client.delivered);
    return 1;
  }

  static std::uint32_t collect(std::int64_t id, std::uint32_t count, const std::int64_t* frames,
                               const std::uint64_t* sums, void* data) {
    auto& client = *static_cast<Client*>(data);
    client.useHandle();
    ++client.delivered;
    client.traces[id].push_back({{frames, frames + count}, {sums, sums + count}});
    return client.sinkCode;
  }

  void useHandle() const {
    // Frame 1's first scan of the small run: a count and two peaks.
    std::uint32_t words[5] = {};
    if (readsScansOf != 0) {
      EXPECT_EQ(kova_read_scans_v2(readsScansOf, 1, 0, 1, words, sizeof words), 20u);
    }
  }

  std::uint32_t run(std::uint64_t handle) { return kova_extract_chromatograms(handle, generate, collect, this); }
};

KovaChromatogramJob job(std::int64_t id, double timeBegin, double timeEnd, double mzMin, double mzMax, double ook0Min,
                        double ook0Max) {
  return {id, timeBegin, timeEnd, mzMin, mzMax, ook0Min, ook0Max};
}

double convert(std::uint64_t handle, std::int64_t frame, double value,
               uint32_t (*conversion)(uint64_t, int64_t, const double*, double*, uint32_t)) {
  double out = kNaN;
  EXPECT_EQ(conversion(handle, frame, &value, &out, 1), 1u) << frameError();
  return out;
}

// The scans of a whole frame, as kova_read_scans_v2 lays them out: per scan
// its (index, intensity) pairs.
std::vector<kova_test::Scan> readFrame(std::uint64_t handle, std::int64_t frame, std::uint32_t scanCount) {
  const std::uint32_t size = kova_read_scans_v2(handle, frame, 0, scanCount, nullptr, 0);
  std::vector<std::uint32_t> words(size / 4);
  EXPECT_EQ(kova_read_scans_v2(handle, frame, 0, scanCount, words.data(), size), size) << frameError();
  std::vector<kova_test::Scan> scans(scanCount);
  std::size_t at = scanCount;
  for (std::uint32_t s = 0; s < scanCount; ++s) {
    const std::uint32_t n = words[s];
    for (std::uint32_t p = 0; p < n; ++p) scans[s].push_back({words[at + p], words[at + n + p]});
    at += 2 * n;
  }
  return scans;
}

struct Ms1Frame {
  std::int64_t id;
  double time;
  std::uint32_t scanCount;
};

// The trace of one job, summed peak by peak from the scans as read, with
// windows from the public conversions.
Trace bruteForce(std::uint64_t handle, const std::vector<Ms1Frame>& framesByTime, const KovaChromatogramJob& job) {
  Trace trace;
  for (const auto& frame : framesByTime) {
    if (!(job.time_begin <= frame.time && frame.time < job.time_end)) continue;
    trace.frames.push_back(frame.id);
    std::uint64_t sum = 0;
    if (job.mz_min <= job.mz_max && job.oneoverk0_min <= job.oneoverk0_max) {
      const double count = frame.scanCount;
      const double firstScan =
          std::clamp(std::floor(convert(handle, frame.id, job.oneoverk0_max, kova_oneoverk0_to_scannum)), 0.0, count);
      const double endScan =
          std::clamp(std::ceil(convert(handle, frame.id, job.oneoverk0_min, kova_oneoverk0_to_scannum)), 0.0, count);
      const double firstIndex = std::floor(convert(handle, frame.id, job.mz_min, kova_mz_to_index));
      const double endIndex = std::ceil(convert(handle, frame.id, job.mz_max, kova_mz_to_index));
      const auto scans = readFrame(handle, frame.id, frame.scanCount);
      for (std::uint32_t s = 0; s < frame.scanCount; ++s)
        for (const auto& peak : scans[s])
          if (firstScan <= s && s < endScan && firstIndex <= peak.index && peak.index < endIndex) sum += peak.intensity;
    }
    trace.sums.push_back(sum);
  }
  return trace;
}

// Random frames: MS1 frames out of id order in time, MS/MS frames between
// them, and some frames accumulated for half the time, which the analysis
// default scales up.
kova_test::Analysis randomAnalysis(std::mt19937& random, int compression, std::vector<Ms1Frame>& framesByTime) {
  constexpr int kFrames = 14;
  constexpr std::uint32_t kScans = 120;
  kova_test::Analysis analysis;
  analysis.compression = compression;
  std::vector<double> times(kFrames);
  for (int i = 0; i < kFrames; ++i) times[i] = 10.0 + 2.5 * i;
  std::shuffle(times.begin(), times.end(), random);
  std::uniform_int_distribution<int> peakCount(0, 25), index(1000, 60000), intensity(1, 5000), coin(0, 3);
  for (int i = 0; i < kFrames; ++i) {
    auto& frame = analysis.frames.emplace_back();
    frame.time = times[i];
    frame.msMsType = i % 5 == 4 ? kova_test::kDromiMsMsFrame : kova_test::kMs1Frame;
    if (coin(random) == 0) frame.accumulationTime = 50;
    frame.scans.resize(kScans);
    for (auto& scan : frame.scans) {
      std::vector<std::uint32_t> indices(peakCount(random));
      for (auto& value : indices) value = index(random);
      std::sort(indices.begin(), indices.end());
      indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
      for (auto value : indices) scan.push_back({value, static_cast<std::uint32_t>(intensity(random))});
    }
    if (frame.msMsType == kova_test::kMs1Frame) framesByTime.push_back({i + 1, frame.time, kScans});
  }
  std::sort(framesByTime.begin(), framesByTime.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return analysis;
}

// Random jobs in order of start, over frames `firstFrame`'s calibration:
// windows from a few indices to the whole frame, starts and ends that often
// fall exactly on frame times, ids shared by pairs of jobs, and reversed or
// NaN windows now and then.
std::vector<KovaChromatogramJob> randomJobs(std::mt19937& random, std::uint64_t handle, std::int64_t firstFrame,
                                            const std::vector<Ms1Frame>& framesByTime, int count) {
  std::uniform_real_distribution<double> time(5, 50), index(500, 62000), width(1, 8000), scan(-10, 130),
      scanWidth(1, 60);
  std::uniform_int_distribution<std::size_t> frame(0, framesByTime.size() - 1);
  std::uniform_int_distribution<int> kind(0, 19);
  std::vector<KovaChromatogramJob> jobs;
  for (int i = 0; i < count; ++i) {
    double begin = kind(random) < 8 ? framesByTime[frame(random)].time : time(random);
    double end = kind(random) < 8 ? framesByTime[frame(random)].time : begin + time(random) / 2;
    const double lowIndex = index(random);
    const double lowScan = scan(random);
    double mzMin = convert(handle, firstFrame, lowIndex, kova_index_to_mz);
    double mzMax = convert(handle, firstFrame, lowIndex + width(random), kova_index_to_mz);
    double ook0Max = convert(handle, firstFrame, lowScan, kova_scannum_to_oneoverk0);
    double ook0Min = convert(handle, firstFrame, lowScan + scanWidth(random), kova_scannum_to_oneoverk0);
    switch (kind(random)) {
      case 0:
        std::swap(mzMin, mzMax);
        break;
      case 1:
        std::swap(ook0Min, ook0Max);
        break;
      case 2:
        mzMax = kNaN;
        break;
      case 3:
        ook0Min = kNaN;
        break;
      case 4:
        end = kNaN;
        break;
      default:
        break;
    }
    jobs.push_back(job(i / 2, begin, end, mzMin, mzMax, ook0Min, ook0Max));
  }
  std::stable_sort(jobs.begin(), jobs.end(), [](auto& a, auto& b) { return a.time_begin < b.time_begin; });
  return jobs;
}

class Chromatograms : public AnalysisTest {};

TEST_F(Chromatograms, EveryJobGetsTheBruteForceSumOfItsWindows) {
  for (int compression : {kova_test::kLzfCompression, kova_test::kZstdCompression}) {
    SCOPED_TRACE(compression);
    std::mt19937 random(20261229 + compression);
    std::vector<Ms1Frame> framesByTime;
    kova_test::writeAnalysis(folder_, randomAnalysis(random, compression, framesByTime));
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    ASSERT_NE(handle, 0u) << frameError();

    Client client;
    client.jobs = randomJobs(random, handle, framesByTime.front().id, framesByTime, 400);
    ASSERT_EQ(client.run(handle), 1u) << frameError();
    EXPECT_EQ(client.delivered, client.jobs.size());

    std::map<std::int64_t, std::vector<Trace>> expected;
    for (const auto& job : client.jobs) expected[job.id].push_back(bruteForce(handle, framesByTime, job));
    std::size_t nonZero = 0;
    for (auto& [id, traces] : expected) {
      SCOPED_TRACE(id);
      for (const auto& trace : traces)
        nonZero += std::count_if(trace.sums.begin(), trace.sums.end(), [](auto s) { return s != 0; });
      std::sort(traces.begin(), traces.end());
      auto& got = client.traces[id];
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, traces);
    }
    // The windows really do catch peaks.
    EXPECT_GT(nonZero, 200u);
    kova_close(handle);
  }
}

class ChromatogramSmallRun : public AnalysisTest {
 protected:
  // MS1 frames 1 to 4 at times 1 to 4, an MS/MS frame at 2.5; frame f holds
  // one scan with the peaks (10, f) and (20, 100 f), and a second, empty scan.
  void SetUp() override {
    AnalysisTest::SetUp();
    kova_test::Analysis analysis;
    for (std::uint32_t f = 1; f <= 4; ++f) analysis.frames.emplace_back().scans = {{{10, f}, {20, 100 * f}}, {}};
    auto& msms = analysis.frames.emplace_back();
    msms.time = 2.5;
    msms.msMsType = kova_test::kDromiMsMsFrame;
    msms.scans = {{{10, 1000}}, {}};
    kova_test::writeAnalysis(folder_, analysis);
    handle_ = kova_open(path().c_str(), 0);
    ASSERT_NE(handle_, 0u) << frameError();
    // Indices 5 to 30 and every scan; indices 15 to 30 hold only the second peak.
    mz5_ = convert(handle_, 1, 5, kova_index_to_mz);
    mz15_ = convert(handle_, 1, 15, kova_index_to_mz);
    mz30_ = convert(handle_, 1, 30, kova_index_to_mz);
  }
  void TearDown() override {
    kova_close(handle_);
    AnalysisTest::TearDown();
  }

  KovaChromatogramJob all(std::int64_t id, double begin, double end) const {
    return job(id, begin, end, mz5_, mz30_, 0.1, 5.0);
  }

  std::uint64_t handle_ = 0;
  double mz5_ = 0, mz15_ = 0, mz30_ = 0;
};

TEST_F(ChromatogramSmallRun, TracesFollowTheTimeWindowsAndTheGeneratorOrder) {
  // The callbacks may use the handle meanwhile.
  Client client;
  client.readsScansOf = handle_;
  client.jobs = {
      all(1, 1, 5),
      all(2, 2, 4),                                 // frame 4 lies at the end: left out
      job(3, 2, 3, mz15_, mz30_, 0.1, 5.0),         // the second peak only
      job(4, 2.5, 9, mz5_, mz5_ + 1e-9, 0.1, 5.0),  // no peak inside
      all(5, 3, 3),                                 // an empty time window
      all(6, 3, 9),
      all(7, 1.5, 9),  // after a later start: admitted with it
      all(7, 3, 4),    // same id, its own trace
      all(8, 4.5, 9),  // after the last frame
  };
  ASSERT_EQ(client.run(handle_), 1u) << frameError();
  EXPECT_EQ(client.delivered, 9u);
  const auto& t = client.traces;
  EXPECT_THAT(t.at(1), ElementsAre(Trace{{1, 2, 3, 4}, {101, 202, 303, 404}}));
  EXPECT_THAT(t.at(2), ElementsAre(Trace{{2, 3}, {202, 303}}));
  EXPECT_THAT(t.at(3), ElementsAre(Trace{{2}, {200}}));
  EXPECT_THAT(t.at(4), ElementsAre(Trace{{3, 4}, {0, 0}}));
  EXPECT_THAT(t.at(5), ElementsAre(Trace{}));
  EXPECT_THAT(t.at(6), ElementsAre(Trace{{3, 4}, {303, 404}}));
  EXPECT_THAT(t.at(7), ::testing::UnorderedElementsAre(Trace{{3, 4}, {303, 404}}, Trace{{3}, {303}}));
  EXPECT_THAT(t.at(8), ElementsAre(Trace{}));
}

TEST_F(ChromatogramSmallRun, BadWindowsGiveZerosAndLeaveTheOtherJobsAlone) {
  Client client;
  client.jobs = {
      all(9, kNaN, 9),  // does not hold back the jobs after it
      all(1, 1, 9),
      job(2, 1, 9, mz30_, mz5_, 0.1, 5.0),
      job(3, 1, 9, mz5_, mz30_, 5.0, 0.1),
      job(4, 1, 9, kNaN, mz30_, 0.1, 5.0),
      job(5, 1, 9, mz5_, mz30_, 0.1, kNaN),
      job(6, 1, kNaN, mz5_, mz30_, 0.1, 5.0),
      job(7, 1, 9, mz5_, mz30_, 7.0, 9.0),  // beyond every scan
      all(8, 1, 9),
  };
  ASSERT_EQ(client.run(handle_), 1u) << frameError();
  const Trace zeros{{1, 2, 3, 4}, {0, 0, 0, 0}};
  const Trace full{{1, 2, 3, 4}, {101, 202, 303, 404}};
  for (std::int64_t id : {1, 8}) EXPECT_THAT(client.traces.at(id), ElementsAre(full)) << id;
  for (std::int64_t id : {2, 3, 4, 5, 7}) EXPECT_THAT(client.traces.at(id), ElementsAre(zeros)) << id;
  for (std::int64_t id : {6, 9}) EXPECT_THAT(client.traces.at(id), ElementsAre(Trace{})) << id;
}

// A sink that extracts chromatograms of its own on the same thread gets them
// right, and the outer extraction goes on unharmed.
TEST_F(ChromatogramSmallRun, ASinkMayStartAnExtractionOfItsOwn) {
  struct Nesting : Client {
    std::uint64_t handle = 0;
    KovaChromatogramJob innerJob{};
    std::map<std::int64_t, std::vector<Trace>> inner;
    static std::uint32_t collectAndNest(std::int64_t id, std::uint32_t count, const std::int64_t* frames,
                                        const std::uint64_t* sums, void* data) {
      auto& outer = *static_cast<Nesting*>(data);
      if (outer.inner.empty()) {
        Client nested;
        nested.jobs = {outer.innerJob};
        EXPECT_EQ(nested.run(outer.handle), 1u) << frameError();
        outer.inner = nested.traces;
      }
      return collect(id, count, frames, sums, data);
    }
  } client;
  client.handle = handle_;
  client.innerJob = all(5, 2, 4);
  client.jobs = {all(1, 1, 2), all(2, 1, 9)};
  ASSERT_EQ(kova_extract_chromatograms(handle_, Client::generate, Nesting::collectAndNest, &client), 1u)
      << frameError();
  EXPECT_THAT(client.inner.at(5), ElementsAre(Trace{{2, 3}, {202, 303}}));
  EXPECT_THAT(client.traces.at(1), ElementsAre(Trace{{1}, {101}}));
  EXPECT_THAT(client.traces.at(2), ElementsAre(Trace{{1, 2, 3, 4}, {101, 202, 303, 404}}));
}

// Many windows open in the same scans, nested, touching, between and beyond
// the peaks: each sums exactly the peaks inside it, whatever the others hold.
TEST_F(Chromatograms, WindowsSharingAScanEachSumTheirOwnPeaks) {
  // Two identical scans; the peak at index 10 k has intensity 2^k, so every
  // sum names the peaks it took.
  kova_test::Scan scan;
  for (std::uint32_t k = 1; k <= 10; ++k) scan.push_back({10 * k, 1u << k});
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {scan, scan};
  kova_test::writeAnalysis(folder_, analysis);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();

  // Bounds half an index off: a window from a + 0.5 to b + 0.5 rounds
  // outwards to the indices [a, b + 1).
  const struct {
    double low, high;
    std::uint64_t perScan;
  } cases[] = {
      {5.5, 105.5, 2046},                            // every peak
      {24.5, 55.5, (1 << 3) + (1 << 4) + (1 << 5)},  // inside the first
      {14.5, 29.5, 1 << 2},                          // ends just before the next peak
      {29.5, 39.5, 1 << 3},                          // starts where that one ends
      {20.5, 30.5, (1 << 2) + (1 << 3)},             // begins on a peak
      {60.5, 69.5, 1 << 6},                          // ends on a peak, which it leaves out
      {41.5, 48.5, 0},                               // between two peaks
      {0.5, 8.5, 0},                                 // before the first
      {150.5, 300.5, 0},                             // beyond the last
      {5.5, 15.5, 1 << 1},                           // the first one's start, a shorter end
      {99.5, 100.5, 1 << 10},                        // the last peak alone
  };
  Client client;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const double mzMin = convert(handle, 1, cases[i].low, kova_index_to_mz);
    const double mzMax = convert(handle, 1, cases[i].high, kova_index_to_mz);
    client.jobs.push_back(job(static_cast<std::int64_t>(i), 0, 9, mzMin, mzMax, 0.1, 5.0));
  }
  ASSERT_EQ(client.run(handle), 1u) << frameError();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_THAT(client.traces.at(static_cast<std::int64_t>(i)), ElementsAre(Trace{{1}, {2 * cases[i].perScan}}))
        << cases[i].low;
  kova_close(handle);
}

TEST_F(ChromatogramSmallRun, NoJobsMeansNoSinkCall) {
  Client client;
  ASSERT_EQ(client.run(handle_), 1u) << frameError();
  EXPECT_EQ(client.generatorCalls, 1u);
  EXPECT_THAT(client.traces, IsEmpty());
}

TEST_F(ChromatogramSmallRun, FailuresEndTheCallWithTheirTextAndLeaveTheHandleUsable) {
  const struct {
    const char* what;
    std::size_t failAt;
    std::uint32_t generatorCode, sinkCode;
    std::size_t delivered;
    const char* message;
  } cases[] = {
      {"generator error", 0, 0, 1, 0, "Job generator produced an error."},
      {"generator code", 2, 7, 1, 0, "Job generator returned unknown code 7."},
      {"sink error", 99, 2, 0, 1, "Trace delivery callback produced an error."},
      {"sink code", 99, 2, 4000000000u, 1, "Trace delivery callback returned unknown code 4000000000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Client failing;
    failing.jobs = {all(1, 1, 2), all(2, 1, 5), all(3, 3, 5)};
    failing.failAt = c.failAt;
    failing.generatorCode = c.generatorCode;
    failing.sinkCode = c.sinkCode;
    EXPECT_EQ(failing.run(handle_), 0u);
    EXPECT_EQ(frameError(), c.message);
    EXPECT_EQ(failing.delivered, c.delivered);

    Client good;
    good.jobs = {all(1, 2, 4)};
    ASSERT_EQ(good.run(handle_), 1u) << frameError();
    EXPECT_THAT(good.traces.at(1), ElementsAre(Trace{{2, 3}, {202, 303}}));
  }
}

TEST_F(ChromatogramSmallRun, MissingCallbacksAndHandleAreRefusedBeforeAnyCall) {
  Client client;
  client.jobs = {all(1, 1, 2)};
  EXPECT_EQ(kova_extract_chromatograms(handle_, nullptr, nullptr, &client), 0u);
  EXPECT_EQ(frameError(), "Need non-null trace delivery callback.");
  EXPECT_EQ(kova_extract_chromatograms(handle_, nullptr, Client::collect, &client), 0u);
  EXPECT_EQ(frameError(), "Need non-null job generator callback.");
  EXPECT_EQ(kova_extract_chromatograms(0, Client::generate, Client::collect, &client), 0u);
  EXPECT_EQ(frameError(), "Invalid handle: 0.");
  EXPECT_EQ(client.generatorCalls, 0u);
  EXPECT_EQ(client.delivered, 0u);
}

TEST_F(Chromatograms, ADamagedFrameEndsTheCallWithItsText) {
  kova_test::Analysis analysis;
  for (std::uint32_t f = 1; f <= 4; ++f) analysis.frames.emplace_back().scans = {{{10, f}}};
  analysis.frames[2].damage.truncateTo = 6;
  kova_test::writeAnalysis(folder_, analysis);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  std::uint32_t word = 0;
  ASSERT_EQ(kova_read_scans_v2(handle, 3, 0, 1, &word, 4), 0u);
  const std::string damage = frameError();

  const double mz5 = convert(handle, 1, 5, kova_index_to_mz), mz30 = convert(handle, 1, 30, kova_index_to_mz);
  Client client;
  client.jobs = {job(1, 1, 2, mz5, mz30, 0.1, 5), job(2, 1, 9, mz5, mz30, 0.1, 5)};
  EXPECT_EQ(client.run(handle), 0u);
  EXPECT_EQ(frameError(), damage);
  // Job 1 ended before the damaged frame was reached.
  EXPECT_THAT(client.traces.at(1), ElementsAre(Trace{{1}, {1}}));
  EXPECT_EQ(client.traces.count(2), 0u);

  // A frame that no job needs is not decoded.
  Client around;
  around.jobs = {job(1, 1, 3, mz5, mz30, 0.1, 5), job(2, 4, 9, mz5, mz30, 0.1, 5)};
  ASSERT_EQ(around.run(handle), 1u) << frameError();
  EXPECT_THAT(around.traces.at(1), ElementsAre(Trace{{1, 2}, {1, 2}}));
  EXPECT_THAT(around.traces.at(2), ElementsAre(Trace{{4}, {4}}));
  kova_close(handle);
}

// A frame without a calibration fails the call with the text its conversion
// gives, once a job reaches it.
TEST_F(Chromatograms, AMissingCalibrationEndsTheCallWithItsText) {
  const struct {
    bool mz;
    decltype(&kova_index_to_mz) conversion;
  } cases[] = {{true, kova_index_to_mz}, {false, kova_scannum_to_oneoverk0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mz);
    kova_test::Analysis analysis;
    for (std::uint32_t f = 1; f <= 3; ++f) analysis.frames.emplace_back().scans = {{{10, f}}};
    if (c.mz) {
      analysis.frames[2].mzCalibration.reset();
    } else {
      analysis.frames[2].kovaCalibration.reset();
    }
    kova_test::writeAnalysis(folder_, analysis);
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    ASSERT_NE(handle, 0u) << frameError();
    double value = 10, out = 0;
    ASSERT_EQ(c.conversion(handle, 3, &value, &out, 1), 0u);
    const std::string missing = frameError();

    const double mz5 = convert(handle, 1, 5, kova_index_to_mz), mz30 = convert(handle, 1, 30, kova_index_to_mz);
    Client before;
    before.jobs = {job(1, 1, 3, mz5, mz30, 0.1, 5)};
    ASSERT_EQ(before.run(handle), 1u) << frameError();
    EXPECT_THAT(before.traces.at(1), ElementsAre(Trace{{1, 2}, {1, 2}}));
    // Also when the only job reaching the frame has reversed windows.
    for (const auto& reaching : {job(1, 1, 9, mz5, mz30, 0.1, 5), job(1, 1, 9, mz30, mz5, 5, 0.1)}) {
      Client client;
      client.jobs = {reaching};
      EXPECT_EQ(client.run(handle), 0u);
      EXPECT_EQ(frameError(), missing);
    }
    kova_close(handle);
  }
}

// A whole run's worth of short jobs: each is delivered soon after its end,
// so the jobs held at once stay few however many there are.
TEST_F(Chromatograms, ManyJobsAreHeldOnlyWhileInProgress) {
  constexpr int kFrames = 40;
  constexpr int kJobs = 100000;
  kova_test::Analysis analysis;
  for (std::uint32_t f = 1; f <= kFrames; ++f) analysis.frames.emplace_back().scans = {{{10, f}, {20, 1}}};
  kova_test::writeAnalysis(folder_, analysis);
  const std::uint64_t handle = kova_open(path().c_str(), 0);
  ASSERT_NE(handle, 0u) << frameError();
  const double mz5 = convert(handle, 1, 5, kova_index_to_mz), mz15 = convert(handle, 1, 15, kova_index_to_mz);

  Client client;
  constexpr int kPerFrame = kJobs / kFrames;
  for (int i = 0; i < kJobs; ++i) {
    const double start = 1 + i / kPerFrame;
    client.jobs.push_back(job(i, start, start + 2, mz5, mz15, 0.1, 5));
  }
  ASSERT_EQ(client.run(handle), 1u) << frameError();
  ASSERT_EQ(client.delivered, static_cast<std::size_t>(kJobs));
  EXPECT_LE(client.mostOutstanding, 5u * kPerFrame);
  for (int i = 0; i < kJobs; i += 997) {
    const std::int64_t first = 1 + i / kPerFrame;
    const Trace expected =
        first == kFrames
            ? Trace{{first}, {static_cast<std::uint64_t>(first)}}
            : Trace{{first, first + 1}, {static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(first + 1)}};
    EXPECT_THAT(client.traces.at(i), ElementsAre(expected)) << i;
  }
  kova_close(handle);
}

}  // namespace
