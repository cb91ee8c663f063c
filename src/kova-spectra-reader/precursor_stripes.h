#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kova-spectra-reader/stripe_accumulator.h"
#include "kova-spectra-reader/sum_stripes.h"

namespace ovra::io::algorithms {

// The stripes of a set of dromi precursors: for every MS/MS frame the
// precursors fragmented in it, and one accumulator per precursor.
struct PrecursorAccumultors {
  FramesToStripes framesToPrecursors;
  Stripes accumulators;
};

// One row of the precursor query: a precursor and one MS/MS frame in which
// it was fragmented over the scans [scanNumBegin, scanNumEnd).
struct PrecursorRow {
  std::int64_t id = 0;
  std::int64_t parent = 0;
  std::int64_t frame = 0;
  std::int64_t scanNumBegin = 0;
  std::int64_t scanNumEnd = 0;
};

// The query of the precursors' MS/MS frames, ordered by parent, frame and
// precursor. A time range (in the units of Frames.Time) selects the
// precursors whose parent lies in it; otherwise a list selects by id.
std::string precursorQuery(const std::optional<std::vector<std::int64_t>>& precursorIds,
                           const std::optional<std::pair<double, double>>& timeRange);

// Builds the stripes from the query's rows, taken in query order. The
// calibration is asked for once per run of rows of one parent.
class PrecursorCollector {
 public:
  using CalibrationOfParent = std::function<std::shared_ptr<const StripeCalibration>(std::int64_t parent)>;

  PrecursorCollector(const std::optional<std::vector<std::int64_t>>& precursorIds, CalibrationOfParent calibrationOf);

  // Throws std::runtime_error when the precursor's scan range differs from
  // the one of its earlier rows.
  void add(const PrecursorRow& row);

  PrecursorAccumultors take() { return std::move(result_); }

 private:
  std::optional<std::unordered_set<std::int64_t>> wanted_;
  CalibrationOfParent calibrationOf_;
  std::optional<std::int64_t> parent_;
  std::shared_ptr<const StripeCalibration> calibration_;
  PrecursorAccumultors result_;
};

}  // namespace ovra::io::algorithms
