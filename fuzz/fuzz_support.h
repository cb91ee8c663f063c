#pragma once

// What the drivers share: a folder per input, the damage a cell can take, and
// the checks that a good frame still reads as written.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "support/analysis.h"

namespace kova_fuzz {

// A fresh folder under the temporary directory, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kova_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A cell value of the kinds a damaged or hand-edited database holds.
inline kova_test::Cell damagedCell(FuzzedDataProvider& fdp) {
  using Limits = std::numeric_limits<double>;
  switch (fdp.ConsumeIntegralInRange(0, 12)) {
    case 0:
      return std::monostate{};
    case 1:
      return std::string("abc");
    case 2:
      return std::string("1,5");
    case 3:
      return std::int64_t{0};
    case 4:
      return std::int64_t{-1};
    case 5:
      return std::numeric_limits<std::int64_t>::max();
    case 6:
      return std::numeric_limits<std::int64_t>::min();
    case 7:
      return Limits::max();
    case 8:
      return -Limits::infinity();
    case 9:
      return Limits::infinity();
    case 10:
      return kova_test::Bytes{1, 2, 3};
    case 11:
      return fdp.ConsumeIntegral<std::int64_t>();
    default:
      return fdp.ConsumeFloatingPoint<double>();
  }
}

template <std::size_t N>
const char* pick(FuzzedDataProvider& fdp, const char* const (&names)[N]) {
  return names[fdp.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

inline const char* const kMetadataKeys[] = {
    "SchemaType",          "SchemaVersionMajor",       "SchemaVersionMinor",      "KovaCompressionType",
    "DigitizerNumSamples", "PeakListIndexScaleFactor", "PeakWidthEstimateType",   "PeakWidthEstimateValue",
    "MzAcqRangeLower",     "MzAcqRangeUpper",          "OneOverK0AcqRangeLower",  "OneOverK0AcqRangeUpper",
    "MaxNumPeaksPerScan",  "HasLineSpectra",           "HasLineSpectraPeakWidth", "HasProfileSpectra"};
inline const char* const kMzCalibrationColumns[] = {
    "Id", "ModelType", "DigitizerTimebase", "DigitizerDelay", "T1", "T2", "dC1", "dC2", "C0", "C1", "C2", "C3", "C4"};
inline const char* const kCalibrationInfoColumns[] = {"KeyPolarity", "KeyName", "Value"};

// Up to three damaged cells of the tables both formats share, and of the
// format's own frame table with the given columns.
template <std::size_t N>
void damageCells(FuzzedDataProvider& fdp, kova_test::Tables& tables, std::size_t frameCount,
                 const char* const (&frameColumns)[N]) {
  const int count = fdp.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < count; ++i) {
    kova_test::CellOverride cell;
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
      case 0:
        cell = {"GlobalMetadata", std::string("Key = '") + pick(fdp, kMetadataKeys) + "'", "Value", {}};
        break;
      case 1:
        cell = {"MzCalibration", "1 = 1", pick(fdp, kMzCalibrationColumns), {}};
        break;
      case 2:
        cell = {"CalibrationInfo", "1 = 1", pick(fdp, kCalibrationInfoColumns), {}};
        break;
      default:
        cell = {"Frames",
                "Id = " + std::to_string(fdp.ConsumeIntegralInRange<std::size_t>(1, frameCount)),
                pick(fdp, frameColumns),
                {}};
    }
    cell.value = damagedCell(fdp);
    tables.cellOverrides.push_back(cell);
  }
}

// Damage to a stored block: a header word, the whole block, or its end cut off.
inline void damageBlock(FuzzedDataProvider& fdp, kova_test::BlockDamage& damage) {
  constexpr std::size_t kMaxBlock = 64;
  switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
      damage.headerWord0 = fdp.ConsumeIntegral<std::uint32_t>();
      break;
    case 1:
      damage.headerWord1 = fdp.ConsumeIntegral<std::uint32_t>();
      break;
    case 2:
      damage.truncateTo = fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxBlock);
      break;
    default:
      damage.block = fdp.ConsumeBytes<std::uint8_t>(fdp.ConsumeIntegralInRange<std::size_t>(0, kMaxBlock));
  }
}

// A cell value as SQL text, for the statements run on the recalibration database.
inline std::string damagedLiteral(FuzzedDataProvider& fdp) {
  const char* const literals[] = {
      "NULL",  "'abc'",  "'1,5'",    "0", "-1", "9223372036854775807", "-9223372036854775808", "1.7976931348623157e308",
      "9e999", "-9e999", "X'010203'"};
  if (fdp.ConsumeIntegralInRange(0, 3) == 0) return std::to_string(fdp.ConsumeIntegral<std::int32_t>());
  return pick(fdp, literals);
}

inline const char* const kRecalibrationCells[] = {
    "CalibrationState SET Id",
    "CalibrationState SET Key",
    "CalibrationState SET Source",
    "CalibrationState SET HasFrameCalibrators",
    "CalibrationState SET PositiveReferenceCalibratorId",
    "CalibrationState SET NegativeReferenceCalibratorId",
    "CalibrationState SET CreationTime",
    "RefMzCalibration SET Id",
    "RefMzCalibration SET ModelType",
    "RefMzCalibration SET CalibrationState",
    "RefMzCalibration SET T1",
    "RefMzCalibration SET dC1",
    "RefMzCalibration SET C0",
    "RefMzCalibration SET C1",
    "RefMzCalibration SET C2",
    "FrameMzCalibration SET Id",
    "FrameMzCalibration SET ModelType",
    "FrameMzCalibration SET C1",
    "FrameMzCalibrationMapping SET FrameId",
    "FrameMzCalibrationMapping SET FrameMzCalibrationId",
    "KovaCalibrationMapping SET FrameId",
    "KovaCalibrationMapping SET KovaCalibrationId",
    "DigitizerConstants SET CalibrationState",
    "DigitizerConstants SET DigitizerTimebase",
    "DigitizerConstants SET DigitizerDelay",
    "KovaCalibration SET ModelType",
    "KovaCalibration SET C1",
    "KovaCalibration SET C5",
    "KovaCalibration SET C7",
    "CalibrationInfo SET KeyName",
    "CalibrationInfo SET Value",
    "GlobalMetadata SET Value",
};

// Half the time a recalibration database with one state that covers every
// frame, with frame calibrators or without, and up to three damaged cells.
// Returns whether a cell was damaged.
inline bool describeRecalibration(FuzzedDataProvider& fdp, std::optional<kova_test::Recalibration>& recalibration,
                                  std::int64_t frameCount) {
  if (!fdp.ConsumeBool()) return false;
  recalibration.emplace();
  auto& state = recalibration->states.emplace_back();
  state.hasFrameCalibrators = fdp.ConsumeBool();
  if (state.hasFrameCalibrators) state.frameCalibrations = {kova_test::MzCalibration{}};
  kova_test::mapAllFrames(state, frameCount);
  const int count = fdp.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < count; ++i)
    recalibration->extraSql.push_back(std::string("UPDATE ") + pick(fdp, kRecalibrationCells) + " = " +
                                      damagedLiteral(fdp));
  return count > 0;
}

// Values a client could pass for conversion: ordinary ones and the extremes.
// Now and then a batch long enough to run on the thread team, of one value
// and its neighbours.
inline std::vector<double> conversionInput(FuzzedDataProvider& fdp) {
  constexpr std::size_t kTeamBatch = 150;
  const auto value = [&] {
    return fdp.ConsumeBool() ? fdp.ConsumeFloatingPoint<double>() : fdp.ConsumeIntegralInRange(-10, 500000);
  };
  if (fdp.ConsumeIntegralInRange(0, 7) == 0) {
    std::vector<double> values(kTeamBatch, value());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] += static_cast<double>(i);
    return values;
  }
  std::vector<double> values(fdp.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (double& v : values) v = value();
  return values;
}

// Runs the writer; false when it refused the description.
template <class Write>
bool written(Write&& write) {
  try {
    write();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Stops the run: a check that a well-formed part of the input reads as written failed.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "kova_fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace kova_fuzz
