// Writes a frame-data analysis described by the input, as fuzz_frames does,
// with precursors fragmented in some of its frames, and reads what is built on
// the frames through the C interface: summed and centroided spectra, profiles,
// MS/MS spectra, chromatograms, and a projection's images and line plots.
// Every call must return its result or its failure value; whatever the library
// hands to a callback or copies into a buffer is read in full, and the plots
// must keep within the buffers and pixels they are given.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "api/c_caller.h"
#include "frame_analysis.h"
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"

namespace {

using kova_fuzz::kMaxScans;

constexpr int kMaxPrecursors = 3;
constexpr int kMaxJobs = 3;
constexpr std::uint32_t kMaxSide = 6;

// Reading every value lets the address sanitizer check the arrays.
volatile double sink;

template <class T>
void touch(const T* values, std::uint32_t count) {
  double sum = 0;
  for (std::uint32_t i = 0; i < count; ++i) sum += static_cast<double>(values[i]);
  sink = sum;
}

void lineSpectrum(std::int64_t, std::uint32_t peaks, const double* mz, const float* intensity) {
  touch(mz, peaks);
  touch(intensity, peaks);
}
void lineSpectrumV2(std::int64_t id, std::uint32_t peaks, const double* mz, const float* intensity, void*) {
  lineSpectrum(id, peaks, mz, intensity);
}
void profileSpectrum(std::int64_t, std::uint32_t points, const std::int32_t* intensity) { touch(intensity, points); }
void profileSpectrumV2(std::int64_t id, std::uint32_t points, const std::int32_t* intensity, void*) {
  profileSpectrum(id, points, intensity);
}

void describePrecursors(FuzzedDataProvider& fdp, kova_test::Analysis& analysis) {
  const auto frames = static_cast<std::int64_t>(analysis.frames.size());
  for (auto& frame : analysis.frames)
    if (fdp.ConsumeBool()) frame.msMsType = kova_test::kDromiMsMsFrame;
  const int count = fdp.ConsumeIntegralInRange(0, kMaxPrecursors);
  for (int p = 1; p <= count; ++p) {
    auto& precursor = analysis.precursors.emplace_back();
    precursor.id = p;
    precursor.parent = fdp.ConsumeIntegralInRange<std::int64_t>(0, frames + 1);
    precursor.scanNumber = fdp.ConsumeIntegralInRange(0, 8);
    auto& window = analysis.msMsWindows.emplace_back();
    window.frame = fdp.ConsumeIntegralInRange<std::int64_t>(1, frames + 1);
    window.precursor = p;
    window.scanNumBegin = fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxScans);
    window.scanNumEnd = fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxScans + 2);
    window.collisionEnergy = fdp.ConsumeFloatingPoint<double>();
  }
}

void readSpectra(FuzzedDataProvider& fdp, std::uint64_t handle, std::int64_t frameId) {
  const auto begin = fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxScans + 1);
  const auto end = fdp.ConsumeBool() ? fdp.ConsumeIntegral<std::uint32_t>() : begin + fdp.ConsumeIntegralInRange(0, 7);
  switch (fdp.ConsumeIntegralInRange(0, 2)) {
    case 0:
      kova_extract_centroided_spectrum_for_frame_v2(handle, frameId, begin, end, lineSpectrumV2, nullptr);
      break;
    case 1:
      kova_extract_centroided_spectrum_for_frame_ext(handle, frameId, begin, end, fdp.ConsumeFloatingPoint<double>(),
                                                     lineSpectrumV2, nullptr);
      break;
    default:
      kova_extract_profile_for_frame(handle, frameId, begin, end, profileSpectrumV2, nullptr);
  }
  switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
      kova_read_dromi_msms_for_frame(handle, frameId, lineSpectrum);
      break;
    case 1:
      kova_read_dromi_msms_for_frame_v2(handle, frameId, lineSpectrumV2, nullptr);
      break;
    case 2:
      kova_read_dromi_profile_msms_for_frame(handle, frameId, profileSpectrum);
      break;
    default:
      kova_read_dromi_profile_msms_for_frame_v2(handle, frameId, profileSpectrumV2, nullptr);
  }
}

void readMsMs(FuzzedDataProvider& fdp, std::uint64_t handle) {
  std::vector<std::int64_t> precursors(fdp.ConsumeIntegralInRange(0, kMaxPrecursors + 1));
  for (auto& id : precursors) id = fdp.ConsumeIntegralInRange<std::int64_t>(-1, kMaxPrecursors + 1);
  const auto count = static_cast<std::uint32_t>(precursors.size());
  switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
      kova_read_dromi_msms(handle, precursors.data(), count, lineSpectrum);
      break;
    case 1:
      kova_read_dromi_msms_v2(handle, precursors.data(), count, lineSpectrumV2, nullptr);
      break;
    case 2:
      kova_read_dromi_profile_msms(handle, precursors.data(), count, profileSpectrum);
      break;
    default:
      kova_read_dromi_profile_msms_v2(handle, precursors.data(), count, profileSpectrumV2, nullptr);
  }
}

// Jobs in ascending start time; now and then a callback refuses to go on.
struct Chromatograms {
  std::vector<KovaChromatogramJob> jobs;
  std::size_t next = 0;
  bool refuseJob = false;
  bool refuseTrace = false;
};

std::uint32_t nextJob(KovaChromatogramJob* job, void* user) {
  auto& chromatograms = *static_cast<Chromatograms*>(user);
  if (chromatograms.next == chromatograms.jobs.size()) return chromatograms.refuseJob ? 0 : 2;
  *job = chromatograms.jobs[chromatograms.next++];
  return 1;
}

std::uint32_t takeTrace(std::int64_t, std::uint32_t points, const std::int64_t* frames, const std::uint64_t* sums,
                        void* user) {
  touch(frames, points);
  touch(sums, points);
  return static_cast<Chromatograms*>(user)->refuseTrace ? 0 : 1;
}

void extractChromatograms(FuzzedDataProvider& fdp, std::uint64_t handle) {
  Chromatograms chromatograms;
  double start = fdp.ConsumeIntegralInRange(-1, 3);
  for (int j = fdp.ConsumeIntegralInRange(0, kMaxJobs); j > 0; --j) {
    auto& job = chromatograms.jobs.emplace_back();
    job.id = j;
    job.time_begin = start;
    job.time_end = start + fdp.ConsumeIntegralInRange(0, 4);
    job.mz_min = fdp.ConsumeBool() ? fdp.ConsumeFloatingPoint<double>() : 100.0;
    job.mz_max = fdp.ConsumeBool() ? fdp.ConsumeFloatingPoint<double>() : 2000.0;
    job.oneoverk0_min = fdp.ConsumeBool() ? fdp.ConsumeFloatingPoint<double>() : 0.5;
    job.oneoverk0_max = fdp.ConsumeBool() ? fdp.ConsumeFloatingPoint<double>() : 2.0;
    start += fdp.ConsumeIntegralInRange(0, 2);
  }
  chromatograms.refuseJob = fdp.ConsumeIntegralInRange(0, 7) == 0;
  chromatograms.refuseTrace = fdp.ConsumeIntegralInRange(0, 7) == 0;
  kova_extract_chromatograms(handle, nextJob, takeTrace, &chromatograms);
}

// Any transformation value a C caller can pass, a valid one half the time;
// the others reach the library only through the calls of c_caller.h.
std::int32_t fuzzedTransformation(FuzzedDataProvider& fdp) {
  const int choice = fdp.ConsumeIntegralInRange(0, 5);
  switch (choice) {
    case 3:
      return -1;
    case 4:
      return KOVA_VIS_LOG + 1;
    case 5:
      return fdp.ConsumeIntegral<std::int32_t>();
    default:
      return choice;
  }
}

bool isValid(std::int32_t transformation) {
  return transformation >= KOVA_VIS_LINEAR && transformation <= KOVA_VIS_LOG;
}

// A plot width or height of the kinds a caller passes: degenerate, one of the
// image's own sizes, or anything at all.
std::int32_t plotSide(FuzzedDataProvider& fdp, const std::uint32_t (&sides)[6]) {
  switch (fdp.ConsumeIntegralInRange(0, 6)) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return -1;
    case 3:
      return std::numeric_limits<std::int32_t>::max();
    case 4:
      return std::numeric_limits<std::int32_t>::min();
    case 5:
      return static_cast<std::int32_t>(sides[fdp.ConsumeIntegralInRange(0, 5)]);
    default:
      return fdp.ConsumeIntegral<std::int32_t>();
  }
}

// Wide enough to reach past the int32 range.
struct Span {
  std::int64_t lo;
  std::int64_t hi;
  bool holds(std::int32_t pixel) const { return lo <= pixel && pixel <= hi; }
};

Span between(std::int32_t a, std::int32_t b) { return {std::min(a, b), std::max(a, b)}; }

// The chromatogram's x pixels as the plot computes them, for times that the
// plot keeps as floats.
std::int32_t timePixel(std::int32_t width, float time, double lo, double hi) {
  const double x = std::floor(width * (static_cast<double>(time) - lo) / (hi - lo));
  if (!(x < 2147483648.0)) return std::numeric_limits<std::int32_t>::max();
  return x < -2147483648.0 ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(x);
}

// Where a plot's pixels must lie. Intensities, never negative, run from 0 to
// the height; floor takes the top of a negative height one pixel further down.
// Only the chromatogram's x pixels are bounded: its frames lie inside the
// retention-time range, while the outermost TOF indices and scans of the
// other two may reach past their ranges.
struct PlotBounds {
  Span y;
  std::optional<Span> x;
};

PlotBounds plotBounds(std::int32_t width, std::int32_t height, bool chromatogram, const double (&ranges)[6]) {
  PlotBounds bounds{between(0, height), std::nullopt};
  if (height < 0) --bounds.y.lo;
  const double lo = ranges[0];
  const double hi = ranges[1];
  const float first = static_cast<float>(lo);
  const float last = static_cast<float>(hi);
  if (chromatogram && lo < hi && std::isfinite(hi - lo) && std::isfinite(first) && std::isfinite(last))
    bounds.x = between(timePixel(width, first, lo, hi), timePixel(width, last, lo, hi));
  return bounds;
}

// Each segment is a column's vertical line or the join of two columns.
void checkSegments(std::span<const kova_vis_line> lines, const PlotBounds& bounds) {
  for (const auto& line : lines) {
    if (line.x0 == line.x1 && line.y0 == line.y1) std::abort();
    if (!bounds.y.holds(line.y0) || !bounds.y.holds(line.y1)) std::abort();
    if (bounds.x && (!bounds.x->holds(line.x0) || !bounds.x->holds(line.x1))) std::abort();
  }
}

constexpr kova_vis_line kUntouched{-7, -7, -7, -7};

bool untouched(std::span<const kova_vis_line> lines) {
  return std::all_of(lines.begin(), lines.end(), [](const kova_vis_line& line) {
    return line.x0 == kUntouched.x0 && line.y0 == kUntouched.y0 && line.x1 == kUntouched.x1 && line.y1 == kUntouched.y1;
  });
}

using PlotCopy = std::uint32_t (*)(std::uint64_t, std::int32_t, std::int32_t, std::int32_t, kova_vis_line*,
                                   std::uint32_t);

// Asks for the number of segments without a buffer, then copies into a buffer
// of a capacity around that number. A result above the capacity leaves the
// buffer as it was; otherwise exactly the segments reported are written. Once
// the job has ended, both calls agree.
void copyPlot(FuzzedDataProvider& fdp, std::uint64_t handle, PlotCopy copy, bool chromatogram,
              const double (&ranges)[6], const std::uint32_t (&sides)[6], bool ended) {
  const std::int32_t width = plotSide(fdp, sides);
  const std::int32_t height = plotSide(fdp, sides);
  const std::int32_t transformation = fuzzedTransformation(fdp);
  const std::uint32_t needed = copy(handle, width, height, transformation, nullptr,
                                    fdp.ConsumeBool() ? 0 : fdp.ConsumeIntegral<std::uint32_t>());
  if (!isValid(transformation) && needed != 0) std::abort();
  std::uint32_t capacity = 0;
  switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
      capacity = needed;
      break;
    case 1:
      capacity = needed == 0 ? 0 : needed - 1;
      break;
    case 2:
      capacity = needed + 1;
      break;
    default:
      capacity = fdp.ConsumeIntegralInRange<std::uint32_t>(0, 8);
  }
  std::vector<kova_vis_line> lines(capacity, kUntouched);
  const std::uint32_t copied = copy(handle, width, height, transformation, lines.data(), capacity);
  if (ended && copied != needed) std::abort();
  if (copied > capacity) {
    if (!untouched(lines)) std::abort();
    return;
  }
  const std::span<const kova_vis_line> written(lines.data(), copied);
  if (!untouched(std::span<const kova_vis_line>(lines).subspan(copied))) std::abort();
  checkSegments(written, plotBounds(width, height, chromatogram, ranges));
}

void copyPlots(FuzzedDataProvider& fdp, std::uint64_t handle, const double (&ranges)[6],
               const std::uint32_t (&sides)[6], bool ended) {
  copyPlot(fdp, handle, c_vis_spectrum_line_plot, false, ranges, sides, ended);
  copyPlot(fdp, handle, c_vis_mobilogram_line_plot, false, ranges, sides, ended);
  copyPlot(fdp, handle, c_vis_chromatogram_line_plot, true, ranges, sides, ended);
}

void copyImages(std::uint64_t handle, std::int32_t transformation) {
  std::vector<float> image(kMaxSide * kMaxSide);
  const auto capacity = static_cast<std::uint32_t>(image.size());
  for (auto copy : {c_vis_image_rt_mob, c_vis_image_rt_mz, c_vis_image_mob_mz})
    if (copy(handle, transformation, image.data(), capacity) <= capacity) touch(image.data(), capacity);
}

// A projection over ranges from the input, waited for, cancelled, or closed while it runs.
void project(FuzzedDataProvider& fdp, const char* folder) {
  const std::uint64_t handle = kova_vis_open(folder, fdp.ConsumeBool());
  if (handle == 0) return;
  double ranges[6] = {0, 10, 0.5, 2.0, 100, 2000};
  for (double& range : ranges)
    if (fdp.ConsumeIntegralInRange(0, 3) == 0) range = fdp.ConsumeFloatingPoint<double>();
  std::uint32_t sides[6];
  for (auto& side : sides) side = fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxSide);
  kova_vis_calculate_async(handle, ranges, sides);
  const std::int32_t transformation = fuzzedTransformation(fdp);
  switch (fdp.ConsumeIntegralInRange(0, 2)) {
    case 0:
      kova_vis_wait_complete(handle);
      break;
    case 1:
      kova_vis_cancel(handle);
      break;
    default:
      break;
  }
  std::int64_t job = 0;
  float progress = 0;
  std::uint8_t completed = 0;
  kova_vis_get_state(handle, &job, &progress, &completed);
  copyImages(handle, transformation);
  copyPlots(fdp, handle, ranges, sides, completed != 0);
  kova_vis_close(handle);
}

}  // namespace

// Long batches and frame decoding run on a team of two threads.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kova_set_num_threads(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  kova_fuzz::FrameAnalysis described = kova_fuzz::describeFrameAnalysis(fdp);
  kova_test::Analysis& analysis = described.analysis;
  describePrecursors(fdp, analysis);

  kova_fuzz::TempFolder folder;
  if (!kova_fuzz::written([&] { kova_test::writeAnalysis(folder.path(), analysis); })) return 0;
  const std::uint64_t handle = kova_open_v2(folder.path().c_str(), fdp.ConsumeBool(), 0);
  if (handle != 0) {
    const auto frameCount = static_cast<std::int64_t>(analysis.frames.size());
    for (std::int64_t id = 0; id <= frameCount + 1; ++id) readSpectra(fdp, handle, id);
    readMsMs(fdp, handle);
    extractChromatograms(fdp, handle);
    kova_close(handle);
  }
  project(fdp, folder.path().c_str());
  return 0;
}
