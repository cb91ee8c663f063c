// Writes a spectrum-only analysis described by the input, damaged in its
// blocks, its line or profile payloads before compression or single cells of
// its database, and reads it through the qel_ functions as a client would.
// Frames left whole must read exactly as written, after the damaged ones.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "kovadata/qeldata.h"

namespace {

constexpr std::size_t kMaxFrames = 3;
// Bounds line peaks and profile points alike, and stays below the 16 elements readAnyway offers by
// default, so an undamaged frame fits its arrays.
constexpr std::size_t kMaxPeaks = 6;
constexpr std::size_t kMaxPayload = 256;

// Columns damageCells may overwrite in a row of Frames; it takes their number from the array type,
// so a name added here needs no count changed.
const char* const kFrameColumns[] = {"Id",     "Time",     "Polarity",     "ScanMode",          "MsMsType",
                                     "KovaId", "NumPeaks", "MaxIntensity", "SummedIntensities", "MzCalibration",
                                     "T1",     "T2"};

// Returns whether the frame was left whole.
bool describeFrame(FuzzedDataProvider& fdp, kova_test::QelFrame& frame) {
  const std::size_t peaks = fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxPeaks);
  double position = 100.0;
  for (std::size_t i = 0; i < peaks; ++i) {
    // Each step is at least 0.125, so positions rise strictly from above 100. Eighths are exact in
    // a double, which lets checkWhole compare with ==: a draw of 12 moves 100.0 to 101.5.
    position += fdp.ConsumeIntegralInRange(1, 1000) / 8.0;
    frame.positions.push_back(position);
    // Integers up to 100000 and, below, multiples of 1/1024 are exact in a float, so neither loses
    // anything before the comparison.
    frame.intensities.push_back(static_cast<float>(fdp.ConsumeIntegralInRange(1, 100000)));
    frame.widths.push_back(static_cast<float>(fdp.ConsumeIntegralInRange(1, 100)) / 1024.0f);
  }
  frame.profile.resize(fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxPeaks));
  for (auto& point : frame.profile) point = fdp.ConsumeIntegral<std::uint32_t>();
  const auto payload = [&] {
    return fdp.ConsumeBytes<std::uint8_t>(fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxPayload));
  };
  // At most one kind of damage per frame. Draws 5 and 6 both reach the default, so two of the
  // seven values leave the frame whole.
  switch (fdp.ConsumeIntegralInRange(0, 6)) {
    case 0:
      frame.linePayload = payload();
      return false;
    case 1:
      frame.profilePayload = payload();
      return false;
    case 2:
      kova_fuzz::damageBlock(fdp, frame.damage);
      return false;
    case 3:
      // The drawn number may happen to match the real one; the frame still counts as damaged,
      // which only skips its check.
      frame.numPeaks = fdp.ConsumeIntegral<std::int64_t>();
      return false;
    case 4:
      frame.kovaId = fdp.ConsumeIntegral<std::int64_t>();
      return false;
    default:
      return true;
  }
}

void readAnyway(FuzzedDataProvider& fdp, std::uint64_t handle, std::int64_t frameId) {
  // Tries negative, zero, short and ample lengths in one half of the cases, and a roomy 16 in the
  // other.
  const std::int32_t length = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(-2, 16) : 16;
  // Clamped before sizing the arrays: a length of -2 cast directly to size_t would ask for a huge
  // allocation. The reader still receives the -2.
  const auto arrays = static_cast<std::size_t>(length > 0 ? length : 0);
  std::vector<double> positions(arrays);
  std::vector<float> intensities(arrays), widths(arrays);
  std::vector<std::uint32_t> profile(arrays);
  switch (fdp.ConsumeIntegralInRange(0, 5)) {
    case 0:
      qel_read_line_spectrum(handle, frameId, positions.data(), intensities.data(), length);
      break;
    case 1:
      qel_read_line_spectrum_v2(handle, frameId, positions.data(), intensities.data(), length);
      break;
    case 2:
      qel_read_line_spectrum_with_width(handle, frameId, positions.data(), intensities.data(), widths.data(), length);
      break;
    case 3:
      qel_read_line_spectrum_with_width_v2(handle, frameId, positions.data(), intensities.data(), widths.data(),
                                           length);
      break;
    case 4:
      qel_read_profile_spectrum(handle, frameId, profile.data(), length);
      break;
    default:
      qel_read_profile_spectrum_v2(handle, frameId, profile.data(), length);
  }
  // Results are ignored, as the frame may be damaged or absent; out only has to match the count
  // passed, which can be zero.
  for (auto convert : {qel_index_to_mz, qel_mz_to_index}) {
    std::vector<double> values = kova_fuzz::conversionInput(fdp);
    std::vector<double> out(values.size());
    convert(handle, frameId, values.data(), out.data(), static_cast<std::uint32_t>(values.size()));
  }
}

void checkWhole(std::uint64_t handle, std::int64_t frameId, const kova_test::QelFrame& frame) {
  const auto peaks = static_cast<std::int32_t>(frame.positions.size());
  // With null arrays and length 0 the call must return the number of peaks, so the arrays below
  // can be sized to fit exactly.
  if (qel_read_line_spectrum_with_width_v2(handle, frameId, nullptr, nullptr, nullptr, 0) != peaks)
    kova_fuzz::fail("peak count of a whole frame");
  std::vector<double> positions(frame.positions.size());
  std::vector<float> intensities(positions.size()), widths(positions.size());
  qel_read_line_spectrum_with_width_v2(handle, frameId, positions.data(), intensities.data(), widths.data(), peaks);
  if (positions != frame.positions || intensities != frame.intensities || widths != frame.widths)
    kova_fuzz::fail("line spectrum of a whole frame");
  const auto points = static_cast<std::int32_t>(frame.profile.size());
  std::vector<std::uint32_t> profile(frame.profile.size());
  if (qel_read_profile_spectrum_v2(handle, frameId, profile.data(), points) != points || profile != frame.profile)
    kova_fuzz::fail("profile spectrum of a whole frame");
}

}  // namespace

// Long batches run on a team of two threads.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qel_set_num_threads(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  kova_test::QelAnalysis analysis;
  analysis.frames.resize(fdp.ConsumeIntegralInRange<std::size_t>(1, kMaxFrames));
  std::vector<bool> whole;
  // Runs in frame order, so whole[i] belongs to frames[i], and to the frame read under id i + 1.
  for (auto& frame : analysis.frames) whole.push_back(describeFrame(fdp, frame));
  kova_fuzz::damageCells(fdp, analysis, analysis.frames.size(), kFrameColumns);
  if (fdp.ConsumeIntegralInRange(0, 15) == 0)
    analysis.truncateBinaryTo = fdp.ConsumeIntegralInRange<std::uint64_t>(0, 256);
  // True only if a cell was damaged; an intact recalibration database leaves the checks in force.
  const bool recalibrationDamaged =
      kova_fuzz::describeRecalibration(fdp, analysis.recalibration, static_cast<std::int64_t>(analysis.frames.size()));
  // Damage to single frames is left out on purpose: the analysis must still open, and its whole
  // frames must still read.
  const bool tablesWhole = analysis.cellOverrides.empty() && !analysis.truncateBinaryTo && !recalibrationDamaged;

  kova_fuzz::TempFolder folder;
  // Some damage cannot be stored (a text in an integer key, a key made twice):
  // such an input describes no folder.
  if (!kova_fuzz::written([&] { kova_test::writeQelAnalysis(folder.path(), analysis); })) return 0;
  const std::uint64_t handle = qel_open(folder.path().c_str(), fdp.ConsumeBool());
  if (handle == 0) {
    if (tablesWhole) kova_fuzz::fail("open of an analysis with whole tables");
    return 0;
  }
  const auto frameCount = static_cast<std::int64_t>(analysis.frames.size());
  // Ids start at 1, so 0 and frameCount + 1 ask for frames that were not described; three frames
  // give ids 0 to 4.
  for (std::int64_t id = 0; id <= frameCount + 1; ++id) readAnyway(fdp, handle, id);
  if (tablesWhole)
    for (std::int64_t id = 1; id <= frameCount; ++id)
      if (whole[id - 1]) checkWhole(handle, id, analysis.frames[id - 1]);
  // Closed before folder goes out of scope and deletes the files.
  qel_close(handle);
  return 0;
}
