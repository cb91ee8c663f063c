// Writes a frame-data analysis described by the input, damaged in its blocks,
// its payloads before compression or single cells of its database, and reads
// it through the C interface as a client would: open, scans and conversions.
// Frames left whole must read exactly as written, before and after the
// damaged ones are tried.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame_analysis.h"
#include "kovadata/kovadata.h"

namespace {

using kova_fuzz::kMaxScans;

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
  const kova_fuzz::FrameAnalysis described = kova_fuzz::describeFrameAnalysis(fdp);
  const kova_test::Analysis& analysis = described.analysis;
  const auto strategy = fdp.ConsumeIntegralInRange<std::int32_t>(-1, 4);

  kova_fuzz::TempFolder folder;
  // Some damage cannot be stored (a text in an integer key, a key made twice):
  // such an input describes no folder.
  if (!kova_fuzz::written([&] { kova_test::writeAnalysis(folder.path(), analysis); })) return 0;
  const std::uint64_t handle = kova_open_v2(folder.path().c_str(), fdp.ConsumeBool(), strategy);
  if (handle == 0) {
    if (described.tablesWhole && strategy >= 0 && strategy <= 3)
      kova_fuzz::fail("open of an analysis with whole tables");
    return 0;
  }
  const auto frameCount = static_cast<std::int64_t>(analysis.frames.size());
  for (std::int64_t id = 0; id <= frameCount + 1; ++id) readAnyway(fdp, handle, id);
  if (described.tablesWhole)
    for (std::int64_t id = 1; id <= frameCount; ++id)
      if (described.whole[id - 1]) checkWhole(handle, id, analysis.frames[id - 1]);
  kova_close(handle);
  return 0;
}
