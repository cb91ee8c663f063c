/*
 * Turns fuzzer bytes into an in-memory analysis and records which parts stayed undamaged.
 * describeFrameAnalysis draws the compression first, since describeFrame needs it to place a
 * damaged payload, then the frames, then the damage to tables and files. All draws come from one
 * shared FuzzedDataProvider, so adding, removing or reordering one changes what existing inputs
 * mean.
 */
#pragma once

// A frame-format analysis described by the fuzzer's input: a few frames of
// scans, each left whole or damaged in its block, its payload before
// compression, its scan count or its block position, and damaged cells of
// both databases.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"

namespace kova_fuzz {

// fuzz_frame_spectra.cpp also bounds its MS/MS windows and scan ranges by this limit.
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
    // Steps of at least 1 keep the indices strictly ascending: draws of 3, 10 and 2 give 3, 13 and
    // 15. With four peaks the largest possible index is 20000.
    index += fdp.ConsumeIntegralInRange<std::uint32_t>(1, 5000);
    peak = {index, fdp.ConsumeIntegralInRange<std::uint32_t>(1, 1u << 20)};
  }
  return peaks;
}

// Returns whether the frame was left whole.
bool describeFrame(FuzzedDataProvider& fdp, kova_test::Frame& frame, int compression) {
  frame.scans.resize(fdp.ConsumeIntegralInRange<std::uint32_t>(0, kMaxScans));
  for (auto& s : frame.scans) s = scan(fdp);
  // Values 0 to 3 each damage one thing, and 4 to 6 leave the frame whole. An exhausted provider
  // yields the lower bound, so an input that runs out ends in case 0 with an empty payload.
  switch (fdp.ConsumeIntegralInRange(0, 6)) {
    case 0: {
      kova_test::Bytes payload =
          fdp.ConsumeBytes<std::uint8_t>(fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxPayload));
      // A zstd payload covers the whole frame, while LZF works per scan, so there the bytes go to
      // scan 0. A frame without scans has no scan 0 and takes them as its own payload.
      if (compression == kova_test::kZstdCompression || frame.scans.empty())
        frame.payload = payload;
      else
        frame.scanPayloads[0] = payload;
      return false;
    }
    case 1:
      damageBlock(fdp, frame.damage);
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

struct FrameAnalysis {
  kova_test::Analysis analysis;
  // Entry i belongs to analysis.frames[i] and ignores table damage, so a frame is untouched only
  // if tablesWhole holds as well.
  std::vector<bool> whole;   // per frame: left as described
  bool tablesWhole = false;  // no cell of either database damaged, nothing cut off
};

inline FrameAnalysis describeFrameAnalysis(FuzzedDataProvider& fdp) {
  FrameAnalysis described;
  kova_test::Analysis& analysis = described.analysis;
  analysis.compression = fdp.ConsumeBool() ? kova_test::kLzfCompression : kova_test::kZstdCompression;
  analysis.frames.resize(fdp.ConsumeIntegralInRange<std::size_t>(1, kMaxFrames));
  for (auto& frame : analysis.frames) described.whole.push_back(describeFrame(fdp, frame, analysis.compression));
  damageCells(fdp, analysis, analysis.frames.size(), kFrameColumns);
  if (fdp.ConsumeIntegralInRange(0, 7) == 0) {
    // The condition 1 = 1 matches every row, so the chosen column is overridden throughout the
    // table.
    kova_test::CellOverride cell{"KovaCalibration", "1 = 1", pick(fdp, kMobilityColumns), {}};
    cell.value = damagedCell(fdp);
    analysis.cellOverrides.push_back(cell);
  }
  if (fdp.ConsumeIntegralInRange(0, 15) == 0)
    analysis.truncateBinaryTo = fdp.ConsumeIntegralInRange<std::uint64_t>(0, 256);
  const bool recalibrationDamaged =
      describeRecalibration(fdp, analysis.recalibration, static_cast<std::int64_t>(analysis.frames.size()));
  // Computed last, because it depends on the overrides, truncation and recalibration damage
  // gathered above.
  described.tablesWhole = analysis.cellOverrides.empty() && !analysis.truncateBinaryTo && !recalibrationDamaged;
  return described;
}

}  // namespace kova_fuzz
