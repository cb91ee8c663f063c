// Writes a frame-data analysis described by the input, damaged in its blocks,
// its payloads before compression or single cells of its database, and reads
// it through the C interface as a client would: open, scans and conversions.
// Frames left whole must read exactly as written, before and after the
// damaged ones are tried.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "kovadata/kovadata.h"

namespace {

using kova_test::Bytes;

constexpr std::uint32_t kMaxScans = 6;
constexpr std::uint32_t kMaxPeaks = 4;
constexpr std::size_t kMaxFrames = 3;
constexpr std::size_t kMaxPayload = 512;

const char* const kFrameColumns[] = {"Id",
                                     "Time",
                                     "Polarity",
                                     "ScanMode",
                                     "MsMsType",
                                     "KovaId",
                                     "MaxIntensity",
                                     "SummedIntensities",
                                     "NumScans",
                                     "NumPeaks",
                                     "MzCalibration",
                                     "T1",
                                     "T2",
                                     "KovaCalibration",
                                     "AccumulationTime",
                                     "RampTime",
                                     "Pressure"};
const char* const kMobilityColumns[] = {"Id", "ModelType", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};

kova_test::Scan scan(FuzzedDataProvider& fdp) {
  kova_test::Scan peaks(fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxPeaks));
  std::uint32_t index = 0;
  for (auto& peak : peaks) {
    index += fdp.ConsumeIntegralInRange<std::uint32_t>(1, 5000);
    peak = {index, fdp.ConsumeIntegralInRange<std::uint32_t>(1, 1u << 20)};
  }
  return peaks;
}

// Returns whether the frame was left whole.
bool describeFrame(FuzzedDataProvider& fdp, kova_test::Frame& frame, int compression) {
  frame.scans.resize(fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxScans));
  for (auto& s : frame.scans) s = scan(fdp);
  switch (fdp.ConsumeIntegralInRange(0, 6)) {
    case 0: {
      Bytes payload = fdp.ConsumeBytes<std::uint8_t>(fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxPayload));
      if (compression == kova_test::kZstdCompression || frame.scans.empty())
        frame.payload = payload;
      else
        frame.scanPayloads[0] = payload;
      return false;
    }
    case 1:
      kova_fuzz::damageBlock(fdp, frame.damage);
      return false;
    case 2:
      frame.numScans = fdp.ConsumeIntegral<std::uint32_t>();
      return false;
    case 3:
      frame.kovaId = fdp.ConsumeIntegral<std::int64_t>();
      return false;
    default:
      return true;
  }
}

// Counts, then each scan's indices followed by its intensities.
std::vector<std::uint32_t> expectedWords(const kova_test::Frame& frame) {
  std::vector<std::uint32_t> words;
  for (const auto& s : frame.scans) words.push_back(static_cast<std::uint32_t>(s.size()));
  for (const auto& s : frame.scans) {
    for (const auto& peak : s) words.push_back(peak.index);
    for (const auto& peak : s) words.push_back(peak.intensity);
  }
  return words;
}

void readAnyway(FuzzedDataProvider& fdp, std::uint64_t handle, std::int64_t frameId) {
  const auto begin = fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxScans + 1);
  const auto end =
      fdp.ConsumeBool() ? fdp.ConsumeIntegral<std::uint32_t>() : begin + 1 + fdp.ConsumeIntegralInRange(0, 7);
  auto read = fdp.ConsumeBool() ? kova_read_scans_v2 : kova_read_scans_internal;
  const std::uint32_t size = read(handle, frameId, begin, end, nullptr, 0);
  if (size != 0 && size < (1u << 24)) {
    std::vector<std::uint32_t> words(size / 4 + 1);
    read(handle, frameId, begin, end, words.data(), size);
  }
  for (auto convert : {kova_index_to_mz, kova_mz_to_index, kova_scannum_to_oneoverk0, kova_oneoverk0_to_scannum,
                       kova_scannum_to_voltage, kova_voltage_to_scannum}) {
    std::vector<double> values = kova_fuzz::conversionInput(fdp);
    std::vector<double> out(values.size());
    convert(handle, frameId, values.data(), out.data(), static_cast<std::uint32_t>(values.size()));
  }
}

void checkWhole(std::uint64_t handle, std::int64_t frameId, const kova_test::Frame& frame) {
  const std::vector<std::uint32_t> expected = expectedWords(frame);
  const auto count = static_cast<std::uint32_t>(frame.scans.size());
  if (count == 0) return;
  const std::uint32_t size = kova_read_scans_internal(handle, frameId, 0, count, nullptr, 0);
  if (size != 4 * expected.size()) kova_fuzz::fail("size of a whole frame");
  std::vector<std::uint32_t> words(expected.size());
  if (kova_read_scans_internal(handle, frameId, 0, count, words.data(), size) != size || words != expected)
    kova_fuzz::fail("scans of a whole frame");
}

}  // namespace

// Long batches run on a team of two threads.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kova_set_num_threads(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  kova_test::Analysis analysis;
  analysis.compression = fdp.ConsumeBool() ? kova_test::kLzfCompression : kova_test::kZstdCompression;
  analysis.frames.resize(fdp.ConsumeIntegralInRange<std::size_t>(1, kMaxFrames));
  std::vector<bool> whole;
  for (auto& frame : analysis.frames) whole.push_back(describeFrame(fdp, frame, analysis.compression));
  kova_fuzz::damageCells(fdp, analysis, analysis.frames.size(), kFrameColumns);
  if (fdp.ConsumeIntegralInRange(0, 7) == 0) {
    kova_test::CellOverride cell{"KovaCalibration", "1 = 1", kova_fuzz::pick(fdp, kMobilityColumns), {}};
    cell.value = kova_fuzz::damagedCell(fdp);
    analysis.cellOverrides.push_back(cell);
  }
  if (fdp.ConsumeIntegralInRange(0, 15) == 0)
    analysis.truncateBinaryTo = fdp.ConsumeIntegralInRange<std::uint64_t>(0, 256);
  const bool recalibrationDamaged =
      kova_fuzz::describeRecalibration(fdp, analysis.recalibration, static_cast<std::int64_t>(analysis.frames.size()));
  const bool tablesWhole = analysis.cellOverrides.empty() && !analysis.truncateBinaryTo && !recalibrationDamaged;
  const auto strategy = fdp.ConsumeIntegralInRange<std::int32_t>(-1, 4);

  kova_fuzz::TempFolder folder;
  // Some damage cannot be stored (a text in an integer key, a key made twice):
  // such an input describes no folder.
  if (!kova_fuzz::written([&] { kova_test::writeAnalysis(folder.path(), analysis); })) return 0;
  const std::uint64_t handle = kova_open_v2(folder.path().c_str(), fdp.ConsumeBool(), strategy);
  if (handle == 0) {
    if (tablesWhole && strategy >= 0 && strategy <= 3) kova_fuzz::fail("open of an analysis with whole tables");
    return 0;
  }
  const auto frameCount = static_cast<std::int64_t>(analysis.frames.size());
  for (std::int64_t id = 0; id <= frameCount + 1; ++id) readAnyway(fdp, handle, id);
  if (tablesWhole)
    for (std::int64_t id = 1; id <= frameCount; ++id)
      if (whole[id - 1]) checkWhole(handle, id, analysis.frames[id - 1]);
  kova_close(handle);
  return 0;
}
