// Times the shared library through its C interface against the floor: the
// same blocks of the same run read and decompressed directly, in the same
// process. Prints one Markdown table of ratios and memory, then the scaling.
//
//   kova_benchmark ZSTD_RUN LZF_RUN [--repeats N] [--threads N] [--team-only | --loaded N]
//
// --team-only prints only the rows of the conversion team on a quiet machine;
// --loaded N only those of a loaded one, labelled as taken beside N busy
// processes that the caller started.
#include <malloc.h>
#include <omp.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "block_floor.h"
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"
#include "resident_memory.h"
#include "run_catalogue.h"

namespace kova_bench {
namespace {

constexpr double kBytesPerMB = 1e6;
// Calls in one timed run of failingCalls, which divides by this number to get the time of a single
// call.
constexpr int kFailingCalls = 200;
constexpr std::uint32_t kChromatograms = 1000;
// The full width of a window, not the half: at m/z 1000 it is 0.04, so the window reaches 0.02 to
// each side.
constexpr double kChromatogramPpm = 40;
constexpr double kChromatogramMobilityWidth = 0.05;
constexpr std::uint32_t kProjectionRtBins = 500;
constexpr std::uint32_t kProjectionOtherBins = 1000;
constexpr std::size_t kScalingDivisor = 10;

struct Options {
  std::filesystem::path zstdRun;
  std::filesystem::path lzfRun;
  int repeats = 3;
  int threads = 8;
  int busyProcesses = 0;  // more than 0: only the rows of the loaded machine
  bool teamOnly = false;  // only the rows of the team on a quiet machine
};

// One line of a table. seconds and reference are in seconds and memory is in bytes; the printers
// convert them. limit is only the text shown, while limitFactor decides whether the ratio is
// marked as over, so the two must be changed together. A limitFactor of 0 means no limit in
// printRows.
struct Row {
  std::string work;
  double seconds = 0;
  double reference = 0;
  std::string limit;
  double limitFactor = 0;
  std::uint64_t memory = 0;
};

// The same work measured on a tenth of its input and on all of it.
struct ScalingRow {
  std::string work;
  double smallSeconds = 0;
  double fullSeconds = 0;
  std::uint64_t smallMemory = 0;
  std::uint64_t fullMemory = 0;
};

using Clock = std::chrono::steady_clock;

// A steady clock is not moved by changes of the system time. An exception from the work passes
// through, and no time is returned.
template <class Work>
double secondsOf(Work&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of `repeats` runs: the least disturbed by the rest of the machine.
template <class Work>
double bestSeconds(int repeats, Work&& work) {
  // The first run sets the start value, so the work runs at least once, even for repeats below 1.
  // As the same callable runs again and again, it must itself reset whatever it counts.
  double best = secondsOf(work);
  for (int i = 1; i < repeats; ++i) best = std::min(best, secondsOf(work));
  return best;
}

// The library is asked for its most recent error, so fail() has to follow the failing call
// directly, before any other call to the library.
std::string lastError() {
  char text[512];
  kova_get_last_error_string(text, sizeof text);
  return text;
}

// Being noreturn, it can stand where a value would otherwise be needed, and the code after a
// failed check needs no else branch.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + lastError()); }

// An open handle of the kova_ family, closed with the scope.
class Handle {
 public:
  // An id of 0 means that the run could not be opened. Throwing here keeps the destructor from
  // running, so kova_close is not called with 0.
  explicit Handle(const std::filesystem::path& folder) : id_(kova_open(folder.c_str(), 0)) {
    if (id_ == 0) fail("kova_open " + folder.string());
  }
  ~Handle() { kova_close(id_); }
  // A copy would close the same id twice. There is no move either, which is why readScansOnThreads
  // keeps its handles behind unique_ptr.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  std::uint64_t id() const { return id_; }

 private:
  std::uint64_t id_;
};

double floorSeconds(const std::filesystem::path& run, BlockFloor::Layout layout, const std::vector<FrameRow>& frames,
                    int repeats) {
  // The file is opened and the decompression context made before the clock starts, so the floor
  // holds only reading and decompressing.
  BlockFloor floor(run, layout);
  std::uint64_t bytes = 0;
  const double seconds = bestSeconds(repeats, [&] {
    for (const FrameRow& frame : frames) bytes += floor.read(frame);
  });
  // The sum runs over all repeats. It is 0 when the list is empty or no frame in it has a block,
  // and such a floor would make every ratio against it meaningless.
  if (bytes == 0) throw std::runtime_error("the floor read nothing");
  return seconds;
}

// The largest result of kova_read_scans_v2 over the frames, learnt by asking.
std::uint32_t largestScanResult(std::uint64_t handle, const std::vector<FrameRow>& frames) {
  std::uint32_t largest = 0;
  for (const FrameRow& frame : frames) {
    // With a null buffer of length 0 the call returns the bytes that the frame needs. 0 is the
    // mark of a failure; a frame without peaks still needs room for the count of each scan.
    const std::uint32_t size = kova_read_scans_v2(handle, frame.id, 0, frame.numScans, nullptr, 0);
    if (size == 0) fail("kova_read_scans_v2 frame " + std::to_string(frame.id));
    largest = std::max(largest, size);
  }
  return largest;
}

void readEveryFrame(std::uint64_t handle, const std::vector<FrameRow>& frames, std::vector<std::uint32_t>& buffer) {
  // The buffer is counted in words and the call takes bytes: 1,000 words are passed as 4,000. The
  // buffer must fit the largest frame of the list, which is what largestScanResult finds.
  const auto length = static_cast<std::uint32_t>(buffer.size() * sizeof(std::uint32_t));
  for (const FrameRow& frame : frames)
    if (kova_read_scans_v2(handle, frame.id, 0, frame.numScans, buffer.data(), length) == 0)
      fail("kova_read_scans_v2 frame " + std::to_string(frame.id));
}

// What a measurement returns. seconds covers the whole work, except in mobilityOfNewFrames, where
// it is the time per frame, and in failingCalls, where it is the time per call. memory is the
// growth of the resident set in bytes.
struct Measured {
  double seconds = 0;
  std::uint64_t memory = 0;
};

Measured readScansOneHandle(const std::filesystem::path& run, const std::vector<FrameRow>& frames, int repeats) {
  std::vector<std::uint32_t> buffer;
  {
    // The probe is closed and the buffer filled with zeros before the growth is watched, so
    // neither the first handle nor the pages of the caller's buffer are charged to the handle
    // under test.
    Handle probe(run);
    buffer.assign(largestScanResult(probe.id(), frames) / sizeof(std::uint32_t), 0);
  }
  const ResidentGrowth growth;
  // Opened after growth is set up but before the timing: what an open handle holds counts as
  // memory, while the opening itself does not count as time.
  const Handle handle(run);
  const double seconds = bestSeconds(repeats, [&] { readEveryFrame(handle.id(), frames, buffer); });
  return {seconds, growth.peakBytes()};
}

// Runs prepare(t) on `threads` threads, then, once all are prepared, the work
// that each returned; the time is that of the work alone.
template <class Prepare>
double onThreads(int threads, Prepare prepare) {
  // ready counts the team and the calling thread, so nobody passes before every prepare() has
  // ended. go then holds the team back until the clock runs.
  std::latch ready(threads + 1);
  std::latch go(1);
  std::vector<std::thread> team;
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t)
    team.emplace_back([&, t] {
      // Each thread writes only its own slot, and the slots are read after the joins, so no lock
      // is needed.
      auto& error = errors[static_cast<std::size_t>(t)];
      std::function<void()> work;
      try {
        work = prepare(t);
      } catch (...) {
        error = std::current_exception();
      }
      // Reached after a failed prepare() as well; without this count the calling thread would wait
      // forever. The failed thread has an empty work and leaves after go.
      ready.count_down();
      go.wait();
      if (!work) return;
      try {
        work();
      } catch (...) {
        error = std::current_exception();
      }
    });
  ready.arrive_and_wait();
  // The time runs from the release to the last join, so the slowest thread sets it. Each thread
  // destroys its work before it ends, so freeing the captured buffers is part of the time too.
  const double seconds = secondsOf([&] {
    go.count_down();
    for (std::thread& thread : team) thread.join();
  });
  // The first error in thread order is thrown and the rest are dropped. Errors have to be carried
  // over like this because an exception that leaves a std::thread ends the process.
  for (const auto& error : errors)
    if (error) std::rethrow_exception(error);
  return seconds;
}

// Thread t of n takes every n-th frame from the t-th on.
std::vector<FrameRow> shareOf(const std::vector<FrameRow>& frames, int thread, int threads) {
  std::vector<FrameRow> share;
  for (std::size_t i = static_cast<std::size_t>(thread); i < frames.size(); i += static_cast<std::size_t>(threads))
    share.push_back(frames[i]);
  return share;
}

Measured readScansOnThreads(const std::filesystem::path& run, const std::vector<FrameRow>& frames, int threads,
                            std::uint32_t largest) {
  const ResidentGrowth growth;
  // Sized once and never resized, so the reference that each thread keeps to its element stays
  // valid. The handles outlive the team, which leaves their closing out of the time.
  std::vector<std::unique_ptr<Handle>> handles(static_cast<std::size_t>(threads));
  const double seconds = onThreads(threads, [&](int t) -> std::function<void()> {
    auto& handle = handles[static_cast<std::size_t>(t)];
    handle = std::make_unique<Handle>(run);
    // largest is in bytes, hence the division by 4. Share and buffer are made while preparing and
    // are not timed. The lambda is mutable because the reader writes to its captured buffer.
    return [&handle, share = shareOf(frames, t, threads), buffer = std::vector<std::uint32_t>(largest / 4)]() mutable {
      readEveryFrame(handle->id(), share, buffer);
    };
  });
  // The growth of the whole process shared out evenly: 80 MB with 8 threads is reported as 10 MB.
  // Unlike in readScansOneHandle, the result buffers are part of it.
  return {seconds, growth.peakBytes() / static_cast<std::uint64_t>(threads)};
}

double floorOnThreads(const std::filesystem::path& run, const std::vector<FrameRow>& frames, int threads) {
  return onThreads(threads, [&](int t) -> std::function<void()> {
    // Every thread gets its own BlockFloor, since file position and buffers cannot be shared. The
    // shared_ptr is there because std::function needs a callable that can be copied, and a
    // BlockFloor cannot be.
    auto floor = std::make_shared<BlockFloor>(run, BlockFloor::Layout::PerFrameZstd);
    return [floor, share = shareOf(frames, t, threads)] {
      for (const FrameRow& frame : share) floor->read(frame);
    };
  });
}

// The peaks of one frame as kova_read_scans_v2 lays them out.
struct FramePeaks {
  std::vector<double> indices;
  std::vector<std::uint32_t> scanSizes;
};

FramePeaks peaksOf(std::uint64_t handle, const FrameRow& frame) {
  const std::uint32_t bytes = kova_read_scans_v2(handle, frame.id, 0, frame.numScans, nullptr, 0);
  std::vector<std::uint32_t> words(bytes / sizeof(std::uint32_t));
  // The second call must return exactly the size that the first one announced; any other value is
  // treated as a failure, because the words would not be filled as the parsing below expects.
  if (bytes == 0 || kova_read_scans_v2(handle, frame.id, 0, frame.numScans, words.data(), bytes) != bytes)
    fail("kova_read_scans_v2 frame " + std::to_string(frame.id));
  FramePeaks peaks;
  peaks.scanSizes.assign(words.begin(), words.begin() + frame.numScans);
  // The counts of all scans come first, then for each scan its n indices followed by n further
  // words, which are skipped. Counts 2, 0, 3 start at word 3: indices in words 3 and 4, on to word
  // 7, nothing for the empty scan, indices in words 7 to 9, and the end at word 13.
  std::size_t at = frame.numScans;
  for (std::uint32_t n : peaks.scanSizes) {
    peaks.indices.insert(peaks.indices.end(), words.begin() + static_cast<std::ptrdiff_t>(at),
                         words.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += 2 * std::size_t{n};
  }
  return peaks;
}

// The plain loop: index to flight time, then the root of the quadratic in
// sqrt(m), in the form that stays exact for small c2. The constants are
// worked out once, as a hand-written loop would.
class QuadraticLoop {
 public:
  // With t the flight time less c0, the loop solves c2 * x * x + linear * x = t for x, the root of
  // the mass. The usual formula divides by c2 and subtracts nearly equal numbers when c2 is small;
  // this form does neither. For linear 2, c2 1 and t 8 it gives 16 / (2 + sqrt(4 + 32)) = 2, so
  // the mass is 4. With c2 0 it becomes t / linear.
  explicit QuadraticLoop(const QuadraticCalibration& c)
      : timebase_(c.timebase), offset_(c.delay - c.c0), linear_(std::sqrt(1e12 / c.c1)), quadratic_(4 * c.c2) {}

  void operator()(const std::vector<double>& in, std::vector<double>& out, bool parallel) const {
    // Local copies, because a write through dst could otherwise alias the members and force the
    // compiler to load them again for each value.
    const double timebase = timebase_;
    const double offset = offset_;
    const double linear = linear_;
    const double linearSquared = linear_ * linear_;
    const double quadratic = quadratic_;
    const double* src = in.data();
    double* dst = out.data();
    // OpenMP splits the values into equal contiguous parts. With parallel false the if clause
    // keeps the loop on the calling thread, so both references run the same code. out must be at
    // least as long as in.
    const auto n = static_cast<std::int64_t>(in.size());
#pragma omp parallel for schedule(static) if (parallel)
    for (std::int64_t i = 0; i < n; ++i) {
      const double t = offset + timebase * src[i];
      const double root = 2 * t / (linear + std::sqrt(linearSquared + quadratic * t));
      dst[i] = root * root;
    }
  }

 private:
  double timebase_;
  double offset_;
  double linear_;
  double quadratic_;
};

double plainLoopSeconds(const QuadraticLoop& loop, const std::vector<double>& in, std::vector<double>& out,
                        std::size_t frames, int repeats, bool parallel) {
  return bestSeconds(repeats, [&] {
    // Converts the same input once per frame, which matches the number of values that
    // indexToMzPerFrame converts for the same frames.
    for (std::size_t f = 0; f < frames; ++f) loop(in, out, parallel);
  });
}

Measured indexToMzPerFrame(std::uint64_t handle, const std::vector<FrameRow>& ms1, const std::vector<double>& in,
                           std::vector<double>& out, int repeats) {
  const ResidentGrowth growth;
  const auto count = static_cast<std::uint32_t>(in.size());
  const double seconds = bestSeconds(repeats, [&] {
    // Every frame gets the same indices, so only the frame id changes from call to call and the
    // amount of work stays equal to that of the plain loop.
    for (const FrameRow& frame : ms1)
      if (kova_index_to_mz(handle, frame.id, in.data(), out.data(), count) == 0) fail("kova_index_to_mz");
  });
  return {seconds, growth.peakBytes()};
}

Measured indexToMzPerScan(std::uint64_t handle, const std::vector<FrameRow>& ms1, const FramePeaks& peaks,
                          std::vector<double>& out, int repeats) {
  const ResidentGrowth growth;
  const double seconds = bestSeconds(repeats, [&] {
    for (const FrameRow& frame : ms1) {
      std::size_t at = 0;
      // Walks through the concatenated indices scan by scan. Counts 2, 0, 3 make two calls, one of
      // 2 values from position 0 and one of 3 values from position 2; an empty scan makes none.
      for (std::uint32_t n : peaks.scanSizes) {
        if (n != 0 && kova_index_to_mz(handle, frame.id, peaks.indices.data() + at, out.data() + at, n) == 0)
          fail("kova_index_to_mz");
        at += n;
      }
    }
  });
  return {seconds, growth.peakBytes()};
}

// b is the reference that the differences are divided by. It must be at least as long as a and
// hold no zeros.
double largestRelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]) / std::abs(b[i]));
  return largest;
}

struct MobilityRange {
  double low = 0;
  double high = 0;
};

Measured mobilityOfNewFrames(std::uint64_t handle, const std::vector<FrameRow>& frames, MobilityRange& range,
                             int repeats) {
  // The number of scans is taken from the first frame and used for all of them, so the list must
  // not be empty.
  std::vector<double> scans(frames.front().numScans);
  for (std::size_t s = 0; s < scans.size(); ++s) scans[s] = static_cast<double>(s);
  std::vector<double> mobility(scans.size());
  const ResidentGrowth growth;
  const double seconds = bestSeconds(repeats, [&] {
    for (const FrameRow& frame : frames)
      if (kova_scannum_to_oneoverk0(handle, frame.id, scans.data(), mobility.data(),
                                    static_cast<std::uint32_t>(scans.size())) == 0)
        fail("kova_scannum_to_oneoverk0");
  });
  // Scan numbers may map to rising or falling mobilities, so the two ends are put in order here.
  // The values are those of the last frame converted. The chromatogram windows and the projection
  // use this range later, so this measurement has to come before them.
  range = {std::min(mobility.front(), mobility.back()), std::max(mobility.front(), mobility.back())};
  return {seconds / static_cast<double>(frames.size()), growth.peakBytes()};
}

// The call must return 0, the library's mark of a failure. A success would mean that ordinary work
// was timed instead of the error path, so it stops the benchmark. The time is divided by the
// number of calls, the memory is not.
template <class Call>
Measured failingCalls(Call call, int repeats) {
  const ResidentGrowth growth;
  const double seconds = bestSeconds(repeats, [&] {
    for (int i = 0; i < kFailingCalls; ++i)
      if (call() != 0) throw std::runtime_error("a call on an unknown frame succeeded");
  });
  return {seconds / kFailingCalls, growth.peakBytes()};
}

struct SpectrumCount {
  std::uint64_t spectra = 0;
  std::uint64_t peaks = 0;
};

// Called by the library for each spectrum; userData is the SpectrumCount that centroidedMsMs
// passed in.
void countSpectrum(int64_t, uint32_t numPeaks, const double*, const float*, void* userData) {
  auto* count = static_cast<SpectrumCount*>(userData);
  ++count->spectra;
  count->peaks += numPeaks;
}

Measured centroidedMsMs(const std::filesystem::path& run, const std::vector<std::int64_t>& precursors, int repeats) {
  const ResidentGrowth growth;
  const Handle handle(run);
  SpectrumCount count;
  const double seconds = bestSeconds(repeats, [&] {
    // Reset in every repeat. Otherwise three repeats over 1,000 precursors would count 3,000
    // spectra and the check after the timing would fail.
    count = {};
    if (kova_read_dromi_msms_v2(handle.id(), precursors.data(), static_cast<std::uint32_t>(precursors.size()),
                                countSpectrum, &count) == 0)
      fail("kova_read_dromi_msms_v2");
  });
  if (count.spectra != precursors.size()) throw std::runtime_error("MS/MS: one spectrum per precursor expected");
  return {seconds, growth.peakBytes()};
}

// The state that the two callbacks share through userData: the jobs to hand out, the position of
// the next one and the number of traces returned. The counters are plain integers, so this relies
// on the callbacks not running at the same time.
struct ChromatogramJobs {
  std::vector<KovaChromatogramJob> jobs;
  std::size_t next = 0;
  std::uint64_t delivered = 0;
};

// Hands out one job per call and returns 1, or returns 2 once the list is used up and leaves *job
// untouched.
uint32_t nextJob(KovaChromatogramJob* job, void* userData) {
  constexpr uint32_t kNoMoreJobs = 2;
  auto* jobs = static_cast<ChromatogramJobs*>(userData);
  if (jobs->next == jobs->jobs.size()) return kNoMoreJobs;
  *job = jobs->jobs[jobs->next++];
  return 1;
}

// Only counts the trace; chromatograms() compares the count with the number of jobs.
uint32_t takeTrace(int64_t, uint32_t, const int64_t*, const uint64_t*, void* userData) {
  ++static_cast<ChromatogramJobs*>(userData)->delivered;
  return 1;
}

// Jobs spread evenly over m/z and mobility, every one over the whole run; the
// same start time for all keeps the order the generator must keep.
std::vector<KovaChromatogramJob> chromatogramJobs(std::uint32_t count, double mzLow, double mzHigh,
                                                  MobilityRange mobility) {
  constexpr std::uint32_t kMobilityRows = 10;
  std::vector<KovaChromatogramJob> jobs;
  for (std::uint32_t j = 0; j < count; ++j) {
    // Each job sits in the middle of its slot. For 1,000 jobs over m/z 100 to 1700, job 0 is at
    // 100.8 and job 1 at 102.4.
    const double mz = mzLow + (mzHigh - mzLow) * (j + 0.5) / count;
    // The mobility goes through ten bands and starts again, so jobs 0 and 10 share one. For a
    // range of 0.6 to 1.6, band 0 is centred on 0.65 and band 1 on 0.75.
    const double k0 = mobility.low + (mobility.high - mobility.low) * ((j % kMobilityRows) + 0.5) / kMobilityRows;
    const double halfMz = mz * kChromatogramPpm * 1e-6 / 2;
    jobs.push_back({static_cast<int64_t>(j), 0.0, 1e9, mz - halfMz, mz + halfMz, k0 - kChromatogramMobilityWidth / 2,
                    k0 + kChromatogramMobilityWidth / 2});
  }
  return jobs;
}

Measured chromatograms(const std::filesystem::path& run, const std::vector<KovaChromatogramJob>& jobs, int repeats) {
  const ResidentGrowth growth;
  const Handle handle(run);
  const double seconds = bestSeconds(repeats, [&] {
    // Built anew for every repeat, so that next and delivered start at 0. The copy of the job list
    // is part of the time.
    ChromatogramJobs state{jobs};
    if (kova_extract_chromatograms(handle.id(), nextJob, takeTrace, &state) == 0) fail("kova_extract_chromatograms");
    if (state.delivered != jobs.size()) throw std::runtime_error("chromatograms: one trace per job expected");
  });
  return {seconds, growth.peakBytes()};
}

Measured projection(const std::filesystem::path& run, const double (&ranges)[6], int repeats) {
  const std::uint32_t sides[6] = {kProjectionRtBins,    kProjectionOtherBins, kProjectionRtBins,
                                  kProjectionOtherBins, kProjectionRtBins,    kProjectionOtherBins};
  const ResidentGrowth growth;
  const std::uint64_t handle = kova_vis_open(run.c_str(), 0);
  if (handle == 0) throw std::runtime_error("kova_vis_open failed");
  const double seconds = bestSeconds(repeats, [&] {
    // The calculation only starts here and goes on in the background, so the wait belongs inside
    // the timing. If the start fails, the wait is skipped.
    if (kova_vis_calculate_async(handle, ranges, sides) == 0 || kova_vis_wait_complete(handle) == 0) {
      // This handle is a bare id without a guard, and the throw would skip the close after the
      // timing.
      kova_vis_close(handle);
      throw std::runtime_error("projection failed");
    }
  });
  kova_vis_close(handle);
  return {seconds, growth.peakBytes()};
}

// Rounds to the given number of decimals: 1.239 with 2 digits becomes 1.24. The returned string is
// a temporary, so c_str() on it may be used only within the same statement, as the printf calls
// do.
std::string fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// The calls of one team size: the wall time of each call and the CPU time of
// the whole process over all of them (the team's idle workers included).
struct CallTimes {
  std::vector<double> seconds;
  double cpuSeconds = 0;
  void add(const CallTimes& more) {
    seconds.insert(seconds.end(), more.seconds.begin(), more.seconds.end());
    cpuSeconds += more.cpuSeconds;
  }
  // Sorts a copy, so the recorded order stays as it is. For an even number of calls it takes the
  // upper of the two middle values, index 100 of 200. There must be at least one call.
  double median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  // CPU time adds up over the threads, so with a team it can be larger than the wall time of the
  // call: eight threads busy for 1 ms cost 8 ms.
  double cpuPerCall() const { return cpuSeconds / static_cast<double>(seconds.size()); }
};

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

CallTimes timeCalls(std::uint64_t handle, std::int64_t frame, const std::vector<double>& in, std::vector<double>& out,
                    int calls) {
  CallTimes times;
  const auto count = static_cast<std::uint32_t>(in.size());
  // Read once before and once after all the calls, not around each one, so the CPU time also holds
  // what the threads spend between calls.
  const double cpuStart = processCpuSeconds();
  for (int c = 0; c < calls; ++c)
    times.seconds.push_back(secondsOf([&] {
      if (kova_index_to_mz(handle, frame, in.data(), out.data(), count) == 0) fail("kova_index_to_mz");
    }));
  times.cpuSeconds = processCpuSeconds() - cpuStart;
  return times;
}

// One thread and the team of every hardware thread, in alternating rounds so
// that both see the same machine.
struct TeamAgainstOne {
  CallTimes one;
  CallTimes team;
};

TeamAgainstOne teamAgainstOne(std::uint64_t handle, std::int64_t frame, const std::vector<double>& in, int calls) {
  constexpr int kRounds = 5;
  constexpr int kWarmUp = 3;
  // hardware_concurrency returns 0 when the number is unknown; the team is then a single thread.
  const auto hardware = static_cast<std::uint32_t>(std::max(1u, std::thread::hardware_concurrency()));
  // Filled with zeros here, so the pages already exist when the first call is timed.
  std::vector<double> out(in.size());
  TeamAgainstOne result;
  for (int round = 0; round < kRounds; ++round) {
    kova_set_num_threads(1);
    // The results of the warm-up calls are dropped: they absorb the change to another number of
    // threads, which would otherwise weigh on the first timed calls.
    timeCalls(handle, frame, in, out, kWarmUp);
    // The calls are split over the rounds by integer division, 200 into 40 and 50 into 10. Fewer
    // than five calls would leave nothing to take a median of.
    result.one.add(timeCalls(handle, frame, in, out, calls / kRounds));
    kova_set_num_threads(hardware);
    timeCalls(handle, frame, in, out, kWarmUp);
    result.team.add(timeCalls(handle, frame, in, out, calls / kRounds));
  }
  return result;
}

// The frame's indices repeated to `count` values.
std::vector<double> indicesOfCount(const std::vector<double>& frame, std::size_t count) {
  std::vector<double> values(count);
  // Indices 5, 7, 9 stretched to five values become 5, 7, 9, 5, 7. The frame must have at least
  // one index, as the modulus would otherwise be zero.
  for (std::size_t i = 0; i < count; ++i) values[i] = frame[i % frame.size()];
  return values;
}

// The first field of the file is the average over one minute. If the file cannot be read, the text
// stays empty and the benchmark goes on.
std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string oneMinute;
  file >> oneMinute;
  return oneMinute;
}

void printTeamRows(const std::vector<Row>& rows, const std::string& machine) {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  std::printf("\nThe team of all %u hardware threads against one thread, %s (load average %s):\n\n", hardware,
              machine.c_str(), loadAverage().c_str());
  std::printf("| Row | Team | One thread | Ratio | At most |\n|---|---:|---:|---:|---|\n");
  for (const Row& row : rows) {
    // The reference is the time of one thread, so 0.35 means that the team needs 35 percent of it.
    // Every row given to this function has a limit, so unlike printRows it has no case for a
    // factor of 0.
    const double ratio = row.seconds / row.reference;
    std::printf("| %s | %s ms | %s ms | %s%s | %s |\n", row.work.c_str(), fixed(row.seconds * 1e3, 3).c_str(),
                fixed(row.reference * 1e3, 3).c_str(), fixed(ratio, 2).c_str(),
                ratio > row.limitFactor ? " (over)" : "", row.limit.c_str());
  }
}

constexpr std::size_t kSmallCall = 100000;
constexpr std::size_t kLargeCall = 1000000;
// Both numbers of calls divide evenly by the five rounds of teamAgainstOne, so no call is lost.
constexpr int kSmallCalls = 200;
constexpr int kLargeCalls = 50;

// Compares wall time, by the median so that a few disturbed calls do not decide. On a loaded
// machine a team waits for whichever of its threads gets a processor last, and the limit bounds
// that loss at 1.5 times the time of one thread.
void loadedTeamRows(std::uint64_t handle, const FrameRow& frame, const std::vector<double>& indices, int busy) {
  std::vector<Row> rows;
  for (const auto& [count, calls] : {std::pair{kSmallCall, kSmallCalls}, std::pair{kLargeCall, kLargeCalls}}) {
    const TeamAgainstOne t = teamAgainstOne(handle, frame.id, indicesOfCount(indices, count), calls);
    rows.push_back({"loaded machine, " + std::to_string(count) + " values, median ms a call", t.team.median(),
                    t.one.median(), "1.5 x", 1.5});
  }
  printTeamRows(rows, "beside " + std::to_string(busy) + " busy processes");
}

// Judges the team twice: by the CPU time it spends at both sizes, and by the wall time it saves on
// the large call.
void quietTeamRows(std::uint64_t handle, const FrameRow& frame, const std::vector<double>& indices) {
  std::vector<Row> rows;
  std::vector<TeamAgainstOne> measured;
  for (const auto& [count, calls] : {std::pair{kSmallCall, kSmallCalls}, std::pair{kLargeCall, kLargeCalls}}) {
    const TeamAgainstOne t = teamAgainstOne(handle, frame.id, indicesOfCount(indices, count), calls);
    rows.push_back({"quiet machine, " + std::to_string(count) + " values, CPU ms of the process a call",
                    t.team.cpuPerCall(), t.one.cpuPerCall(), "2 x", 2});
    measured.push_back(t);
  }
  // measured.back() is the large call only because the loop above takes that size last; another
  // order would put the wrong numbers under this label.
  rows.push_back({"quiet machine, " + std::to_string(kLargeCall) + " values, median ms a call",
                  measured.back().team.median(), measured.back().one.median(), "0.35 x", 0.35});
  printTeamRows(rows, "no load started");
}

// The growth of the resident set from before the arrays were made to after
// they were converted on the team and freed: what the library keeps.
double keptAfterALargeCall(std::uint64_t handle, const FrameRow& frame, const std::vector<double>& indices,
                           std::size_t count) {
  const auto hardware = static_cast<std::uint32_t>(std::max(1u, std::thread::hardware_concurrency()));
  kova_set_num_threads(hardware);
  // Gives free heap pages back before the first reading. Pages left from earlier work could
  // otherwise be reused by the arrays and hide part of the growth.
  malloc_trim(0);
  const std::uint64_t before = residentBytes();
  {
    const std::vector<double> in = indicesOfCount(indices, count);
    std::vector<double> out(count);
    if (kova_index_to_mz(handle, frame.id, in.data(), out.data(), static_cast<std::uint32_t>(count)) == 0)
      fail("kova_index_to_mz");
  }
  const std::uint64_t after = residentBytes();
  // The set may also have shrunk, and the unsigned subtraction would then wrap to a huge number.
  return after > before ? static_cast<double>(after - before) : 0.0;
}

void printRows(const std::vector<Row>& rows) {
  std::printf("| Work | Time (ms) | Reference (ms) | Ratio | At most | Memory of one handle (MB) |\n");
  std::printf("|---|---:|---:|---:|---|---:|\n");
  for (const Row& row : rows) {
    const double ratio = row.seconds / row.reference;
    const bool over = row.limitFactor > 0 && ratio > row.limitFactor;
    std::printf("| %s | %s | %s | %s%s | %s | %s |\n", row.work.c_str(), fixed(row.seconds * 1e3, 3).c_str(),
                fixed(row.reference * 1e3, 3).c_str(), fixed(ratio, 2).c_str(), over ? " (over)" : "",
                row.limit.c_str(), fixed(static_cast<double>(row.memory) / kBytesPerMB, 1).c_str());
  }
}

void printScaling(const std::vector<ScalingRow>& rows) {
  std::printf(
      "\n| Ten times the work | Time, 1/10 (ms) | Time, all (ms) | Growth | Memory, 1/10 (MB) | Memory, all (MB) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  // A growth near 10 means that the time rises in proportion to the work; a fixed cost that both
  // sizes pay pulls it below 10.
  for (const ScalingRow& row : rows)
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.work.c_str(), fixed(row.smallSeconds * 1e3, 2).c_str(),
                fixed(row.fullSeconds * 1e3, 2).c_str(), fixed(row.fullSeconds / row.smallSeconds, 1).c_str(),
                fixed(static_cast<double>(row.smallMemory) / kBytesPerMB, 1).c_str(),
                fixed(static_cast<double>(row.fullMemory) / kBytesPerMB, 1).c_str());
}

template <class T>
std::vector<T> firstTenth(const std::vector<T>& all) {
  // Rounds down: 1,234 entries give 123, and fewer than ten give an empty list.
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / kScalingDivisor)};
}

Row measuredRow(std::string work, const Measured& m, double reference, std::string limit, double factor) {
  return {std::move(work), m.seconds, reference, std::move(limit), factor, m.memory};
}

// 20 million doubles are 160 MB in each of the two arrays, ten times the limit, so an array still
// held after the call would stand out clearly.
constexpr std::size_t kKeptCall = 20000000;
constexpr double kKeptLimitMB = 16;

void printKept(std::uint64_t handle, const FrameRow& frame, const std::vector<double>& indices) {
  const double kept = keptAfterALargeCall(handle, frame, indices, kKeptCall) / kBytesPerMB;
  std::printf("\nMemory kept after converting %zu values on the team and freeing the arrays: %s MB%s (at most %s)\n",
              kKeptCall, fixed(kept, 1).c_str(), kept > kKeptLimitMB ? " (over)" : "", fixed(kKeptLimitMB, 0).c_str());
}

// Measures the rows in an order that later ones depend on. The page cache is warmed before each
// floor, the plain loop fills the values for the accuracy check, and the mobility range must be
// known before the chromatograms and the projection. The run needs at least one MS1 frame, since
// the first one supplies the peaks for the conversion rows.
void run(const Options& options) {
  const int repeats = options.repeats;
  const RunCatalogue zstd = readCatalogue(options.zstdRun);
  const auto ms1 = zstd.framesOfType(kMs1Frame);
  // Takes precedence over teamOnly when both are given. These two short modes return before the
  // LZF run is read, though its folder must still be named on the command line.
  if (options.busyProcesses > 0) {
    const Handle handle(options.zstdRun);
    loadedTeamRows(handle.id(), ms1.front(), peaksOf(handle.id(), ms1.front()).indices, options.busyProcesses);
    return;
  }
  if (options.teamOnly) {
    const Handle handle(options.zstdRun);
    const std::vector<double> indices = peaksOf(handle.id(), ms1.front()).indices;
    quietTeamRows(handle.id(), ms1.front(), indices);
    printKept(handle.id(), ms1.front(), indices);
    return;
  }
  const RunCatalogue lzf = readCatalogue(options.lzfRun);
  const auto msMs = zstd.framesOfType(kDromiMsMsFrame);
  std::vector<Row> rows;
  std::vector<ScalingRow> scaling;

  // Warms the page cache, so that every measurement reads from memory.
  floorSeconds(options.zstdRun, BlockFloor::Layout::PerFrameZstd, zstd.frames, 1);
  const double zstdFloor = floorSeconds(options.zstdRun, BlockFloor::Layout::PerFrameZstd, zstd.frames, repeats);
  const Measured zstdScans = readScansOneHandle(options.zstdRun, zstd.frames, repeats);
  rows.push_back(measuredRow("`kova_read_scans_v2`, every frame, zstd", zstdScans, zstdFloor, "1.6 x floor", 1.6));

  // The LZF run is a separate file that the first warm-up did not touch, so it gets its own; the
  // time is dropped.
  floorSeconds(options.lzfRun, BlockFloor::Layout::PerScanLzf, lzf.frames, 1);
  const double lzfFloor = floorSeconds(options.lzfRun, BlockFloor::Layout::PerScanLzf, lzf.frames, repeats);
  const Measured lzfScans = readScansOneHandle(options.lzfRun, lzf.frames, repeats);
  rows.push_back(measuredRow("the same, LZF", lzfScans, lzfFloor, "1.4 x floor", 1.4));

  std::uint32_t largest = 0;
  {
    const Handle probe(options.zstdRun);
    // Asked once on a handle that closes right away, so that the threads can size their buffers
    // without asking and the probe is gone before their memory is measured.
    largest = largestScanResult(probe.id(), zstd.frames);
  }
  // The floor and the library each run once on the threads, so --repeats has no effect on this
  // row.
  const double threadFloor = floorOnThreads(options.zstdRun, zstd.frames, options.threads);
  const Measured threadScans = readScansOnThreads(options.zstdRun, zstd.frames, options.threads, largest);
  rows.push_back(measuredRow("the same, zstd, " + std::to_string(options.threads) + " handles on " +
                                 std::to_string(options.threads) + " threads",
                             threadScans, threadFloor, "1.8 x floor on as many threads", 1.8));

  const double ms1Floor = floorSeconds(options.zstdRun, BlockFloor::Layout::PerFrameZstd, ms1, repeats);
  // The reference for rows that give the cost of a single frame or call, where the floor of all
  // MS1 frames would be far too large.
  const double ms1FloorPerFrame = ms1Floor / static_cast<double>(ms1.size());

  const Handle handle(options.zstdRun);
  const FramePeaks peaks = peaksOf(handle.id(), ms1.front());
  std::vector<double> out(peaks.indices.size());
  std::vector<double> reference(peaks.indices.size());
  const QuadraticLoop loop{zstd.calibration};
  const int team = omp_get_max_threads();
  // Besides the time, this leaves the converted values in reference, which the accuracy check
  // below compares with the library's.
  const double teamLoop = plainLoopSeconds(loop, peaks.indices, reference, ms1.size(), repeats, true);
  const Measured mzTeam = indexToMzPerFrame(handle.id(), ms1, peaks.indices, out, repeats);
  rows.push_back(
      measuredRow("`kova_index_to_mz`, one call per MS1 frame, default team (" + std::to_string(team) + " threads)",
                  mzTeam, teamLoop, "1.2 x the plain loop on as many threads", 1.2));
  const double oneLoop = plainLoopSeconds(loop, peaks.indices, reference, ms1.size(), repeats, false);
  const Measured mzPerScan = indexToMzPerScan(handle.id(), ms1, peaks, out, repeats);
  rows.push_back(measuredRow("the same, one call per scan, default team", mzPerScan, oneLoop,
                             "2 x the plain loop on one thread", 2));
  // The measurements above leave the values of the last MS1 frame in out. This converts them again
  // for the first one, the frame that the peaks came from.
  kova_index_to_mz(handle.id(), ms1.front().id, peaks.indices.data(), out.data(),
                   static_cast<std::uint32_t>(out.size()));
  const double difference = largestRelativeDifference(out, reference);

  MobilityRange mobility;
  const Measured newFrames = mobilityOfNewFrames(handle.id(), zstd.frames, mobility, repeats);
  rows.push_back(measuredRow("`kova_scannum_to_oneoverk0`, 900 scans of a new frame", newFrames, ms1FloorPerFrame,
                             "0.1 x one MS1 frame's floor", 0.1));

  // Must be an id that is not in the run, or failingCalls throws.
  const std::int64_t unknown = zstd.frames.back().id + 1000;
  // 1,024 words are the 4,096 bytes passed as the length below.
  std::vector<std::uint32_t> small(1024);
  const Measured failingRead =
      failingCalls([&] { return kova_read_scans_v2(handle.id(), unknown, 0, 1, small.data(), 4096); }, repeats);
  rows.push_back(measuredRow("a call that fails on an unknown frame (`kova_read_scans_v2`)", failingRead,
                             ms1FloorPerFrame, "0.2 x one MS1 frame's floor", 0.2));
  const double one = 1;
  double mz = 0;
  const Measured failingMz =
      failingCalls([&] { return kova_index_to_mz(handle.id(), unknown, &one, &mz, 1); }, repeats);
  rows.push_back(measuredRow("a call that fails on an unknown frame (`kova_index_to_mz`)", failingMz, ms1FloorPerFrame,
                             "0.2 x one MS1 frame's floor", 0.2));

  const double msMsFloor = floorSeconds(options.zstdRun, BlockFloor::Layout::PerFrameZstd, msMs, repeats);
  const Measured allMsMs = centroidedMsMs(options.zstdRun, zstd.precursors, repeats);
  rows.push_back(measuredRow("centroided MS/MS of all " + std::to_string(zstd.precursors.size()) + " precursors",
                             allMsMs, msMsFloor, "10 x the MS/MS frames' floor", 10));

  double mzRange[2] = {0, 0};
  // The first and the last sample index; m/z rises with the index, so the converted pair is the
  // full m/z range, low end first. The jobs and the projection both use it.
  const double indexRange[2] = {0, static_cast<double>(zstd.numSamples - 1)};
  kova_index_to_mz(handle.id(), ms1.front().id, indexRange, mzRange, 2);
  const auto jobs = chromatogramJobs(kChromatograms, mzRange[0], mzRange[1], mobility);
  const Measured allChromatograms = chromatograms(options.zstdRun, jobs, repeats);
  rows.push_back(measuredRow("1,000 chromatograms over the whole run, 40 ppm by 0.05 1/K0", allChromatograms, ms1Floor,
                             "3.5 x the MS1 floor", 3.5));

  // One more than the last frame's time, so that this frame lies inside the range even if the end
  // is exclusive.
  const double ranges[6] = {0, zstd.frames.back().time + 1, mobility.low, mobility.high, mzRange[0], mzRange[1]};
  const Measured wholeProjection = projection(options.zstdRun, ranges, repeats);
  rows.push_back(measuredRow("a projection of the whole run, 500 by 1,000 bins", wholeProjection, ms1Floor,
                             "6 x the MS1 floor", 6));

  // Set only now, because the rows above are taken with the default team.
  kova_set_num_threads(1);
  const Measured mzOne = indexToMzPerFrame(handle.id(), ms1, peaks.indices, out, repeats);
  // Measured last but shown in fourth place, just before the default-team row, behind the three
  // scan-reading rows. A row added or removed before that point changes the offset.
  rows.insert(rows.begin() + 3, measuredRow("`kova_index_to_mz`, one call per MS1 frame, one thread", mzOne, oneLoop,
                                            "1.2 x the plain loop", 1.2));

  // Only the tenth is measured anew; the figures for the full work are those of the rows above.
  const Measured tenthScans = readScansOneHandle(options.zstdRun, firstTenth(zstd.frames), repeats);
  scaling.push_back({"frames read (`kova_read_scans_v2`, zstd)", tenthScans.seconds, zstdScans.seconds,
                     tenthScans.memory, zstdScans.memory});
  const Measured tenthMsMs = centroidedMsMs(options.zstdRun, firstTenth(zstd.precursors), repeats);
  scaling.push_back(
      {"precursors (centroided MS/MS)", tenthMsMs.seconds, allMsMs.seconds, tenthMsMs.memory, allMsMs.memory});
  const Measured tenthJobs = chromatograms(options.zstdRun, firstTenth(jobs), repeats);
  scaling.push_back({"chromatogram jobs (each over the whole run)", tenthJobs.seconds, allChromatograms.seconds,
                     tenthJobs.memory, allChromatograms.memory});

  // Printing starts only after the measurements for both main tables are done, so a failure in any
  // of them leaves no half-finished table.
  std::printf("Run: %zu frames (%zu MS1, %zu MS/MS), %zu precursors; LZF copy %zu frames. Best of %d.\n",
              zstd.frames.size(), ms1.size(), msMs.size(), zstd.precursors.size(), lzf.frames.size(), repeats);
  std::printf("Floors: zstd %.1f ms, LZF %.1f ms, MS1 %.1f ms (%.3f ms a frame), MS/MS %.1f ms.\n", zstdFloor * 1e3,
              lzfFloor * 1e3, ms1Floor * 1e3, ms1FloorPerFrame * 1e3, msMsFloor * 1e3);
  std::printf("Plain loop against kova_index_to_mz: largest relative difference %.2e.\n\n", difference);
  printRows(rows);
  printScaling(scaling);

  quietTeamRows(handle.id(), ms1.front(), peaks.indices);
  printKept(handle.id(), ms1.front(), peaks.indices);
}

Options parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An option without a value after it falls through to the folders, as does any unknown option.
    // With both runs given it is then a third folder and ends in the usage message.
    if ((argument == "--repeats" || argument == "--threads" || argument == "--loaded") && i + 1 < argc) {
      int& option = argument == "--repeats"   ? options.repeats
                    : argument == "--threads" ? options.threads
                                              : options.busyProcesses;
      // atoi returns 0 for text that is no number, and everything below 1 is raised to 1. So
      // --threads abc runs one thread, and --loaded 0 still selects the loaded rows, for one
      // process.
      option = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--team-only") {
      options.teamOnly = true;
    } else {
      folders.push_back(argument);
    }
  }
  if (folders.size() != 2)
    throw std::invalid_argument(
        "usage: kova_benchmark ZSTD_RUN LZF_RUN [--repeats N] [--threads N] [--team-only | --loaded N]");
  options.zstdRun = folders[0];
  options.lzfRun = folders[1];
  return options;
}

}  // namespace
}  // namespace kova_bench

int main(int argc, char** argv) {
  try {
    // Errors from the command line, the library and the checks all arrive here as exceptions and
    // become one line on stderr and exit code 1. A row over its limit is only marked in the table
    // and does not change the exit code.
    kova_bench::run(kova_bench::parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kova_benchmark: %s\n", e.what());
    return 1;
  }
  return 0;
}
